/*
 * Exercises CommitDraftStore against a real AppDatabase file in a fresh temporary folder that
 * holds one repository added through RepositoryStore. Each test saves drafts through the store. It
 * then checks them both by reading back through the store and by querying the commit_drafts and
 * kept_aside_drafts tables directly through the database queue. The execute helper writes raw SQL
 * to corrupt or backdate stored rows, or to add a trigger that makes inserts fail, so that the
 * store's reading and error paths can be reached. Other tests cover foreign-key failures, removing
 * a repository, repository observers and reopening the file.
 */
#include "RavlenSourceControlCore/Data/AppDatabase.h"
#include "RavlenSourceControlCore/Data/CommitDraftStore.h"
#include "RavlenSourceControlCore/Data/DatabaseValues.h"
#include "RavlenSourceControlCore/Data/RepositoryStore.h"
#include "RavlenSourceControlCore/Domain/JSONDecodingError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <SQLiteCpp/Statement.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>

using namespace rsc;

namespace {

using Line = CommitDraft::Line;

// Builds an outline line from a UUID written as text, so test rows can give ids in either letter
// case.
Line line(const char *id, bool isSub, const QString &text)
{
    return Line { QUuid::fromString(QLatin1StringView(id)), isSub, text };
}

// The stored row's columns as text, "NULL" for NULL.
struct StoredRow
{
    QString keyword;
    QString outlineJSON;
    QString rawText;
    // The push_after_commit column as its integer value, 1 or 0 in these tests.
    int pushAfterCommit = 0;
    QString updatedAt;
};

} // namespace

class CommitDraftStoreTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void repositoryWithoutRowHasNoDraft();
    void savedDraftReadsBackUnchanged_data();
    void savedDraftReadsBackUnchanged();
    void outlineIsStoredAsCompactJSONOfLineObjects();
    void unknownKeywordReadsAsUpdate_data();
    void unknownKeywordReadsAsUpdate();
    void savingAgainReplacesTheRow();
    void unreadableOutlineIsReportedAndKeptUntilTheNextSave_data();
    void unreadableOutlineIsReportedAndKeptUntilTheNextSave();
    void lowerCaseIdentifiersAreRead();
    void savingForARepositoryNotInTheListFails();
    void removingTheRepositoryRemovesItsDraft();
    void savingADraftDeliversNoRepositoryList();
    void draftSurvivesClosingAndReopeningTheFile();
    void draftKeptAsideIsStoredBesideTheDraft_data();
    void draftKeptAsideIsStoredBesideTheDraft();
    void failedSaveOfTheDraftKeptAsideChangesNeitherRow();
    void removingTheRepositoryRemovesItsDraftKeptAside();

private:
    // The database file inside the per-test folder; reopening uses the same path, so saved rows
    // are found again.
    QString databasePath() const { return m_folder->filePath(QStringLiteral("app.db")); }
    // Stores are built on each call over the current queue, so after the database is reset and
    // reopened they use the new one.
    CommitDraftStore drafts() const { return CommitDraftStore(m_database->dbQueue); }
    RepositoryStore repositories() const { return RepositoryStore(m_database->dbQueue); }
    std::optional<StoredRow> storedRow() const;
    int keptAsideRows() const;
    void execute(const QString &sql, const QString &argument = {}) const;

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<AppDatabase> m_database;
    QString m_repositoryId;
};

// Runs before each test, so every test starts from an empty database that holds only the alpha
// repository, whose id is kept for the draft calls.
void CommitDraftStoreTests::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_database = std::make_unique<AppDatabase>(databasePath());
    m_repositoryId = repositories().add(QStringLiteral("/work/alpha")).id;
}

void CommitDraftStoreTests::cleanup()
{
    // The database is closed before the temporary folder is deleted, since the folder holds its
    // file.
    m_database.reset();
    m_folder.reset();
}

std::optional<StoredRow> CommitDraftStoreTests::storedRow() const
{
    // Reads the row for the fixture repository, or nothing when none exists; raw_text is the only
    // column read as nullable.
    return m_database->dbQueue->read([&](SQLite::Database &database) -> std::optional<StoredRow> {
        SQLite::Statement select(database, "SELECT * FROM commit_drafts WHERE repository_id = ?");
        DatabaseValues::bindText(select, 1, m_repositoryId);
        if (!select.executeStep())
            return std::nullopt;
        return StoredRow {
            DatabaseValues::text(select.getColumn("keyword")),
            DatabaseValues::text(select.getColumn("outline_json")),
            DatabaseValues::optionalText(select.getColumn("raw_text"))
                .value_or(QStringLiteral("NULL")),
            select.getColumn("push_after_commit").getInt(),
            DatabaseValues::text(select.getColumn("updated_at")),
        };
    });
}

