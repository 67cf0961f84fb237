#include "RavlenSourceControlApp/Services/StashedChangesError.h"

#include <utility>

namespace rsc {

StashedChangesError::StashedChangesError(Stash stash, std::exception_ptr failure)
    : Error(QStringLiteral("The changes are kept in the stash \"%1\"").arg(stash.message)),
      stash(std::move(stash)), failure(std::move(failure))
{
}

} // namespace rsc
