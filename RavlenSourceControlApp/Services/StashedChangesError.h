#pragma once

#include "RavlenSourceControlCore/Error.h"
#include "RavlenSourceControlCore/Models/Stash.h"

#include <exception>

namespace rsc {

// A switch that needed a clean working copy put the user's changes in a stash first, then
// failed, and the changes stayed in that stash: they are in `stash`, which the user must be told
// about, beside the switch's own failure.
class StashedChangesError final : public Error
{
public:
    enum class Reason {
        // HEAD stayed where it was, and bringing the changes back failed too.
        notBroughtBack,
        // HEAD moved: git switched, then failed (its checkout hook, its time limit), so the
        // changes wait in the stash as a stash and switch leaves them.
        switched
    };

    StashedChangesError(Stash stash, std::exception_ptr failure,
                        Reason reason = Reason::notBroughtBack);

    // The stash as it was read right after it was made.
    Stash stash;
    // Why the switch itself failed; may be null.
    std::exception_ptr failure;
    Reason reason;
};

} // namespace rsc
