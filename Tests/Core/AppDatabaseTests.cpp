/*
 * Tests for the app's SQLite database layer: opening a file runs the ordered migrations, faulty or
 * locked files raise DatabaseError, foreign keys and the busy timeout are set on the queue's
 * connection, and dates are stored as UTC text. Helpers in the anonymous namespace build old
 * schema versions and read a file's schema through a separate raw connection. Each slot opens an
 * AppDatabase on a file in the shared temporary folder, or in memory, then checks the result
 * through that raw connection or through the database's queue.
 */
#include "RavlenSourceControlCore/Data/AppDatabase.h"
#include "RavlenSourceControlCore/Data/AppDatabaseLocation.h"
#include "RavlenSourceControlCore/Data/DatabaseMigrator.h"
#include "RavlenSourceControlCore/Data/DatabaseValues.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <ctime>
#include <sqlite3.h>

using namespace rsc;

namespace {

// Identifiers in the order the migrator must record them; tests compare recorded lists against
// this exactly, so the order matters.
const QStringList allMigrations
    = { QStringLiteral("v1_repositories"), QStringLiteral("v2_commit_drafts"),
        QStringLiteral("v3_repository_avatar"), QStringLiteral("v4_kept_aside_drafts") };

// Expected text of the first migration, used to build old files by hand so they match what the
// migrator would have made.
const char *const v1Statement = "CREATE TABLE repositories (\n"
                                "    id TEXT PRIMARY KEY,\n"
                                "    path TEXT NOT NULL UNIQUE,\n"
                                "    name TEXT NOT NULL,\n"
                                "    sort_order INTEGER NOT NULL,\n"
                                "    added_at TEXT NOT NULL\n"
                                ");";

// Compared verbatim with sqlite_master, so any whitespace change in the migration breaks
// newFileGetsTheSchemaOfAllMigrationsInOrder.
const char *const v2Statement
    = "CREATE TABLE commit_drafts (\n"
      "    repository_id TEXT PRIMARY KEY REFERENCES repositories(id) ON DELETE CASCADE,\n"
      "    keyword TEXT NOT NULL,\n"
      "    outline_json TEXT NOT NULL,\n"
      "    raw_text TEXT,\n"
      "    push_after_commit INTEGER NOT NULL DEFAULT 0,\n"
      "    updated_at TEXT NOT NULL\n"
      ");";

// Same columns as commit_drafts under another table name, checked verbatim in the same way.
const char *const v4Statement
    = "CREATE TABLE kept_aside_drafts (\n"
      "    repository_id TEXT PRIMARY KEY REFERENCES repositories(id) ON DELETE CASCADE,\n"
      "    keyword TEXT NOT NULL,\n"
      "    outline_json TEXT NOT NULL,\n"
      "    raw_text TEXT,\n"
      "    push_after_commit INTEGER NOT NULL DEFAULT 0,\n"
      "    updated_at TEXT NOT NULL\n"
      ");";

// A connection of the test's own, outside the system's queue, to build and inspect files.
SQLite::Database openRaw(const QString &path)
{
    // OPEN_CREATE lets writeOldFile start a file from nothing; the returned connection closes when
    // it goes out of scope.
    return SQLite::Database(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
}

QStringList recordedMigrations(const QString &path)
{
    // The connection lives only for this call, so it releases the file before the test goes on.
    SQLite::Database database = openRaw(path);
    return DatabaseMigrator::appliedIdentifiers(database);
}

// Formats each column as "name TYPE[ NOT NULL][ PK]". For example, id TEXT PRIMARY KEY yields "id
// TEXT PK", because SQLite reports notnull 0 for a TEXT primary key that does not declare NOT
// NULL.
QStringList columns(SQLite::Database &database, const char *table)
{
    QStringList names;
    SQLite::Statement info(database, std::string("PRAGMA table_info(") + table + ")");
    while (info.executeStep()) {
        names.append(
            QStringLiteral("%1 %2%3%4")
                .arg(DatabaseValues::text(info.getColumn("name")),
                     DatabaseValues::text(info.getColumn("type")),
                     info.getColumn("notnull").getInt() ? QStringLiteral(" NOT NULL") : QString(),
                     info.getColumn("pk").getInt() ? QStringLiteral(" PK") : QString()));
    }
    return names;
}

QString tableStatement(SQLite::Database &database, const char *table)
{
    SQLite::Statement select(database, "SELECT sql FROM sqlite_master WHERE name = ?");
    select.bind(1, table);
    // An unknown table gives no row and thus an empty string rather than a failure.
    return select.executeStep() ? DatabaseValues::text(select.getColumn(0)) : QString();
}

// An old file: the statements of the first `migrationCount` migrations, recorded as the migrator
// records them, with one repository and, once drafts exist, its draft.
void writeOldFile(const QString &path, int migrationCount)
{
    // Rows use five repository values before v3 and six after, because v3 adds the avatar column.
    // Counts above 3 act like 3, since v4 is never written here.
    SQLite::Database database = openRaw(path);
    database.exec("CREATE TABLE schema_migrations (identifier TEXT NOT NULL PRIMARY KEY)");
    database.exec(v1Statement);
    database.exec("INSERT INTO schema_migrations VALUES ('v1_repositories')");
    database.exec("INSERT INTO repositories VALUES ('A1', '/work/alpha', 'alpha', 0, "
                  "'2024-06-01 08:30:00.125')");
    // The draft belongs to repository A1, so the foreign key holds in the file built here.
    if (migrationCount >= 2) {
        database.exec(v2Statement);
        database.exec("INSERT INTO schema_migrations VALUES ('v2_commit_drafts')");
        database.exec("INSERT INTO commit_drafts VALUES ('A1', 'Fix', '[]', NULL, 1, "
                      "'2024-06-02 09:00:00.000')");
    }
    if (migrationCount >= 3) {
        database.exec("ALTER TABLE repositories ADD COLUMN avatar BLOB");
        database.exec("INSERT INTO schema_migrations VALUES ('v3_repository_avatar')");
    }
}

// Concatenates the table name like columns() does, so it takes only fixed names.
int count(SQLite::Database &database, const char *table)
{
    return database.execAndGet(std::string("SELECT COUNT(*) FROM ") + table).getInt();
}

void setTimeZone(const QByteArray &zone)
{
    // tzset makes the C library reread TZ, so local-time conversions in the same process follow
    // the new zone.
    qputenv("TZ", zone);
    tzset();
}

} // namespace

// Slots run in declaration order; each `_data` slot supplies the rows for the slot of the same
// name.
class AppDatabaseTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void productionPathIsInTheUserDataFolderWhichIsCreated();
    void newFileGetsTheSchemaOfAllMigrationsInOrder();
    void oldFileGetsOnlyTheMissingMigrationsAndKeepsItsRows_data();
    void oldFileGetsOnlyTheMissingMigrationsAndKeepsItsRows();
    void upToDateFileIsNotChangedByOpening();
    void failedMigrationIsReportedAndKeepsEarlierOnes();
    void fileThatCannotBeOpenedIsReportedAndKept_data();
    void fileThatCannotBeOpenedIsReportedAndKept();
    void foreignKeysAreEnforced_data();
    void foreignKeysAreEnforced();
    void aLockHeldByAnotherInstanceIsWaitedFor();
    void inMemoryDatabasesArePrivate();
    void datesRoundTripInEveryTimeZone_data();
    void datesRoundTripInEveryTimeZone();
    void unreadableDatesAreReported_data();
    void unreadableDatesAreReported();

private:
    // One temporary folder for the whole object, removed when it is destroyed. Tests use distinct
    // file names in it, for example with an "-orphan" suffix, so data rows never reuse one
    // another's file.
    QTemporaryDir m_folder;
};

