/*
 * Exercises RepositoryStore against a real AppDatabase file, with a new temporary folder for every
 * test and data row. The tests cover adding, naming, renaming, avatars, removal, reordering, live
 * observation of the repository list, and the initials and url of a RepositoryRecord. Each call to
 * store() builds a new RepositoryStore on the shared dbQueue, so all state lives in the database.
 * Deliveries gathers the lists and errors that observation handlers receive on the updates queue,
 * and the test thread blocks on it with a ten-second limit. Raw SQL sent through dbQueue creates
 * rows the store's API cannot create, and sqlite3_total_changes counts how many rows a store call
 * wrote.
 */
#include "RavlenSourceControlCore/Data/AppDatabase.h"
#include "RavlenSourceControlCore/Data/DatabaseValues.h"
#include "RavlenSourceControlCore/Data/RepositoryStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <SQLiteCpp/Statement.h>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sqlite3.h>

using namespace rsc;

namespace {

using Lists = QList<QList<RepositoryRecord>>;

// Collects what an observation delivers, from the updates queue, for the test thread to wait on.
class Deliveries
{
public:
    // The handler captures `this`. In every test the Deliveries object is declared before its
    // Observation, so it is destroyed after it.
    RepositoryStore::ListHandler listHandler()
    {
        return [this](const QList<RepositoryRecord> &records) {
            std::lock_guard lock(m_mutex);
            m_lists.append(records);
            // Once any call arrives off the updates queue this flag stays false, so one stray call
            // fails the check in allOnUpdatesQueue.
            m_allOnUpdatesQueue
                = m_allOnUpdatesQueue && RepositoryStore::updatesQueue().isCurrent();
            m_changed.notify_all();
        };
    }

    RepositoryStore::ErrorHandler errorHandler()
    {
        return [this](const std::exception_ptr &error) {
            std::lock_guard lock(m_mutex);
            m_error = error;
            m_changed.notify_all();
        };
    }

    // Waits (ten seconds at most) until `count` lists have arrived, and gives every list so far.
    Lists waitForLists(qsizetype count)
    {
        std::unique_lock lock(m_mutex);
        // With a predicate, wait_for also returns on timeout. The caller then gets fewer lists
        // than it asked for, and its comparison fails instead of hanging.
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_lists.size() >= count; });
        return m_lists;
    }

    std::exception_ptr waitForError()
    {
        std::unique_lock lock(m_mutex);
        // This returns a null pointer if no error arrives within ten seconds.
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_error != nullptr; });
        return m_error;
    }

    Lists lists()
    {
        std::lock_guard lock(m_mutex);
        return m_lists;
    }

    bool allOnUpdatesQueue()
    {
        std::lock_guard lock(m_mutex);
        return m_allOnUpdatesQueue;
    }

private:
    // Guards the three fields below. Handlers write them on the updates queue while the test
    // thread reads them.
    std::mutex m_mutex;
    // Notified after every list or error, to wake the waits above.
    std::condition_variable m_changed;
    Lists m_lists;
    std::exception_ptr m_error;
    bool m_allOnUpdatesQueue = true;
};

QStringList names(const QList<RepositoryRecord> &records)
{
    QStringList result;
    for (const RepositoryRecord &record : records)
        result.append(record.name);
    return result;
}

} // namespace

class RepositoryStoreTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void emptyListGetsItsFirstRepositoryAtPositionZero();
    void addingAStoredPathGivesTheStoredRecord();
    void newRepositoryIsNamedAfterItsFolder_data();
    void newRepositoryIsNamedAfterItsFolder();
    void additionGoesAfterTheLargestPositionLeavingGaps();
    void equalPositionsAreOrderedByNameIgnoringCase();
    void renameTrimsAndFallsBackToTheFolderName_data();
    void renameTrimsAndFallsBackToTheFolderName();
    void changesOfAnUnknownRepositoryDoNothing();
    void avatarIsStoredUnchanged();
    void removingDeletesTheDraftButNotTheFolder();
    void moveReordersAndWritesOnlyChangedPositions_data();
    void moveReordersAndWritesOnlyChangedPositions();
    void moveAfterARemovalClosesTheGap();
    void observationDeliversOneListPerCommittedChange();
    void commitFollowedByARollbackInOneAccessIsStillDelivered();
    void cancelledObservationDeliversNothingMore();
    void handlerCancellingItsOwnObservationKeepsItsCapturesToTheEnd();
    void observationEndsWithTheErrorOfAFailedFetch();
    void listSurvivesClosingAndReopeningTheFile();
    void initials_data();
    void initials();
    void urlIsTheFolderAsADirectory();

