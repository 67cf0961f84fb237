/*
 * Builds the empty rebase commit's error: the message names its short id; `commit` joins short id
 * and title with a space, and each is also kept alone.
 */
#include "RavlenSourceControlApp/Services/EmptyRebaseCommitError.h"

namespace rsc {

EmptyRebaseCommitError::EmptyRebaseCommitError(const Commit &commit)
    : Error(QStringLiteral("%1 made no change once its conflicts were resolved, so the rebase "
                           "skipped it")
                .arg(commit.shortOID())),
      commit(commit.shortOID() + u' ' + commit.title()), shortOID(commit.shortOID()),
      title(commit.title())
{
}

} // namespace rsc
