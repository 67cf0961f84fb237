/*
 * Turns a BranchHead into its label: the branch name alone, the name marked unborn when it has no
 * commit, or a detached HEAD.
 */
#include "RavlenSourceControlApp/UI/Shared/BranchLabel.h"

namespace rsc {

QString BranchLabel::text(const BranchHead &head)
{
    if (head.branch)
        return head.oid ? *head.branch : tr("%1 (no commits yet)").arg(*head.branch);
    return tr("Detached HEAD at %1").arg(head.oid ? head.oid->left(7) : QString());
}

} // namespace rsc