private:
    // The file sits in the per-test folder, so the database is new for each test and each data
    // row.
    QString databasePath() const { return m_folder->filePath(QStringLiteral("app.db")); }
    RepositoryStore store() const { return RepositoryStore(m_database->dbQueue); }
    QStringList addFolders(const QStringList &folderNames) const;
    void addDraft(const QString &repositoryId) const;
    int draftCount() const;
    int totalChanges() const;

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<AppDatabase> m_database;
};

// QtTest calls init before each test function and each data row, so no test sees another test's
// rows.
void RepositoryStoreTests::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_database = std::make_unique<AppDatabase>(databasePath());
}

void RepositoryStoreTests::cleanup()
{
    // The database is closed before its folder is deleted, so the file is no longer in use when it
    // is removed.
    m_database.reset();
    m_folder.reset();
}

// The paths under "/work" do not exist on disk, and the store accepts them anyway. The ids come
// back in the order of addition, so index i starts at position i.
QStringList RepositoryStoreTests::addFolders(const QStringList &folderNames) const
{
    QStringList ids;
    for (const QString &name : folderNames)
        ids.append(store().add("/work/" + name).id);
    return ids;
}

void RepositoryStoreTests::addDraft(const QString &repositoryId) const
{
    m_database->dbQueue->write([&](SQLite::Database &database) {
        // The values are listed by position, so they must follow the column order of
        // commit_drafts. The repository id goes in the first column.
        SQLite::Statement insert(database,
                                 "INSERT INTO commit_drafts VALUES (?, 'Add', '[]', NULL, "
                                 "0, '2025-01-01 00:00:00.000')");
        DatabaseValues::bindText(insert, 1, repositoryId);
        insert.exec();
    });
}

int RepositoryStoreTests::draftCount() const
{
    return m_database->dbQueue->read([](SQLite::Database &database) {
        return database.execAndGet("SELECT COUNT(*) FROM commit_drafts").getInt();
    });
}

int RepositoryStoreTests::totalChanges() const
{
    // sqlite3_total_changes counts rows inserted, updated or deleted through the connection. The
    // tests subtract two readings to learn how many rows one store call wrote.
    return m_database->dbQueue->read(
        [](SQLite::Database &database) { return sqlite3_total_changes(database.getHandle()); });
}

void RepositoryStoreTests::emptyListGetsItsFirstRepositoryAtPositionZero()
{
    QVERIFY(store().all().isEmpty());
    Deliveries deliveries;
    const Observation observation = store().observe(deliveries.listHandler());
    // A new observation first delivers the current list, which is empty here.
    QCOMPARE(deliveries.waitForLists(1), Lists({ {} }));

    const QDateTime before = QDateTime::currentDateTimeUtc();
    const RepositoryRecord record = store().add(QStringLiteral("/work/alpha"));

    QCOMPARE(record.sortOrder, 0);
    QCOMPARE(record.path, "/work/alpha");
    QCOMPARE(record.name, "alpha");
    QCOMPARE(record.avatar, std::nullopt);
    // One millisecond of slack is allowed below the start time.
    QVERIFY(record.addedAt >= before.addMSecs(-1)
            && record.addedAt <= QDateTime::currentDateTimeUtc());
    // 36 characters is a UUID written without braces. The id must also be all upper case and must
    // parse back as a UUID.
    QCOMPARE(record.id.size(), 36);
    QCOMPARE(record.id, record.id.toUpper());
    QVERIFY(!QUuid::fromString(record.id).isNull());
    QCOMPARE(store().all(), QList({ record }));
}

