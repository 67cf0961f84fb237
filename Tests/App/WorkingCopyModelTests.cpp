/*
 * Drives the working-copy model against real temporary git repositories, checking how status
 * entries split into staged, unstaged and conflicted areas, how search and selection pick and sort
 * them, how diffs load, and how staging, hunk and line patches, discards, ignores and conflict
 * resolution run and get logged. Each test builds a fresh Fixture, changes the repository with
 * plain git calls, refreshes the model, then waits on the model's tasks before checking the
 * operation log, the repository model's stored error and git's own view of the index and working
 * tree. initTestCase points QSettings at a private folder and init clears it, so diff options and
 * the language preference start empty in every test.
 */
#include "RavlenSourceControlApp/Models/BranchesModel.h"
#include "RavlenSourceControlApp/Models/CommitComposer.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"
#include "Support/App/ModelFixture.h"
#include "Support/WaitForTask.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace rsc;
using Area = WorkingCopyModel::Area;
using Row = WorkingCopyModel::Row;
using DiffContent = WorkingCopyModel::DiffContent;

namespace {

// Builds a status entry for a path as if git listed it untracked, with no original path, so tests
// can hand the model paths that a refresh never listed or that do not exist at all.
StatusEntry untracked(const QString &path)
{
    return { path, std::nullopt, FileChange::untracked, FileChange::untracked, false };
}

// Whether the repository model keeps the refusal of a submodule change as its failure.
bool refusedAsSubmoduleChange(const RepositoryModel &model)
{
    // Rethrowing the stored exception is how its type is inspected; an exception of any other type
    // falls through to the false result below.
    try {
        std::rethrow_exception(model.operationError());
    } catch (const GitRepositoryError &error) {
        return error.kind() == GitRepositoryError::Kind::submoduleChange;
    } catch (...) {
    }
    return false;
}

// Keeps the model's order, so a comparison against a literal list also checks how the entries are
// sorted; an empty input gives an empty list.
QStringList pathsOf(const QList<StatusEntry> &entries)
{
    QStringList paths;
    for (const StatusEntry &entry : entries)
        paths.append(entry.path);
    return paths;
}

// A repository with one commit holding "a.txt", and its working-copy model.
struct Fixture : test::ModelFixture
{
    // Passing false leaves the repository with no commit, so a test can make its own file the
    // whole history, as the hunk-staging test does with its numbered lines.
    explicit Fixture(bool withCommit = true)
    {
        if (withCommit)
            repo.commitFiles({ { QStringLiteral("a.txt"), "one\ntwo\nthree\n" } },
                             QStringLiteral("First"));
        // Discarded files go to the Trash of a private data folder on the repository's file
        // system.
        qputenv("XDG_DATA_HOME", dataFolder.path().toUtf8());
        // Called last, after the first commit and the data-folder variable, so whatever the model
        // reads when it is made already sees both.
        makeModel();
    }

    WorkingCopyModel &workingCopy() const { return model->workingCopy(); }

    // Refreshes, selects the rows and loads their diff.
    void show(const QSet<Row> &rows) const
    {
        // Refreshing first makes the chosen rows name entries of the current status rather than of
        // an earlier one.
        refresh();
        workingCopy().setSelection(rows);
        // Waiting here lets each caller read diff(), diffRow() and isLoadingDiff() at once, with
        // the load finished.
        test::waitForTask(workingCopy().loadDiff());
    }

    const DiffContent::File *shownFile() const
    {
        // Null whenever the diff holds another case, such as TooLarge, Conflict, Several or None,
        // which is why callers check it with QVERIFY before reading its sections.
        return std::get_if<DiffContent::File>(&workingCopy().diff().value);
    }

    // The newest entry of the log.
    OperationLog::Entry lastEntry() const { return log.entries().value(0); }

    // Moved files land in the "files" folder of the Trash inside the private data folder set in
    // the constructor.
    QString trash() const { return dataFolder.path() + QStringLiteral("/Trash/files"); }

    // Lives as long as the fixture, so every test starts with an empty Trash and its moved files
    // go away with the fixture.
    QTemporaryDir dataFolder;
};

// Takes the task by value so a call that returns a task can be awaited where it is written; the
// task is moved on to waitForTask.
template<typename Task> void run(Task task)
{
    test::waitForTask(std::move(task));
}

// Commits `theirs` on a branch "other" and `ours` on main, both from main's last commit, and
// merges "other" into main through the Branches tab, which stops on the conflicts.
void mergeWithConflicts(Fixture &fixture, const QMap<QString, QByteArray> &ours,
                        const QMap<QString, QByteArray> &theirs)
{
    test::TemporaryRepository &repo = fixture.repo;
    // Creating "other" from the current main commit makes both sides start at the same commit,
    // which is what lets the later merge conflict.
    repo.git({ QStringLiteral("switch"), QStringLiteral("-qc"), QStringLiteral("other") });
    repo.commitFiles(theirs, QStringLiteral("Theirs"));
    repo.git({ QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main") });
    // Committed after switching back, so main and "other" each hold one commit that the other
    // lacks.
    repo.commitFiles(ours, QStringLiteral("Ours"));
    RepositoryModel &model = *fixture.model;
    // The branch list is loaded first because merge takes a Branch value from that list rather
    // than a name.
    run(model.branches().load());
    // If no branch named "other" is listed, no merge runs and the state check below fails.
    for (const Branch &branch : model.branches().branches()) {
        if (branch.name == QStringLiteral("other"))
            run(model.branches().merge(branch));
    }
    // QCOMPARE only returns from this helper on failure, so each caller checks
    // QTest::currentTestFailed before going on.
    QCOMPARE(model.status()->state, RepositoryState::merging);
}

QString porcelain(const test::TemporaryRepository &repo)
{
    // Two-column short status, so a test can compare index and working-tree columns together as
    // one string.
    return QString::fromUtf8(repo.git({ QStringLiteral("status"), QStringLiteral("--porcelain") }));
}

} // namespace

// The working-copy model on real repositories. Discarded files go to the Trash of a private data
// folder; the diff options go to a private settings file.
class WorkingCopyModelTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void areasListEntriesByTheirChanges();
    void searchFindsPathsAndOriginalPathsIgnoringCase_data();
    void searchFindsPathsAndOriginalPathsIgnoringCase();
    void selectedEntriesSortByScalarsWithEquivalentPathsEqual_data();
    void selectedEntriesSortByScalarsWithEquivalentPathsEqual();
    void filesAboveTheLimitAreNotDiffed_data();
    void filesAboveTheLimitAreNotDiffed();
    void linkToALargeFileIsDiffedAsALink();
    void typeChangeShowsBothSections();
    void conflictIsShownWithoutRunningGit();
    void twoRowsOfOneFileAreSeveral();
    void rowWhoseFileLeftTheStatusShowsNone();
    void pickedLinesSurviveOnlyAnUnchangedReload();
    void supersededLoadChangesNothing();
    void diffOptionsAreStoredOnEveryAssignment();
    void pathList_data();
    void pathList();
    void failedStagingLogsItsCommand_data();
    void failedStagingLogsItsCommand();
    void unstagingARenamePassesTheOldPathFirst();
    void hunkAndLineCommandsNameTheFile();
    void discardOfANewAndAModifiedFileLogsTwoLines();
    void discardedNewFileGoesToTheTrashWithoutGit();
    void discardIncludingStagedTrashesAnAddedFileThenRestoresIt();
    void trashAndIgnoreKeepTheirPlaceAfterASlowWrite();
    void vanishedFileIsSkipped();
    void discardRequests();
    void ignoreAppendsOnlyUntrackedFiles();
    void ignoreRefusesAPathHoldingALineBreak();
    void fileOperationsAreNamedInTheInterfaceLanguage();
    void namesThatAreNotUTF8AreRefusedNotSkipped();
    void emptyInputsWriteNothing();
    void stagingAHunkAndALineStagesExactlyThat();
    void submoduleCommitIsStagedAndUnstagedAsGitDoes();
    void submoduleWritesGitWouldNotMakeAreRefusedWithTheReason();
    void resolvedMergeConflictIsMarkedAndTheComposerFinishesTheMerge();
    void filesThatStillHoldMarkersAreMarkedOnlyOnceConfirmed();
    void conflictOfAStashPopIsMarkedAndTheStashStays();
    void conflictedRowResolvedElsewhereShowsItsStagedDiff();

private:
    // Holds the settings file for the whole run; each test clears its contents in init.
    QTemporaryDir m_settings;
};

void WorkingCopyModelTests::initTestCase()
{
    // With the organization and application names below, a default-constructed QSettings opens a
    // file under this private folder instead of the user's real settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QCoreApplication::setOrganizationName(QStringLiteral("RavlenTests"));
    QCoreApplication::setApplicationName(QStringLiteral("WorkingCopyModelTests"));
}

void WorkingCopyModelTests::init()
{
    // Clearing before each test keeps a value stored by one test, such as the diff context or the
    // language, from reaching the next.
    QSettings().clear();
}

void WorkingCopyModelTests::areasListEntriesByTheirChanges()
{
    Fixture fixture;
    // Staging four lines and then writing a fifth puts a.txt in both the staged and the unstaged
    // area at once.
    fixture.repo.writeFile(QStringLiteral("a.txt"), "one\ntwo\nthree\nfour\n");
    fixture.repo.git({ QStringLiteral("add"), QStringLiteral("a.txt") });
    fixture.repo.writeFile(QStringLiteral("a.txt"), "one\ntwo\nthree\nfour\nfive\n");
    // The new file is untracked, and the model lists it among the unstaged entries.
    fixture.repo.writeFile(QStringLiteral("new.txt"), "new\n");
    fixture.refresh();
    WorkingCopyModel &model = fixture.workingCopy();

    QCOMPARE(pathsOf(model.entries(Area::staged)), QStringList { QStringLiteral("a.txt") });
    QCOMPARE(pathsOf(model.entries(Area::unstaged)),
             (QStringList { QStringLiteral("a.txt"), QStringLiteral("new.txt") }));
    QVERIFY(model.entries(Area::conflicted).isEmpty());

    // Rows of both areas for the same path; selectedEntries keeps only the rows of the area asked
    // for, giving one entry in each.
    const QSet<Row> both { { Area::staged, QStringLiteral("a.txt") },
                           { Area::unstaged, QStringLiteral("a.txt") } };
    QCOMPARE(pathsOf(model.selectedEntries(Area::staged, both)),
             QStringList { QStringLiteral("a.txt") });
    QCOMPARE(pathsOf(model.selectedEntries(Area::unstaged, both)),
             QStringList { QStringLiteral("a.txt") });

    // A conflicted file is listed only as a conflict.
    fixture.repo.git({ QStringLiteral("commit"), QStringLiteral("-qam"), QStringLiteral("Four") });
    // Branching from HEAD~1, the first commit, while the untracked new.txt stays in the working
    // tree through the switch.
    fixture.repo.git({ QStringLiteral("switch"), QStringLiteral("-qc"), QStringLiteral("other"),
                       QStringLiteral("HEAD~1") });
    fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "other\n" } }, QStringLiteral("Other"));
    // gitStatus returns git's exit code; a merge that stops on a conflict exits non-zero.
    QVERIFY(fixture.repo.gitStatus({ QStringLiteral("merge"), QStringLiteral("main") }) != 0);
    fixture.refresh();

    // The file both sides changed shows only under conflicted, and the staged area is empty rather
    // than listing it a second time.
    QCOMPARE(pathsOf(model.entries(Area::conflicted)), QStringList { QStringLiteral("a.txt") });
    QVERIFY(model.entries(Area::staged).isEmpty());
    QCOMPARE(pathsOf(model.entries(Area::unstaged)), QStringList { QStringLiteral("new.txt") });
}

