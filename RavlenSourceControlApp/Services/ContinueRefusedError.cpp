/*
 * Builds the refusal error. The reason picks the base message, and the commit's short id and title
 * are copied when the commit could be read, else left empty, alongside git's own exception.
 */
#include "RavlenSourceControlApp/Services/ContinueRefusedError.h"

namespace rsc {

ContinueRefusedError::ContinueRefusedError(Reason reason, const std::optional<Commit> &commit,
                                           std::exception_ptr failure)
    : Error(reason == Reason::notApplied
                ? QStringLiteral("git stopped before applying the rebase's commit")
                : QStringLiteral("Changes to tracked files are not staged")),
      reason(reason), shortOID(commit ? commit->shortOID() : QString()),
      title(commit ? commit->title() : QString()), failure(std::move(failure))
{
}

} // namespace rsc
