#pragma once

#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/UI/Branches/BranchListRowLook.h"
#include "RavlenSourceControlCore/Models/Tag.h"

#include <QDateTime>

namespace rsc {

// A tag of the Branches list: an orange tag, its name and subject (also when empty), and its
// date relative to `now` when it has one.
struct TagRow
{
    Tag tag;

    BranchListRowLook look(const QDateTime &now, AppLocale language) const;
};

} // namespace rsc
