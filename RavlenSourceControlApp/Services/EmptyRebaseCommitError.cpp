#include "RavlenSourceControlApp/Services/EmptyRebaseCommitError.h"

namespace rsc {

EmptyRebaseCommitError::EmptyRebaseCommitError(const Commit &commit)
    : Error(QStringLiteral("The changes of %1 are already upstream, so the rebase skipped it")
                .arg(commit.shortOID())),
      commit(commit.shortOID() + u' ' + commit.title())
{
}

} // namespace rsc
