/*
 * Keeps the repository list in the `repositories` table and touches it only through the database
 * queue: reads run in its read accesses, and each change runs in one write access. The helpers
 * below turn rows into RepositoryRecord values and back. One observation shares a single
 * ObservationState among three parties: the table observer on the database queue, the delivery
 * jobs on updatesQueue() and the cancel closure of its Observation. publish() fetches on the first
 * queue and hands either the list or the error to the second.
 */
#include "RavlenSourceControlCore/Data/RepositoryStore.h"

#include "RavlenSourceControlCore/Data/DatabaseValues.h"

#include <QUuid>
#include <SQLiteCpp/Statement.h>
#include <mutex>

namespace rsc {

namespace {

// Rows with equal sort_order are ordered by name under DatabaseQueue's localized collation, so
// all() and every observation list ties in the same order.
const std::string orderedQuery = std::string("SELECT * FROM repositories ORDER BY sort_order ASC, "
                                             "name COLLATE ")
    + DatabaseQueue::localizedCollation + " ASC";

// Columns are read by name, so the column order of SELECT * does not matter. The braced
// initializer is positional, though, and must follow the field order of RepositoryRecord.
RepositoryRecord decode(const SQLite::Statement &row)
{
    return RepositoryRecord {
        DatabaseValues::text(row.getColumn("id")),
        DatabaseValues::text(row.getColumn("path")),
        DatabaseValues::text(row.getColumn("name")),
        row.getColumn("sort_order").getInt64(),
        DatabaseValues::date(row.getColumn("added_at")),
        DatabaseValues::optionalBytes(row.getColumn("avatar")),
    };
}

QList<RepositoryRecord> fetchOrdered(SQLite::Database &database)
{
    QList<RepositoryRecord> records;
    SQLite::Statement select(database, orderedQuery);
    while (select.executeStep())
        records.append(decode(select));
    return records;
}

// Only the value is bound, while `column` is pasted into the SQL, so callers pass a fixed column
// name. Returns the first matching row, or nullopt when no row matches.
std::optional<RepositoryRecord> fetchOne(SQLite::Database &database, const char *column,
                                         const QString &value)
{
    SQLite::Statement select(database,
                             std::string("SELECT * FROM repositories WHERE ") + column + " = ?");
    DatabaseValues::bindText(select, 1, value);
    if (!select.executeStep())
        return std::nullopt;
    return decode(select);
}

// Binds every column but `id`, in the order path, name, sort_order, added_at, avatar, from the
// parameter at `first` on.
void bindValues(SQLite::Statement &statement, const RepositoryRecord &record, int first)
{
    DatabaseValues::bindText(statement, first, record.path);
    DatabaseValues::bindText(statement, first + 1, record.name);
    statement.bind(first + 2, static_cast<std::int64_t>(record.sortOrder));
    DatabaseValues::bindDate(statement, first + 3, record.addedAt);
    DatabaseValues::bindBytes(statement, first + 4, record.avatar);
}

void insert(SQLite::Database &database, const RepositoryRecord &record)
{
    // The id takes parameter 1 here, so bindValues starts at 2. The column list must stay in
    // bindValues' order.
    SQLite::Statement insert(database,
                             "INSERT INTO repositories (id, path, name, sort_order, "
                             "added_at, avatar) VALUES (?, ?, ?, ?, ?, ?)");
    DatabaseValues::bindText(insert, 1, record.id);
    bindValues(insert, record, 2);
    insert.exec();
}

void update(SQLite::Database &database, const RepositoryRecord &record)
{
    SQLite::Statement update(database,
                             "UPDATE repositories SET path = ?, name = ?, sort_order = ?, "
                             "added_at = ?, avatar = ? WHERE id = ?");
    // In the UPDATE the five values take parameters 1 to 5, and the id in the WHERE clause takes
    // 6.
    bindValues(update, record, 1);
    DatabaseValues::bindText(update, 6, record.id);
    update.exec();
}

// The last component of the path read as a file path; a final "/" is no component.
QString folderName(const QString &path)
{
    qsizetype end = path.size();
    // The loop stops at one character, so a root keeps its slash. Examples: "/a/repo//" gives
    // "repo", "///" gives "/", "repo" (lastIndexOf is -1, so slicing starts at 0) gives "repo",
    // and "" gives "".
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    const QStringView trimmed = QStringView(path).first(end);
    if (trimmed == u"/")
        return QStringLiteral("/");
    return trimmed.sliced(trimmed.lastIndexOf(u'/') + 1).toString();
}

// What one observation shares between the database queue, the updates queue and its handle.
class ObservationState
{
public:
    ObservationState(RepositoryStore::ListHandler onList, RepositoryStore::ErrorHandler onError)
        : m_onList(std::move(onList)), m_onError(std::move(onError))
    {
    }