void RepositoryStoreTests::addingAStoredPathGivesTheStoredRecord()
{
    const RepositoryRecord first = store().add(QStringLiteral("/work/Alpha"));

    // The whole record must be equal, including its id and addedAt. Adding a stored path creates
    // no second row.
    QCOMPARE(store().add(QStringLiteral("/work/Alpha")), first);
    QCOMPARE(store().all().size(), 1);

    // No normalisation: a final slash or another letter case is another folder.
    store().add(QStringLiteral("/work/Alpha/"));
    store().add(QStringLiteral("/work/alpha"));
    QCOMPARE(store().all().size(), 3);
}

void RepositoryStoreTests::newRepositoryIsNamedAfterItsFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");

    QTest::newRow("plain") << "/work/alpha"
                           << "alpha";
    // Final slashes are ignored when naming, "/" is named "/", and a relative path is named after
    // its last part.
    QTest::newRow("final slash") << "/work/alpha/"
                                 << "alpha";
    QTest::newRow("final slashes") << "/work/alpha//"
                                   << "alpha";
    QTest::newRow("root") << "/"
                          << "/";
    QTest::newRow("relative") << "projects/beta"
                              << "beta";
    QTest::newRow("spaces and accents") << "/home/zoë/Mes Projets"
                                        << "Mes Projets";
    QTest::newRow("hidden folder") << "/home/me/.dotfiles"
                                   << ".dotfiles";
    // Read back as stored: a leading byte-order mark is part of the name.
    QTest::newRow("byte-order mark")
        << QStringLiteral("/work/\uFEFFbom") << QStringLiteral("\uFEFFbom");
}

void RepositoryStoreTests::newRepositoryIsNamedAfterItsFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, name);

    QCOMPARE(store().add(path).name, name);
    QCOMPARE(store().all().value(0).name, name);
    // The path is stored exactly as given, final slashes included.
    QCOMPARE(store().all().value(0).path, path);
}

void RepositoryStoreTests::additionGoesAfterTheLargestPositionLeavingGaps()
{
    const QStringList ids = addFolders({ "a", "b", "c" });
    store().remove(ids[1]);

    // After "b" is removed, "a" is at 0 and "c" at 2. The new row takes the largest position plus
    // one, which is 3, not the count of 2.
    QCOMPARE(store().add(QStringLiteral("/work/d")).sortOrder, 3);
    QCOMPARE(names(store().all()), QStringList({ "a", "c", "d" }));
}

void RepositoryStoreTests::equalPositionsAreOrderedByNameIgnoringCase()
{
    // All five rows are written straight into the table at position 0. The column order is id,
    // path, name, position, added_at, avatar.
    m_database->dbQueue->write([](SQLite::Database &database) {
        int row = 0;
        for (const char *name : { "item10", "Beta", "Gamma", "item2", "alpha" }) {
            SQLite::Statement insert(database,
                                     "INSERT INTO repositories VALUES (?, ?, ?, 0, "
                                     "'2025-01-01 00:00:00.000', NULL)");
            insert.bind(1, "ID" + std::to_string(row));
            insert.bind(2, "/work/" + std::to_string(row++));
            insert.bind(3, name);
            insert.exec();
        }
    });
    // "aardvark" gets position 1, the largest position 0 plus one, so it comes last despite its
    // name.
    store().add(QStringLiteral("/work/aardvark"));

    // Rows that share a position are ordered ignoring case, with digits compared by value, so
    // "item2" comes before "item10".
    QCOMPARE(names(store().all()),
             QStringList({ "alpha", "Beta", "Gamma", "item2", "item10", "aardvark" }));
}

void RepositoryStoreTests::renameTrimsAndFallsBackToTheFolderName_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("stored");

    QTest::newRow("plain") << "Website"
                           << "Website";
    QTest::newRow("white space around") << "  My site \n"
                                        << "My site";
    QTest::newRow("inner spaces kept") << "a  b"
                                       << "a  b";
    QTest::newRow("spaces only") << "   "
                                 << "alpha";
    QTest::newRow("line breaks only") << "\n\t\r\n"
                                      << "alpha";
    QTest::newRow("empty") << ""
                           << "alpha";
    // The no-break space and the line separator also count as white space to trim.
    QTest::newRow("no-break space only") << "\u00A0\u2028"
                                         << "alpha";
}

