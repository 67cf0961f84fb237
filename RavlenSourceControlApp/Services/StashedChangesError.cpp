/*
 * Builds the error's message from the stash's own message, so the user learns which stash holds
 * their changes.
 */
#include "RavlenSourceControlApp/Services/StashedChangesError.h"

#include <utility>

namespace rsc {

StashedChangesError::StashedChangesError(Stash stash, std::exception_ptr failure, Reason reason)
    : Error(QStringLiteral("The changes are kept in the stash \"%1\"").arg(stash.message)),
      stash(std::move(stash)), failure(std::move(failure)), reason(reason)
{
}

} // namespace rsc
