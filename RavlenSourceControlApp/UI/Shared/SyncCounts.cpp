/*
 * Turns a branch head into label pieces. Ahead and behind counts appear only when there is an
 * upstream, and zero counts are left out. "not published" appears only without an upstream when
 * both a branch and an oid are present.
 */
#include "RavlenSourceControlApp/UI/Shared/SyncCounts.h"

namespace rsc {

QList<LabelPiece> SyncCounts::pieces(const BranchHead &head)
{
    QList<LabelPiece> pieces;
    if (head.upstream) {
        if (head.ahead > 0)
            pieces.append({ tr("↑%1").arg(head.ahead), tr("Commits to push") });
        if (head.behind > 0)
            pieces.append({ tr("↓%1").arg(head.behind), tr("Commits to pull") });
    } else if (head.branch && head.oid) {
        pieces.append({ tr("not published"), QString(), LabelPiece::Tone::secondary, false, true });
    }
    return pieces;
}

} // namespace rsc
