/*
 * Opens the SQLite connection on the queue's thread and tracks which tables each committed
 * transaction changed, so observers hear of them. The update hook collects changed tables, and the
 * commit hook moves them to a committing set as a commit begins. The statement trace and the end
 * of each access confirm that commit once SQLite is back in autocommit mode. A rollback clears
 * both pending sets. notifyCommittedChanges() runs at the end of each access and hands the
 * confirmed transactions, in order, to the observers of their tables.
 */
#include "RavlenSourceControlCore/Data/DatabaseQueue.h"

#include "RavlenSourceControlCore/Text/LocalizedCompare.h"

#include <QFile>
#include <sqlite3.h>
#include <vector>

namespace rsc {

namespace {

// SQLite passes both texts with byte lengths and no terminating null, so the lengths bound the
// UTF-8 decoding; the sign of the result orders the pair.
int compareLocalized(void *, int leftLength, const void *left, int rightLength, const void *right)
{
    return localizedStandardCompare(
        QString::fromUtf8(static_cast<const char *>(left), leftLength),
        QString::fromUtf8(static_cast<const char *>(right), rightLength));
}

} // namespace

DatabaseQueue::DatabaseQueue()
    : m_queue(QStringLiteral("RavlenSourceControlCore.DatabaseQueue")) { }

// sync() waits until the reset has run, so the connection is gone before the members it calls back
// into are destroyed.
DatabaseQueue::~DatabaseQueue()
{
    // The connection is closed on the thread that used it.
    m_queue.sync([this] { m_database.reset(); });
}

std::shared_ptr<DatabaseQueue> DatabaseQueue::open(const QString &path)
{
    // Plain new because the constructor is private to the class and make_shared cannot reach it.
    std::shared_ptr<DatabaseQueue> queue(new DatabaseQueue);
    queue->connect(QFile::encodeName(path).toStdString());
    return queue;
}

std::shared_ptr<DatabaseQueue> DatabaseQueue::openInMemory()
{
    std::shared_ptr<DatabaseQueue> queue(new DatabaseQueue);
    // Each ":memory:" connection gets a database of its own.
    queue->connect(":memory:");
    return queue;
}

void DatabaseQueue::connect(const std::string &fileName)
{
    m_queue.sync([&] {
        try {
            // The connection goes into m_database only after every setup step has succeeded; a
            // throw before that destroys it with the unique_ptr.
            auto database = std::make_unique<SQLite::Database>(
                fileName, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            database->exec("PRAGMA foreign_keys = ON");
            database->setBusyTimeout(int(busyTimeout.count()));
            sqlite3 *handle = database->getHandle();
            const int created = sqlite3_create_collation_v2(handle, localizedCollation, SQLITE_UTF8,
                                                            nullptr, compareLocalized, nullptr);
            // Wrapped as a SQLite::Exception like any other SQLite failure, so the catch below
            // turns it into DatabaseError.
            if (created != SQLITE_OK)
                throw SQLite::Exception(handle, created);
            // Every hook gets this object as its context, and each runs on the queue's thread
            // because every statement does.
            sqlite3_update_hook(handle, onUpdate, this);
            sqlite3_commit_hook(handle, onCommit, this);
            sqlite3_rollback_hook(handle, onRollback, this);
            sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, onStatement, this);
            m_database = std::move(database);
        } catch (const SQLite::Exception &exception) {
            throw DatabaseError(exception);
        }
    });
}

std::uint64_t DatabaseQueue::addObserver(const QString &table, ChangeObserver observer)
{
    std::lock_guard lock(m_observersMutex);
    // Each call takes the next key, so a removed key is not given out again.
    const std::uint64_t key = m_nextObserverKey++;
    m_observers.emplace(key, Observer { table, std::move(observer) });
    return key;
}

void DatabaseQueue::removeObserver(std::uint64_t key)
{
    std::lock_guard lock(m_observersMutex);
    m_observers.erase(key);
}

void DatabaseQueue::notifyCommittedChanges()
{
    // A transaction still open at the end of an access publishes nothing; the pending sets wait
    // for a later access.
    if (!sqlite3_get_autocommit(m_database->getHandle()))
        return;
    confirmCommit();
    // Taken out of the member before any observer runs, so a transaction an observer commits lands
    // in the emptied list for a later publication rather than in this loop.
    const QList<QSet<QString>> transactions = std::exchange(m_committedTransactions, {});
    for (const QSet<QString> &tables : transactions) {
        std::vector<ChangeObserver> observers;
        {
            // Observers are copied under the lock and called without it, so an observer may itself
            // call addObserver() or removeObserver(). For example, the pending transactions {a}
            // and {a, b} call an observer of a twice and an observer of b once.
            std::lock_guard lock(m_observersMutex);
            for (const auto &[key, observer] : m_observers) {
                if (tables.contains(observer.table))
                    observers.push_back(observer.function);
            }
        }
        for (const ChangeObserver &observer : observers)
            observer(*m_database);
    }
}

void DatabaseQueue::confirmCommit()
{
    // A commit that fails (a busy file) leaves its transaction open; one that went through
    // leaves none, so the next statement, or the end of the access, finds no transaction open.
    if (!m_committingTables.isEmpty() && sqlite3_get_autocommit(m_database->getHandle()))
        m_committedTransactions.append(std::exchange(m_committingTables, {}));
}

void DatabaseQueue::onUpdate(void *self, int, const char *, const char *table, long long)
{
    // The table is recorded whatever the operation, and its database name is not looked at.
    static_cast<DatabaseQueue *>(self)->m_changedTables.insert(QString::fromUtf8(table));
}

int DatabaseQueue::onCommit(void *self)
{
    auto *queue = static_cast<DatabaseQueue *>(self);
    // unite() rather than assignment: a commit that failed leaves its tables here, and a retry
    // adds any new ones.
    queue->m_committingTables.unite(std::exchange(queue->m_changedTables, {}));
    // Returning 0 lets the commit go ahead; a non-zero value would turn it into a rollback.
    return 0;
}

void DatabaseQueue::onRollback(void *self)
{
    // Only the transaction being rolled back is dropped: earlier commits stay published.
    auto *queue = static_cast<DatabaseQueue *>(self);
    queue->m_changedTables.clear();
    // Also cleared because a commit that began and then rolled back never landed.
    queue->m_committingTables.clear();
}

int DatabaseQueue::onStatement(unsigned int, void *self, void *, void *)
{
    // The commit hook runs before the commit finishes, so the next statement is the first point
    // where its outcome can be read.
    static_cast<DatabaseQueue *>(self)->confirmCommit();
    return 0;
}

} // namespace rsc
