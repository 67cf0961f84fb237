#pragma once

#include "RavlenSourceControlCore/Models/BranchHead.h"
#include "RavlenSourceControlCore/Models/RepositoryState.h"
#include "RavlenSourceControlCore/Models/StatusEntry.h"

#include <QList>
#include <cstdint>

namespace rsc {

// The working-copy state of a repository. Observers are told of a new status only when it
// differs, so equality covers every field.
struct RepositoryStatus
{
    BranchHead head;
    // In the order of git's records.
    QList<StatusEntry> entries;
    RepositoryState state = RepositoryState::normal;

    bool hasConflicts() const;
    std::int64_t stagedCount() const;
    // Untracked files are counted by untrackedCount alone, and conflicts by none of the counts.
    std::int64_t unstagedCount() const;
    std::int64_t untrackedCount() const;
    // Ignored files, the head and the state play no part.
    bool isClean() const { return entries.isEmpty(); }

    friend bool operator==(const RepositoryStatus &, const RepositoryStatus &) = default;
};

} // namespace rsc
