#pragma once

#include "RavlenSourceControlApp/UI/Branches/BranchListRowLook.h"
#include "RavlenSourceControlCore/Models/Branch.h"

#include <QCoreApplication>

namespace rsc {

// A branch of the Branches list: its icon (the current branch's check mark in the accent colour,
// a cloud for a remote branch), its name, semibold when current, "→ upstream", then at the
// trailing edge "upstream deleted" and the ahead and behind counts that are not zero.
struct BranchRow
{
    Q_DECLARE_TR_FUNCTIONS(rsc::BranchRow)

public:
    Branch branch;

    BranchListRowLook look() const;
};

} // namespace rsc
