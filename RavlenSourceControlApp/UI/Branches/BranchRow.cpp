/*
 * Builds the BranchListRowLook for one branch: the branch's flags choose the symbol and tint, and
 * the pieces are its name, its upstream when set, the upstream-deleted caption and the non-zero
 * ahead and behind counts.
 */
#include "RavlenSourceControlApp/UI/Branches/BranchRow.h"

namespace rsc {

BranchListRowLook BranchRow::look() const
{
    using Look = BranchListRowLook;
    Look look;
    if (branch.isHead) {
        look.symbol = QStringLiteral("checkmark.circle.fill");
        look.tint = Look::Tint::accent;
    } else {
        look.symbol
            = branch.isRemote ? QStringLiteral("cloud") : QStringLiteral("arrow.triangle.branch");
        look.tint = Look::Tint::secondary;
    }
    // The current branch's name is semibold; every other branch name is body text.
    look.leading.append({ branch.name, branch.isHead ? Look::Style::semibold : Look::Style::body });
    if (branch.upstream)
        look.leading.append({ QStringLiteral("→ ") + *branch.upstream, Look::Style::secondary });
    if (branch.upstreamGone)
        look.trailing.append({ tr("upstream deleted"), Look::Style::captionOrange });
    // Both counts use captionSecondary, which is what makes BranchListRowLook::paint set them
    // countSpacing apart.
    if (branch.ahead > 0)
        look.trailing.append({ tr("↑%1").arg(branch.ahead), Look::Style::captionSecondary });
    if (branch.behind > 0)
        look.trailing.append({ tr("↓%1").arg(branch.behind), Look::Style::captionSecondary });
    return look;
}

} // namespace rsc