void WorkingCopyModelTests::searchFindsPathsAndOriginalPathsIgnoringCase_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("staged");

    // An empty search filters nothing, so both staged entries come back in the model's order.
    QTest::newRow("empty") << QString()
                           << QStringList { QStringLiteral("docs/guide.md"),
                                            QStringLiteral("renamed.txt") };
    QTest::newRow("new path") << QStringLiteral("named")
                              << QStringList { QStringLiteral("renamed.txt") };
    // "a.t" matches only the rename's original path a.txt, yet the entry is listed under its new
    // path.
    QTest::newRow("old path") << QStringLiteral("a.t")
                              << QStringList { QStringLiteral("renamed.txt") };
    QTest::newRow("capitals") << QStringLiteral("GUIDE")
                              << QStringList { QStringLiteral("docs/guide.md") };
    QTest::newRow("no match") << QStringLiteral("zzz") << QStringList();
}

void WorkingCopyModelTests::searchFindsPathsAndOriginalPathsIgnoringCase()
{
    QFETCH(QString, search);
    QFETCH(QStringList, staged);
    Fixture fixture;
    // git mv stages a rename, giving a staged entry whose original path is a.txt.
    fixture.repo.git(
        { QStringLiteral("mv"), QStringLiteral("a.txt"), QStringLiteral("renamed.txt") });
    fixture.repo.writeFile(QStringLiteral("docs/guide.md"), "guide\n");
    fixture.repo.git({ QStringLiteral("add"), QStringLiteral("docs") });
    fixture.refresh();

    // Setting the search changes what entries() returns without another refresh.
    fixture.workingCopy().setSearch(search);

    QCOMPARE(pathsOf(fixture.workingCopy().entries(Area::staged)), staged);
}

void WorkingCopyModelTests::selectedEntriesSortByScalarsWithEquivalentPathsEqual_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("sorted");

    // Row order in a QSet says nothing, so the list order comes from selectedEntries itself.
    QTest::newRow("letters") << QStringList { QStringLiteral("b"), QStringLiteral("a") }
                             << QStringList { QStringLiteral("a"), QStringLiteral("b") };
    // In UTF-16 the emoji's surrogates come before U+FF21; as scalars it is far above.
    QTest::newRow("beyond the BMP")
        << QStringList { QStringLiteral("\U0001F600"), QStringLiteral("\uFF21") }
        << QStringList { QStringLiteral("\uFF21"), QStringLiteral("\U0001F600") };
    // The decomposed é sorts as the precomposed one, after "z", not between "e" and "f".
    QTest::newRow("canonically equivalent")
        << QStringList { QStringLiteral("e\u0301"), QStringLiteral("z"), QStringLiteral("\u00E9") }
        << QStringList { QStringLiteral("z"), QStringLiteral("\u00E9"), QStringLiteral("\u00E9") };
}

void WorkingCopyModelTests::selectedEntriesSortByScalarsWithEquivalentPathsEqual()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, sorted);
    Fixture fixture;
    QSet<Row> rows;
    for (const QString &file : files) {
        // Each name becomes an untracked file, and so an unstaged row.
        fixture.repo.writeFile(file, "new\n");
        rows.insert({ Area::unstaged, file });
    }
    fixture.refresh();

    QStringList normalized;
    // The file system may hand back either form of é, so paths are put into composed form before
    // comparing; the decomposed and the precomposed file then read alike, both after "z".
    for (const QString &path : pathsOf(fixture.workingCopy().selectedEntries(Area::unstaged, rows)))
        normalized.append(path.normalized(QString::NormalizationForm_C));

    QCOMPARE(normalized, sorted);
}

void WorkingCopyModelTests::filesAboveTheLimitAreNotDiffed_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("staged");
    QTest::addColumn<bool>("tooLarge");

    // Exactly 2,000,000 bytes is still diffed; one byte more is refused.
    QTest::newRow("at the limit") << qsizetype(2000000) << false << false;
    QTest::newRow("one byte more") << qsizetype(2000001) << false << true;
    // The staged row is refused too, although its staged text is small, so the size check here
    // goes by the file in the working tree.
    QTest::newRow("staged row, large in the working tree") << qsizetype(2000001) << true << true;
}