int CommitDraftStoreTests::keptAsideRows() const
{
    return m_database->dbQueue->read([](SQLite::Database &database) {
        // Counts rows for every repository, not just the fixture's.
        return database.execAndGet("SELECT COUNT(*) FROM kept_aside_drafts").getInt();
    });
}

void CommitDraftStoreTests::execute(const QString &sql, const QString &argument) const
{
    m_database->dbQueue->write([&](SQLite::Database &database) {
        SQLite::Statement statement(database, sql.toStdString());
        // A statement without a placeholder runs with nothing bound, and one with a placeholder
        // gets the argument as text in the first.
        if (statement.getBindParameterCount() > 0)
            DatabaseValues::bindText(statement, 1, argument);
        statement.exec();
    });
}

void CommitDraftStoreTests::repositoryWithoutRowHasNoDraft()
{
    QCOMPARE(drafts().draft(m_repositoryId), std::nullopt);
    QCOMPARE(drafts().draft(QStringLiteral("unknown")), std::nullopt);
}

void CommitDraftStoreTests::savedDraftReadsBackUnchanged_data()
{
    QTest::addColumn<CommitDraft>("draft");
    QTest::addColumn<QString>("storedOutline");
    QTest::addColumn<QString>("storedRawText");
    QTest::addColumn<int>("storedPush");

    // An absent raw text is stored as NULL while an empty one, in the next row, is stored as an
    // empty string, so the two read back differently.
    QTest::newRow("no lines") << CommitDraft(CommitKeyword::create, {}, std::nullopt, false) << "[]"
                              << "NULL" << 0;
    QTest::newRow("empty raw text")
        << CommitDraft(CommitKeyword::update, {}, QString(), true) << "[]"
        << "" << 1;
    QTest::newRow("raw text kept as typed")
        << CommitDraft(CommitKeyword::fixBug,
                       { line("6F9619FF-8B86-D011-B42D-00C04FC964FF", false, "kept") },
                       QStringLiteral("  free text\n\nwith lines  "), false)
        << ""
        << "  free text\n\nwith lines  " << 0;
    // Quotes, backslashes, line breaks, tabs, non-Latin text, an emoji and an empty text must all
    // survive the JSON round trip; an empty expected outline means the JSON itself is not
    // compared.
    QTest::newRow("awkward texts") << CommitDraft(
        CommitKeyword::release,
        { line("00000000-0000-0000-0000-000000000001", false,
               QStringLiteral("say \"hi\" \\ back/slash")),
          line("00000000-0000-0000-0000-000000000002", true,
               QStringLiteral("two\nlines\r\nand a tab\t")),
          line("ABCDEF01-2345-6789-ABCD-EF0123456789", false, QStringLiteral("Ünïcödé 日本語 😀")),
          line("ABCDEF01-2345-6789-ABCD-EF012345678A", true, QString()) },
        std::nullopt, true) << ""
                                   << "NULL" << 1;
}

void CommitDraftStoreTests::savedDraftReadsBackUnchanged()
{
    QFETCH(CommitDraft, draft);
    QFETCH(QString, storedOutline);
    QFETCH(QString, storedRawText);
    QFETCH(int, storedPush);

    drafts().save(draft, m_repositoryId);

    QCOMPARE(drafts().draft(m_repositoryId), draft);
    const std::optional<StoredRow> row = storedRow();
    QVERIFY(row);
    // The keyword column holds the keyword's raw text.
    QCOMPARE(row->keyword, draft.keyword.raw());
    if (!storedOutline.isEmpty())
        QCOMPARE(row->outlineJSON, storedOutline);
    QCOMPARE(row->rawText, storedRawText);
    QCOMPARE(row->pushAfterCommit, storedPush);
}

void CommitDraftStoreTests::outlineIsStoredAsCompactJSONOfLineObjects()
{
    const CommitDraft draft(CommitKeyword::create,
                            { line("abcdef01-2345-6789-abcd-ef0123456789", true, "a \"b\"") },
                            std::nullopt, false);

    drafts().save(draft, m_repositoryId);

    const QString stored = storedRow()->outlineJSON;
    // Compact JSON has no newline anywhere in the stored text.
    QVERIFY(!stored.contains(u'\n'));
    const QJsonArray array = QJsonDocument::fromJson(stored.toUtf8()).array();
    QCOMPARE(array.size(), 1);
    const QJsonObject object = array.first().toObject();
    // QJsonObject lists keys in sorted order, so this checks that the object has exactly these
    // three members.
    QCOMPARE(object.keys(), QStringList({ "id", "isSub", "text" }));
    // The lower-case id given to the draft is written upper case and without braces.
    QCOMPARE(object.value("id").toString(), "ABCDEF01-2345-6789-ABCD-EF0123456789");
    QCOMPARE(object.value("isSub"), QJsonValue(true));
    QCOMPARE(object.value("text").toString(), "a \"b\"");
}