void AppDatabaseTests::productionPathIsInTheUserDataFolderWhichIsCreated()
{
    // The variable is saved and restored before any check, so a failing comparison cannot leave
    // later tests with a changed data home.
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    // The path points to folders that do not exist yet, to show productionPath creates the folder
    // but not the database file.
    const QString dataHome = m_folder.filePath(QStringLiteral("home/missing/share"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));

    const QString path = AppDatabaseLocation::productionPath();

    qputenv("XDG_DATA_HOME", savedDataHome);
    QCOMPARE(path, dataHome + "/com.quendrel.ravlen-source-control/ravlen-source-control.db");
    QVERIFY(QFileInfo(path).dir().exists());
    QVERIFY(!QFile::exists(path));
}

void AppDatabaseTests::newFileGetsTheSchemaOfAllMigrationsInOrder()
{
    const QString path = m_folder.filePath(QStringLiteral("new.db"));

    AppDatabase database(path);

    // Opening a path that does not exist creates the file and applies every migration.
    QVERIFY(QFile::exists(path));
    QCOMPARE(recordedMigrations(path), allMigrations);
    SQLite::Database raw = openRaw(path);
    QCOMPARE(
        columns(raw, "repositories"),
        QStringList({ "id TEXT PK", "path TEXT NOT NULL", "name TEXT NOT NULL",
                      "sort_order INTEGER NOT NULL", "added_at TEXT NOT NULL", "avatar BLOB" }));
    // SQLite keeps the statement as written, without its final semicolon.
    QCOMPARE(tableStatement(raw, "commit_drafts"), QString::fromUtf8(v2Statement).chopped(1));
    QCOMPARE(tableStatement(raw, "kept_aside_drafts"), QString::fromUtf8(v4Statement).chopped(1));
    // The default is read back as text, so the comparison is against the string "0", not an
    // integer.
    QCOMPARE(raw.execAndGet("SELECT dflt_value FROM pragma_table_info('commit_drafts') "
                            "WHERE name = 'push_after_commit'")
                 .getString(),
             "0");
    // Only the primary keys and the unique path have indexes.
    QCOMPARE(raw.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'").getInt(), 5);
}

void AppDatabaseTests::oldFileGetsOnlyTheMissingMigrationsAndKeepsItsRows_data()
{
    QTest::addColumn<int>("recorded");
    QTest::addColumn<bool>("orphanedDraft");
    QTest::addColumn<int>("drafts");

    QTest::newRow("at v1") << 1 << false << 0;
    QTest::newRow("at v2") << 2 << false << 1;
    QTest::newRow("at v3") << 3 << false << 1;
    // The draft's repository is removed while foreign keys are off, so the file holds an orphan.
    // Migrating must neither fail on it nor delete it, which gives 2 drafts instead of 1.
    QTest::newRow("at v3, a draft's repository deleted with foreign keys off") << 3 << true << 2;
}

void AppDatabaseTests::oldFileGetsOnlyTheMissingMigrationsAndKeepsItsRows()
{
    QFETCH(int, recorded);
    QFETCH(bool, orphanedDraft);
    QFETCH(int, drafts);
    const QString path = m_folder.filePath(
        QStringLiteral("old-%1%2.db").arg(recorded).arg(orphanedDraft ? "-orphan" : ""));
    writeOldFile(path, recorded);
    if (orphanedDraft) {
        SQLite::Database raw = openRaw(path);
        raw.exec("PRAGMA foreign_keys = OFF");
        // This row has six values because the file at v3 already has the avatar column.
        raw.exec("INSERT INTO repositories VALUES ('B2', '/work/beta', 'beta', 1, "
                 "'2024-06-03 10:00:00.000', NULL)");
        raw.exec("INSERT INTO commit_drafts VALUES ('B2', 'Add', '[]', NULL, 1, "
                 "'2024-06-04 11:00:00.000')");
        raw.exec("DELETE FROM repositories WHERE id = 'B2'");
    }

    AppDatabase database(path);

    QCOMPARE(recordedMigrations(path), allMigrations);
    SQLite::Database raw = openRaw(path);
    SQLite::Statement row(raw, "SELECT * FROM repositories");
    QVERIFY(row.executeStep());
    QCOMPARE(DatabaseValues::text(row.getColumn("path")), "/work/alpha");
    QCOMPARE(DatabaseValues::text(row.getColumn("added_at")), "2024-06-01 08:30:00.125");
    // The avatar column added by v3 is NULL for rows that existed before it.
    QVERIFY(row.getColumn("avatar").isNull());
    QCOMPARE(count(raw, "commit_drafts"), drafts);
    if (drafts) {
        QCOMPARE(raw.execAndGet("SELECT push_after_commit FROM commit_drafts WHERE "
                                "repository_id = 'A1'")
                     .getInt(),
                 1);
        QCOMPARE(raw.execAndGet("SELECT keyword FROM commit_drafts WHERE repository_id = 'A1'")
                     .getString(),
                 "Fix");
    }
    // v4 creates kept_aside_drafts empty; it takes no rows from commit_drafts.
    QCOMPARE(count(raw, "kept_aside_drafts"), 0);
}

void AppDatabaseTests::upToDateFileIsNotChangedByOpening()
{
    const QString path = m_folder.filePath(QStringLiteral("current.db"));
    // The temporary AppDatabase is destroyed at the end of this statement, which closes its
    // connection before the file's bytes are read.
    AppDatabase(path).dbQueue->write([](SQLite::Database &database) {
        database.exec("INSERT INTO repositories VALUES ('B2', '/b', 'b', 0, "
                      "'2025-01-31 17:04:09.250', x'0102')");
    });
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    AppDatabase reopened(path);

    QVERIFY(file.open(QIODevice::ReadOnly));
    // Byte-for-byte equality shows that reopening an up-to-date file writes nothing to it, not
    // even migration bookkeeping.
    QCOMPARE(file.readAll(), before);
    QCOMPARE(recordedMigrations(path), allMigrations);
}

void AppDatabaseTests::failedMigrationIsReportedAndKeepsEarlierOnes()
{
    // A file at v1 that somehow already holds a table of the second migration.
    const QString path = m_folder.filePath(QStringLiteral("conflict.db"));
    writeOldFile(path, 1);
    // The existing table makes the v2 CREATE TABLE fail, so migration stops after v1.
    openRaw(path).exec("CREATE TABLE commit_drafts (x TEXT)");

    QVERIFY_THROWS_EXCEPTION(DatabaseError, AppDatabase database(path));

    // v1 stays recorded, and v3's avatar column is absent: no migration after the failed one was
    // tried.
    QCOMPARE(recordedMigrations(path), QStringList({ "v1_repositories" }));
    {
        SQLite::Database raw = openRaw(path);
        QCOMPARE(count(raw, "repositories"), 1);
        QVERIFY(!columns(raw, "repositories").contains("avatar BLOB"));
        // The conflicting table is dropped inside this scope so the raw connection closes before
        // the next open.
        raw.exec("DROP TABLE commit_drafts");
    }

    // The next open goes on from the first migration that is not recorded.
    AppDatabase database(path);
    QCOMPARE(recordedMigrations(path), allMigrations);
}

void AppDatabaseTests::fileThatCannotBeOpenedIsReportedAndKept_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");

    // Forty lines of plain text make a file whose header is not a SQLite header, so opening
    // reports SQLITE_NOTADB.
    QTest::newRow("not a database") << "notes.db"
                                    << QByteArray("These are not the pages of a "
                                                  "database, just some notes.\n")
                                           .repeated(40);
    // With no contents no file is written; the missing parent folder makes the open fail with
    // SQLITE_CANTOPEN, and no folder is created.
    QTest::newRow("folder missing") << "missing/app.db" << QByteArray();
}

