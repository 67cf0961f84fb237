/*
 * Summarises the status entries with StatusEntry's own predicates, so the counts follow the same
 * rules as single entries.
 */
#include "RavlenSourceControlCore/Models/RepositoryStatus.h"

#include <algorithm>

namespace rsc {

bool RepositoryStatus::hasConflicts() const
{
    return std::ranges::any_of(entries, &StatusEntry::isConflict);
}

std::int64_t RepositoryStatus::stagedCount() const
{
    return std::ranges::count_if(entries, &StatusEntry::hasStagedChange);
}

std::int64_t RepositoryStatus::unstagedCount() const
{
    // This is StatusEntry::hasUnstagedChange without its untracked case, so an untracked file
    // counts only in untrackedCount.
    return std::ranges::count_if(entries, [](const StatusEntry &entry) {
        return !entry.isConflict && !entry.isUntracked()
            && entry.workTree != FileChange::unmodified;
    });
}

std::int64_t RepositoryStatus::untrackedCount() const
{
    return std::ranges::count_if(entries, &StatusEntry::isUntracked);
}

} // namespace rsc