void WorkingCopyModelTests::filesAboveTheLimitAreNotDiffed()
{
    QFETCH(qsizetype, size);
    QFETCH(bool, staged);
    QFETCH(bool, tooLarge);
    Fixture fixture;
    // Staging a small version first gives big.txt a staged row, while the large version written
    // next stays unstaged.
    if (staged) {
        fixture.repo.writeFile(QStringLiteral("big.txt"), "small\n");
        fixture.repo.git({ QStringLiteral("add"), QStringLiteral("big.txt") });
    }
    // size - 1 bytes of 'x' plus a newline make exactly size bytes; for 2,000,001 that is
    // 2,000,000 x's and one line break.
    fixture.repo.writeFile(QStringLiteral("big.txt"), QByteArray(size - 1, 'x') + '\n');
    const Row row { staged ? Area::staged : Area::unstaged, QStringLiteral("big.txt") };
    // Counting git diff runs before, so the too-large case can show that no diff ran at all.
    const int diffsBefore = fixture.runsOf(QStringLiteral("diff"));

    fixture.show({ row });

    QCOMPARE(fixture.workingCopy().diffRow(), row);
    if (tooLarge) {
        QCOMPARE(fixture.workingCopy().diff(),
                 DiffContent { DiffContent::TooLarge { QStringLiteral("big.txt") } });
        // Refused before any git diff, since the count of diff runs is unchanged.
        QCOMPARE(fixture.runsOf(QStringLiteral("diff")), diffsBefore);
    } else {
        QVERIFY(fixture.shownFile());
        QCOMPARE(fixture.shownFile()->sections.size(), 1);
        // Without the staged step, big.txt is a new file, so its single section is marked
        // untracked.
        QVERIFY(fixture.shownFile()->isUntracked);
    }
    QVERIFY(!fixture.workingCopy().isLoadingDiff());
}

void WorkingCopyModelTests::linkToALargeFileIsDiffedAsALink()
{
    Fixture fixture;
    // 3,000,000 bytes, well above the limit, and ignored next so only the link is listed.
    fixture.repo.writeFile(QStringLiteral("big.bin"), QByteArray(3000000, 'x'));
    fixture.repo.writeFile(QStringLiteral(".gitignore"), "/big.bin\n");
    // The link's target is the relative name big.bin, and that name is what its diff shows.
    QVERIFY(QFile::link(QStringLiteral("big.bin"), fixture.repo.filePath(QStringLiteral("link"))));

    fixture.show({ { Area::unstaged, QStringLiteral("link") } });

    QVERIFY(fixture.shownFile());
    const DiffFile &file = fixture.shownFile()->sections.first();
    QCOMPARE(file.hunks.size(), 1);
    // The link is diffed by its target text rather than by the large file it points to, so the
    // size check does not follow the link.
    QCOMPARE(file.hunks.first().lines.first().text().toString(), QStringLiteral("big.bin"));
}

void WorkingCopyModelTests::typeChangeShowsBothSections()
{
    Fixture fixture;
    // A committed symbolic link to a.txt, replaced next by a regular file of the same name: a type
    // change.
    QVERIFY(QFile::link(QStringLiteral("a.txt"), fixture.repo.filePath(QStringLiteral("link"))));
    fixture.repo.git({ QStringLiteral("add"), QStringLiteral("link") });
    fixture.repo.git({ QStringLiteral("commit"), QStringLiteral("-qm"), QStringLiteral("Link") });
    fixture.repo.removeFile(QStringLiteral("link"));
    fixture.repo.writeFile(QStringLiteral("link"), "now a file\n");

    fixture.show({ { Area::unstaged, QStringLiteral("link") } });

    QVERIFY(fixture.shownFile());
    const QList<DiffFile> &sections = fixture.shownFile()->sections;
    // The type change shows as two sections, the link's deletion first and the new file's addition
    // second.
    QCOMPARE(sections.size(), 2);
    QCOMPARE(sections.at(0).change, DiffFile::Change::deleted);
    QCOMPARE(sections.at(1).change, DiffFile::Change::added);
    QCOMPARE(sections.at(1).hunks.first().lines.first().text().toString(),
             QStringLiteral("now a file"));
}

void WorkingCopyModelTests::conflictIsShownWithoutRunningGit()
{
    Fixture fixture;
    fixture.repo.git({ QStringLiteral("switch"), QStringLiteral("-qc"), QStringLiteral("other") });
    fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "other\n" } }, QStringLiteral("Other"));
    fixture.repo.git({ QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main") });
    fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "main\n" } }, QStringLiteral("Main"));
    QVERIFY(fixture.repo.gitStatus({ QStringLiteral("merge"), QStringLiteral("other") }) != 0);
    fixture.refresh();
    // A line is picked before the conflict is chosen, so the check below can show that showing a
    // conflict clears the picked lines.
    fixture.workingCopy().toggleLine(0, 0);
    // Counting git runs after the refresh, so only the diff load that follows is measured.
    const int runs = fixture.runs();

    fixture.workingCopy().setSelection({ { Area::conflicted, QStringLiteral("a.txt") } });
    test::waitForTask(fixture.workingCopy().loadDiff());

    QCOMPARE(fixture.workingCopy().diff(),
             DiffContent { DiffContent::Conflict { QStringLiteral("a.txt") } });
    QVERIFY(fixture.workingCopy().selectedLines().isEmpty());
    // No git process ran for the conflict, because the model answers a conflicted row without
    // running git.
    QCOMPARE(fixture.runs(), runs);
}

void WorkingCopyModelTests::twoRowsOfOneFileAreSeveral()
{
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("a.txt"), "changed\n");
    fixture.repo.git({ QStringLiteral("add"), QStringLiteral("a.txt") });
    fixture.repo.writeFile(QStringLiteral("a.txt"), "changed again\n");

    fixture.show(
        { { Area::staged, QStringLiteral("a.txt") }, { Area::unstaged, QStringLiteral("a.txt") } });

    // Several counts rows, not files: one file with a staged and an unstaged row gives two, and no
    // single diff row is kept.
    QCOMPARE(fixture.workingCopy().diff(), DiffContent { DiffContent::Several { 2 } });
    QVERIFY(!fixture.workingCopy().diffRow());
    QVERIFY(!fixture.workingCopy().isLoadingDiff());
}

void WorkingCopyModelTests::rowWhoseFileLeftTheStatusShowsNone()
{
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("a.txt"), "changed\n");
    const Row row { Area::unstaged, QStringLiteral("a.txt") };
    fixture.show({ row });
    QVERIFY(fixture.shownFile());

    // Writing back the committed text takes a.txt out of the status, so the kept row no longer
    // names an entry.
    fixture.repo.writeFile(QStringLiteral("a.txt"), "one\ntwo\nthree\n");
    fixture.show({ row });

    // The row's file is gone from the status, so the diff is None and no row is shown.
    QCOMPARE(fixture.workingCopy().diff(), DiffContent { DiffContent::None() });
    QVERIFY(!fixture.workingCopy().diffRow());
    QVERIFY(!fixture.workingCopy().isLoadingDiff());
}

void WorkingCopyModelTests::pickedLinesSurviveOnlyAnUnchangedReload()
{
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("a.txt"), "one\n2\nthree\n");
    const Row row { Area::unstaged, QStringLiteral("a.txt") };
    fixture.show({ row });
    WorkingCopyModel &model = fixture.workingCopy();
    model.toggleLine(2, 0);
    model.toggleLine(1, 0);
    model.toggleLine(2, 0);
    QCOMPARE(model.selectedLines(), (QMap<qsizetype, QSet<qsizetype>> { { 0, { 1 } } }));

    // Reloading with unchanged text keeps the picked lines.
    fixture.show({ row });
    QCOMPARE(model.selectedLines(), (QMap<qsizetype, QSet<qsizetype>> { { 0, { 1 } } }));

    // Changed text gives a different diff, so the picked lines are dropped on reload.
    fixture.repo.writeFile(QStringLiteral("a.txt"), "one\n22\nthree\n");
    fixture.show({ row });
    QVERIFY(model.selectedLines().isEmpty());

    // Unpicking the only line of a hunk removes the hunk.
    model.toggleLine(1, 0);
    // Unpicking the only line removes hunk 0 from the map altogether instead of leaving it with an
    // empty set.
    model.toggleLine(1, 0);
    QVERIFY(model.selectedLines().isEmpty());
}