void AppDatabaseTests::fileThatCannotBeOpenedIsReportedAndKept()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    const QString path = m_folder.filePath(name);
    if (!contents.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    try {
        AppDatabase database(path);
        QFAIL("The database opened");
    } catch (const DatabaseError &error) {
        // Either code is accepted because each row triggers a different one.
        QVERIFY(error.resultCode == SQLITE_NOTADB || error.resultCode == SQLITE_CANTOPEN);
        QVERIFY(!error.message.isEmpty());
    }

    QFile file(path);
    if (contents.isEmpty()) {
        QVERIFY(!file.exists());
    } else {
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The unreadable file keeps its exact bytes: a failed open neither truncates nor rewrites
        // it.
        QCOMPARE(file.readAll(), contents);
    }
}

void AppDatabaseTests::foreignKeysAreEnforced_data()
{
    QTest::addColumn<QString>("table");

    QTest::newRow("drafts") << "commit_drafts";
    QTest::newRow("drafts kept aside") << "kept_aside_drafts";
}

void AppDatabaseTests::foreignKeysAreEnforced()
{
    QFETCH(QString, table);
    const std::string insert = "INSERT INTO " + table.toStdString() + " VALUES ";
    const AppDatabase database = AppDatabase::inMemory();
    auto &queue = *database.dbQueue;
    // A valid repository and a draft for it must succeed first, so the later failure can only come
    // from the missing parent row.
    queue.write([&](SQLite::Database &db) {
        db.exec("INSERT INTO repositories VALUES ('R1', '/r1', 'r1', 0, '2025-01-01 00:00:00.000', "
                "NULL)");
        db.exec(insert + "('R1', 'Add', '[]', NULL, 0, '2025-01-01 00:00:00.000')");
    });

    try {
        queue.write([&](SQLite::Database &db) {
            db.exec(insert + "('nobody', 'Add', '[]', NULL, 0, '2025-01-01 00:00:00.000')");
        });
        QFAIL("A draft of a missing repository was stored");
    } catch (const DatabaseError &error) {
        // The extended code separates a foreign-key violation from other constraint failures that
        // share the basic SQLITE_CONSTRAINT code.
        QCOMPARE(error.extendedResultCode, SQLITE_CONSTRAINT_FOREIGNKEY);
    }

    // Deleting the parent must remove the draft through ON DELETE CASCADE, which only happens when
    // foreign keys are on for the queue's connection.
    queue.write([](SQLite::Database &db) { db.exec("DELETE FROM repositories WHERE id = 'R1'"); });
    QCOMPARE(queue.read([&](SQLite::Database &db) { return count(db, qPrintable(table)); }), 0);
}

