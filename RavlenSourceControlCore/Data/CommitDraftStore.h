#pragma once

#include "RavlenSourceControlCore/Data/DatabaseQueue.h"
#include "RavlenSourceControlCore/Domain/CommitDraft.h"

#include <QString>
#include <memory>
#include <optional>

namespace rsc {

// Keeps each repository's commit draft across restarts, one row per repository. Both
// operations wait for the database queue.
class CommitDraftStore
{
public:
    explicit CommitDraftStore(std::shared_ptr<DatabaseQueue> dbQueue);

    // The stored draft, or nothing when none is stored. Throws JSONDecodingError when the
    // stored outline cannot be read (the row stays as it is until the next save replaces it),
    // DatabaseError when SQLite fails.
    std::optional<CommitDraft> draft(const QString &repositoryID) const;

    // Stores the draft as the repository's row, replacing any earlier one, in one transaction.
    // Throws DatabaseError when SQLite fails, also when the repository is not in the list any
    // more; the stored row is then the one from before.
    void save(const CommitDraft &draft, const QString &repositoryID) const;

    std::shared_ptr<DatabaseQueue> dbQueue;
};

} // namespace rsc