void WorkingCopyModelTests::supersededLoadChangesNothing()
{
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("a.txt"), "changed\n");
    fixture.repo.writeFile(QStringLiteral("b.txt"), "new\n");
    fixture.refresh();
    WorkingCopyModel &model = fixture.workingCopy();
    const Row first { Area::unstaged, QStringLiteral("a.txt") };
    const Row second { Area::unstaged, QStringLiteral("b.txt") };
    QList<std::optional<Row>> shownRows;
    // Records every row the model reports as shown, so a stale load that showed its row would
    // appear here.
    connect(&model, &WorkingCopyModel::diffRowChanged, [&] { shownRows.append(model.diffRow()); });

    model.setSelection({ first });
    // The first load is still running when the selection moves on.
    QCoro::Task<> superseded = model.loadDiff();
    QVERIFY(model.isLoadingDiff());
    model.setSelection({ second });
    QCoro::Task<> latest = model.loadDiff();
    // Waiting for the older task first: when it ends, its result must not replace the newer one.
    test::waitForTask(std::move(superseded));
    test::waitForTask(std::move(latest));

    // Only the second row was ever reported, so the superseded load left the shown row and the
    // diff alone.
    QCOMPARE(shownRows, QList<std::optional<Row>> { second });
    QVERIFY(fixture.shownFile());
    QCOMPARE(fixture.shownFile()->sections.first().path(), QStringLiteral("b.txt"));
}

void WorkingCopyModelTests::diffOptionsAreStoredOnEveryAssignment()
{
    // Stored before the model is made, so the model reads a context of 7 when it is created;
    // whitespace stays at its default false.
    QSettings().setValue(QStringLiteral("diffContext"), 7);
    Fixture fixture;
    WorkingCopyModel &model = fixture.workingCopy();
    QCOMPARE(model.diffOptions(), (DiffOptions { 7, false }));
    QSignalSpy changed(&model, &WorkingCopyModel::diffOptionsChanged);
    // Cleared so that the checks below see only what setDiffOptions writes.
    QSettings().clear();

    // Assigning the same options emits no change signal but still writes both keys.
    model.setDiffOptions({ 7, false });

    QCOMPARE(changed.count(), 0);
    QCOMPARE(QSettings().value(QStringLiteral("diffContext")).toLongLong(), 7);
    QVERIFY(QSettings().contains(QStringLiteral("diffIgnoresWhitespace")));
    QCOMPARE(QSettings().value(QStringLiteral("diffIgnoresWhitespace")).toBool(), false);

    // A different value emits one change and writes both keys.
    model.setDiffOptions({ 5, true });

    QCOMPARE(changed.count(), 1);
    QCOMPARE(QSettings().value(QStringLiteral("diffContext")).toLongLong(), 5);
    QCOMPARE(QSettings().value(QStringLiteral("diffIgnoresWhitespace")).toBool(), true);
}

void WorkingCopyModelTests::pathList_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("list");

    QTest::newRow("one") << QStringList { QStringLiteral("a") } << QStringLiteral("a");
    QTest::newRow("three") << QStringList { QStringLiteral("a"), QStringLiteral("b c"),
                                            QStringLiteral("d") }
                           << QStringLiteral("a b c d");
    // Past four paths, the first three are shown, then an ellipsis and the count of the rest: five
    // paths give "(+2)".
    QTest::newRow("five") << QStringList { QStringLiteral("a"), QStringLiteral("b"),
                                           QStringLiteral("c"), QStringLiteral("d"),
                                           QStringLiteral("e") }
                          << QStringLiteral("a b c \u2026 (+2)");
}

void WorkingCopyModelTests::pathList()
{
    QFETCH(QStringList, paths);
    QFETCH(QString, list);

    QCOMPARE(WorkingCopyModel::pathList(paths), list);
}

void WorkingCopyModelTests::failedStagingLogsItsCommand_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("command");

    QTest::newRow("three") << QStringList { QStringLiteral("x1"), QStringLiteral("x2"),
                                            QStringLiteral("x3") }
                           << QStringLiteral("git add -A -- x1 x2 x3");
    QTest::newRow("five") << QStringList { QStringLiteral("x1"), QStringLiteral("x2"),
                                           QStringLiteral("x3"), QStringLiteral("x4"),
                                           QStringLiteral("x5") }
                          << QStringLiteral("git add -A -- x1 x2 x3 \u2026 (+2)");
}

void WorkingCopyModelTests::failedStagingLogsItsCommand()
{
    QFETCH(QStringList, paths);
    QFETCH(QString, command);
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("new.txt"), "new\n");
    fixture.refresh();

    // A staging that succeeds logs nothing.
    run(fixture.workingCopy().stage(fixture.workingCopy().entries(Area::unstaged)));
    QVERIFY(fixture.log.entries().isEmpty());
    QVERIFY(fixture.workingCopy().entries(Area::unstaged).isEmpty());

    // Paths that match no file make git refuse the staging.
    QList<StatusEntry> entries;
    for (const QString &path : paths)
        entries.append(untracked(path));
    run(fixture.workingCopy().stage(entries));

    // The failed staging is logged once, its path list shortened as pathList shortens it.
    QCOMPARE(fixture.log.entries().size(), 1);
    QCOMPARE(fixture.lastEntry().command, command);
    QCOMPARE(fixture.lastEntry().succeeded, false);
    // The failure is also kept as the repository model's operation error.
    QVERIFY(fixture.model->operationError());
}

void WorkingCopyModelTests::unstagingARenamePassesTheOldPathFirst()
{
    Fixture fixture;
    // git mv stages a rename from a.txt to b.txt.
    fixture.repo.git({ QStringLiteral("mv"), QStringLiteral("a.txt"), QStringLiteral("b.txt") });
    fixture.refresh();
    const QList<StatusEntry> staged = fixture.workingCopy().entries(Area::staged);
    QCOMPARE(staged.size(), 1);
    QCOMPARE(staged.first().originalPath, QStringLiteral("a.txt"));

    // A locked index makes the unstaging fail, so its command is logged.
    fixture.repo.writeFile(QStringLiteral(".git/index.lock"), {});
    run(fixture.workingCopy().unstage(staged));
    // The rename's old path comes before the new one in the restore command.
    QCOMPARE(fixture.lastEntry().command, QStringLiteral("git restore --staged -- a.txt b.txt"));
    QCOMPARE(fixture.lastEntry().succeeded, false);

    fixture.repo.removeFile(QStringLiteral(".git/index.lock"));
    // The second unstaging succeeds once the lock is gone.
    run(fixture.workingCopy().unstage(staged));

    // Still one entry, the failed one: the success adds nothing to the log and clears the error.
    QCOMPARE(fixture.log.entries().size(), 1);
    QVERIFY(!fixture.model->operationError());
    QVERIFY(fixture.workingCopy().entries(Area::staged).isEmpty());
    // With the rename unstaged, a.txt shows as deleted in the working tree and b.txt as untracked.
    QCOMPARE(fixture.repo.git({ QStringLiteral("status"), QStringLiteral("--porcelain") }),
             QByteArray(" D a.txt\n?? b.txt\n"));
}

void WorkingCopyModelTests::hunkAndLineCommandsNameTheFile()
{
    Fixture fixture;
    // gone.txt is committed and then removed from the working tree, giving a deleted file to diff.
    fixture.repo.commitFiles({ { QStringLiteral("gone.txt"), "gone\n" } }, QStringLiteral("Gone"));
    fixture.repo.writeFile(QStringLiteral("a.txt"), "one\n2\nthree\n");
    fixture.repo.removeFile(QStringLiteral("gone.txt"));
    fixture.show({ { Area::unstaged, QStringLiteral("a.txt") } });
    // Copied, because the next show replaces the model's diff.
    const DiffFile modified = fixture.shownFile()->sections.first();
    fixture.show({ { Area::unstaged, QStringLiteral("gone.txt") } });
    const DiffFile deleted = fixture.shownFile()->sections.first();
    // A deleted file has no new path, so commands about it must name the old one.
    QVERIFY(!deleted.newPath);
    WorkingCopyModel &model = fixture.workingCopy();

    // Staging logs nothing on success.
    run(model.apply(0, modified, PatchMode::stage));
    QVERIFY(fixture.log.entries().isEmpty());
    run(model.apply(0, modified, PatchMode::unstage));
    QVERIFY(fixture.log.entries().isEmpty());

    run(model.apply(QSet<qsizetype> { 1 }, 0, modified, PatchMode::discard));
    QCOMPARE(fixture.lastEntry().command, QStringLiteral("git apply --reverse (a.txt, 1 lines)"));
    QCOMPARE(fixture.lastEntry().succeeded, true);
    QCOMPARE(fixture.repo.readFile(QStringLiteral("a.txt")), QByteArray("one\ntwo\n2\nthree\n"));

    // The hunk of the deleted file is named by its old path, and reversing it brings gone.txt
    // back.
    run(model.apply(0, deleted, PatchMode::discard));
    QCOMPARE(fixture.lastEntry().command, QStringLiteral("git apply --reverse (gone.txt, hunk 1)"));
    QCOMPARE(fixture.lastEntry().succeeded, true);
    QCOMPARE(fixture.repo.readFile(QStringLiteral("gone.txt")), QByteArray("gone\n"));
}

