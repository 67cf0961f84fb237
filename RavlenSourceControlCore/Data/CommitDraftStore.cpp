/*
 * Reads and writes each repository's commit draft in two tables with the same columns, through the
 * shared database queue. A save first turns the CommitDraft into a record (the keyword's raw word,
 * the lines as outline JSON, a UTC timestamp) outside the queue. It then, in one write
 * transaction, updates the row keyed by repository_id or inserts one when no row matched. A read
 * fetches the row outside any transaction and turns it back into a CommitDraft. The two-draft save
 * writes or removes the kept-aside row before the draft row, both in the same transaction.
 */
#include "RavlenSourceControlCore/Data/CommitDraftStore.h"

#include "RavlenSourceControlCore/Data/CommitDraftRecord.h"
#include "RavlenSourceControlCore/Data/DatabaseValues.h"

#include <SQLiteCpp/Statement.h>
#include <string>

namespace rsc {

namespace {

// Both tables have the same columns; `table` is one of the record's two table names, never text
// from outside.
std::optional<CommitDraftRecord> fetchRecord(SQLite::Database &database, const char *table,
                                             const QString &repositoryID)
{
    // Only the repository id is bound; columns are read by name below, so the table's column order
    // does not matter.
    SQLite::Statement select(database,
                             std::string("SELECT * FROM ") + table + " WHERE repository_id = ?");
    DatabaseValues::bindText(select, 1, repositoryID);
    // A repository without a row gives nothing rather than an empty draft.
    if (!select.executeStep())
        return std::nullopt;
    // A malformed updated_at makes date() throw DatabaseError; any non-zero push_after_commit
    // counts as true.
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
    // Parameter numbers follow the placeholders of each statement: for the update the SET list
    // takes 1 to 5 and repository_id takes 6 in the WHERE clause, while for the insert keyword is
    // 1 and repository_id is 2.
    int index = 1;
    DatabaseValues::bindText(statement, index++, record.keyword);
    if (withRepositoryId)
        DatabaseValues::bindText(statement, index++, record.repositoryId);
    DatabaseValues::bindText(statement, index++, record.outlineJSON);
    // A missing raw text binds NULL, which optionalText() reads back as nothing.
    DatabaseValues::bindText(statement, index++, record.rawText);
    // Stored as the integer 1 or 0.
    statement.bind(index++, record.pushAfterCommit ? 1 : 0);
    DatabaseValues::bindDate(statement, index++, record.updatedAt);
    if (!withRepositoryId)
        DatabaseValues::bindText(statement, index, record.repositoryId);
}

// An upsert in two steps, run only inside the callers' write transactions, so the update and the
// insert commit or roll back together with the rest of the save.
void updateOrInsert(SQLite::Database &database, const char *table, const CommitDraftRecord &record)
{
    SQLite::Statement update(database,
                             std::string("UPDATE ") + table
                                 + " SET keyword = ?, outline_json = ?, raw_text = ?, "
                                   "push_after_commit = ?, updated_at = ? WHERE repository_id = ?");
    bindColumns(update, record, false);
    // exec() gives the number of changed rows; above zero means the repository already had a row,
    // so no insert is needed.
    if (update.exec() > 0)
        return;
    SQLite::Statement insert(database,
                             std::string("INSERT INTO ") + table
                                 + " (keyword, repository_id, outline_json, raw_text, "
                                   "push_after_commit, updated_at) VALUES (?, ?, ?, ?, ?, ?)");
    bindColumns(insert, record, true);
    insert.exec();
}

// Deleting a row that is not there changes nothing and is not an error.
void remove(SQLite::Database &database, const char *table, const QString &repositoryID)
{
    SQLite::Statement statement(database,
                                std::string("DELETE FROM ") + table + " WHERE repository_id = ?");
    DatabaseValues::bindText(statement, 1, repositoryID);
    statement.exec();
}

// Encoded before the database is touched, so that an encoding failure changes nothing.
CommitDraftRecord recordOf(const CommitDraft &draft, const QString &repositoryID,
                           const QDateTime &savedAt)
{
    // The keyword is stored as its raw word and the lines as UTF-8 JSON held in a QString.
    return {
        repositoryID,
        draft.keyword.raw(),
        QString::fromUtf8(CommitDraft::outlineJSON(draft.lines)),
        draft.rawText,
        draft.pushAfterCommit,
        savedAt,
    };
}

std::optional<CommitDraft> draftOf(const std::optional<CommitDraftRecord> &record)
{
    if (!record)
        return std::nullopt;
    // Runs after the queue access has returned, so a decoding failure throws outside the queue.
    QList<CommitDraft::Line> lines
        = CommitDraft::linesFromOutlineJSON(record->outlineJSON.toUtf8());
    // A stored keyword that fromRaw() does not know becomes CommitKeyword::update instead of
    // failing the read.
    return CommitDraft(CommitKeyword::fromRaw(record->keyword).value_or(CommitKeyword::update),
                       std::move(lines), record->rawText, record->pushAfterCommit);
}

} // namespace

CommitDraftStore::CommitDraftStore(std::shared_ptr<DatabaseQueue> dbQueue)
    : dbQueue(std::move(dbQueue))
{
}

std::optional<CommitDraft> CommitDraftStore::draft(const QString &repositoryID) const
{
    return draftOf(dbQueue->read([&](SQLite::Database &database) {
        return fetchRecord(database, CommitDraftRecord::tableName, repositoryID);
    }));
}

std::optional<CommitDraft> CommitDraftStore::keptAsideDraft(const QString &repositoryID) const
{
    return draftOf(dbQueue->read([&](SQLite::Database &database) {
        return fetchRecord(database, CommitDraftRecord::keptAsideTableName, repositoryID);
    }));
}

void CommitDraftStore::save(const CommitDraft &draft, const QString &repositoryID) const
{
    // The timestamp is taken in UTC, and the record is built before the queue is entered.
    const CommitDraftRecord record = recordOf(draft, repositoryID, QDateTime::currentDateTimeUtc());
    dbQueue->write([&](SQLite::Database &database) {
        updateOrInsert(database, CommitDraftRecord::tableName, record);
    });
}

void CommitDraftStore::save(const CommitDraft &draft, const std::optional<CommitDraft> &keptAside,
                            const QString &repositoryID) const
{
    // One timestamp serves both rows, so the draft and the kept-aside draft carry the same
    // updatedAt.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const CommitDraftRecord record = recordOf(draft, repositoryID, now);
    std::optional<CommitDraftRecord> keptAsideRecord;
    // The kept-aside draft is encoded before the write as well, so its failure leaves both rows
    // unchanged.
    if (keptAside)
        keptAsideRecord = recordOf(*keptAside, repositoryID, now);
    dbQueue->write([&](SQLite::Database &database) {
        // Both rows change in one transaction: a throw from either step rolls back the other.
        if (keptAsideRecord)
            updateOrInsert(database, CommitDraftRecord::keptAsideTableName, *keptAsideRecord);
        else
            remove(database, CommitDraftRecord::keptAsideTableName, repositoryID);
        updateOrInsert(database, CommitDraftRecord::tableName, record);
    });
}

} // namespace rsc
