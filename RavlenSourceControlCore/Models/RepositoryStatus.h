#pragma once

#include "RavlenSourceControlCore/Models/BranchHead.h"
#include "RavlenSourceControlCore/Models/RepositoryState.h"
#include "RavlenSourceControlCore/Models/StatusEntry.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace rsc {

// The working-copy state of a repository. Observers are told of a new status only when it
// differs, so equality covers every field.
struct RepositoryStatus
{
    BranchHead head;
    // In the order of git's records.
    QList<StatusEntry> entries;
    RepositoryState state = RepositoryState::normal;
    // Whether the `rebasing` state is a rebase, which "git rebase --continue" goes on with, and
    // not "git am" applying mail, which git marks alike; false in every other state.
    bool rebaseInProgress = false;
    // Whether the `rebasing` state is "git am" applying mail: it is aborted with "git am --abort"
    // and goes on only in a terminal. False in every other state.
    bool applyingMailbox = false;
    // While a rebase is in progress: the commit git stopped at (its REBASE_HEAD); absent between
    // commits, as after a failed exec step.
    std::optional<QString> rebaseHead = std::nullopt;
    // While a rebase is in progress: whether git's apply backend runs it ("rebase-apply" holding
    // "rebasing"). It applies each commit as a patch through "git am", which never applies again
    // a patch it once refused: a commit it stopped before stays unapplied whatever Continue does.
    // The merge backend ("rebase-merge") puts a refused commit back on its list and applies it at
    // the next Continue.
    bool rebaseByApplyBackend = false;
    // While a rebase of the merge backend is in progress: whether it stands at a commit that
    // Continue amends with what is staged ("rebase-merge/amend"), as at an `edit` step, instead
    // of making a commit of its own.
    bool rebaseAmendsHead = false;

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