void WorkingCopyModelTests::discardOfANewAndAModifiedFileLogsTwoLines()
{
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("a.txt"), "changed\n");
    fixture.repo.writeFile(QStringLiteral("new.txt"), "new\n");
    fixture.refresh();
    WorkingCopyModel &model = fixture.workingCopy();

    // Two unstaged rows and no staged one, so the request does not include staged changes.
    model.requestDiscard({ { Area::unstaged, QStringLiteral("new.txt") },
                           { Area::unstaged, QStringLiteral("a.txt") } });
    QVERIFY(model.discardRequest());
    QVERIFY(!model.discardRequest()->includingStaged);
    run(model.discard(*model.discardRequest()));

    // One log entry with one line per kind: the untracked file moved to the Trash, the modified
    // file restored by git.
    QCOMPARE(fixture.lastEntry().command,
             QStringLiteral("Move to Trash: new.txt\ngit restore --worktree -- a.txt"));
    QCOMPARE(fixture.lastEntry().succeeded, true);
    QVERIFY(fixture.model->status()->isClean());
    // Only the new file reaches the Trash; the modified one is restored by git instead.
    QCOMPARE(QDir(fixture.trash()).entryList(QDir::Files),
             QStringList { QStringLiteral("new.txt") });
}

void WorkingCopyModelTests::discardedNewFileGoesToTheTrashWithoutGit()
{
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("new.txt"), "new\n");
    fixture.refresh();
    const int restores = fixture.runsOf(QStringLiteral("restore"));

    // The request is built by hand, an id, its entries and false for staged changes, skipping
    // requestDiscard.
    run(fixture.workingCopy().discard(
        { QUuid::createUuid(), { untracked(QStringLiteral("new.txt")) }, false }));

    QCOMPARE(fixture.lastEntry().command, QStringLiteral("Move to Trash: new.txt"));
    QCOMPARE(fixture.lastEntry().succeeded, true);
    // Moving to the Trash produces no output, and no git restore ran for it.
    QCOMPARE(fixture.lastEntry().output, QString());
    QCOMPARE(fixture.runsOf(QStringLiteral("restore")), restores);
    QVERIFY(!QFile::exists(fixture.repo.filePath(QStringLiteral("new.txt"))));
    QFile trashed(fixture.trash() + QStringLiteral("/new.txt"));
    QVERIFY(trashed.open(QIODevice::ReadOnly));
    QCOMPARE(trashed.readAll(), QByteArray("new\n"));
}

void WorkingCopyModelTests::trashAndIgnoreKeepTheirPlaceAfterASlowWrite()
{
    Fixture fixture;
    // A commit whose hook holds it until the test lets it go: a slow write ahead of the clicks.
    const QString hold = fixture.repo.holdCommits();
    fixture.repo.writeFile(QStringLiteral("a.txt"), "changed\n");
    fixture.repo.git({ QStringLiteral("add"), QStringLiteral("a.txt") });
    fixture.repo.writeFile(QStringLiteral("x.txt"), "x\n");
    fixture.repo.writeFile(QStringLiteral("y.log"), "y\n");
    fixture.refresh();
    // A commit on the repository itself, begun before any of the model's writes.
    QFuture<OperationOutput> held
        = fixture.model->repository()->commit(QStringLiteral("held"), false);
    // Waiting until the hook has started, so the commit surely holds the repository while the
    // three tasks are queued.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(hold + QStringLiteral("/started")), 10000);

    // Stage new file x, then discard it, and ignore y: the Trash and the ignore file wait for the
    // stage, which waits for the commit.
    QCoro::Task<> staging = fixture.workingCopy().stage({ untracked(QStringLiteral("x.txt")) });
    QCoro::Task<> discarding = fixture.workingCopy().discard(
        { QUuid::createUuid(), { untracked(QStringLiteral("x.txt")) }, false });
    QCoro::Task<> ignoring = fixture.workingCopy().ignore({ untracked(QStringLiteral("y.log")) });
    // Nothing has been written yet: the file is still there and no ignore file exists, because the
    // Trash and the ignore file wait their turn.
    QVERIFY(QFile::exists(fixture.repo.filePath(QStringLiteral("x.txt"))));
    QVERIFY(!QFile::exists(fixture.repo.filePath(QStringLiteral(".gitignore"))));
    // Creating the release file lets the hook, and then the queued tasks, go on.
    QFile release(hold + QStringLiteral("/release"));
    QVERIFY(release.open(QIODevice::WriteOnly));
    run(std::move(staging));
    run(std::move(discarding));
    run(std::move(ignoring));
    held.waitForFinished();

    for (const OperationLog::Entry &entry : fixture.log.entries())
        QVERIFY2(entry.succeeded, qPrintable(entry.command + u'\n' + entry.output));
    // x.txt is in the index but gone from the working tree, which shows the staging ran before the
    // move to the Trash.
    QCOMPARE(fixture.repo.git({ QStringLiteral("ls-files"), QStringLiteral("x.txt") }),
             QByteArray("x.txt\n"));
    QVERIFY(!QFile::exists(fixture.repo.filePath(QStringLiteral("x.txt"))));
    QVERIFY(QFile::exists(fixture.trash() + QStringLiteral("/x.txt")));
    // The ignored path is anchored to the repository root with a leading slash.
    QCOMPARE(fixture.repo.readFile(QStringLiteral(".gitignore")), QByteArray("/y.log\n"));
}

void WorkingCopyModelTests::discardIncludingStagedTrashesAnAddedFileThenRestoresIt()
{
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("added.txt"), "added\n");
    fixture.repo.git({ QStringLiteral("add"), QStringLiteral("added.txt") });
    fixture.refresh();
    WorkingCopyModel &model = fixture.workingCopy();
    // A staged row makes the request include staged changes.
    model.requestDiscard({ { Area::staged, QStringLiteral("added.txt") } });
    QVERIFY(model.discardRequest()->includingStaged);

    run(model.discard(*model.discardRequest()));

    // The added file goes to the Trash first; git then restores index and working tree from HEAD,
    // where the file does not exist.
    QCOMPARE(fixture.lastEntry().command,
             QStringLiteral("Move to Trash: added.txt\n"
                            "git restore --source=HEAD --staged --worktree -- added.txt"));
    QCOMPARE(fixture.lastEntry().succeeded, true);
    QVERIFY(fixture.model->status()->isClean());
    QCOMPARE(QDir(fixture.trash()).entryList(QDir::Files),
             QStringList { QStringLiteral("added.txt") });
}

void WorkingCopyModelTests::vanishedFileIsSkipped()
{
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("new.txt"), "new\n");
    fixture.refresh();
    // Removed after the refresh, so the model still lists the file when the discard starts.
    fixture.repo.removeFile(QStringLiteral("new.txt"));

    run(fixture.workingCopy().discard(
        { QUuid::createUuid(), { untracked(QStringLiteral("new.txt")) }, false }));

    // A file already gone counts as done: success, no error, and nothing in the Trash.
    QCOMPARE(fixture.lastEntry().succeeded, true);
    QVERIFY(!fixture.model->operationError());
    QVERIFY(QDir(fixture.trash()).entryList(QDir::Files).isEmpty());
}