    // Each handler runs as a copy: a handler may cancel its own observation, and the cancel
    // must not destroy the function (and its captures) while it runs.
    void deliver(const QList<RepositoryRecord> &records)
    {
        // The handler runs with the lock held, so a cancel from another thread waits until the
        // handler returns. No handler starts after cancel() has returned.
        std::lock_guard lock(m_mutex);
        if (const RepositoryStore::ListHandler onList = m_onList)
            onList(records);
    }

    void fail(const std::exception_ptr &error)
    {
        std::lock_guard lock(m_mutex);
        if (const RepositoryStore::ErrorHandler onError = m_onError)
            onError(error);
        // Clearing both handlers after the error handler ends the observation, so any later
        // deliver() or fail() calls nothing.
        cancelLocked();
    }

    void cancel()
    {
        std::lock_guard lock(m_mutex);
        cancelLocked();
    }

    // Read on the database queue only.
    bool failed = false;

private:
    void cancelLocked()
    {
        m_onList = {};
        m_onError = {};
    }

    // Recursive: a handler may cancel its own observation.
    std::recursive_mutex m_mutex;
    RepositoryStore::ListHandler m_onList;
    RepositoryStore::ErrorHandler m_onError;
};

// Runs on the database queue: at the start and after every committed change of the table.
void publish(const std::shared_ptr<ObservationState> &state, SQLite::Database &database)
{
    // Once a fetch has failed, later commits publish nothing. The failed flag is set and read only
    // here, on the database queue, so it needs no lock.
    if (state->failed)
        return;
    std::exception_ptr error;
    try {
        QList<RepositoryRecord> records = fetchOrdered(database);
        // The list is captured by value, so each delivery job owns its copy. Deliveries run in the
        // order of publish() calls because updatesQueue() runs jobs first in, first out.
        RepositoryStore::updatesQueue().async([state, records] { state->deliver(records); });
        return;
    } catch (const SQLite::Exception &exception) {
        // SQLite errors reach onError wrapped as DatabaseError; any other exception is passed on
        // unchanged.
        error = std::make_exception_ptr(DatabaseError(exception));
    } catch (...) {
        error = std::current_exception();
    }
    state->failed = true;
    RepositoryStore::updatesQueue().async([state, error] { state->fail(error); });
}

} // namespace

RepositoryStore::RepositoryStore(std::shared_ptr<DatabaseQueue> dbQueue)
    : dbQueue(std::move(dbQueue))
{
}

SerialQueue &RepositoryStore::updatesQueue()
{
    // A function-local static is built on first use with thread-safe initialization, and one
    // instance is shared by every store and observation.
    static SerialQueue queue(QStringLiteral("RavlenSourceControlCore.RepositoryStore.updates"));
    return queue;
}

QList<RepositoryRecord> RepositoryStore::all() const
{
    // Runs fetchOrdered inside one read access of the database queue and returns its list.
    return dbQueue->read(fetchOrdered);
}

Observation RepositoryStore::observe(ListHandler onList, ErrorHandler onError) const
{
    // The state is shared by the observer closure, each delivery job and the cancel closure, and
    // it lives until the last of them is gone.
    auto state = std::make_shared<ObservationState>(std::move(onList), std::move(onError));
    // Registering and the first fetch are one access, so no commit falls between them.
    const std::uint64_t key = dbQueue->read([&](SQLite::Database &database) {
        const std::uint64_t key = dbQueue->addObserver(
            QString::fromLatin1(RepositoryRecord::tableName),
            [state](SQLite::Database &database) { publish(state, database); });
        publish(state, database);
        return key;
    });
    // The database queue is held weakly, so an Observation does not keep it alive. If the queue is
    // already gone, cancelling only clears the handlers.
    return Observation([state, queue = std::weak_ptr(dbQueue), key] {
        // Clearing the handlers first makes deliveries already queued on updatesQueue() do
        // nothing, even before the observer is removed.
        state->cancel();
        if (const auto strongQueue = queue.lock())
            strongQueue->removeObserver(key);
    });
}

RepositoryRecord RepositoryStore::add(const QString &path) const
{
    return dbQueue->write([&](SQLite::Database &database) {
        // An exact match returns the stored record unchanged, so adding a path twice makes no
        // second row. Note that "/a/repo" and "/a/repo/" count as different paths.
        if (auto existing = fetchOne(database, "path", path))
            return *existing;
        // One past the largest sort order, or 0 on an empty table, where COALESCE gives -1. For
        // example, orders 0, 1 and 4 give 5.
        const SQLite::Column next
            = database.execAndGet("SELECT COALESCE(MAX(sort_order), -1) + 1 FROM repositories");
        const RepositoryRecord record {
            QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
            path,
            folderName(path),
            next.isNull() ? 0 : next.getInt64(),
            QDateTime::currentDateTimeUtc(),
            std::nullopt,
        };
        insert(database, record);
        return record;
    });
}

void RepositoryStore::remove(const QString &id) const
{
    // An id that matches no row deletes nothing and raises no error.
    dbQueue->write([&](SQLite::Database &database) {
        SQLite::Statement remove(database, "DELETE FROM repositories WHERE id = ?");
        DatabaseValues::bindText(remove, 1, id);
        remove.exec();
    });
}

void RepositoryStore::rename(const QString &id, const QString &newName) const
{
    dbQueue->write([&](SQLite::Database &database) {
        // An unknown id returns without writing anything.
        auto record = fetchOne(database, "id", id);
        if (!record)
            return;
        const QString trimmed = newName.trimmed();
        // For example, "  Api " becomes "Api", and "   " becomes the folder name of the stored
        // path. update() writes every column back, so only the name changes.
        record->name = trimmed.isEmpty() ? folderName(record->path) : trimmed;
        update(database, *record);
    });
}

void RepositoryStore::setAvatar(const QString &id, const std::optional<QByteArray> &avatar) const
{
    dbQueue->write([&](SQLite::Database &database) {
        // The whole fetched row is written back with only the avatar replaced. An unknown id
        // writes nothing.
        auto record = fetchOne(database, "id", id);
        if (!record)
            return;
        record->avatar = avatar;
        update(database, *record);
    });
}

void RepositoryStore::move(const std::set<qsizetype> &offsets, qsizetype destination) const
{
    dbQueue->write([&](SQLite::Database &database) {
        QList<RepositoryRecord> records = fetchOrdered(database);
        // std::set is sorted and holds each offset once, so checking its first and last elements
        // checks them all. An empty set passes and then moves nothing.
        const bool inList
            = offsets.empty() || (*offsets.begin() >= 0 && *offsets.rbegin() < records.size());
        if (!inList || destination < 0 || destination > records.size())
            return;

        QList<RepositoryRecord> moved;
        // Rows are copied in ascending offset order to keep their relative order. They are then
        // removed from the highest offset down, so the lower offsets still point at their rows.
        for (const qsizetype offset : offsets)
            moved.append(records[offset]);
        for (auto offset = offsets.rbegin(); offset != offsets.rend(); ++offset)
            records.removeAt(*offset);
        // destination counts rows from before the removal, so each moved row above it shifts the
        // insertion point up by one. Example: with A B C D E, offsets {0, 1} and destination 4, C
        // D E remain, insertion is 4 - 2 = 2, and the result is C D A B E.
        const qsizetype insertion = destination
            - std::count_if(offsets.begin(), offsets.end(),
                            [&](qsizetype offset) { return offset < destination; });
        for (qsizetype index = 0; index < moved.size(); ++index)
            records.insert(insertion + index, moved[index]);

        // Only rows whose sort order differs from their new position are written. This renumbering
        // also runs when nothing moved, so orders 0, 1, 4 become 0, 1, 2.
        for (qsizetype position = 0; position < records.size(); ++position) {
            if (records[position].sortOrder != position) {
                records[position].sortOrder = position;
                update(database, records[position]);
            }
        }
    });
}

} // namespace rsc
