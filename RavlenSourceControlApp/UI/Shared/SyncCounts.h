#pragma once

#include "RavlenSourceControlApp/UI/Shared/LabelPiece.h"
#include "RavlenSourceControlCore/Models/BranchHead.h"

#include <QCoreApplication>

namespace rsc {

// Commits ahead of and behind the upstream ("↑2", "↓1", each with its tooltip; nothing when level
// with it), "not published" for a branch with commits and no upstream, and nothing for a detached
// HEAD or an unborn branch. Pure; LabelRow and the sidebar row draw the pieces.
class SyncCounts
{
    Q_DECLARE_TR_FUNCTIONS(rsc::SyncCounts)

public:
    static QList<LabelPiece> pieces(const BranchHead &head);
};

} // namespace rsc
