#pragma once

#include "RavlenSourceControlCore/Data/DatabaseError.h"
#include "RavlenSourceControlCore/Data/SerialQueue.h"

#include <QList>
#include <QSet>
#include <QString>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Transaction.h>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>

namespace rsc {

// One SQLite connection whose every use runs on a serial queue of its own, one access at a
// time, while the caller waits. Foreign keys are enforced on the connection, and the collation
// `localizedCollation` compares names as the user's locale does. Failures of SQLite are thrown
// as DatabaseError. Shared by std::shared_ptr; the connection closes with the last holder.
class DatabaseQueue
{
public:
    static constexpr const char *localizedCollation = "localized_standard_compare";
    // How long a statement waits for a lock that another connection holds (a second instance of
    // the application saving its drafts) before it fails with "database is locked". Short: the
    // stores are called on the main thread.
    static constexpr std::chrono::milliseconds busyTimeout { 1000 };

    // A function run on the queue after a transaction that changed its table has committed.
    using ChangeObserver = std::function<void(SQLite::Database &)>;

    // Opens the file at the path, creating it when missing (its folder must exist).
    static std::shared_ptr<DatabaseQueue> open(const QString &path);
    // A private, empty in-memory database that nothing else can reach.
    static std::shared_ptr<DatabaseQueue> openInMemory();

    ~DatabaseQueue();
    DatabaseQueue(const DatabaseQueue &) = delete;
    DatabaseQueue &operator=(const DatabaseQueue &) = delete;

    // Runs the access on the queue and gives its result. The access manages its own
    // transactions, if any.
    template<typename Access>
    std::invoke_result_t<Access &, SQLite::Database &> inDatabase(Access &&access)
    {
        using Result = std::invoke_result_t<Access &, SQLite::Database &>;
        return m_queue.sync([&]() -> Result {
            try {
                if constexpr (std::is_void_v<Result>) {
                    access(*m_database);
                    notifyCommittedChanges();
                } else {
                    Result result = access(*m_database);
                    notifyCommittedChanges();
                    return result;
                }
            } catch (const SQLite::Exception &exception) {
                notifyCommittedChanges();
                throw DatabaseError(exception);
            } catch (...) {
                notifyCommittedChanges();
                throw;
            }
        });
    }

    // A read: runs on the queue outside any transaction.
    template<typename Access>
    std::invoke_result_t<Access &, SQLite::Database &> read(Access &&access)
    {
        return inDatabase(std::forward<Access>(access));
    }

    // A write: runs on the queue in one transaction, committed when the access returns and
    // rolled back when it throws.
    template<typename Access>
    std::invoke_result_t<Access &, SQLite::Database &> write(Access &&access)
    {
        return inDatabase([&](SQLite::Database &database) {
            SQLite::Transaction transaction(database);
            if constexpr (std::is_void_v<std::invoke_result_t<Access &, SQLite::Database &>>) {
                access(database);
                transaction.commit();
            } else {
                auto result = access(database);
                transaction.commit();
                return result;
            }
        });
    }

    // Registers an observer of the table; callable from any thread, also inside an access (then
    // the next commit is the first the observer hears of). Gives a key for removeObserver().
    std::uint64_t addObserver(const QString &table, ChangeObserver observer);
    // After this returns, the observer is not called again, except for a call already running.
    void removeObserver(std::uint64_t key);

private:
    struct Observer
    {
        QString table;
        ChangeObserver function;
    };

    DatabaseQueue();
    void connect(const std::string &fileName);

    // Runs the observers once for each committed transaction that changed their table, in
    // commit order. Called on the queue at the end of every access, when no transaction is open
    // any more.
    void notifyCommittedChanges();
    // Records the transaction whose commit has begun as committed once no transaction is open.
    void confirmCommit();

    static void onUpdate(void *self, int operation, const char *database, const char *table,
                         long long rowId);
    static int onCommit(void *self);
    static void onRollback(void *self);
    static int onStatement(unsigned int event, void *self, void *statement, void *sql);

    SerialQueue m_queue;
    std::unique_ptr<SQLite::Database> m_database;
    // SQLite reports row changes before the transaction ends, also for statements that are
    // later rolled back: changes are collected here and published only once committed.
    QSet<QString> m_changedTables;
    // The tables of the transaction whose commit has begun; the commit can still fail.
    QSet<QString> m_committingTables;
    // The tables of each committed transaction not yet published, in commit order.
    QList<QSet<QString>> m_committedTransactions;
    std::mutex m_observersMutex;
    std::map<std::uint64_t, Observer> m_observers;
    std::uint64_t m_nextObserverKey = 0;
};

} // namespace rsc