void WorkingCopyModelTests::discardRequests()
{
    Fixture fixture;
    fixture.repo.commitFiles({ { QStringLiteral("b.txt"), "b\n" } }, QStringLiteral("B"));
    fixture.repo.writeFile(QStringLiteral("b.txt"), "staged\n");
    fixture.repo.git({ QStringLiteral("add"), QStringLiteral("b.txt") });
    fixture.repo.writeFile(QStringLiteral("b.txt"), "staged and changed\n");
    fixture.repo.writeFile(QStringLiteral("a.txt"), "changed\n");
    fixture.refresh();
    WorkingCopyModel &model = fixture.workingCopy();

    // b.txt has a staged and an unstaged row, and a.txt only an unstaged one.
    model.requestDiscard({ { Area::staged, QStringLiteral("b.txt") },
                           { Area::unstaged, QStringLiteral("b.txt") },
                           { Area::unstaged, QStringLiteral("a.txt") } });

    QVERIFY(model.discardRequest());
    QVERIFY(model.discardRequest()->includingStaged);
    // Each path appears once, so the two rows of b.txt give one entry.
    QCOMPARE(pathsOf(model.discardRequest()->entries),
             (QStringList { QStringLiteral("b.txt"), QStringLiteral("a.txt") }));

    // Each request is new, also for the same rows.
    const QUuid first = model.discardRequest()->id;
    // A new request gets a new id even when it follows another; here it has no staged row.
    model.requestDiscard({ { Area::unstaged, QStringLiteral("a.txt") } });
    QVERIFY(model.discardRequest()->id != first);
    QVERIFY(!model.discardRequest()->includingStaged);

    // Conflicted rows take no part.
    model.setDiscardRequest(std::nullopt);
    model.requestDiscard({ { Area::conflicted, QStringLiteral("a.txt") } });
    // Rows of the conflicted area give no request at all.
    QVERIFY(!model.discardRequest());
}

void WorkingCopyModelTests::ignoreAppendsOnlyUntrackedFiles()
{
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("a.txt"), "changed\n");
    fixture.repo.writeFile(QStringLiteral("new.txt"), "new\n");
    fixture.refresh();

    // Both unstaged entries are passed, but the tracked, modified a.txt is skipped and only the
    // untracked file is written.
    run(fixture.workingCopy().ignore(fixture.workingCopy().entries(Area::unstaged)));

    QCOMPARE(fixture.repo.readFile(QStringLiteral(".gitignore")), QByteArray("/new.txt\n"));
    QCOMPARE(fixture.lastEntry().command, QStringLiteral("Add to .gitignore: new.txt"));
    QCOMPARE(fixture.lastEntry().succeeded, true);
}

void WorkingCopyModelTests::ignoreRefusesAPathHoldingALineBreak()
{
    Fixture fixture;
    fixture.refresh();

    // A line break in the path would add a second pattern line to the file, so the write is
    // refused.
    run(fixture.workingCopy().ignore({ untracked(QStringLiteral("a\n*")) }));

    QCOMPARE(fixture.lastEntry().succeeded, false);
    QVERIFY(!QFile::exists(fixture.repo.filePath(QStringLiteral(".gitignore"))));
    try {
        std::rethrow_exception(fixture.model->operationError());
    } catch (const GitRepositoryError &error) {
        QCOMPARE(error.kind(), GitRepositoryError::Kind::invalidArgument);
        // Returning here skips the QFAIL below, which is reached only without an invalidArgument
        // error.
        return;
    } catch (...) {
    }
    QFAIL("The write did not fail with invalidArgument");
}

void WorkingCopyModelTests::fileOperationsAreNamedInTheInterfaceLanguage()
{
    // Set before the fixture makes the model, so the model's file operations use that language.
    QSettings().setValue(QStringLiteral("languagePreference"), QStringLiteral("vi"));
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("new.txt"), "new\n");
    fixture.repo.writeFile(QStringLiteral("old.txt"), "old\n");
    fixture.refresh();
    // The first unstaged entry is new.txt, which sorts before old.txt.
    const StatusEntry newFile = fixture.workingCopy().entries(Area::unstaged).first();

    run(fixture.workingCopy().ignore({ newFile }));
    // The operation name is translated while the path stays as it is.
    QCOMPARE(fixture.lastEntry().command, QStringLiteral("Th\u00EAm v\u00E0o .gitignore: new.txt"));

    run(fixture.workingCopy().discard(
        { QUuid::createUuid(), { untracked(QStringLiteral("old.txt")) }, false }));
    QCOMPARE(fixture.lastEntry().command,
             QStringLiteral("Chuy\u1EC3n v\u00E0o Th\u00F9ng r\u00E1c: old.txt"));
}

void WorkingCopyModelTests::namesThatAreNotUTF8AreRefusedNotSkipped()
{
    Fixture fixture;
    // The file name is given as raw bytes that are not valid UTF-8.
    fixture.repo.writeFileNamedByBytes("caf\xe9", "latin\n");
    fixture.refresh();
    const QList<StatusEntry> listed = fixture.workingCopy().entries(Area::unstaged);
    QCOMPARE(listed.size(), 1);
    // The model still lists the file but marks its paths as not valid UTF-8.
    QVERIFY(!listed.first().pathsAreValidUTF8);
    // Reads the repository model's stored error each time it is called, so every check below sees
    // the latest failure.
    const auto refused = [&] {
        try {
            std::rethrow_exception(fixture.model->operationError());
        } catch (const GitRepositoryError &error) {
            return error.kind() == GitRepositoryError::Kind::pathNotValidUTF8;
        } catch (...) {
        }
        return false;
    };

    // The discard is refused rather than skipped: it is logged as failed and the file keeps its
    // content.
    run(fixture.workingCopy().discard({ QUuid::createUuid(), listed, false }));
    QCOMPARE(fixture.lastEntry().succeeded, false);
    QVERIFY(refused());
    QCOMPARE(fixture.repo.readFileNamedByBytes("caf\xe9"), QByteArray("latin\n"));

    // Ignoring is refused the same way, and no ignore file is written.
    run(fixture.workingCopy().ignore(listed));
    QCOMPARE(fixture.lastEntry().succeeded, false);
    QVERIFY(refused());
    QVERIFY(!QFile::exists(fixture.repo.filePath(QStringLiteral(".gitignore"))));

    run(fixture.workingCopy().markResolved(listed));
    // The undecodable byte appears as U+FFFD in the logged command.
    QCOMPARE(fixture.lastEntry().command, QStringLiteral("git add -A -- caf\uFFFD"));
    QCOMPARE(fixture.lastEntry().succeeded, false);
    QVERIFY(refused());
}

void WorkingCopyModelTests::emptyInputsWriteNothing()
{
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("a.txt"), "one\n2\nthree\n");
    fixture.show({ { Area::unstaged, QStringLiteral("a.txt") } });
    const DiffFile file = fixture.shownFile()->sections.first();
    WorkingCopyModel &model = fixture.workingCopy();
    // Counting refreshes, so the checks below can show that none of these calls caused one.
    const qint64 refreshes = fixture.model->refreshCount();
    const StatusEntry tracked = model.entries(Area::unstaged).first();

    run(model.stage({}));
    run(model.unstage({}));
    // Only a tracked file is passed, so nothing is left to ignore.
    run(model.ignore({ tracked }));
    // An empty set of lines gives no patch to apply.
    run(model.apply(QSet<qsizetype>(), 0, file, PatchMode::discard));
    run(model.markResolved({}));
    model.requestDiscard({});

    // None of the empty inputs refreshed the model, logged anything or opened a request.
    QCOMPARE(fixture.model->refreshCount(), refreshes);
    QVERIFY(fixture.log.entries().isEmpty());
    QVERIFY(!model.discardRequest());
    QVERIFY(!model.resolveRequest());
    QVERIFY(!QFile::exists(fixture.repo.filePath(QStringLiteral(".gitignore"))));
}