void CommitDraftStoreTests::unknownKeywordReadsAsUpdate_data()
{
    QTest::addColumn<QString>("keyword");

    QTest::newRow("unknown word") << "Tidy";
    // Keyword matching is exact: upper case, a leading space or an empty value each fall back to
    // update instead of failing.
    QTest::newRow("other letter case") << CommitKeyword(CommitKeyword::fixBug).raw().toUpper();
    QTest::newRow("padded") << " " + CommitKeyword(CommitKeyword::create).raw();
    QTest::newRow("empty") << "";
}

void CommitDraftStoreTests::unknownKeywordReadsAsUpdate()
{
    QFETCH(QString, keyword);
    const CommitDraft saved(CommitKeyword::release,
                            { line("00000000-0000-0000-0000-00000000000A", false, "text") },
                            std::nullopt, true);
    drafts().save(saved, m_repositoryId);
    // No WHERE clause is needed because the fixture holds only one draft row.
    execute(QStringLiteral("UPDATE commit_drafts SET keyword = ?"), keyword);

    // Only the keyword changes; the lines and the push flag read back as saved.
    CommitDraft expected = saved;
    expected.keyword = CommitKeyword::update;
    QCOMPARE(drafts().draft(m_repositoryId), expected);
}

void CommitDraftStoreTests::savingAgainReplacesTheRow()
{
    drafts().save(CommitDraft(CommitKeyword::create, {}, QStringLiteral("first"), false),
                  m_repositoryId);
    // Backdating the row makes a stale updated_at show if the second save kept it.
    execute(QStringLiteral("UPDATE commit_drafts SET updated_at = '2020-01-01 00:00:00.000'"));
    // One millisecond before now, so a timestamp written in the same millisecond still meets the
    // lower bound.
    const QDateTime beforeSecondSave = QDateTime::currentDateTimeUtc().addMSecs(-1);
    const CommitDraft second(CommitKeyword::optimize,
                             { line("00000000-0000-0000-0000-0000000000B0", false, "second") },
                             std::nullopt, true);

    drafts().save(second, m_repositoryId);

    QCOMPARE(drafts().draft(m_repositoryId), second);
    // The second save replaces the row rather than adding a second one.
    QCOMPARE(m_database->dbQueue->read([](SQLite::Database &database) {
        return database.execAndGet("SELECT COUNT(*) FROM commit_drafts").getInt();
    }),
             1);
    const QDateTime updatedAt = DatabaseValues::dateFromText(storedRow()->updatedAt);
    QVERIFY(updatedAt >= beforeSecondSave);
    QVERIFY(updatedAt <= QDateTime::currentDateTimeUtc());
}

void CommitDraftStoreTests::unreadableOutlineIsReportedAndKeptUntilTheNextSave_data()
{
    QTest::addColumn<QString>("outline");

    // Cases: truncated JSON, an object instead of an array, a line without isSub, isSub as a
    // number instead of a boolean, and an id that is not a UUID.
    QTest::newRow("not JSON") << "[{\"id\": ";
    QTest::newRow("an object") << "{}";
    QTest::newRow("missing member")
        << R"([{"id":"00000000-0000-0000-0000-000000000001","text":"x"}])";
    QTest::newRow("wrong type")
        << R"([{"id":"00000000-0000-0000-0000-000000000001","isSub":0,"text":"x"}])";
    QTest::newRow("malformed UUID") << R"([{"id":"not-a-uuid","isSub":false,"text":"x"}])";
}

