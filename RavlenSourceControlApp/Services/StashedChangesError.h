#pragma once

#include "RavlenSourceControlCore/Error.h"
#include "RavlenSourceControlCore/Models/Stash.h"

#include <exception>

namespace rsc {

// A write that needed a clean working copy put the user's changes in a stash first, then
// failed, and bringing the changes back from that stash failed too: they are in `stash`, which
// the user must be told about, beside the write's own failure.
class StashedChangesError final : public Error
{
public:
    StashedChangesError(Stash stash, std::exception_ptr failure);

    // The stash as it was read right after it was made.
    Stash stash;
    // Why the write itself failed; may be null.
    std::exception_ptr failure;
};

} // namespace rsc