void WorkingCopyModelTests::stagingAHunkAndALineStagesExactlyThat()
{
    Fixture fixture(false);
    QByteArray lines;
    // Twenty numbered lines, one per line.
    for (int i = 1; i <= 20; ++i)
        lines += QByteArray::number(i) + '\n';
    fixture.repo.commitFiles({ { QStringLiteral("n.txt"), lines } }, QStringLiteral("Numbers"));
    QByteArray changed = lines;
    changed.replace("2\n3\n", "2\nA\nB\n3\n");
    changed.replace("18\n", "18x\n");
    fixture.repo.writeFile(QStringLiteral("n.txt"), changed);
    fixture.show({ { Area::unstaged, QStringLiteral("n.txt") } });
    const DiffFile file = fixture.shownFile()->sections.first();
    QCOMPARE(file.hunks.size(), 2);

    // git show of ":n.txt" prints the file as it stands in the index.
    const QStringList index { QStringLiteral("show"), QStringLiteral(":n.txt") };
    QByteArray hunkStaged = lines;
    hunkStaged.replace("2\n3\n", "2\nA\nB\n3\n");
    QByteArray lineStaged = lines;
    lineStaged.replace("2\n3\n", "2\nB\n3\n");
    const QStringList diffCached { QStringLiteral("diff"), QStringLiteral("--cached"),
                                   QStringLiteral("--numstat") };

    // Staging hunk 0 stages only the inserted pair; numstat reports two added and none removed.
    run(fixture.workingCopy().apply(0, file, PatchMode::stage));
    QCOMPARE(fixture.repo.git(index), hunkStaged);
    QCOMPARE(fixture.repo.git(diffCached), QByteArray("2\t0\tn.txt\n"));

    // Unstaging the same hunk brings the index back to the committed text.
    run(fixture.workingCopy().apply(0, file, PatchMode::unstage));
    QCOMPARE(fixture.repo.git(index), lines);

    // Looks up the index of the line whose text is B within hunk 0.
    qsizetype lineB = -1;
    for (qsizetype i = 0; i < file.hunks.first().lines.size(); ++i) {
        if (file.hunks.first().lines.at(i).text() == QStringLiteral("B"))
            lineB = i;
    }
    // Staging only B puts just that line in the index, between 2 and 3, so numstat counts one
    // added line.
    run(fixture.workingCopy().apply(QSet<qsizetype> { lineB }, 0, file, PatchMode::stage));

    QCOMPARE(fixture.repo.git(index), lineStaged);
    QCOMPARE(fixture.repo.git(diffCached), QByteArray("1\t0\tn.txt\n"));
    // All three writes succeeded, so the log stays empty.
    QVERIFY(fixture.log.entries().isEmpty());
}

void WorkingCopyModelTests::submoduleCommitIsStagedAndUnstagedAsGitDoes()
{
    Fixture fixture;
    // The test uses the first and last of the returned commits; the index records the last.
    const QStringList commits = fixture.repo.addSubmodule(QStringLiteral("sub"));
    const QString inside = fixture.repo.filePath(QStringLiteral("sub"));
    // Checking out the first commit inside the submodule leaves it differing from what the index
    // records.
    fixture.repo.gitIn(inside,
                       { QStringLiteral("checkout"), QStringLiteral("--quiet"), commits.first() });
    fixture.refresh();
    WorkingCopyModel &model = fixture.workingCopy();
    const QStringList recorded { QStringLiteral("rev-parse"), QStringLiteral(":sub") };

    // The row's box and menu: the commit checked out in it is what git records.
    run(model.stage(model.entries(Area::unstaged)));
    QCOMPARE(fixture.repo.git(recorded).trimmed(), commits.first().toUtf8());
    QCOMPARE(pathsOf(model.entries(Area::staged)), QStringList { QStringLiteral("sub") });
    QVERIFY(model.entries(Area::unstaged).isEmpty());

    // Unstaging brings the recorded commit back to the last one.
    run(model.unstage(model.entries(Area::staged)));
    QCOMPARE(fixture.repo.git(recorded).trimmed(), commits.last().toUtf8());
    QCOMPARE(pathsOf(model.entries(Area::unstaged)), QStringList { QStringLiteral("sub") });
    QVERIFY(!fixture.model->operationError());
    QVERIFY(fixture.log.entries().isEmpty());
}

void WorkingCopyModelTests::submoduleWritesGitWouldNotMakeAreRefusedWithTheReason()
{
    Fixture fixture;
    const QStringList commits = fixture.repo.addSubmodule(QStringLiteral("sub"));
    // Only the submodule's own files changed: git add records nothing of that.
    fixture.repo.writeFile(QStringLiteral("sub/inner.txt"), "changed inside\n");
    fixture.repo.writeFile(QStringLiteral("a.txt"), "changed\n");
    fixture.refresh();
    WorkingCopyModel &model = fixture.workingCopy();
    const Row submoduleRow { Area::unstaged, QStringLiteral("sub") };
    QVERIFY(model.entry(submoduleRow)->submodule);
    // Counting git add runs, so the staging below can be shown to run exactly one more.
    const int adds = fixture.runsOf(QStringLiteral("add"));

    // Staging everything stages a.txt, while sub stays unstaged and is logged as a failure with
    // git's message.
    run(model.stage(model.entries(Area::unstaged)));
    QCOMPARE(pathsOf(model.entries(Area::staged)), QStringList { QStringLiteral("a.txt") });
    QCOMPARE(pathsOf(model.entries(Area::unstaged)), QStringList { QStringLiteral("sub") });
    QCOMPARE(fixture.lastEntry().command, QStringLiteral("git add -A -- sub"));
    QCOMPARE(fixture.lastEntry().succeeded, false);
    QVERIFY(fixture.lastEntry().output.contains(QStringLiteral("submodule")));
    QVERIFY(refusedAsSubmoduleChange(*fixture.model));
    QCOMPARE(fixture.runsOf(QStringLiteral("add")), adds + 1);

    // Discarding: nothing to confirm, and the reason instead of a success.
    fixture.repo.writeFile(QStringLiteral("a.txt"), "changed again\n");
    fixture.refresh();
    // A discard of the submodule alone opens no request and logs its refusal at once.
    model.requestDiscard({ submoduleRow });
    QVERIFY(!model.discardRequest());
    QCOMPARE(fixture.lastEntry().command, QStringLiteral("git restore --worktree -- sub"));
    QCOMPARE(fixture.lastEntry().succeeded, false);
    QVERIFY(refusedAsSubmoduleChange(*fixture.model));
    // In a mixed choice only a.txt enters the request, and the submodule row is left out.
    model.requestDiscard({ submoduleRow, { Area::unstaged, QStringLiteral("a.txt") } });
    QCOMPARE(pathsOf(model.discardRequest()->entries), QStringList { QStringLiteral("a.txt") });
    fixture.refresh();

    // The diff offers no hunk of it, and a hunk write git would not make is refused.
    fixture.show({ submoduleRow });
    QVERIFY(fixture.shownFile());
    QVERIFY(fixture.shownFile()->isSubmodule);
    const DiffFile file = fixture.shownFile()->sections.first();
    const qsizetype entries = fixture.log.entries().size();
    // A hunk discard of the submodule is logged as a failure.
    run(model.apply(0, file, PatchMode::discard));
    QCOMPARE(fixture.lastEntry().command, QStringLiteral("git apply --reverse (sub, hunk 1)"));
    QCOMPARE(fixture.lastEntry().succeeded, false);
    // A line staging of it is refused too, both adding exactly two log entries.
    run(model.apply(QSet<qsizetype> { 0 }, 0, file, PatchMode::stage));
    QCOMPARE(fixture.lastEntry().succeeded, false);
    QVERIFY(refusedAsSubmoduleChange(*fixture.model));
    QCOMPARE(fixture.log.entries().size(), entries + 2);
    // No git apply ran, and the submodule's file and recorded commit are unchanged.
    QCOMPARE(fixture.runsOf(QStringLiteral("apply")), 0);
    QCOMPARE(fixture.repo.readFile(QStringLiteral("sub/inner.txt")),
             QByteArray("changed inside\n"));
    QCOMPARE(fixture.repo.git({ QStringLiteral("rev-parse"), QStringLiteral(":sub") }).trimmed(),
             commits.last().toUtf8());
}