void AppDatabaseTests::aLockHeldByAnotherInstanceIsWaitedFor()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ravlen.sqlite"));
    const AppDatabase database(path);
    auto &queue = *database.dbQueue;
    // The timeout is read from the queue's own connection to show it is set there, not only on
    // some other connection.
    QCOMPARE(queue.read([](SQLite::Database &db) {
        return db.execAndGet("PRAGMA busy_timeout").getInt();
    }),
             int(DatabaseQueue::busyTimeout.count()));

    // Another instance holds the write lock and never lets go: the write waits for it about a
    // second, not failing at once with "database is locked".
    SQLite::Database other = openRaw(path);
    // BEGIN IMMEDIATE takes the write lock at once on the other connection, so every write through
    // the queue must wait.
    other.exec("BEGIN IMMEDIATE");
    const auto insert = [](SQLite::Database &db) {
        db.exec("INSERT INTO repositories VALUES ('R1', '/r1', 'r1', 0, "
                "'2025-01-01 00:00:00.000', NULL)");
    };
    QElapsedTimer waited;
    waited.start();
    try {
        queue.write(insert);
        QFAIL("A write went through a lock another connection holds");
    } catch (const DatabaseError &error) {
        QCOMPARE(error.resultCode, SQLITE_BUSY);
    }
    // The lower bound of 900 ms leaves slack under the roughly one-second timeout; the message
    // shows the measured time if the check fails.
    QVERIFY2(waited.elapsed() >= 900, qPrintable(QString::number(waited.elapsed())));

    // Once the other instance is done, the same write goes through.
    other.exec("COMMIT");
    // The same callable now succeeds, showing the earlier failure left no partial row or lasting
    // lock on the queue.
    queue.write(insert);
    QCOMPARE(queue.read([](SQLite::Database &db) { return count(db, "repositories"); }), 1);
}