void RepositoryStoreTests::renameTrimsAndFallsBackToTheFolderName()
{
    QFETCH(QString, newName);
    QFETCH(QString, stored);
    // The path has a final slash, yet the fallback name must still be "alpha".
    const RepositoryRecord record = store().add(QStringLiteral("/work/alpha/"));
    // Renaming to "Other" first makes a fallback visible as a return to "alpha", rather than the
    // name simply being left alone.
    store().rename(record.id, QStringLiteral("Other"));

    store().rename(record.id, newName);

    RepositoryRecord expected = record;
    expected.name = stored;
    // Only the name may change. The id, path, position, date and avatar stay as they were.
    QCOMPARE(store().all(), QList({ expected }));
}

void RepositoryStoreTests::changesOfAnUnknownRepositoryDoNothing()
{
    const RepositoryRecord record = store().add(QStringLiteral("/work/alpha"));
    const int changes = totalChanges();

    store().rename(QStringLiteral("unknown"), QStringLiteral("New"));
    store().setAvatar(QStringLiteral("unknown"), QByteArray("picture"));
    store().remove(QStringLiteral("unknown"));
    // The lower-case form of a real id matches nothing, so ids are compared exactly.
    store().remove(record.id.toLower());

    // The total count of changed rows is unchanged, so none of the four calls wrote a row.
    QCOMPARE(totalChanges(), changes);
    QCOMPARE(store().all(), QList({ record }));
}

void RepositoryStoreTests::avatarIsStoredUnchanged()
{
    const RepositoryRecord record = store().add(QStringLiteral("/work/alpha"));
    // The length 17 is passed explicitly, so the NUL bytes are kept instead of ending the data the
    // way a C string would.
    const QByteArray picture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff", 17);

    store().setAvatar(record.id, picture);
    QCOMPARE(store().all().value(0).avatar, picture);

    store().setAvatar(record.id, QByteArray());
    // An empty array is kept as a present empty value, not stored as no avatar.
    QCOMPARE(store().all().value(0).avatar, QByteArray());

    store().setAvatar(record.id, std::nullopt);
    // Setting nullopt clears the avatar, which makes the record equal to the one first added.
    QCOMPARE(store().all(), QList({ record }));
}

void RepositoryStoreTests::removingDeletesTheDraftButNotTheFolder()
{
    const QString folder = m_folder->filePath(QStringLiteral("project"));
    QVERIFY(QDir().mkpath(folder));
    const RepositoryRecord record = store().add(folder);
    const RepositoryRecord other = store().add(QStringLiteral("/work/other"));
    addDraft(record.id);
    addDraft(other.id);

    store().remove(record.id);

    QCOMPARE(store().all(), QList({ other }));
    QCOMPARE(draftCount(), 1);
    // Only rows are deleted. The folder on disk is left in place.
    QVERIFY(QFileInfo(folder).isDir());
}