void CommitDraftStoreTests::unreadableOutlineIsReportedAndKeptUntilTheNextSave()
{
    QFETCH(QString, outline);
    drafts().save(CommitDraft(CommitKeyword::create, {}, std::nullopt, false), m_repositoryId);
    execute(QStringLiteral("UPDATE commit_drafts SET outline_json = ?"), outline);

    // Reading twice shows that a failed read leaves the stored text in place, as the next check
    // confirms.
    QVERIFY_THROWS_EXCEPTION(JSONDecodingError, drafts().draft(m_repositoryId));
    QVERIFY_THROWS_EXCEPTION(JSONDecodingError, drafts().draft(m_repositoryId));
    QCOMPARE(storedRow()->outlineJSON, outline);

    const CommitDraft fresh(CommitKeyword::update, {}, std::nullopt, false);
    // A later save overwrites the unreadable outline, and the draft reads normally again.
    drafts().save(fresh, m_repositoryId);
    QCOMPARE(drafts().draft(m_repositoryId), fresh);
}

void CommitDraftStoreTests::lowerCaseIdentifiersAreRead()
{
    drafts().save(CommitDraft(CommitKeyword::create, {}, std::nullopt, false), m_repositoryId);
    execute(QStringLiteral("UPDATE commit_drafts SET outline_json = ?"),
            R"([{"text":"x","isSub":true,"id":"abcdef01-2345-6789-abcd-ef0123456789","more":1}])");

    QCOMPARE(drafts().draft(m_repositoryId)->lines,
             QList({ line("ABCDEF01-2345-6789-ABCD-EF0123456789", true, "x") }));
}

void CommitDraftStoreTests::savingForARepositoryNotInTheListFails()
{
    const CommitDraft draft(CommitKeyword::create, {}, std::nullopt, false);
    // Once the repository row is gone, the draft's repository id no longer refers to any
    // repository.
    repositories().remove(m_repositoryId);

    try {
        drafts().save(draft, m_repositoryId);
        QFAIL("A draft of a removed repository was stored");
    } catch (const DatabaseError &error) {
        // The failure comes back as DatabaseError carrying SQLite's extended foreign-key
        // constraint code.
        QCOMPARE(error.extendedResultCode, SQLITE_CONSTRAINT_FOREIGNKEY);
    }
    // The failed save leaves no row behind.
    QCOMPARE(storedRow(), std::nullopt);
}

void CommitDraftStoreTests::removingTheRepositoryRemovesItsDraft()
{
    const QString otherId = repositories().add(QStringLiteral("/work/beta")).id;
    const CommitDraft draft(CommitKeyword::create, {}, QStringLiteral("text"), false);
    drafts().save(draft, m_repositoryId);
    drafts().save(draft, otherId);

    // Removing one repository removes its draft and leaves the other repository's draft untouched.
    repositories().remove(m_repositoryId);

    QCOMPARE(drafts().draft(m_repositoryId), std::nullopt);
    QCOMPARE(drafts().draft(otherId), draft);
}

void CommitDraftStoreTests::savingADraftDeliversNoRepositoryList()
{
    std::mutex mutex;
    std::condition_variable arrived;
    QList<QList<RepositoryRecord>> lists;
    // The callback appends each delivered list under the mutex and wakes the waiter, because the
    // test waits for deliveries on a condition variable.
    const Observation observation
        = repositories().observe([&](const QList<RepositoryRecord> &records) {
              std::lock_guard lock(mutex);
              lists.append(records);
              arrived.notify_all();
          });

    // The save comes first so that, if it did deliver a list, that list would take second place
    // with the old name and fail the checks below.
    drafts().save(CommitDraft(CommitKeyword::create, {}, std::nullopt, false), m_repositoryId);
    repositories().rename(m_repositoryId, QStringLiteral("Renamed"));

    std::unique_lock lock(mutex);
    // Waits up to ten seconds for two deliveries; with the save delivering nothing, the first is
    // the list handed over on observing, before the rename.
    arrived.wait_for(lock, std::chrono::seconds(10), [&] { return lists.size() >= 2; });
    QCOMPARE(lists.size(), 2);
    QCOMPARE(lists[0].value(0).name, "alpha");
    QCOMPARE(lists[1].value(0).name, "Renamed");
}

void CommitDraftStoreTests::draftSurvivesClosingAndReopeningTheFile()
{
    const CommitDraft draft(CommitKeyword::checklist,
                            { line("00000000-0000-0000-0000-0000000000C1", false, "first"),
                              line("00000000-0000-0000-0000-0000000000C2", true, "second") },
                            std::nullopt, true);
    drafts().save(draft, m_repositoryId);

    // Destroying and recreating AppDatabase on the same path closes and reopens the file.
    m_database.reset();
    m_database = std::make_unique<AppDatabase>(databasePath());

    QCOMPARE(drafts().draft(m_repositoryId), draft);
}