void AppDatabaseTests::inMemoryDatabasesArePrivate()
{
    const AppDatabase first = AppDatabase::inMemory();
    const AppDatabase second = AppDatabase::inMemory();
    first.dbQueue->write([](SQLite::Database &db) {
        db.exec("INSERT INTO repositories VALUES ('R1', '/r1', 'r1', 0, '2025-01-01 00:00:00.000', "
                "NULL)");
    });

    // Two inMemory databases do not share data: the row written to the first is not visible in the
    // second.
    QCOMPARE(second.dbQueue->read([](SQLite::Database &db) { return count(db, "repositories"); }),
             0);
    // A copy sees the first database's row, so copies share one queue and one in-memory database
    // rather than opening a new one.
    const AppDatabase copy = first;
    QCOMPARE(copy.dbQueue->read([](SQLite::Database &db) { return count(db, "repositories"); }), 1);
}

void AppDatabaseTests::datesRoundTripInEveryTimeZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("text");

    // All inputs are built in UTC, and the expected text is that UTC clock time whatever the
    // process zone.
    const QDateTime example(QDate(2025, 1, 31), QTime(17, 4, 9, 250), QTimeZone::utc());
    // 02:30 on that day does not exist on a German clock.
    const QDateTime springGap(QDate(2025, 3, 30), QTime(2, 30, 0, 999), QTimeZone::utc());
    // One millisecond past the second checks that the three-digit millisecond field keeps its
    // leading zeros.
    const QDateTime early(QDate(1999, 12, 31), QTime(23, 59, 59, 1), QTimeZone::utc());
    for (const char *zone :
         { "UTC", "Europe/Berlin", "America/Los_Angeles", "Asia/Kathmandu", "Pacific/Chatham" }) {
        QTest::addRow("%s example", zone)
            << QByteArray(zone) << example << "2025-01-31 17:04:09.250";
        QTest::addRow("%s spring gap", zone)
            << QByteArray(zone) << springGap << "2025-03-30 02:30:00.999";
        QTest::addRow("%s early", zone) << QByteArray(zone) << early << "1999-12-31 23:59:59.001";
    }
}