void RepositoryStoreTests::moveReordersAndWritesOnlyChangedPositions_data()
{
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<int>("destination");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("writes");

    // Rows start as A0 B1 C2 D3. Offsets are positions, and the destination is an insertion index
    // from 0 to 4 taken before the move. Moving A in front of D gives B C A D: A goes from 0 to 2,
    // B from 1 to 0, C from 2 to 1, and D stays at 3, which makes three writes.
    QTest::newRow("first to before last") << QList<int> { 0 } << 3 << "BCAD" << 3;
    // Moving B and D to the front gives B D A C, and every position changes, so there are four
    // writes.
    QTest::newRow("two to the start") << QList<int> { 1, 3 } << 0 << "BDAC" << 4;
    QTest::newRow("last to the start") << QList<int> { 3 } << 0 << "DABC" << 4;
    QTest::newRow("first to the end") << QList<int> { 0 } << 4 << "BCDA" << 4;
    // A destination on the chosen run, or just after it, leaves the order alone and writes
    // nothing.
    QTest::newRow("onto itself") << QList<int> { 1 } << 1 << "ABCD" << 0;
    QTest::newRow("just after itself") << QList<int> { 1 } << 2 << "ABCD" << 0;
    QTest::newRow("run onto its first") << QList<int> { 1, 2 } << 1 << "ABCD" << 0;
    QTest::newRow("run after its last") << QList<int> { 1, 2 } << 3 << "ABCD" << 0;
    QTest::newRow("nothing chosen") << QList<int> {} << 2 << "ABCD" << 0;
    // One offset out of range cancels the whole move, even though offset 0 is valid.
    QTest::newRow("offset past the end") << QList<int> { 0, 4 } << 2 << "ABCD" << 0;
    QTest::newRow("negative offset") << QList<int> { -1 } << 2 << "ABCD" << 0;
    QTest::newRow("destination past the end") << QList<int> { 0 } << 5 << "ABCD" << 0;
    QTest::newRow("negative destination") << QList<int> { 0 } << -1 << "ABCD" << 0;
}

void RepositoryStoreTests::moveReordersAndWritesOnlyChangedPositions()
{
    QFETCH(QList<int>, offsets);
    QFETCH(int, destination);
    QFETCH(QString, order);
    QFETCH(int, writes);
    addFolders({ "A", "B", "C", "D" });
    const int changes = totalChanges();

    store().move(std::set<qsizetype>(offsets.begin(), offsets.end()), destination);

    QCOMPARE(totalChanges() - changes, writes);
    const QList<RepositoryRecord> records = store().all();
    QCOMPARE(names(records).join(QString()), order);
    // After any move the positions are numbered 0, 1, 2 … with no gaps.
    for (qsizetype position = 0; position < records.size(); ++position)
        QCOMPARE(records[position].sortOrder, position);
}

void RepositoryStoreTests::moveAfterARemovalClosesTheGap()
{
    const QStringList ids = addFolders({ "A", "B", "C", "D" });
    store().remove(ids[1]);
    const int changes = totalChanges();

    // Before the move the rows are A0 C2 D3. The order stays the same, but C is renumbered from 2
    // to 1 and D from 3 to 2, which makes two writes.
    store().move({ 0 }, 0);

    QCOMPARE(totalChanges() - changes, 2);
    const QList<RepositoryRecord> records = store().all();
    QCOMPARE(names(records), QStringList({ "A", "C", "D" }));
    QCOMPARE(records[2].sortOrder, 2);
}

void RepositoryStoreTests::observationDeliversOneListPerCommittedChange()
{
    Deliveries deliveries;
    const Observation observation = store().observe(deliveries.listHandler());
    QCOMPARE(deliveries.waitForLists(1).size(), 1);

    const RepositoryRecord record = store().add(QStringLiteral("/work/alpha"));
    store().add(QStringLiteral("/work/alpha"));
    // Renaming to the current name still produces a delivery: it accounts for the third list, {
    // record }.
    store().rename(record.id, record.name);
    // write passes the handler's exception on after rolling back, so the list never shows the name
    // "gone".
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             m_database->dbQueue->write([](SQLite::Database &database) {
                                 database.exec("UPDATE repositories SET name = 'gone'");
                                 throw std::runtime_error("changed my mind");
                             }));
    addDraft(record.id);
    store().move({ 0 }, 0);
    store().setAvatar(record.id, QByteArray("picture"));
    store().remove(record.id);

    // Lists arrive in commit order, so the list of the removal coming fifth means that nothing
    // came for the second addition, the rolled-back write, the draft and the move that
    // wrote nothing.
    const Lists lists = deliveries.waitForLists(5);
    RepositoryRecord pictured = record;
    pictured.avatar = QByteArray("picture");
    QCOMPARE(lists, Lists({ {}, { record }, { record }, { pictured }, {} }));
    // Every list was handed over while the updates queue was current.
    QVERIFY(deliveries.allOnUpdatesQueue());
    QCOMPARE(RepositoryStore::updatesQueue().label(),
             "RavlenSourceControlCore.RepositoryStore.updates");
}