void CommitDraftStoreTests::draftKeptAsideIsStoredBesideTheDraft_data()
{
    QTest::addColumn<CommitDraft>("keptAside");

    QTest::newRow("typed outline") << CommitDraft(
        CommitKeyword::fixBug,
        { line("00000000-0000-0000-0000-0000000000D1", false, QStringLiteral("my \"own\" fix")),
          line("00000000-0000-0000-0000-0000000000D2", true, QStringLiteral("Ünïcödé")) },
        std::nullopt, true);
    QTest::newRow("raw text") << CommitDraft(CommitKeyword::create, {},
                                             QStringLiteral("free\n\ntext  "), false);
    // An empty composer is kept aside too, so that it comes back empty.
    QTest::newRow("empty") << CommitDraft(
        CommitKeyword::update, { line("00000000-0000-0000-0000-0000000000D3", false, QString()) },
        std::nullopt, false);
}

void CommitDraftStoreTests::draftKeptAsideIsStoredBesideTheDraft()
{
    QFETCH(CommitDraft, keptAside);
    // The draft handed in for the repository, while the fetched draft is kept aside in a separate
    // table.
    const CommitDraft handed(CommitKeyword::update,
                             { line("00000000-0000-0000-0000-0000000000E1", false, "Revert x") },
                             std::nullopt, false);
    // Nothing is kept aside before the first save that passes two drafts.
    QCOMPARE(drafts().keptAsideDraft(m_repositoryId), std::nullopt);

    // The three-argument save writes the draft and the kept-aside copy together, giving one
    // kept-aside row.
    drafts().save(handed, keptAside, m_repositoryId);

    QCOMPARE(drafts().draft(m_repositoryId), handed);
    QCOMPARE(drafts().keptAsideDraft(m_repositoryId), keptAside);
    QCOMPARE(keptAsideRows(), 1);

    // The draft saved alone leaves the one kept aside as it is.
    drafts().save(handed, m_repositoryId);
    QCOMPARE(drafts().keptAsideDraft(m_repositoryId), keptAside);

    // Brought back: the draft is the kept one again, and nothing is kept aside any more.
    drafts().save(keptAside, std::nullopt, m_repositoryId);
    QCOMPARE(drafts().draft(m_repositoryId), keptAside);
    QCOMPARE(drafts().keptAsideDraft(m_repositoryId), std::nullopt);
    // Passing std::nullopt deletes the kept-aside row rather than storing an empty one.
    QCOMPARE(keptAsideRows(), 0);

    // Saves both drafts after one reopen, then reopens again to check that the kept-aside copy
    // persists in the file.
    m_database.reset();
    m_database = std::make_unique<AppDatabase>(databasePath());
    drafts().save(handed, keptAside, m_repositoryId);
    m_database.reset();
    m_database = std::make_unique<AppDatabase>(databasePath());
    QCOMPARE(drafts().keptAsideDraft(m_repositoryId), keptAside);
}

void CommitDraftStoreTests::failedSaveOfTheDraftKeptAsideChangesNeitherRow()
{
    const CommitDraft typed(CommitKeyword::create, {}, QStringLiteral("typed"), false);
    drafts().save(typed, m_repositoryId);
    // The trigger makes every insert into kept_aside_drafts abort, so the kept-aside write fails.
    execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON kept_aside_drafts "
                           "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"));

    const CommitDraft handed(CommitKeyword::update, {}, QStringLiteral("Merge"), false);
    // The save of both drafts fails as a whole and reports DatabaseError.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, drafts().save(handed, typed, m_repositoryId));

    // The operation's message is not stored over a draft that has no copy aside.
    QCOMPARE(drafts().draft(m_repositoryId), typed);
    // No kept-aside row is left behind either.
    QCOMPARE(drafts().keptAsideDraft(m_repositoryId), std::nullopt);
}

void CommitDraftStoreTests::removingTheRepositoryRemovesItsDraftKeptAside()
{
    const QString otherId = repositories().add(QStringLiteral("/work/beta")).id;
    const CommitDraft draft(CommitKeyword::create, {}, QStringLiteral("text"), false);
    // The same draft may be passed as both the draft and the kept-aside copy.
    drafts().save(draft, draft, m_repositoryId);
    drafts().save(draft, draft, otherId);

    repositories().remove(m_repositoryId);

    QCOMPARE(drafts().keptAsideDraft(m_repositoryId), std::nullopt);
    QCOMPARE(drafts().keptAsideDraft(otherId), draft);
    // Only the other repository's kept-aside row remains.
    QCOMPARE(keptAsideRows(), 1);
}

// Builds main without a GUI application; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(CommitDraftStoreTests)
#include "CommitDraftStoreTests.moc"
