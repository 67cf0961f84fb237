#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace rsc {

// The stored commit draft of one repository: a row of the table `commit_drafts`, or of
// `kept_aside_drafts`, which has the same columns and holds the user's draft while a merge,
// revert or cherry-pick has put its own message in the composer.
struct CommitDraftRecord
{
    static constexpr const char *tableName = "commit_drafts";
    static constexpr const char *keptAsideTableName = "kept_aside_drafts";

    // The `id` of the repository; a draft row exists only for a repository in the list.
    QString repositoryId;
    // The display word of the draft's keyword.
    QString keyword;
    // The draft's lines as the compact JSON array of line objects.
    QString outlineJSON;
    std::optional<QString> rawText;
    bool pushAfterCommit = false;
    // When the draft was last saved.
    QDateTime updatedAt;

    friend bool operator==(const CommitDraftRecord &, const CommitDraftRecord &) = default;
};

} // namespace rsc