void RepositoryStoreTests::commitFollowedByARollbackInOneAccessIsStillDelivered()
{
    const RepositoryRecord record = store().add(QStringLiteral("/work/alpha"));
    Deliveries deliveries;
    const Observation observation = store().observe(deliveries.listHandler());
    QCOMPARE(deliveries.waitForLists(1).size(), 1);

    // The first transaction commits "kept". The second Transaction is destroyed at the end of the
    // lambda without a commit, so "dropped" is rolled back.
    m_database->dbQueue->inDatabase([](SQLite::Database &database) {
        SQLite::Transaction committed(database);
        database.exec("UPDATE repositories SET name = 'kept'");
        committed.commit();
        SQLite::Transaction rolledBack(database);
        database.exec("UPDATE repositories SET name = 'dropped'");
    });
    store().remove(record.id);

    RepositoryRecord renamed = record;
    renamed.name = QStringLiteral("kept");
    // The lists are the first list, then one for the committed rename showing "kept", then the
    // empty list after the removal.
    QCOMPARE(deliveries.waitForLists(3), Lists({ { record }, { renamed }, {} }));
}

void RepositoryStoreTests::cancelledObservationDeliversNothingMore()
{
    Deliveries cancelled;
    Deliveries kept;
    Observation observation = store().observe(cancelled.listHandler());
    const Observation keptObservation = store().observe(kept.listHandler());
    QCOMPARE(cancelled.waitForLists(1).size(), 1);

    observation.cancel();
    store().add(QStringLiteral("/work/alpha"));

    // The cancelled observation is checked only after the kept one has received its list for the
    // addition.
    QCOMPARE(kept.waitForLists(2).size(), 2);
    QCOMPARE(cancelled.lists().size(), 1);
}

void RepositoryStoreTests::handlerCancellingItsOwnObservationKeepsItsCapturesToTheEnd()
{
    // The handler reads its captured text after cancelling its own observation: the cancel
    // must not destroy the handler while it runs (AddressSanitizer sees the use after free).
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable changed;
        Observation observation;
        QStringList seen;
    };
    const auto shared = std::make_shared<Shared>();
    const QString captured = QStringLiteral("still readable after cancel()");
    // The handler holds `shared` and its own copy of `captured`, and it cancels whichever
    // Observation `shared` holds at the moment.
    Observation observation = store().observe([shared, captured](const QList<RepositoryRecord> &) {
        std::lock_guard lock(shared->mutex);
        // The first call, for the first list, runs before the observation has been moved into
        // `shared`.
        shared->observation.cancel();
        shared->seen.append(captured);
        shared->changed.notify_all();
    });
    const auto waitForSeen = [&](qsizetype count) {
        std::unique_lock lock(shared->mutex);
        shared->changed.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return shared->seen.size() >= count; });
        return shared->seen;
    };
    QCOMPARE(waitForSeen(1), QStringList { captured });
    {
        std::lock_guard lock(shared->mutex);
        // The move is done under the lock, so the handler never reads a half-assigned observation.
        shared->observation = std::move(observation);
    }

    Deliveries kept;
    const Observation keptObservation = store().observe(kept.listHandler());
    store().add(QStringLiteral("/work/alpha"));
    store().add(QStringLiteral("/work/beta"));

    // Three lists for the kept observation (the first one plus two additions) show that both
    // additions have been delivered.
    QCOMPARE(kept.waitForLists(3).size(), 3);
    // The handler saw the first list and the first addition only, because during the second call
    // it cancelled its own observation.
    QCOMPARE(waitForSeen(2), QStringList({ captured, captured }));
}

