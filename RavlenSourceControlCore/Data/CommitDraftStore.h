#pragma once

#include "RavlenSourceControlCore/Data/DatabaseQueue.h"
#include "RavlenSourceControlCore/Domain/CommitDraft.h"

#include <QString>
#include <memory>
#include <optional>

namespace rsc {

// Keeps each repository's commit draft across restarts, one row per repository, and beside it
// the draft kept aside while an operation's message stands in for it. Every operation waits for
// the database queue.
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

    // The user's draft kept aside while a merge, revert or cherry-pick has put its own message
    // in the composer, or nothing when none is kept aside. Throws as draft() does.
    std::optional<CommitDraft> keptAsideDraft(const QString &repositoryID) const;

    // Stores the draft and, in the same transaction, the draft kept aside beside it, whose row
    // is removed when `keptAside` is nothing. So the file never holds an operation's message as
    // the draft without the user's draft kept aside, nor the other way round. Throws as the
    // draft's save does; neither row changes then.
    void save(const CommitDraft &draft, const std::optional<CommitDraft> &keptAside,
              const QString &repositoryID) const;

    std::shared_ptr<DatabaseQueue> dbQueue;
};

} // namespace rsc
