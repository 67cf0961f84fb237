#pragma once

#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/UI/Branches/BranchListRowLook.h"
#include "RavlenSourceControlCore/Models/Stash.h"

#include <QDateTime>

namespace rsc {

// A stash of the Branches list: a tray, its message, and its date relative to `now` at the
// trailing edge, in words of the interface language.
struct StashRow
{
    Stash stash;

    BranchListRowLook look(const QDateTime &now, AppLocale language) const;
};

} // namespace rsc