void RepositoryStoreTests::observationEndsWithTheErrorOfAFailedFetch()
{
    const RepositoryRecord record = store().add(QStringLiteral("/work/alpha"));
    Deliveries failing;
    const Observation observation = store().observe(failing.listHandler(), failing.errorHandler());
    QCOMPARE(failing.waitForLists(1).size(), 1);

    m_database->dbQueue->write([](SQLite::Database &database) {
        // Text that is not a timestamp makes reading the rows fail.
        database.exec("UPDATE repositories SET added_at = 'last Tuesday'");
    });

    // The failed fetch reaches the error handler as a DatabaseError, and all() throws the same
    // type.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, std::rethrow_exception(failing.waitForError()));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, store().all());

    m_database->dbQueue->write([](SQLite::Database &database) {
        database.exec("UPDATE repositories SET added_at = '2025-01-01 00:00:00.000'");
    });
    Deliveries later;
    const Observation laterObservation = store().observe(later.listHandler());
    store().remove(record.id);
    QCOMPARE(later.waitForLists(2).size(), 2);
    // Once the data is valid again, a new observation works, but the failed one has received
    // nothing since its first list.
    QCOMPARE(failing.lists().size(), 1);
}

void RepositoryStoreTests::listSurvivesClosingAndReopeningTheFile()
{
    const QStringList ids = addFolders({ "alpha", "beta", "gamma" });
    store().rename(ids[0], QStringLiteral("Alpha project"));
    store().setAvatar(ids[1], QByteArray("picture"));
    store().move({ 2 }, 0);
    const QList<RepositoryRecord> before = store().all();

    m_database.reset();
    // Closes the file and opens it again, so the rows must be read back from disk.
    m_database = std::make_unique<AppDatabase>(databasePath());

    QCOMPARE(store().all(), before);
    // The rename held, and moving position 2 to the front put "gamma" first.
    QCOMPARE(names(before), QStringList({ "gamma", "Alpha project", "beta" }));
}

void RepositoryStoreTests::initials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");

    // A capital inside a word starts a new word, and only the first letters of the first two words
    // are used, upper-cased.
    QTest::newRow("camel case") << "MyProject"
                                << "MP";
    QTest::newRow("lower camel case") << "myWebServer"
                                      << "MW";
    QTest::newRow("lower then capitals") << "iOS"
                                         << "IO";
    // A run of capitals counts as a single word.
    QTest::newRow("capitals") << "ABC"
                              << "A";
    QTest::newRow("one word") << "project"
                              << "P";
    // Hyphens separate words, and the third word is ignored.
    QTest::newRow("hyphens") << "my-source-control"
                             << "MS";
    QTest::newRow("number first") << "2048 game"
                                  << "2G";
    QTest::newRow("punctuation only") << "--- !!"
                                      << "";
    QTest::newRow("empty") << ""
                           << "";
    // "ß" upper-cases to "SS", so the result can be three letters long.
    QTest::newRow("sharp s maps to two letters") << "ßig data"
                                                 << "SSD";
    QTest::newRow("accented") << "élan vital"
                              << "ÉV";
    QTest::newRow("combining accent stays with its letter") << "e\u0301lan"
                                                            << "E\u0301";
    QTest::newRow("ideographs") << "日本 語"
                                << "日語";
    QTest::newRow("roman numeral is a number") << "Ⅻ tables"
                                               << "ⅫT";
    QTest::newRow("underscores separate") << "snake_case_name"
                                          << "SC";
    // A capital that follows a digit does not start a new word, so only "V" is returned.
    QTest::newRow("camel case after digits") << "v2Api"
                                             << "V";
}

void RepositoryStoreTests::initials()
{
    QFETCH(QString, name);
    QFETCH(QString, initials);

    RepositoryRecord record;
    record.name = name;
    QCOMPARE(record.initials(), initials);
}

void RepositoryStoreTests::urlIsTheFolderAsADirectory()
{
    RepositoryRecord record;
    record.path = QStringLiteral("/work/my project");
    // The space is percent-encoded and a final slash is added, so the url names a directory.
    QCOMPARE(record.url(), QUrl(QStringLiteral("file:///work/my%20project/")));
    record.path = QStringLiteral("/work/alpha/");
    // A path that already ends in a slash does not get a second one.
    QCOMPARE(record.url(), QUrl(QStringLiteral("file:///work/alpha/")));
}

QTEST_GUILESS_MAIN(RepositoryStoreTests)
#include "RepositoryStoreTests.moc"