void AppDatabaseTests::datesRoundTripInEveryTimeZone()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, date);
    QFETCH(QString, text);
    const QByteArray savedZone = qgetenv("TZ");
    setTimeZone(zone);
    const AppDatabase database = AppDatabase::inMemory();

    // The insert and the read-back run in one write call, and the lambda's pair is returned
    // through write.
    const auto [stored, readBack] = database.dbQueue->write([&](SQLite::Database &db) {
        SQLite::Statement insert(db,
                                 "INSERT INTO repositories VALUES ('R', '/r', 'r', 0, ?, NULL)");
        // The value passed is local time: in Kathmandu the 17:04:09.250 UTC example becomes
        // 22:49:09.250 local. The expected stored text is still the UTC time, so bindDate must
        // convert to UTC before formatting.
        DatabaseValues::bindDate(insert, 1, date.toLocalTime());
        insert.exec();
        SQLite::Statement select(db, "SELECT added_at FROM repositories");
        select.executeStep();
        return std::pair(DatabaseValues::text(select.getColumn(0)),
                         DatabaseValues::date(select.getColumn(0)));
    });

    // The zone is restored before the comparisons so a failure doesn't leave later rows in the
    // wrong zone.
    setTimeZone(savedZone);
    QCOMPARE(stored, text);
    QCOMPARE(readBack, date);
    // Comparing milliseconds as well as QDateTime equality checks the exact instant, including the
    // milliseconds part.
    QCOMPARE(readBack.toMSecsSinceEpoch(), date.toMSecsSinceEpoch());
}

void AppDatabaseTests::unreadableDatesAreReported_data()
{
    QTest::addColumn<QString>("text");

    // Only the exact "date space time with milliseconds" form is accepted. A missing milliseconds
    // part, a T separator, a day or hour that cannot exist, and free text are each rejected.
    QTest::newRow("empty") << "";
    QTest::newRow("no milliseconds") << "2025-01-31 17:04:09";
    QTest::newRow("ISO 8601") << "2025-01-31T17:04:09.250";
    QTest::newRow("no such day") << "2025-02-30 17:04:09.250";
    QTest::newRow("no such hour") << "2025-01-31 25:04:09.250";
    QTest::newRow("words") << "yesterday at tea time";
}

void AppDatabaseTests::unreadableDatesAreReported()
{
    QFETCH(QString, text);

    // dateFromText must throw DatabaseError for each of these texts, not return an invalid
    // QDateTime.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, DatabaseValues::dateFromText(text));
}

QTEST_GUILESS_MAIN(AppDatabaseTests)
#include "AppDatabaseTests.moc"
