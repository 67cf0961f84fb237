#include "RavlenSourceControlCore/Data/CommitDraftStore.h"

#include "RavlenSourceControlCore/Data/CommitDraftRecord.h"
#include "RavlenSourceControlCore/Data/DatabaseValues.h"

#include <SQLiteCpp/Statement.h>

namespace rsc {

namespace {

std::optional<CommitDraftRecord> fetchRecord(SQLite::Database &database,
                                             const QString &repositoryID)
{
    SQLite::Statement select(database, "SELECT * FROM commit_drafts WHERE repository_id = ?");
    DatabaseValues::bindText(select, 1, repositoryID);
    if (!select.executeStep())
        return std::nullopt;
    return CommitDraftRecord {
        DatabaseValues::text(select.getColumn("repository_id")),
        DatabaseValues::text(select.getColumn("keyword")),
        DatabaseValues::text(select.getColumn("outline_json")),
        DatabaseValues::optionalText(select.getColumn("raw_text")),
        select.getColumn("push_after_commit").getInt64() != 0,
        DatabaseValues::date(select.getColumn("updated_at")),
    };
}

// Binds the record's columns in the order keyword, repository_id, outline_json, raw_text,
// push_after_commit, updated_at, or without repository_id for the update's SET list.
void bindColumns(SQLite::Statement &statement, const CommitDraftRecord &record,
                 bool withRepositoryId)
{
    int index = 1;
    DatabaseValues::bindText(statement, index++, record.keyword);
    if (withRepositoryId)
        DatabaseValues::bindText(statement, index++, record.repositoryId);
    DatabaseValues::bindText(statement, index++, record.outlineJSON);
    DatabaseValues::bindText(statement, index++, record.rawText);
    statement.bind(index++, record.pushAfterCommit ? 1 : 0);
    DatabaseValues::bindDate(statement, index++, record.updatedAt);
    if (!withRepositoryId)
        DatabaseValues::bindText(statement, index, record.repositoryId);
}

void updateOrInsert(SQLite::Database &database, const CommitDraftRecord &record)
{
    SQLite::Statement update(
        database,
        "UPDATE commit_drafts SET keyword = ?, outline_json = ?, raw_text = ?, "
        "push_after_commit = ?, updated_at = ? WHERE repository_id = ?");
    bindColumns(update, record, false);
    if (update.exec() > 0)
        return;
    SQLite::Statement insert(database,
                             "INSERT INTO commit_drafts (keyword, repository_id, outline_json, "
                             "raw_text, push_after_commit, updated_at) VALUES (?, ?, ?, ?, ?, ?)");
    bindColumns(insert, record, true);
    insert.exec();
}

} // namespace

CommitDraftStore::CommitDraftStore(std::shared_ptr<DatabaseQueue> dbQueue)
    : dbQueue(std::move(dbQueue))
{
}

std::optional<CommitDraft> CommitDraftStore::draft(const QString &repositoryID) const
{
    const std::optional<CommitDraftRecord> record = dbQueue->read(
        [&](SQLite::Database &database) { return fetchRecord(database, repositoryID); });
    if (!record)
        return std::nullopt;
    QList<CommitDraft::Line> lines
        = CommitDraft::linesFromOutlineJSON(record->outlineJSON.toUtf8());
    return CommitDraft(CommitKeyword::fromRaw(record->keyword).value_or(CommitKeyword::update),
                       std::move(lines), record->rawText, record->pushAfterCommit);
}

void CommitDraftStore::save(const CommitDraft &draft, const QString &repositoryID) const
{
    const CommitDraftRecord record {
        repositoryID,
        draft.keyword.raw(),
        QString::fromUtf8(CommitDraft::outlineJSON(draft.lines)),
        draft.rawText,
        draft.pushAfterCommit,
        QDateTime::currentDateTimeUtc(),
    };
    dbQueue->write([&](SQLite::Database &database) { updateOrInsert(database, record); });
}

} // namespace rsc
