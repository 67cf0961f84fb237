/*
 * Records where a rebase stood from a status, and tests a later status against that record.
 */
#include "RavlenSourceControlCore/Domain/RebaseStop.h"

namespace rsc {

RebaseStop RebaseStop::of(const RepositoryStatus &status)
{
    return { status.head.oid, status.rebaseHead };
}

bool RebaseStop::isLeftEmptyIn(const RepositoryStatus &status) const
{
    // A stop with no REBASE_HEAD never counts as left empty.
    return commit && status.rebaseInProgress && of(status) == *this && !status.hasConflicts()
        && status.stagedCount() == 0 && status.unstagedCount() == 0;
}

} // namespace rsc
