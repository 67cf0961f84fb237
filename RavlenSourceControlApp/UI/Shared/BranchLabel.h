#pragma once

#include "RavlenSourceControlCore/Models/BranchHead.h"

#include <QCoreApplication>
#include <QString>

namespace rsc {

// The current branch in words: its name as it is, an unborn branch, or a detached HEAD with the
// short commit id. Pure; the host sets font and colour.
class BranchLabel
{
    Q_DECLARE_TR_FUNCTIONS(rsc::BranchLabel)

public:
    static QString text(const BranchHead &head);
};

} // namespace rsc