void WorkingCopyModelTests::resolvedMergeConflictIsMarkedAndTheComposerFinishesTheMerge()
{
    Fixture fixture;
    mergeWithConflicts(fixture, { { QStringLiteral("a.txt"), "main\n" } },
                       { { QStringLiteral("a.txt"), "other\n" } });
    // The helper's QCOMPARE failure returns only from the helper, so this stops the test.
    if (QTest::currentTestFailed())
        return;
    WorkingCopyModel &model = fixture.workingCopy();
    const Row conflicted { Area::conflicted, QStringLiteral("a.txt") };
    fixture.show({ conflicted });
    QCOMPARE(model.diff(), DiffContent { DiffContent::Conflict { QStringLiteral("a.txt") } });

    // The resolution is written by hand, then marked resolved from the conflicted entries.
    fixture.repo.writeFile(QStringLiteral("a.txt"), "main and other\n");
    run(model.markResolved(model.entries(Area::conflicted)));

    // The file is staged and the merge is still under way, with no request to confirm.
    QCOMPARE(porcelain(fixture.repo), QStringLiteral("M  a.txt\n"));
    QCOMPARE(fixture.model->status()->state, RepositoryState::merging);
    QVERIFY(!model.resolveRequest());
    QCOMPARE(fixture.lastEntry().command, QStringLiteral("git add -A -- a.txt"));
    QCOMPARE(fixture.lastEntry().succeeded, true);
    // The chosen row followed its file to Staged, where it shows as any staged file.
    const Row staged { Area::staged, QStringLiteral("a.txt") };
    // The selected row moved with its file from Conflicted to Staged.
    QCOMPARE(model.selection(), QSet<Row> { staged });
    run(model.loadDiff());
    QCOMPARE(model.diffRow(), std::optional<Row>(staged));
    QVERIFY(fixture.shownFile());
    QCOMPARE(fixture.shownFile()->area, Area::staged);

    // The composer holds the merge's message; its commit finishes the merge.
    const QString ours = fixture.repo.head();
    // The composer's commit ends the merge, giving a commit with two parents.
    run(fixture.model->composer().commit(false, false));
    QCOMPARE(fixture.model->status()->state, RepositoryState::normal);
    const QStringList parents
        = QString::fromUtf8(fixture.repo.git({ QStringLiteral("log"), QStringLiteral("-1"),
                                               QStringLiteral("--format=%P") }))
              .trimmed()
              .split(u' ');
    QCOMPARE(parents.size(), 2);
    // The first parent is main's commit from before the merge.
    QCOMPARE(parents.first(), ours);
    QCOMPARE(fixture.repo.readFile(QStringLiteral("a.txt")), QByteArray("main and other\n"));
}

void WorkingCopyModelTests::filesThatStillHoldMarkersAreMarkedOnlyOnceConfirmed()
{
    Fixture fixture;
    // An 11-byte header holding NUL bytes, so git treats this file as binary and writes no markers
    // into it.
    const QByteArray binary("\x89PNG\r\n\x1a\n\0\0\0", 11);
    mergeWithConflicts(fixture,
                       { { QStringLiteral("text.txt"), "ours\r\n" },
                         { QStringLiteral("image.bin"), binary + "ours" } },
                       { { QStringLiteral("text.txt"), "theirs\r\n" },
                         { QStringLiteral("image.bin"), binary + "theirs" } });
    if (QTest::currentTestFailed())
        return;
    WorkingCopyModel &model = fixture.workingCopy();
    // An editor that keeps the file's CRLF lines, and one side of the conflict still in it.
    fixture.repo.writeFile(QStringLiteral("text.txt"),
                           "<<<<<<< HEAD\r\nours\r\n=======\r\ntheirs\r\n>>>>>>> other\r\n");
    // Both sides added both files.
    const QString conflicted = porcelain(fixture.repo);
    // AA means both sides added each file.
    QCOMPARE(conflicted, QStringLiteral("AA image.bin\nAA text.txt\n"));
    const QList<StatusEntry> both = model.entries(Area::conflicted);
    const int adds = fixture.runsOf(QStringLiteral("add"));
    const qsizetype logged = fixture.log.entries().size();

    // Marking finds markers in the text file, so it asks for confirmation instead of staging.
    run(model.markResolved(both));

    // git writes no markers into a binary file: only the text file is named.
    QVERIFY(model.resolveRequest());
    QCOMPARE(model.resolveRequest()->entries, both);
    QCOMPARE(model.resolveRequest()->withMarkers, QStringList { QStringLiteral("text.txt") });
    // No git add ran and nothing was logged; the files stay conflicted.
    QCOMPARE(fixture.runsOf(QStringLiteral("add")), adds);
    QCOMPARE(fixture.log.entries().size(), logged);
    QCOMPARE(porcelain(fixture.repo), conflicted);

    // Cancel: the views drop the request, and both files stay conflicted.
    const WorkingCopyModel::ResolveRequest request = *model.resolveRequest();
    // Dropping the request cancels: nothing changes in the repository and the merge goes on.
    model.setResolveRequest(std::nullopt);
    QCOMPARE(porcelain(fixture.repo), conflicted);
    QCOMPARE(fixture.model->status()->state, RepositoryState::merging);

    // Confirming marks both, the markers staged as they stand; the binary file kept our side,
    // so it no longer differs from HEAD.
    run(model.markResolvedAnyway(request));
    // Only text.txt differs from HEAD; the binary file kept our side.
    QCOMPARE(porcelain(fixture.repo), QStringLiteral("M  text.txt\n"));
    QCOMPARE(fixture.repo.git({ QStringLiteral("ls-files"), QStringLiteral("--unmerged") }),
             QByteArray());
    // The index holds the working file exactly, CRLF and markers included.
    QCOMPARE(fixture.repo.git({ QStringLiteral("show"), QStringLiteral(":text.txt") }),
             fixture.repo.readFile(QStringLiteral("text.txt")));
    QVERIFY(!model.resolveRequest());
    QCOMPARE(fixture.lastEntry().command, QStringLiteral("git add -A -- image.bin text.txt"));
    QCOMPARE(fixture.lastEntry().succeeded, true);
}

void WorkingCopyModelTests::conflictOfAStashPopIsMarkedAndTheStashStays()
{
    Fixture fixture;
    test::TemporaryRepository &repo = fixture.repo;
    repo.writeFile(QStringLiteral("a.txt"), "stashed\n");
    repo.git({ QStringLiteral("stash"), QStringLiteral("-q") });
    repo.commitFiles({ { QStringLiteral("a.txt"), "committed\n" } }, QStringLiteral("Later"));
    // A failed pop leaves the conflict and keeps the stash, so exactly one stash remains.
    QVERIFY(repo.gitStatus({ QStringLiteral("stash"), QStringLiteral("pop"), QStringLiteral("-q") })
            != 0);
    const QByteArray stashes = repo.git({ QStringLiteral("stash"), QStringLiteral("list") });
    QCOMPARE(stashes.count('\n'), 1);
    fixture.refresh();
    WorkingCopyModel &model = fixture.workingCopy();
    QCOMPARE(pathsOf(model.entries(Area::conflicted)), QStringList { QStringLiteral("a.txt") });
    // The conflict exists without a merge, so the repository state stays normal.
    QCOMPARE(fixture.model->status()->state, RepositoryState::normal);

    repo.writeFile(QStringLiteral("a.txt"), "committed and stashed\n");
    // Marking the stash's conflict resolved stages the file and leaves the stash list as it was.
    run(model.markResolved(model.entries(Area::conflicted)));

    QCOMPARE(porcelain(repo), QStringLiteral("M  a.txt\n"));
    QCOMPARE(fixture.model->status()->state, RepositoryState::normal);
    QCOMPARE(repo.git({ QStringLiteral("stash"), QStringLiteral("list") }), stashes);
}

// A conflict resolved in a terminal while its row stays chosen: the pane shows what is staged
// of the file, never the conflict any more.
void WorkingCopyModelTests::conflictedRowResolvedElsewhereShowsItsStagedDiff()
{
    Fixture fixture;
    mergeWithConflicts(fixture, { { QStringLiteral("a.txt"), "main\n" } },
                       { { QStringLiteral("a.txt"), "other\n" } });
    if (QTest::currentTestFailed())
        return;
    const Row conflicted { Area::conflicted, QStringLiteral("a.txt") };
    // Resolved with plain git, outside the model, while the conflicted row stays chosen.
    fixture.repo.writeFile(QStringLiteral("a.txt"), "both\n");
    fixture.repo.git({ QStringLiteral("add"), QStringLiteral("a.txt") });

    fixture.show({ conflicted });

    // The shown row is still the conflicted one, but its diff is the staged file, ending in
    // "both".
    QCOMPARE(fixture.workingCopy().diffRow(), std::optional<Row>(conflicted));
    QVERIFY(fixture.shownFile());
    QCOMPARE(fixture.shownFile()->area, Area::staged);
    const DiffFile &file = fixture.shownFile()->sections.first();
    QCOMPARE(file.hunks.first().lines.last().text().toString(), QStringLiteral("both"));
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(WorkingCopyModelTests)
#include "WorkingCopyModelTests.moc"
