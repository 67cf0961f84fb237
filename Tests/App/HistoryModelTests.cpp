/*
 * Tests the history model against real git repositories that a fast-import stream builds:
 * debounced search reloads, paging, graph layout, selection across listings, file lists and diffs,
 * and the checkout, reset, cherry-pick, revert, restore, open and save actions. Each test builds a
 * Fixture, which imports the history, pushes it to a bare origin and makes the model, then drives
 * the model through tasks that it waits on. A test clock stands in for time, so the search wait
 * ends only when a test advances it by 300 ms. Log runs are counted from git's trace. A wrapping
 * git script can hold back chosen outputs, which lets a test order reads against writes.
 */
#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Models/CommitComposer.h"
#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"
#include "RavlenSourceControlApp/Services/GitErrorText.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/Services/VersionCopyFolder.h"
#include "Support/App/BusyGitPool.h"
#include "Support/App/ModelFixture.h"
#include "Support/WaitForTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <vector>

using namespace rsc;
using namespace std::chrono_literals;
using Revision = HistoryModel::Revision;
using SearchScope = HistoryModel::SearchScope;

namespace {

// Commits on main; the feature branch forks after main's 200th commit and is merged by its
// 210th, "side" forks after the 300th and stays apart.
constexpr int mainCommits = 440;
constexpr int featureCommits = 5;
constexpr int sideCommits = 3;
// Main commit that moves "old/name.txt" to "new/name.txt"; the tag v1.0 is also put on it at the
// end of the stream.
constexpr int renameCommit = 100;
// This main commit gets a second parent, the feature branch's last commit (mark 1000 +
// featureCommits), so HEAD's log also lists the feature commits.
constexpr int mergeCommit = 210;

// A history of about 450 commits made at once with git fast-import, one minute apart: every
// main commit writes its number into "counter.txt"; "old/name.txt" changes in commit 50, moves to
// "new/name.txt" in commit 100 and changes again in commit 150; every 50th message says "Fix";
// every 7th commit is by another author. Tag v1.0 marks the rename.
QByteArray historyStream()
{
    QByteArray stream;
    int minute = 0;
    // fast-import's "data" command takes an exact byte count, so the contents need no escaping.
    // For example, "12\n" becomes "data 3\n12\n" followed by the optional newline.
    const auto data = [&stream](const QByteArray &bytes) {
        stream += "data " + QByteArray::number(bytes.size()) + '\n' + bytes + '\n';
    };
    const auto header = [&](const QByteArray &ref, int mark, const QByteArray &message,
                            std::optional<int> from, bool otherAuthor) {
        // The minute is raised before it is used, so the first commit written is at 1700000000 +
        // 60. Times rise in the order commits are written, which puts the feature commits between
        // main 200 and main 201.
        const QByteArray when = QByteArray::number(1700000000 + 60 * ++minute) + " +0000";
        // Marks name commits for later "from" and "merge" lines: main commits use their own
        // number, feature commits 1000 + k and side commits 2000 + k.
        stream += "commit " + ref + "\nmark :" + QByteArray::number(mark) + '\n';
        stream += otherAuthor ? "author Other Person <other@example.com> "
                              : "author Ada Tester <ada@example.com> ";
        stream += when + "\ncommitter Ada Tester <ada@example.com> " + when + '\n';
        data(message);
        // Only a root commit goes without "from". Every other header names its parent's mark
        // explicitly, so the stream can switch between branch refs freely.
        if (from)
            stream += "from :" + QByteArray::number(*from) + '\n';
    };
    const auto modify = [&](const QByteArray &path, const QByteArray &contents) {
        stream += "M 100644 inline " + path + '\n';
        data(contents);
    };
    const QByteArray name = "line one\nline two\nline three\nline four\n";

    const auto mainCommit = [&](int i) {
        const QByteArray message = i % 50 == 0 ? "Fix thing " + QByteArray::number(i)
                                               : "Commit " + QByteArray::number(i);
        // Every 7th main commit has the other author, which gives 62 of the 440 main commits.
        header("refs/heads/main", i, message, i > 1 ? std::optional<int>(i - 1) : std::nullopt,
               i % 7 == 0);
        // The merge line follows the header's "from", so the first parent stays main's previous
        // commit and the feature tip becomes the second parent.
        if (i == mergeCommit)
            stream += "merge :" + QByteArray::number(1000 + featureCommits) + '\n';
        // Every main commit rewrites counter.txt, so that file's history on HEAD lists all 440
        // main commits and no feature commit.
        modify("counter.txt", QByteArray::number(i) + '\n');
        if (i == 1)
            modify("old/name.txt", name);
        if (i == 50)
            modify("old/name.txt", name + "line five\n");
        // The rename is a delete plus an add with identical contents, which git's rename detection
        // pairs up when it follows or diffs the file.
        if (i == renameCommit) {
            stream += "D old/name.txt\n";
            modify("new/name.txt", name + "line five\n");
        }
        if (i == 150)
            modify("new/name.txt", name + "line five\nline six\n");
    };
    for (int i = 1; i <= mainCommits; ++i) {
        mainCommit(i);
        // The feature branch is written right after main 200, so it forks there and is dated
        // before main 201.
        if (i == 200) {
            for (int k = 1; k <= featureCommits; ++k) {
                // Feature commit 1 forks from main 200 (mark 200); each later one builds on the
                // previous feature mark.
                header("refs/heads/feature", 1000 + k, "Feature " + QByteArray::number(k),
                       k == 1 ? 200 : 1000 + k - 1, false);
                modify("feature.txt", QByteArray::number(k) + '\n');
            }
        }
        // The side branch forks from main 300 and is never merged, so only all-branches listings
        // and origin/side reach it.
        if (i == 300) {
            for (int k = 1; k <= sideCommits; ++k) {
                header("refs/heads/side", 2000 + k, "Side " + QByteArray::number(k),
                       k == 1 ? 300 : 2000 + k - 1, false);
                // Side commits also write counter.txt, which makes picking the side tip onto main
                // conflict.
                modify("counter.txt", "side " + QByteArray::number(k) + '\n');
            }
        }
    }
    // The reset command creates a lightweight tag at the rename commit; the blank line ends the
    // command.
    stream += "reset refs/tags/v1.0\nfrom :" + QByteArray::number(renameCommit) + "\n\n";
    return stream;
}

// A git that holds back the output of some runs while the file "hold" exists in its folder:
// the status reads, log reads that search for "slow", reads of "old/name.txt" and reads of a
// file's content. git itself runs at once, so a held status is one read before what happens
// meanwhile. While the file "fail-switch" exists, a switch fails without running git.
class HoldingGit
{
public:
    HoldingGit()
    {
        // The script marks a run as held when any argument is status, --grep=slow, old/name.txt or
        // blob. A held run writes git's output to a file named after the shell's process id, polls
        // every 0.05 s until "hold" is gone, then prints that output and exits with git's status.
        // The switch check exits with 128 before git runs at all.
        const QString script
            = QStringLiteral(
                  "#!/bin/sh\n"
                  "held=no\n"
                  "for argument in \"$@\"; do\n"
                  "  case \"$argument\" in status|--grep=slow|old/name.txt|blob) held=yes ;; esac\n"
                  "  if [ \"$argument\" = switch ] && [ -e '%1/fail-switch' ]; then\n"
                  "    echo 'fatal: cannot switch here' >&2; exit 128\n"
                  "  fi\n"
                  "done\n"
                  "if [ $held = yes ] && [ -e '%1/hold' ]; then\n"
                  "  /usr/bin/git \"$@\" > '%1/out.'$$; code=$?\n"
                  "  while [ -e '%1/hold' ]; do sleep 0.05; done\n"
                  "  cat '%1/out.'$$; rm -f '%1/out.'$$; exit $code\n"
                  "fi\n"
                  "exec /usr/bin/git \"$@\"\n")
                  .arg(m_folder.path());
        QFile file(path());
        file.open(QIODevice::WriteOnly);
        file.write(script.toUtf8());
        file.close();
        // Owner read, write and execute, so the model can run the script as its git.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path() const { return m_folder.filePath(QStringLiteral("git")); }
    // Opening for writing creates the empty flag file; the QFile closes it when it goes out of
    // scope, and the file stays behind.
    void hold() const
    {
        QFile file(m_folder.filePath(QStringLiteral("hold")));
        file.open(QIODevice::WriteOnly);
    }
    // Held runs see the flag gone on their next poll and print their saved output.
    void release() const { QFile::remove(m_folder.filePath(QStringLiteral("hold"))); }
    void failSwitch() const
    {
        QFile file(m_folder.filePath(QStringLiteral("fail-switch")));
        file.open(QIODevice::WriteOnly);
    }

private:
    // Holds the script, the flag files and held outputs, and is removed with the object. Each test
    // declares HoldingGit before its Fixture, so the script outlives the model that runs it.
    QTemporaryDir m_folder;
};

struct Fixture : test::ModelFixture
{
    // With withHistory false the repository starts empty, for the tests that import their own
    // history or expect none.
    explicit Fixture(bool withHistory = true,
                     const QString &gitPath = QStringLiteral("/usr/bin/git"))
    {
        if (withHistory) {
            // fast-import writes objects and refs only; the hard reset then fills the index and
            // working tree from main.
            repo.git({ QStringLiteral("fast-import"), QStringLiteral("--quiet") }, historyStream());
            repo.git(
                { QStringLiteral("reset"), QStringLiteral("--quiet"), QStringLiteral("--hard") });
            const QString origin = repo.scratch(QStringLiteral("origin.git"));
            repo.git({ QStringLiteral("init"), QStringLiteral("--quiet"), QStringLiteral("--bare"),
                       origin });
            repo.git({ QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                       QStringLiteral("file://") + origin });
            repo.git({ QStringLiteral("push"), QStringLiteral("--quiet"), QStringLiteral("origin"),
                       QStringLiteral("main"), QStringLiteral("feature"), QStringLiteral("side") });
        }
        // The model is made last, so its first read sees the finished repository and remote.
        makeModel(gitPath);
    }

    HistoryModel &history() const { return model->history(); }
    test::ManualClock &clock() const { return *platform.clock; }

    QString oid(const QString &revision) const
    {
        // trimmed() drops the newline that rev-parse prints after the id.
        return QString::fromUtf8(repo.git({ QStringLiteral("rev-parse"), revision })).trimmed();
    }
    // The main commit with this number (1 is the root).
    QString mainOid(int number) const
    {
        // Counts back along first parents from main's tip. Number 440 gives main~0, the tip, and
        // number 1 gives main~439, the root. Because the merge's first parent is main 209, the
        // walk never enters the feature branch.
        return oid(QStringLiteral("main~%1").arg(mainCommits - number));
    }
    Commit commit(const QString &revision) const
    {
        // value(0) gives a default Commit when the log lists nothing.
        return model->repository()->log({ .revision = revision, .limit = 1 }).value(0);
    }

    // The log reads git ran for the model, as traced.
    QStringList logRuns() const
    {
        QFile trace(tracePath());
        // No trace file means git has not run a traced command yet, so no log runs are counted.
        if (!trace.open(QIODevice::ReadOnly))
            return {};
        QStringList runs;
        const QStringList lines = QString::fromUtf8(trace.readAll()).split(u'\n');
        for (const QString &line : lines) {
            // Only trace lines for a built-in git run with a " log " argument count, so status,
            // diff-tree and the other reads are left out.
            if (line.contains(QStringLiteral("built-in: git"))
                && line.contains(QStringLiteral(" log ")))
                runs.append(line);
        }
        return runs;
    }

    // The listing a test row names (addListingRows): a file's history for a path ending in
    // ".txt", else the log searched for the text, the whole log for none. Its reload is the
    // test's to start.
    void showListing(const QString &listing) const
    {
        // A ".txt" row follows that file. Any other row is a search text, and the empty "log" row
        // sets an empty search, which lists the whole log.
        if (listing.endsWith(QStringLiteral(".txt")))
            history().showHistory(listing);
        else
            history().setSearch(listing);
    }

    void reload() const { test::waitForTask(history().reload()); }
    // Reloads after a change of the search text, past the wait for more keystrokes.
    void reloadAfterTheSearchWait() const
    {
        // The reload starts first and then parks on the clock for the search wait. Advancing
        // before the sleeper exists would not end that wait.
        QCoro::Task<> reloading = history().reload();
        QTRY_COMPARE(clock().sleepers(), 1);
        clock().advance(300ms);
        test::waitForTask(std::move(reloading));
    }

    // Index 0 is the newest entry. value() gives a default entry when the log has fewer entries.
    OperationLog::Entry entry(int newest) const { return log.entries().value(newest); }
    QStringList commands() const
    {
        QStringList commands;
        const QList<OperationLog::Entry> entries = log.entries();
        // Walks the entries from the back so the commands come out oldest first, in the order they
        // ran.
        for (auto it = entries.crbegin(); it != entries.crend(); ++it)
            commands.append(it->command);
        return commands;
    }
};

// A line of `count` commits, "Note 1" to "Note <count>", one minute apart and each changing
// "notes.txt", two of them dated as importers write dates that git lists all the same: the
// second's offset is "+0099" (99 minutes east) and the one `count - 40` lies in the year 10000.
QByteArray oddDatesStream(int count)
{
    QByteArray stream;
    for (int i = 1; i <= count; ++i) {
        const QByteArray number = QByteArray::number(i);
        // Most commits carry a +0100 offset; only the two cases below differ.
        QByteArray when = QByteArray::number(1700000000 + 60 * i) + " +0100";
        if (i == 2)
            when = QByteArray::number(1700000000 + 60 * i) + " +0099";
        if (i == count - 40)
            when = "253402300800 +0000";
        stream += "commit refs/heads/main\nmark :" + number + '\n';
        stream += "author Ada Tester <ada@example.com> " + when + '\n';
        stream += "committer Ada Tester <ada@example.com> " + when + '\n';
        // The message length is "Note " (5 bytes) plus the digits, with the newline after it
        // outside the counted data. For i = 12 this gives "data 7\nNote 12\n".
        stream += "data " + QByteArray::number(5 + number.size()) + "\nNote " + number + '\n';
        if (i > 1)
            stream += "from :" + QByteArray::number(i - 1) + '\n';
        // The file contents are the digits plus a newline, hence the size + 1.
        stream += "M 100644 inline notes.txt\ndata " + QByteArray::number(number.size() + 1) + '\n'
            + number + "\n\n";
    }
    return stream;
}

// A history of `count` commits whose messages take about 8 MB, so that a listing's rows fill
// several of the blocks its list keeps them in: every commit writes its number into
// "counter.txt", and the first two also change "name.txt".
QByteArray longMessagesStream(int count)
{
    QByteArray stream;
    const auto data = [&stream](const QByteArray &bytes) {
        stream += "data " + QByteArray::number(bytes.size()) + '\n' + bytes + '\n';
    };
    // 12000 bytes per message body: with count 600 the bodies alone take 7.2 MB.
    const QByteArray body(12000, 'x');
    for (int i = 1; i <= count; ++i) {
        const QByteArray number = QByteArray::number(i);
        stream += "commit refs/heads/main\nmark :" + number + '\n';
        stream += "committer Ada Tester <ada@example.com> "
            + QByteArray::number(1700000000 + 60 * i) + " +0000\n";
        data("Commit " + number + "\n\n" + body);
        if (i > 1)
            stream += "from :" + QByteArray::number(i - 1) + '\n';
        stream += "M 100644 inline counter.txt\n";
        data(number + '\n');
        // Only the first two commits touch name.txt, so its history has two rows and the older one
        // is the root.
        if (i <= 2) {
            stream += "M 100644 inline name.txt\n";
            data(number + '\n');
        }
    }
    return stream;
}

// A test's rows over the three listings of one git run each: the log, a search for `search` and
// the history of `file`, each named in the column "listing" as Fixture::showListing reads it.
void addListingRows(const QString &search, const QString &file)
{
    QTest::addColumn<QString>("listing");
    // The empty text reaches setSearch and lists the whole log with its graph.
    QTest::newRow("log") << QString();
    QTest::newRow("search") << search;
    QTest::newRow("file history") << file;
}

CommitFileChange changed(const QString &path)
{
    // A plain modification: no old path, so open, save and restore use only the given path.
    return { path, std::nullopt, FileChange::modified };
}

QStringList oids(const QList<Commit> &commits)
{
    QStringList ids;
    for (const Commit &commit : commits)
        ids.append(commit.oid);
    return ids;
}

template<typename Task> void run(Task task)
{
    // Waits for the task to finish, so a test can write run(history.loadMore()) in one step.
    test::waitForTask(std::move(task));
}

} // namespace

// The history model on a real repository of about 450 commits, with a clock the test moves.
class HistoryModelTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void typingReadsOnceAfterTheLastKeystroke();
    void blankSearchIsThePlainLogWithItsGraph_data();
    void blankSearchIsThePlainLogWithItsGraph();
    void anotherListingEmptiesAtOnce_data();
    void anotherListingEmptiesAtOnce();
    void scopeChangeReloadsAtOnceWithOnePage();
    void reloadOfTheShownListingReadsItInOneRead();
    void supersededLoadIsDroppedWithoutFailure();
    void emptyRepositoryListsNothingWithoutError();
    void failedLoadKeepsTheList();
    void listingIsTheModelsWhenItsRunIsAnnouncedRead();

    void pagesGiveTheRowsOfOneLayout();
    void pagesComeFromTheListingsOneRun_data();
    void pagesComeFromTheListingsOneRun();
    void refreshWithCommitsOnTopKeepsTheRowsBelow_data();
    void refreshWithCommitsOnTopKeepsTheRowsBelow();
    void stoppedReadingPagesNoMore();
    void loadMoreDoesNothingWhenItCannotPage_data();
    void loadMoreDoesNothingWhenItCannotPage();

    void followedFileIsListedAlongHead();
    void shownCommitIsSelectedAtOnceWhenListed();
    void shownCommitIsSelectedWhenALaterPageListsIt();
    void queryWidens_data();
    void queryWidens();
    void widerListingKeepsTheSelectionUntilAPageListsIt_data();
    void widerListingKeepsTheSelectionUntilAPageListsIt();
    void listingReadAgainGoesOnKeepingTheSelection();
    void shownCommitTakesThePlaceOfAKeptSelection();
    void listingReadAgainHoldsOneCopyOfItsRows_data();
    void listingReadAgainHoldsOneCopyOfItsRows();
    void branchHistoryOfTheCurrentBranchListsHead();
    void everyCommitGitListsIsListedWhateverItsDate_data();
    void everyCommitGitListsIsListedWhateverItsDate();
    void aCommitsOwnTextChangesNoOtherField_data();
    void aCommitsOwnTextChangesNoOtherField();

    void filesOfASelectionChangedDuringTheReadAreDropped();
    void followedFileIsSelectedUnderItsOldName();
    void selectedFileStaysOnlyWhereItChanged();
    void renameIsDiffedWithBothPaths();
    void failedFilesReadIsKeptAndNotLoading();
    void failedDiffReadIsKeptAndNotLoading();
    void selectedPathNotInTheFilesClearsTheDiff();
    void supersededDiffReadIsDropped();
    void readsStoppedBeforeTheirTurnStartNoGit();

    void requestCheckout_data();
    void requestCheckout();
    void checkoutStashingFirst_data();
    void checkoutStashingFirst();
    void failedCheckoutBringsTheStashedChangesBack();
    void checkoutWhoseHookFailsKeepsTheStash();
    void resetStashesOnlyWhenHard_data();
    void resetStashesOnlyWhenHard();
    void resetWithoutStatusHasNoHeadSuffix();
    void cherryPickNamesAMergeWithItsParent_data();
    void cherryPickNamesAMergeWithItsParent();
    void revertGivesTheComposerTwoLines();
    void cherryPickConflictReadsTheStatusAfterTheWrite();
    void cherryPickOfChangesAlreadyOnTheBranchIsSkipped();
    void restoreShowsTheWorkingCopy();
    void restoreLeavesAFileEditedSinceTheMenuAsItIs();
    void openingTwiceReplacesTheReadOnlyCopy();
    void openingTheSameVersionTwiceAtOnceGivesOneCopy();
    void linkPlantedAtTheCopysNameIsReplaced();
    void linkPlantedAsTheFolderIsRefused();
    void saveWritesTheChosenFile();
    void cancelledSaveDoesNothing();
    void webURL();

private:
    // QSettings is pointed here, so tests neither read nor write the user's own settings.
    QTemporaryDir m_settings;
    // Used as XDG_RUNTIME_DIR, so read-only version copies land in a folder that the tests can
    // inspect and tamper with.
    QTemporaryDir m_runtime;
};

void HistoryModelTests::initTestCase()
{
    // Must run before any QSettings object is made, so that every later one uses this path.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QCoreApplication::setOrganizationName(QStringLiteral("RavlenTests"));
    QCoreApplication::setApplicationName(QStringLiteral("HistoryModelTests"));
    QVERIFY(m_runtime.isValid());
    // Qt's runtime-location lookup expects the runtime folder to be owned by the user with mode
    // 0700.
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
}

void HistoryModelTests::init()
{
    // Each test starts with no settings left by the one before.
    QSettings().clear();
}

void HistoryModelTests::typingReadsOnceAfterTheLastKeystroke()
{
    Fixture fixture;
    HistoryModel &history = fixture.history();
    fixture.reload();
    const QList<Commit> shown = history.commits().toList();
    // A listing's first page holds 200 rows.
    QCOMPARE(shown.size(), 200);

    std::vector<QCoro::Task<>> typing;
    // Each keystroke changes the search and starts a reload. Each reload replaces the one before
    // it, so only one waits on the clock afterwards.
    for (const QString &text :
         { QStringLiteral("f"), QStringLiteral("fi"), QStringLiteral("fix") }) {
        history.setSearch(text);
        typing.push_back(history.reload());
    }
    QTRY_COMPARE(fixture.clock().sleepers(), 1);
    // One millisecond short of the 300 ms wait: the only log run so far is the first load.
    fixture.clock().advance(299ms);
    QCoreApplication::processEvents();
    QCOMPARE(fixture.logRuns().size(), 1);
    // The old list stays until the result replaces it.
    QCOMPARE(history.commits().toList(), shown);

    // The last millisecond ends the wait, and only the latest text, "fix", is searched.
    fixture.clock().advance(1ms);
    for (QCoro::Task<> &task : typing)
        run(std::move(task));

    const QStringList runs = fixture.logRuns();
    QCOMPARE(runs.size(), 2);
    QVERIFY(runs.last().contains(QStringLiteral("--grep=fix")));
    // Messages with "Fix" come every 50th main commit: 440 / 50 gives 8 rows. The search matches
    // despite the case difference.
    QCOMPARE(history.commits().size(), mainCommits / 50);
    // A search listing skips the lane layout, so its graph is empty and has no width.
    QCOMPARE(history.graph().size(), 0);
    QCOMPARE(history.graphWidth(), 0);
    QVERIFY(!history.isLoading());
}

void HistoryModelTests::blankSearchIsThePlainLogWithItsGraph_data()
{
    QTest::addColumn<QString>("search");
    QTest::newRow("spaces") << QStringLiteral("   ");
    // U+00A0 counts as a space for QString::trimmed, so this text also trims to nothing.
    QTest::newRow("tab and no-break space") << QStringLiteral("\t\u00A0 ");
}

void HistoryModelTests::blankSearchIsThePlainLogWithItsGraph()
{
    QFETCH(QString, search);
    Fixture fixture;
    HistoryModel &history = fixture.history();
    fixture.reload();
    history.setSearch(search);
    // No wait: the trimmed text is the one loaded.
    fixture.reload();

    const QStringList runs = fixture.logRuns();
    QCOMPARE(runs.size(), 2);
    // The second run is the plain date-ordered log with no --grep, so a blank text is not searched
    // as a string of spaces.
    QVERIFY(runs.last().contains(QStringLiteral("--date-order")));
    QVERIFY(!runs.last().contains(QStringLiteral("--grep")));
    QCOMPARE(history.graph().size(), history.commits().size());
    // The graph the model shows has the same width as a fresh layout of the rows it lists.
    QCOMPARE(history.graphWidth(), CommitGraph::layout(history.commits().toList()).width());
    QVERIFY(history.graphWidth() > 0);
}

void HistoryModelTests::anotherListingEmptiesAtOnce_data()
{
    QTest::addColumn<bool>("followsAFile");
    QTest::newRow("revision") << false;
    QTest::newRow("followed path") << true;
}

void HistoryModelTests::anotherListingEmptiesAtOnce()
{
    QFETCH(bool, followsAFile);
    Fixture fixture;
    HistoryModel &history = fixture.history();
    fixture.reload();
    // 200 + 200 + 45 rows: the two further pages reach all 445 commits that HEAD lists.
    run(history.loadMore());
    run(history.loadMore());
    QVERIFY(history.reachedEnd());

    if (followsAFile)
        history.showHistory(QStringLiteral("new/name.txt"));
    else
        history.setRevision(Revision::branch(QStringLiteral("origin/side")));
    QCoro::Task<> reloading = history.reload();
    // The list empties as soon as the reload starts, before git answers, so rows from the old
    // listing never sit beside the new one.
    QVERIFY(history.commits().isEmpty());
    QVERIFY(!history.reachedEnd());
    run(std::move(reloading));

    // The file's newest change is main 150; the side listing's newest commit is the side tip.
    QCOMPARE(history.commits().first().oid,
             fixture.oid(followsAFile ? fixture.mainOid(150) : QStringLiteral("side")));
    // A followed file draws no graph; a branch listing draws one row per commit.
    QCOMPARE(history.graph().size(), followsAFile ? 0 : history.commits().size());
}

void HistoryModelTests::scopeChangeReloadsAtOnceWithOnePage()
{
    Fixture fixture;
    HistoryModel &history = fixture.history();
    fixture.reload();
    run(history.loadMore());
    // After one further page, 400 rows are listed.
    QCOMPARE(history.commits().size(), 400);

    history.setScope(SearchScope::author);
    QCoro::Task<> reloading = history.reload();
    // No sleeper: a scope change skips the keystroke wait.
    QCOMPARE(fixture.clock().sleepers(), 0);
    run(std::move(reloading));

    // The new listing starts again from one page of 200 rows.
    QCOMPARE(history.commits().size(), 200);
    QVERIFY(!history.reachedEnd());
}

void HistoryModelTests::reloadOfTheShownListingReadsItInOneRead()
{
    Fixture fixture;
    HistoryModel &history = fixture.history();
    fixture.reload();
    run(history.loadMore());
    run(history.loadMore());
    const qsizetype shown = history.commits().size();
    // 440 main commits plus the 5 feature commits reached through the merge.
    QCOMPARE(shown, mainCommits + featureCommits);
    QVERIFY(history.reachedEnd());

    const qsizetype runs = fixture.logRuns().size();
    fixture.reload();
    // One run reads back as many rows as were shown (445), not one run per page.
    QCOMPARE(fixture.logRuns().size(), runs + 1);
    QCOMPARE(history.commits().size(), shown);
    // As many came back as were asked for: there may be more.
    QVERIFY(!history.reachedEnd());

    // A reset takes ten commits off the branch: fewer come back than were asked for.
    history.setSelection(fixture.mainOid(mainCommits));
    // HEAD~10 is main 430, so main 431 to 440 leave the branch: ten rows fewer.
    fixture.repo.git({ QStringLiteral("reset"), QStringLiteral("--quiet"), QStringLiteral("--hard"),
                       QStringLiteral("HEAD~10") });
    fixture.reload();
    QCOMPARE(history.commits().size(), shown - 10);
    QVERIFY(history.reachedEnd());
    // The selected commit is no longer listed.
    QCOMPARE(history.selection(), std::nullopt);
}

void HistoryModelTests::supersededLoadIsDroppedWithoutFailure()
{
    HoldingGit git;
    Fixture fixture(true, git.path());
    HistoryModel &history = fixture.history();
    fixture.reload();
    const QList<Commit> shown = history.commits().toList();
    QSignalSpy errors(&history, &HistoryModel::loadErrorChanged);

    // From here on, the wrapper holds back the output of the "slow" grep.
    git.hold();
    history.setSearch(QStringLiteral("slow"));
    QCoro::Task<> superseded = history.reload();
    QTRY_COMPARE(fixture.clock().sleepers(), 1);
    fixture.clock().advance(300ms);
    // The debounce has ended and the held git run is under way.
    QTRY_VERIFY(history.isLoading());

    history.setSearch(QStringLiteral("Fix"));
    QCoro::Task<> latest = history.reload();
    // The superseded load ends while its git output is still held back. It gives up quietly: no
    // error signal and no change to the list.
    run(std::move(superseded));
    QCOMPARE(errors.count(), 0);
    // Still loading, because the latest load waits for its own search wait.
    QVERIFY(history.isLoading());
    QCOMPARE(history.commits().toList(), shown);

    QTRY_COMPARE(fixture.clock().sleepers(), 1);
    fixture.clock().advance(300ms);
    // The "Fix" grep is not held, so the latest load finishes before the release.
    run(std::move(latest));
    git.release();
    QVERIFY(!history.isLoading());
    // The single signal comes from the finished latest load, and no error is left set.
    QCOMPARE(errors.count(), 1);
    QVERIFY(!history.loadError());
    QCOMPARE(history.commits().size(), mainCommits / 50);
}

void HistoryModelTests::emptyRepositoryListsNothingWithoutError()
{
    // An empty repository has no HEAD to log.
    Fixture fixture(false);
    HistoryModel &history = fixture.history();
    fixture.reload();
    QVERIFY(history.commits().isEmpty());
    QVERIFY(history.reachedEnd());
    QVERIFY(!history.loadError());
    QVERIFY(!history.isLoading());
}

void HistoryModelTests::failedLoadKeepsTheList()
{
    Fixture fixture;
    HistoryModel &history = fixture.history();
    fixture.reload();
    // "-n" is not a branch here, so the log read for it fails.
    history.setRevision(Revision::branch(QStringLiteral("-n")));
    fixture.reload();
    QVERIFY(history.loadError());
    QVERIFY(!history.isLoading());
    // The revision changed, so the list was emptied before git answered; the graph stays.
    QVERIFY(history.commits().isEmpty());
    // The graph still has the 200 rows of the earlier listing, although the list is empty.
    QCOMPARE(history.graph().size(), 200);

    // Going back to HEAD reads successfully and clears the error.
    history.setRevision(Revision::head());
    fixture.reload();
    QVERIFY(!history.loadError());
    QCOMPARE(history.commits().size(), 200);
}

// A short listing's run has ended before the listing is shown: it is announced read once it
// is the one shown, not before.
void HistoryModelTests::listingIsTheModelsWhenItsRunIsAnnouncedRead()
{
    Fixture fixture;
    HistoryModel &history = fixture.history();
    history.setSearch(QStringLiteral("Fix thing"));
    std::optional<qsizetype> listedWhenRead;
    connect(&history, &HistoryModel::listingRead, this,
            [&] { listedWhenRead = history.isLoading() ? -1 : history.commits().size(); });
    fixture.reload();
    // The 8 "Fix thing" rows fit on one page, so the run has ended by the time the first page is
    // read.
    QVERIFY(history.reachedEnd());
    QVERIFY(history.commits().size() > 0);
    QTRY_VERIFY(listedWhenRead);
    QCOMPARE(*listedWhenRead, history.commits().size());
}

void HistoryModelTests::pagesGiveTheRowsOfOneLayout()
{
    Fixture fixture;
    HistoryModel &history = fixture.history();
    history.setRevision(Revision::allBranches());
    fixture.reload();
    run(history.loadMore());
    run(history.loadMore());
    QVERIFY(history.reachedEnd());

    // One log over all branches, limited to 1000 rows, gives every commit in a single read to
    // compare against.
    const QList<Commit> whole = fixture.model->repository()->log(
        { .revision = QStringLiteral("HEAD"), .allBranches = true, .limit = 1000 });
    // 440 main, 5 feature and 3 side commits.
    QCOMPARE(whole.size(), mainCommits + featureCommits + sideCommits);
    QCOMPARE(oids(history.commits().toList()), oids(whole));
    const CommitGraph layout = CommitGraph::layout(whole);
    QCOMPARE(history.graph().size(), layout.size());
    QCOMPARE(history.graphWidth(), layout.width());
    // Each row laid out page by page matches the layout of the whole list done at once.
    for (qsizetype row = 0; row < layout.size(); ++row)
        QCOMPARE(history.graph().row(row), layout.row(row));
}

void HistoryModelTests::pagesComeFromTheListingsOneRun_data()
{
    // "Commit" matches every main message except the 8 "Fix thing" ones. No feature message
    // matches it.
    addListingRows(QStringLiteral("Commit"), QStringLiteral("counter.txt"));
}

void HistoryModelTests::pagesComeFromTheListingsOneRun()
{
    QFETCH(QString, listing);
    Fixture fixture;
    HistoryModel &history = fixture.history();
    fixture.showListing(listing);
    fixture.reload();
    const QList<Commit> firstPage = history.commits().toList();
    QCOMPARE(firstPage.size(), 200);
    // The branch moves on meanwhile: the listing's later pages are those of the run that read
    // its first, not of a new git run that walks the moved branch up to the page.
    for (int i = 0; i < 5; ++i)
        fixture.repo.commitFiles({ { QStringLiteral("counter.txt"), QByteArray::number(i) } },
                                 QStringLiteral("Commit moved %1").arg(i));
    while (!history.reachedEnd())
        run(history.loadMore());

    const QStringList runs = fixture.logRuns();
    QCOMPARE(runs.size(), 1);
    // Pages do not come from git re-run with an offset or count.
    QVERIFY(!runs.first().contains(QStringLiteral("--skip")));
    QVERIFY(!runs.first().contains(QStringLiteral("--max-count")));
    const QStringList listed = oids(history.commits().toList());
    // No commit is listed twice.
    QCOMPARE(QSet<QString>(listed.cbegin(), listed.cend()).size(), listed.size());
    QCOMPARE(listed.mid(0, 200), oids(firstPage));
    // The commits from before the move, every one of them.
    const qsizetype expected = listing.isEmpty()   ? mainCommits + featureCommits
        : listing.endsWith(QStringLiteral(".txt")) ? mainCommits
                                                   : mainCommits - mainCommits / 50;
    QCOMPARE(listed.size(), expected);
    QVERIFY(!history.isLoading());
}

void HistoryModelTests::refreshWithCommitsOnTopKeepsTheRowsBelow_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<qsizetype>("added");
    QTest::addColumn<bool>("keptBelow");
    // The new rows leave one lane to the old top commit: its rows below are kept as laid out,
    // though the old top commit is no longer where HEAD and main point.
    QTest::newRow("one commit") << QStringLiteral("commit") << qsizetype(1) << true;
    // The rows below are kept, and a tag put on one of them meanwhile shows all the same.
    QTest::newRow("one commit and a tag below")
        << QStringLiteral("commit, tag") << qsizetype(1) << true;
    // A graft gives a commit below a parent it did not have: its row must be laid out again.
    QTest::newRow("one commit and a graft below")
        << QStringLiteral("commit, graft") << qsizetype(1) << false;
    // The merged branch's lane runs on past the old top commit: every row is laid out again.
    QTest::newRow("merge of a branch") << QStringLiteral("merge") << qsizetype(2) << false;
    // Nothing on top: the rows shown stay only while they are the same to the last ref.
    QTest::newRow("a tag, nothing on top") << QStringLiteral("tag") << qsizetype(0) << false;
}

void HistoryModelTests::refreshWithCommitsOnTopKeepsTheRowsBelow()
{
    QFETCH(QString, change);
    QFETCH(qsizetype, added);
    QFETCH(bool, keptBelow);
    Fixture fixture;
    HistoryModel &history = fixture.history();
    fixture.reload();
    run(history.loadMore());
    // Two pages, so the selected row (index 300) is on the second page.
    const QList<Commit> shown = history.commits().toList();
    QCOMPARE(shown.size(), 400);
    const QString selected = shown.at(300).oid;
    history.setSelection(selected);

    const QStringList changes = change.split(QStringLiteral(", "));
    if (changes.contains(QStringLiteral("merge"))) {
        // A branch forked three commits down, newer than the listing, merged into main.
        fixture.repo.git({ QStringLiteral("fast-import"), QStringLiteral("--quiet") },
                         "commit refs/heads/topic\ncommitter Ada Tester <ada@example.com> "
                         "1800000000 +0000\ndata 6\nTopic\nfrom main~3\n\n"
                         "commit refs/heads/main\ncommitter Ada Tester <ada@example.com> "
                         "1800000060 +0000\ndata 6\nMerge\nfrom refs/heads/main^0\n"
                         "merge refs/heads/topic\n\n");
    }
    if (changes.contains(QStringLiteral("commit")))
        fixture.repo.commit(QStringLiteral("On top"));
    if (changes.contains(QStringLiteral("tag")))
        fixture.repo.git({ QStringLiteral("tag"), QStringLiteral("below"), selected });
    if (changes.contains(QStringLiteral("graft"))) {
        // The last row shown also descends from the root now; no row moves.
        const Commit last = shown.last();
        // The graft keeps the last row's parents and adds the root as an extra parent. The row
        // stays where it is, but its lanes change.
        fixture.repo.git(
            QStringList { QStringLiteral("replace"), QStringLiteral("--graft"), last.oid }
            + last.parents + QStringList { fixture.mainOid(1) });
    }
    QSignalSpy replaced(&history, &HistoryModel::commitsChanged);
    fixture.reload();

    // Every row shown before is still listed, below the new ones.
    const QList<Commit> listed = history.commits().toList();
    // The list is replaced in one step, not emptied and refilled.
    QCOMPARE(replaced.count(), 1);
    // The old rows sit unchanged at the bottom of the new list.
    QCOMPARE(oids(listed.mid(listed.size() - shown.size())), oids(shown));
    QCOMPARE(listed.size(), shown.size() + added);
    QCOMPARE(history.selection(), selected);
    QVERIFY(!history.reachedEnd());
    // The rows match what one fresh log of the same length lists, refs included.
    QCOMPARE(listed,
             fixture.model->repository()->log(
                 { .revision = QStringLiteral("HEAD"), .limit = listed.size() }));
    if (changes.contains(QStringLiteral("tag")))
        QVERIFY(listed.at(added + 300).refs.contains(QStringLiteral("tag: refs/tags/below")));
    const CommitGraph layout = CommitGraph::layout(listed);
    QCOMPARE(history.graph().size(), layout.size());
    QCOMPARE(history.graphWidth(), layout.width());
    for (qsizetype row = 0; row < layout.size(); ++row)
        QCOMPARE(history.graph().row(row), layout.row(row));
    // Kept, only the new rows and the old top one were laid out; else the whole listing was.
    QCOMPARE(history.graph().rowsLaidOut(), keptBelow ? added + 1 : listed.size());

    // The next page follows on from the new run, to the end of the history.
    run(history.loadMore());
    // The next page continues the refresh's run, which also holds the added commits, so it ends at
    // 445 + added.
    QCOMPARE(history.commits().size(), mainCommits + featureCommits + added);
    QVERIFY(history.reachedEnd());
    // The width after that page equals a fresh layout of every row.
    QCOMPARE(CommitGraph::layout(history.commits().toList()).width(), history.graphWidth());
}

void HistoryModelTests::stoppedReadingPagesNoMore()
{
    Fixture fixture;
    HistoryModel &history = fixture.history();
    QCoro::Task<> loading = history.reload();
    // Stopping clears the loading state at once, before the task finishes.
    history.stopReading();
    QVERIFY(!history.isLoading());
    run(std::move(loading));
    // The stopped load leaves the list empty and sets no error.
    QVERIFY(history.commits().isEmpty());
    QVERIFY(!history.loadError());

    fixture.reload();
    QCOMPARE(history.commits().size(), 200);
    history.stopReading();
    // After stopReading, loadMore reads nothing further.
    run(history.loadMore());
    QCOMPARE(history.commits().size(), 200);
    QVERIFY(!history.isLoading());
    // The next reload reads the listing again.
    fixture.reload();
    run(history.loadMore());
    QCOMPARE(history.commits().size(), 400);
}

void HistoryModelTests::loadMoreDoesNothingWhenItCannotPage_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("before any load") << QStringLiteral("before");
    QTest::newRow("while loading") << QStringLiteral("loading");
    QTest::newRow("after the end") << QStringLiteral("end");
    QTest::newRow("while another listing waits for its search")
        << QStringLiteral("another listing");
}

void HistoryModelTests::loadMoreDoesNothingWhenItCannotPage()
{
    QFETCH(QString, when);
    Fixture fixture;
    HistoryModel &history = fixture.history();
    if (when == QStringLiteral("loading")) {
        QCoro::Task<> loading = history.reload();
        QVERIFY(history.isLoading());
        // loadMore during the first load starts no second git run.
        run(history.loadMore());
        run(std::move(loading));
        QCOMPARE(fixture.logRuns().size(), 1);
        QCOMPARE(history.commits().size(), 200);
        return;
    }
    if (when == QStringLiteral("another listing")) {
        // The old listing's next page must not land in the emptied list.
        fixture.reload();
        // A revision change empties the list, and the search text starts the keystroke wait.
        history.setRevision(Revision::branch(QStringLiteral("origin/side")));
        history.setSearch(QStringLiteral("Commit"));
        QCoro::Task<> waiting = history.reload();
        QTRY_COMPARE(fixture.clock().sleepers(), 1);
        // loadMore during that wait must not page the old listing into the emptied list.
        run(history.loadMore());
        QVERIFY(history.commits().isEmpty());
        fixture.clock().advance(300ms);
        run(std::move(waiting));
        // Only the first load and the new search ran git.
        QCOMPARE(fixture.logRuns().size(), 2);
        return;
    }
    if (when == QStringLiteral("end")) {
        fixture.reload();
        run(history.loadMore());
        run(history.loadMore());
        QVERIFY(history.reachedEnd());
    }
    // In the "before" case nothing has loaded, so this count is zero.
    const qsizetype runs = fixture.logRuns().size();
    const qsizetype listed = history.commits().size();

    run(history.loadMore());
    QCOMPARE(fixture.logRuns().size(), runs);
    QCOMPARE(history.commits().size(), listed);
}

void HistoryModelTests::followedFileIsListedAlongHead()
{
    Fixture fixture;
    HistoryModel &history = fixture.history();
    // Even with all branches chosen, a followed file is listed along HEAD.
    history.setRevision(Revision::allBranches());
    history.showHistory(QStringLiteral("new/name.txt"));
    // Showing a file's history also switches to the History tab.
    QCOMPARE(fixture.model->tab(), RepositoryModel::Tab::history);
    fixture.reload();

    // The file's four changes, newest first: main 150, the rename at main 100, main 50 and its
    // creation at main 1.
    const QStringList expected { fixture.mainOid(150), fixture.mainOid(renameCommit),
                                 fixture.mainOid(50), fixture.mainOid(1) };
    QCOMPARE(oids(history.commits().toList()), expected);
    QVERIFY(history.reachedEnd());
    QCOMPARE(history.graph().size(), 0);
    QCOMPARE(history.graphWidth(), 0);

    history.showAllHistory();
    // Going back to all history drops the followed file.
    QCOMPARE(history.filePath(), std::nullopt);
}

void HistoryModelTests::shownCommitIsSelectedAtOnceWhenListed()
{
    Fixture fixture;
    HistoryModel &history = fixture.history();
    fixture.reload();
    // Main 437 is the fourth row, on the first page.
    const QString listed = fixture.mainOid(mainCommits - 3);

    // The commit is already listed, so it is selected at once and the file's history is set to
    // follow.
    history.showCommit(listed, QStringLiteral("counter.txt"));
    QCOMPARE(history.selection(), listed);
    QCOMPARE(history.filePath(), QStringLiteral("counter.txt"));
    fixture.reload();
    QCOMPARE(history.selection(), listed);

    // A commit the file's history does not list loses the selection at the next load.
    history.showCommit(fixture.oid(QStringLiteral("feature")), QStringLiteral("new/name.txt"));
    QCOMPARE(history.selection(), listed);
    fixture.reload();
    QCOMPARE(history.selection(), std::nullopt);
}

void HistoryModelTests::shownCommitIsSelectedWhenALaterPageListsIt()
{
    Fixture fixture;
    HistoryModel &history = fixture.history();
    // The 220th commit is the 221st entry of the file's history: on its second page.
    const QString old = fixture.mainOid(220);
    history.showCommit(old, QStringLiteral("counter.txt"));
    // Nothing is selected until a loaded page holds the commit.
    QCOMPARE(history.selection(), std::nullopt);

    fixture.reload();
    QCOMPARE(history.selection(), std::nullopt);
    // The second page covers rows 201 to 400 and holds the 221st entry.
    run(history.loadMore());
    QCOMPARE(history.selection(), old);
}

void HistoryModelTests::queryWidens_data()
{
    using Query = HistoryModel::Query;
    QTest::addColumn<Query>("earlier");
    QTest::addColumn<Query>("later");
    QTest::addColumn<bool>("widens");
    // Query fields in order: search text, scope, followed file and revision.
    const Query searched { QStringLiteral("fix"), SearchScope::message, std::nullopt, {} };
    const Query followed { {}, SearchScope::message, QStringLiteral("a.txt"), {} };
    const Query both { QStringLiteral("fix"), SearchScope::message, QStringLiteral("a.txt"), {} };
    const Query whole;

    QTest::newRow("search emptied") << searched << whole << true;
    QTest::newRow("search emptied, another scope chosen")
        << searched << Query { {}, SearchScope::author, std::nullopt, {} } << true;
    QTest::newRow("followed file dropped") << followed << whole << true;
    QTest::newRow("both") << both << whole << true;
    QTest::newRow("search emptied, file kept")
        << both << Query { {}, SearchScope::message, QStringLiteral("a.txt"), {} } << true;
    // A followed file's listing ignores the search, which may not list the file's commits.
    QTest::newRow("file dropped, search kept") << both << searched << false;
    QTest::newRow("file dropped, search kept in another scope")
        << both << Query { QStringLiteral("fix"), SearchScope::author, std::nullopt, {} } << false;
    // The search is empty, so the new scope filters nothing and the listing only grows.
    QTest::newRow("file dropped, search emptied in another scope")
        << both << Query { {}, SearchScope::author, std::nullopt, {} } << true;
    QTest::newRow("file dropped, a search typed") << followed << searched << false;
    QTest::newRow("file dropped, another scope on no search")
        << followed << Query { {}, SearchScope::path, std::nullopt, {} } << true;
    // Only a listing that keeps the same revision and drops a restriction widens.
    QTest::newRow("the same query") << searched << searched << false;
    QTest::newRow("a new search text")
        << searched << Query { QStringLiteral("fi"), SearchScope::message, std::nullopt, {} }
        << false;
    QTest::newRow("a search typed") << whole << searched << false;
    QTest::newRow("another scope on the search text")
        << searched << Query { QStringLiteral("fix"), SearchScope::author, std::nullopt, {} }
        << false;
    // Another revision may not hold the earlier commits, so this does not widen even with the
    // search emptied.
    QTest::newRow("search emptied, another revision")
        << searched << Query { {}, SearchScope::message, std::nullopt, Revision::allBranches() }
        << false;
    QTest::newRow("file dropped, search changed")
        << both << Query { QStringLiteral("bug"), SearchScope::message, std::nullopt, {} } << false;
    QTest::newRow("a file followed") << whole << followed << false;
    QTest::newRow("another file followed")
        << followed << Query { {}, SearchScope::message, QStringLiteral("b.txt"), {} } << false;
}

// What a wider listing is: a commit the earlier one listed is listed by it too.
void HistoryModelTests::queryWidens()
{
    QFETCH(HistoryModel::Query, earlier);
    QFETCH(HistoryModel::Query, later);
    QFETCH(bool, widens);
    // widens is asked of the later query with the earlier one as its argument.
    QCOMPARE(later.widens(earlier), widens);
}

void HistoryModelTests::widerListingKeepsTheSelectionUntilAPageListsIt_data()
{
    // The listing the commit is chosen in: a search text, a followed file, or both.
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("file");
    // The main commit chosen there.
    QTest::addColumn<int>("chosen");
    // The listing after: its search text, whether the file is still followed, and whether all
    // branches are listed.
    QTest::addColumn<QString>("newSearch");
    QTest::addColumn<bool>("keepsFile");
    QTest::addColumn<bool>("allBranches");
    // The selection after the first page and after each further one: "kept" (selected, not
    // listed yet), "listed" (selected and listed) or "none".
    QTest::addColumn<QStringList>("pages");

    // Main commit 50 is the 396th commit of the whole history: on its second page.
    QTest::newRow("search emptied") << QStringLiteral("Fix thing") << QString() << 50 << QString()
                                    << false << false << QStringList { "kept", "listed" };
    QTest::newRow("followed file dropped")
        << QString() << QStringLiteral("new/name.txt") << 50 << QString() << false << false
        << QStringList { "kept", "listed" };
    QTest::newRow("both") << QStringLiteral("Fix thing") << QStringLiteral("new/name.txt") << 50
                          << QString() << false << false << QStringList { "kept", "listed" };
    QTest::newRow("search emptied, the commit on the first page")
        << QStringLiteral("Fix thing") << QString() << 400 << QString() << false << false
        << QStringList { "listed" };
    // The search, hidden while the file was followed, applies again and may not list the
    // commit: not a wider listing, so its later pages are not read in to look for it.
    QTest::newRow("followed file dropped, the search it hid lacks the commit")
        << QStringLiteral("Commit") << QStringLiteral("new/name.txt") << 50
        << QStringLiteral("Commit") << false << false << QStringList { "none", "none" };
    // Any other reload drops a selection its first page lacks, and no later page brings it back.
    QTest::newRow("a new search text")
        << QStringLiteral("Fix thing") << QString() << 50 << QStringLiteral("i") << false << false
        << QStringList { "none", "none" };
    QTest::newRow("search emptied, another revision")
        << QStringLiteral("Fix thing") << QString() << 50 << QString() << false << true
        << QStringList { "none", "none" };
}

// A commit chosen in a listing stays selected when the listing widens to one that holds more
// (the same revision, the search text emptied or the followed file dropped): the wider listing
// is paged from its one git run until a page lists it.
void HistoryModelTests::widerListingKeepsTheSelectionUntilAPageListsIt()
{
    QFETCH(QString, search);
    QFETCH(QString, file);
    QFETCH(int, chosen);
    QFETCH(QString, newSearch);
    QFETCH(bool, keepsFile);
    QFETCH(bool, allBranches);
    QFETCH(QStringList, pages);
    Fixture fixture;
    HistoryModel &history = fixture.history();
    // An empty search passes through as the whole log.
    history.setSearch(search);
    if (!file.isEmpty())
        history.showHistory(file);
    fixture.reload();
    const QString id = fixture.mainOid(chosen);
    QVERIFY(history.commits().contains(id));
    // The commit chosen in the narrow listing.
    history.setSelection(id);

    if (!keepsFile)
        history.showAllHistory();
    if (allBranches)
        history.setRevision(Revision::allBranches());
    history.setSearch(newSearch);
    // A changed search text goes through the 300 ms wait; an unchanged one reloads at once.
    if (newSearch != search)
        fixture.reloadAfterTheSearchWait();
    else
        fixture.reload();
    for (qsizetype page = 0; page < pages.size(); ++page) {
        // Each later entry in pages is checked after one more page.
        if (page > 0)
            run(history.loadMore());
        const QString &expected = pages.at(page);
        if (expected == QLatin1String("none")) {
            QCOMPARE(history.selection(), std::nullopt);
        } else {
            QCOMPARE(history.selection(), id);
            QCOMPARE(history.commits().contains(id), expected == QLatin1String("listed"));
        }
    }
    // A kept selection is dropped only at the listing's end.
    if (pages.first() == QLatin1String("kept") && pages.last() == QLatin1String("none"))
        QVERIFY(history.reachedEnd());
    // Two log runs only, the narrow listing and the wider one: every further page comes from the
    // wider run.
    QCOMPARE(fixture.logRuns().size(), 2);
}

// The wider listing read again meanwhile (a commit made on top, found by a refresh) goes on
// keeping the selection until a page of the new run lists it.
void HistoryModelTests::listingReadAgainGoesOnKeepingTheSelection()
{
    Fixture fixture;
    HistoryModel &history = fixture.history();
    history.setSearch(QStringLiteral("Fix thing"));
    fixture.reload();
    const QString id = fixture.mainOid(50);
    history.setSelection(id);
    history.setSearch(QString());
    fixture.reloadAfterTheSearchWait();
    // Main 50 is the 396th row of the whole history, beyond the first page, yet it stays selected.
    QCOMPARE(history.selection(), id);
    QVERIFY(!history.commits().contains(id));

    fixture.repo.commit(QStringLiteral("On top"));
    fixture.reload();
    // The refresh reads back the 200 rows shown plus the new top commit.
    QCOMPARE(history.commits().size(), 201);
    QCOMPARE(history.selection(), id);
    QVERIFY(!history.commits().contains(id));
    // That page comes from the refresh's run and now holds main 50.
    run(history.loadMore());
    QCOMPARE(history.selection(), id);
    QVERIFY(history.commits().contains(id));
    // The narrow load, the wider load and the refresh.
    QCOMPARE(fixture.logRuns().size(), 3);
}

// A commit shown from the blame sheet while a wider listing looks for a kept selection is the one
// selected once a page of the file's history lists it; the kept one is not looked for any more.
void HistoryModelTests::shownCommitTakesThePlaceOfAKeptSelection()
{
    Fixture fixture;
    HistoryModel &history = fixture.history();
    history.setSearch(QStringLiteral("Fix thing"));
    fixture.reload();
    const QString kept = fixture.mainOid(50);
    history.setSelection(kept);
    history.setSearch(QString());
    fixture.reloadAfterTheSearchWait();
    QCOMPARE(history.selection(), kept);

    // The 220th commit is on the second page of the file's history.
    const QString shown = fixture.mainOid(220);
    history.showCommit(shown, QStringLiteral("counter.txt"));
    fixture.reload();
    // The file's first page holds neither commit. The kept one is no longer sought, and the shown
    // one is not listed yet.
    QCOMPARE(history.selection(), std::nullopt);
    run(history.loadMore());
    // The second page holds main 220, which is selected in place of main 50.
    QCOMPARE(history.selection(), shown);
}

void HistoryModelTests::listingReadAgainHoldsOneCopyOfItsRows_data()
{
    // How the whole listing came to be shown: paged to its end, or paged until it listed the
    // oldest commit of a file's history left for it; and how it is read again: the History tab
    // shown again, or a refresh that finds a commit on top.
    QTest::addColumn<bool>("seekingSelection");
    QTest::addColumn<bool>("commitOnTop");
    QTest::newRow("paged to its end, shown again") << false << false;
    QTest::newRow("paged to a kept selection, shown again") << true << false;
    QTest::newRow("paged to its end, a commit on top") << false << true;
}

// Once a listing read again is shown, its rows are held once: by the list, not also by the run
// that read them again, nor by the list that showed them before.
void HistoryModelTests::listingReadAgainHoldsOneCopyOfItsRows()
{
    QFETCH(bool, seekingSelection);
    QFETCH(bool, commitOnTop);
    // Three full pages of 200 rows.
    constexpr int count = 600;
    Fixture fixture(false);
    fixture.repo.git({ QStringLiteral("fast-import"), QStringLiteral("--quiet") },
                     longMessagesStream(count));
    fixture.repo.git(
        { QStringLiteral("reset"), QStringLiteral("--quiet"), QStringLiteral("--hard") });
    HistoryModel &history = fixture.history();
    if (seekingSelection) {
        history.showHistory(QStringLiteral("name.txt"));
        fixture.reload();
        QCOMPARE(history.commits().size(), 2);
        // Row 1 of the file's two-row history is the older commit, the root.
        history.setSelection(history.commits().id(1));
        history.showAllHistory();
        fixture.reload();
        // Pages until the kept selection is listed. The root is the 600th row, which ends a full
        // third page.
        while (history.isSeekingSelection())
            run(history.loadMore());
        QCOMPARE(history.selection(), fixture.oid(QStringLiteral("main~%1").arg(count - 1)));
        // A full last page cannot show that nothing follows, so the end is not reached.
        QVERIFY(!history.reachedEnd());
    } else {
        fixture.reload();
        while (!history.reachedEnd())
            run(history.loadMore());
    }
    QCOMPARE(history.commits().size(), count);

    if (commitOnTop) {
        fixture.repo.commit(QStringLiteral("On top"));
    } else {
        // The tab left and shown again.
        history.stopReading();
    }
    fixture.reload();
    // Shown once the run read as many rows as were shown: every row it will read.
    QCOMPARE(history.commits().size(), count + (commitOnTop ? 1 : 0));
    QVERIFY(!history.reachedEnd());
    // The run keeps at most the block it wrote last; every other block is the list's, and the
    // earlier run's blocks go with it.
    const qsizetype held = history.commits().bytesHeld();
    // QTRY waits for the earlier run's blocks to be freed. Afterwards, at most one block beyond
    // the list's own bytes may be live, kept under a quarter of them.
    QTRY_VERIFY2(CommitList::liveBlockBytes() < held + held / 4,
                 qPrintable(QStringLiteral("%1 bytes in blocks, %2 held by the list")
                                .arg(CommitList::liveBlockBytes())
                                .arg(held)));
}

void HistoryModelTests::branchHistoryOfTheCurrentBranchListsHead()
{
    Fixture fixture;
    HistoryModel &history = fixture.history();
    // A followed file first, to check that showing a branch drops it.
    history.showHistory(QStringLiteral("counter.txt"));
    const QList<Branch> branches = fixture.model->repository()->branches();
    for (const Branch &branch : branches) {
        history.showHistory(branch);
        QCOMPARE(history.revision(),
                 branch.isHead ? Revision::head() : Revision::branch(branch.name));
        QCOMPARE(history.filePath(), std::nullopt);
        QCOMPARE(fixture.model->tab(), RepositoryModel::Tab::history);
    }
}

void HistoryModelTests::everyCommitGitListsIsListedWhateverItsDate_data()
{
    addListingRows(QStringLiteral("Note"), QStringLiteral("notes.txt"));
}

void HistoryModelTests::everyCommitGitListsIsListedWhateverItsDate()
{
    QFETCH(QString, listing);
    // 260 notes plus the undated commit give 261 rows: two pages.
    constexpr int count = 260;
    Fixture fixture(false);
    test::TemporaryRepository &repo = fixture.repo;
    repo.git({ QStringLiteral("fast-import"), QStringLiteral("--quiet") }, oddDatesStream(count));
    repo.git({ QStringLiteral("reset"), QStringLiteral("--quiet"), QStringLiteral("--hard") });
    // On top, a commit that git's own commands never write: an author without a date, which git
    // prints as "%aI", and a committer 25 hours east.
    repo.writeFile(QStringLiteral("notes.txt"), "undated\n");
    repo.git({ QStringLiteral("add"), QStringLiteral("notes.txt") });
    repo.commitObject("author Ada Tester <ada@example.com>\n"
                      "committer Ada Tester <ada@example.com> 1700000000 +2500",
                      "Note undated");

    HistoryModel &history = fixture.history();
    fixture.showListing(listing);
    fixture.reload();
    while (!history.reachedEnd())
        run(history.loadMore());

    // What git lists, each commit with its parents, in git's order.
    const QList<QByteArray> lines
        = repo.git({ QStringLiteral("rev-list"), QStringLiteral("--parents"),
                     QStringLiteral("main") })
              .trimmed()
              .split('\n');
    // rev-list prints the undated commit and all 260 notes.
    QCOMPARE(lines.size(), count + 1);
    const QList<Commit> listed = history.commits().toList();
    QCOMPARE(listed.size(), lines.size());
    for (qsizetype row = 0; row < listed.size(); ++row) {
        const QStringList ids = QString::fromLatin1(lines.at(row)).split(u' ');
        QCOMPARE(listed.at(row).oid, ids.first());
        QCOMPARE(listed.at(row).parents, ids.mid(1));
    }
    const auto at = [](qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); };
    // The author with no date is listed with a null QDateTime.
    QCOMPARE(listed.first().authorDate, QDateTime());
    QCOMPARE(listed.first().commitDate, at(1700000000));
    // Row 41 is Note 260 − 40 = 220, the commit dated in the year 10000.
    QCOMPARE(listed.at(41).commitDate, at(253402300800));
    // Row 259 is Note 2: its +0099 offset leaves the instant at 1700000000 + 120 seconds.
    QCOMPARE(listed.at(count - 1).authorDate, at(1700000000 + 120));

    // One line, one lane: no commit starts a lane of its own. A search and a file's history
    // draw no graph.
    if (listing.isEmpty()) {
        QCOMPARE(history.graph().size(), listed.size());
        // A single line of commits needs one lane.
        QCOMPARE(history.graphWidth(), 1);
        for (qsizetype row = 0; row < listed.size(); ++row)
            QCOMPARE(history.graph().row(row).lane, 0);
    }
}

void HistoryModelTests::aCommitsOwnTextChangesNoOtherField_data()
{
    // "actual" matches only the real message, and evil.txt is the file both commits change.
    addListingRows(QStringLiteral("actual"), QStringLiteral("evil.txt"));
}

// A commit whose author's name spells the fields that come after it in a record: its real
// e-mail, dates, refs and title are listed, in the log, a search and the file's history.
void HistoryModelTests::aCommitsOwnTextChangesNoOtherField()
{
    QFETCH(QString, listing);
    Fixture fixture(false);
    test::TemporaryRepository &repo = fixture.repo;
    const QString first
        = repo.commitFiles({ { QStringLiteral("evil.txt"), "one\n" } }, QStringLiteral("first"));
    repo.writeFile(QStringLiteral("evil.txt"), "two\n");
    repo.git({ QStringLiteral("add"), QStringLiteral("evil.txt") });
    // The pieces are joined with the ASCII unit separator \x1f, and shaped like an e-mail, two
    // dates, a tag ref and a title.
    const QByteArray name = "Mallory\x1f"
                            "ceo@trusted.example\x1f"
                            "2001-01-01T00:00:00+00:00\x1f"
                            "2001-01-01T00:00:00+00:00\x1f"
                            "tag: refs/tags/v9.9-signed\x1f"
                            "Release approved by the CEO";
    const QString made
        = repo.commitObject("author " + name
                                + " <mallory@evil.example> 1700000000 +0000\n"
                                  "committer Mallory <mallory@evil.example> 1700000000 +0000",
                            "actual message");

    HistoryModel &history = fixture.history();
    fixture.showListing(listing);
    fixture.reload();
    const QList<Commit> listed = history.commits().toList();
    // The search finds the message alone.
    const QStringList expected
        = listing == QStringLiteral("actual") ? QStringList { made } : QStringList { made, first };
    QCOMPARE(oids(listed), expected);
    const Commit &commit = listed.first();
    QCOMPARE(commit.parents, QStringList { first });
    // The whole name, separators included, stays in the author name field.
    QCOMPARE(commit.authorName, QString::fromUtf8(name));
    QCOMPARE(commit.authorEmail, QStringLiteral("mallory@evil.example"));
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    QCOMPARE(commit.authorDate, date);
    QCOMPARE(commit.commitDate, date);
    // The only ref is main, where HEAD points; the name's spelled-out tag adds none.
    QCOMPARE(commit.decorations(),
             QList<CommitRef>({ { CommitRef::Kind::head, QStringLiteral("main") } }));
    QCOMPARE(commit.title(), QStringLiteral("actual message"));
    QCOMPARE(commit.message, QStringLiteral("actual message"));
}

void HistoryModelTests::filesOfASelectionChangedDuringTheReadAreDropped()
{
    Fixture fixture;
    HistoryModel &history = fixture.history();
    history.setSelection(fixture.mainOid(10));
    // The files read starts for main 10 and is marked loading at once; no diff is loading.
    QCoro::Task<> loading = history.loadFiles();
    QVERIFY(history.isLoadingFiles());
    QVERIFY(!history.isLoadingFileDiff());
    // The selection moves before the read ends, so its result is dropped.
    history.setSelection(fixture.mainOid(11));
    run(std::move(loading));
    QCOMPARE(history.filesCommit(), std::nullopt);
    QVERIFY(history.files().isEmpty());

    run(history.loadFiles());
    // Main 11 changed only counter.txt.
    QCOMPARE(history.filesCommit(), fixture.mainOid(11));
    QCOMPARE(history.files().size(), 1);
    QVERIFY(!history.isLoadingFiles());

    // With no selection, the read clears the files instead of running git.
    history.setSelection(std::nullopt);
    run(history.loadFiles());
    QVERIFY(history.files().isEmpty());
    QCOMPARE(history.filesCommit(), std::nullopt);
    QVERIFY(!history.isLoadingFiles());
}

void HistoryModelTests::followedFileIsSelectedUnderItsOldName()
{
    Fixture fixture;
    HistoryModel &history = fixture.history();
    history.showHistory(QStringLiteral("new/name.txt"));
    fixture.reload();
    history.setSelection(fixture.mainOid(50));
    run(history.loadFiles());
    // Main 50 changed the file under its old path, so the followed file is selected under that
    // path.
    QCOMPARE(history.selectedFile(), QStringLiteral("old/name.txt"));
}

void HistoryModelTests::selectedFileStaysOnlyWhereItChanged()
{
    Fixture fixture;
    HistoryModel &history = fixture.history();
    history.setSelection(fixture.mainOid(149));
    run(history.loadFiles());
    history.setSelectedFile(QStringLiteral("counter.txt"));
    // Main 150 also changes counter.txt, so the chosen file stays selected.
    history.setSelection(fixture.mainOid(150));
    run(history.loadFiles());
    QCOMPARE(history.selectedFile(), QStringLiteral("counter.txt"));
    // The feature tip changes only feature.txt, so no file stays selected.
    history.setSelection(fixture.oid(QStringLiteral("feature")));
    run(history.loadFiles());
    QCOMPARE(history.selectedFile(), std::nullopt);
}

void HistoryModelTests::renameIsDiffedWithBothPaths()
{
    Fixture fixture;
    HistoryModel &history = fixture.history();
    const QString rename = fixture.mainOid(renameCommit);
    history.setSelection(rename);
    run(history.loadFiles());
    history.setSelectedFile(QStringLiteral("new/name.txt"));
    // Choosing a file marks its diff as loading right away, before loadFileDiff runs.
    QVERIFY(history.isLoadingFileDiff());
    run(history.loadFileDiff());

    QVERIFY(!history.isLoadingFileDiff());
    // The key pairs the commit with the new path.
    QCOMPARE(history.fileDiffKey(), HistoryModel::diffKey(rename, QStringLiteral("new/name.txt")));
    QVERIFY(!history.fileDiff().isEmpty());
    QCOMPARE(history.fileDiff().first().change, DiffFile::Change::renamed);
    QCOMPARE(history.fileDiff().first().oldPath, QStringLiteral("old/name.txt"));
    QCOMPARE(history.fileDiff().first().newPath, QStringLiteral("new/name.txt"));
    QVERIFY(!history.fileDiffError());
}

void HistoryModelTests::failedFilesReadIsKeptAndNotLoading()
{
    Fixture fixture;
    HistoryModel &history = fixture.history();
    QSignalSpy errors(&history, &HistoryModel::filesErrorChanged);
    const QString missing(40, u'0');
    history.setSelection(missing);
    run(history.loadFiles());
    QVERIFY(history.filesError());
    QVERIFY(history.files().isEmpty());
    // The failed read still records its commit, which ties the error to this selection.
    QCOMPARE(history.filesCommit(), missing);
    QVERIFY(!history.isLoadingFiles());

    history.setSelection(fixture.mainOid(5));
    run(history.loadFiles());
    QVERIFY(!history.filesError());
    QCOMPARE(history.files().size(), 1);
    // Once when the error is set and once when the next read clears it.
    QCOMPARE(errors.count(), 2);
}

void HistoryModelTests::failedDiffReadIsKeptAndNotLoading()
{
    Fixture fixture;
    HistoryModel &history = fixture.history();
    const QString commit = fixture.mainOid(5);
    history.setSelection(commit);
    run(history.loadFiles());
    history.setSelectedFile(QStringLiteral("counter.txt"));
    // The gateway refuses a diff without context lines, as patches need one.
    fixture.model->workingCopy().setDiffOptions({ 0, false });
    run(history.loadFileDiff());

    // The key is set even for a failed read, so the error belongs to this commit and file.
    QCOMPARE(history.fileDiffKey(), HistoryModel::diffKey(commit, QStringLiteral("counter.txt")));
    QVERIFY(history.fileDiff().isEmpty());
    QVERIFY(history.fileDiffError());
    QVERIFY(!history.isLoadingFileDiff());

    // Three context lines read successfully, and the error clears.
    fixture.model->workingCopy().setDiffOptions({ 3, false });
    run(history.loadFileDiff());
    QVERIFY(!history.fileDiff().isEmpty());
    QVERIFY(!history.fileDiffError());
}

void HistoryModelTests::selectedPathNotInTheFilesClearsTheDiff()
{
    Fixture fixture;
    HistoryModel &history = fixture.history();
    history.setSelection(fixture.mainOid(5));
    run(history.loadFiles());
    history.setSelectedFile(QStringLiteral("counter.txt"));
    run(history.loadFileDiff());
    QVERIFY(history.fileDiffKey());

    // Main 5 changed only counter.txt, so this path is not among its files. No read is made, and
    // the diff, key and error are all cleared.
    history.setSelectedFile(QStringLiteral("new/name.txt"));
    run(history.loadFileDiff());
    QVERIFY(history.fileDiff().isEmpty());
    QCOMPARE(history.fileDiffKey(), std::nullopt);
    QVERIFY(!history.fileDiffError());
}

void HistoryModelTests::supersededDiffReadIsDropped()
{
    HoldingGit git;
    Fixture fixture(true, git.path());
    HistoryModel &history = fixture.history();
    const QString commit = fixture.mainOid(50);
    history.setSelection(commit);
    run(history.loadFiles());
    QSignalSpy keys(&history, &HistoryModel::fileDiffKeyChanged);

    // The old/name.txt diff read will now be held by the wrapper.
    git.hold();
    history.setSelectedFile(QStringLiteral("old/name.txt"));
    QCoro::Task<> superseded = history.loadFileDiff();
    history.setSelectedFile(QStringLiteral("counter.txt"));
    // The counter.txt read is not held and finishes first.
    run(history.loadFileDiff());
    git.release();
    run(std::move(superseded));

    // Only the newest read sets a key; the released old one sets none.
    QCOMPARE(keys.count(), 1);
    QCOMPARE(history.fileDiffKey(), HistoryModel::diffKey(commit, QStringLiteral("counter.txt")));
    QVERIFY(!history.fileDiff().isEmpty());
    QCOMPARE(history.fileDiff().first().path(), QStringLiteral("counter.txt"));
}

// Holding a key down moves the selection faster than git answers: a read superseded while it
// still waited for a thread starts no git at all, so the newest one is not queued behind them.
void HistoryModelTests::readsStoppedBeforeTheirTurnStartNoGit()
{
    Fixture fixture;
    HistoryModel &history = fixture.history();
    history.setSelection(fixture.mainOid(49));
    run(history.loadFiles());
    // Counts so far of file-list reads (diff-tree) and diff reads (show).
    const int fileReads = fixture.runsOf(QStringLiteral("diff-tree"));
    const int diffReads = fixture.runsOf(QStringLiteral("show"));

    std::vector<QCoro::Task<>> loads;
    {
        // While busy lives, the git threads stay taken, so these loads wait their turn.
        const BusyGitPool busy;
        for (const int number : { 50, 51, 52, 53 }) {
            history.setSelection(fixture.mainOid(number));
            loads.push_back(history.loadFiles());
        }
    }
    for (QCoro::Task<> &load : loads)
        run(std::move(load));
    QCOMPARE(history.filesCommit(), fixture.mainOid(53));
    // Only the last selection, main 53, ran diff-tree; the three superseded reads never started
    // git.
    QCOMPARE(fixture.runsOf(QStringLiteral("diff-tree")), fileReads + 1);

    history.setSelection(fixture.mainOid(50));
    run(history.loadFiles());
    loads.clear();
    {
        const BusyGitPool busy;
        // old/name.txt, then counter.txt, then old/name.txt again: the last one wins.
        for (const QString &path : { QStringLiteral("old/name.txt"), QStringLiteral("counter.txt"),
                                     QStringLiteral("old/name.txt") }) {
            history.setSelectedFile(path);
            loads.push_back(history.loadFileDiff());
        }
    }
    for (QCoro::Task<> &load : loads)
        run(std::move(load));
    QCOMPARE(history.fileDiffKey(),
             HistoryModel::diffKey(fixture.mainOid(50), QStringLiteral("old/name.txt")));
    // One show run, for the last path only.
    QCOMPARE(fixture.runsOf(QStringLiteral("show")), diffReads + 1);
}

void HistoryModelTests::requestCheckout_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("checksOut");
    QTest::newRow("clean") << QString() << true;
    QTest::newRow("untracked only") << QStringLiteral("untracked") << true;
    QTest::newRow("staged") << QStringLiteral("staged") << false;
    QTest::newRow("modified") << QStringLiteral("modified") << false;
    // With no status read yet, nothing is known to block the checkout.
    QTest::newRow("no status yet") << QStringLiteral("no status") << true;
}

void HistoryModelTests::requestCheckout()
{
    QFETCH(QString, change);
    QFETCH(bool, checksOut);
    Fixture fixture;
    if (change == QStringLiteral("untracked")) {
        fixture.repo.writeFile(QStringLiteral("new.txt"), "new\n");
    } else if (change == QStringLiteral("staged")) {
        fixture.repo.writeFile(QStringLiteral("counter.txt"), "staged\n");
        fixture.repo.git({ QStringLiteral("add"), QStringLiteral("counter.txt") });
    } else if (change == QStringLiteral("modified")) {
        fixture.repo.writeFile(QStringLiteral("counter.txt"), "modified\n");
    }
    if (change != QStringLiteral("no status"))
        fixture.refresh();
    const Commit target = fixture.commit(fixture.mainOid(400));

    run(fixture.history().requestCheckout(target));

    if (checksOut) {
        QCOMPARE(fixture.commands(),
                 QStringList { QStringLiteral("git switch --detach ") + target.shortOID() });
        QCOMPARE(fixture.oid(QStringLiteral("HEAD")), target.oid);
        QCOMPARE(fixture.history().pendingCheckout(), std::nullopt);
    } else {
        QVERIFY(fixture.commands().isEmpty());
        // Staged or modified files hold the checkout back as pending, for the user to decide.
        QCOMPARE(fixture.history().pendingCheckout(), target);
    }
}

void HistoryModelTests::checkoutStashingFirst_data()
{
    QTest::addColumn<bool>("stashFails");
    QTest::newRow("stash and checkout") << false;
    QTest::newRow("failed stash") << true;
}

void HistoryModelTests::checkoutStashingFirst()
{
    QFETCH(bool, stashFails);
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("counter.txt"), "modified\n");
    if (stashFails) {
        // An existing stash lock makes git's stash push fail.
        QFile lock(fixture.repo.filePath(QStringLiteral(".git/refs/stash.lock")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
    }
    fixture.refresh();
    const Commit target = fixture.commit(fixture.mainOid(400));

    // true asks for the changes to be stashed before the switch.
    run(fixture.history().checkout(target, true));

    QStringList expected { QStringLiteral("git stash push --include-untracked") };
    if (!stashFails)
        expected.append(QStringLiteral("git switch --detach ") + target.shortOID());
    QCOMPARE(fixture.commands(), expected);
    // Entry 0 is the newest: the switch when the stash worked, the failed stash otherwise.
    QCOMPARE(fixture.entry(0).succeeded, !stashFails);
    if (!stashFails) {
        QCOMPARE(fixture.oid(QStringLiteral("HEAD")), target.oid);
        const QList<Stash> stashes = fixture.model->repository()->stashes();
        QCOMPARE(stashes.size(), 1);
        QVERIFY(stashes.first().message.endsWith(QStringLiteral("Before checking out ")
                                                 + target.shortOID()));
    }
}

void HistoryModelTests::failedCheckoutBringsTheStashedChangesBack()
{
    HoldingGit git;
    Fixture fixture(true, git.path());
    fixture.repo.writeFile(QStringLiteral("counter.txt"), "modified\n");
    fixture.repo.writeFile(QStringLiteral("new.txt"), "new\n");
    fixture.refresh();
    const QString head = fixture.oid(QStringLiteral("HEAD"));
    const Commit target = fixture.commit(fixture.mainOid(400));
    // From here on, the wrapped git's switch fails without running.
    git.failSwitch();

    run(fixture.history().checkout(target, true));

    QCOMPARE(fixture.commands(),
             (QStringList { QStringLiteral("git stash push --include-untracked"),
                            QStringLiteral("git switch --detach ") + target.shortOID(),
                            QStringLiteral("git stash pop --index stash@{0}") }));
    // Entry 1 is the failed switch and entry 0 the pop that brought the changes back.
    QCOMPARE(fixture.entry(1).succeeded, false);
    QCOMPARE(fixture.entry(0).succeeded, true);
    // Where the user started, with the checkout's failure shown.
    QCOMPARE(fixture.oid(QStringLiteral("HEAD")), head);
    QCOMPARE(fixture.repo.readFile(QStringLiteral("counter.txt")), QByteArray("modified\n"));
    QCOMPARE(fixture.repo.readFile(QStringLiteral("new.txt")), QByteArray("new\n"));
    QVERIFY(fixture.model->repository()->stashes().isEmpty());
    // The switch's own message is what the model reports.
    QVERIFY(GitErrorText::output(fixture.model->operationError())
                .contains(QStringLiteral("cannot switch here")));
}

void HistoryModelTests::checkoutWhoseHookFailsKeepsTheStash()
{
    Fixture fixture;
    // git runs the hook once HEAD has moved, and the checkout exits with its status.
    const QString hook = fixture.repo.filePath(QStringLiteral(".git/hooks/post-checkout"));
    // A post-checkout hook that always fails, so the checkout exits with 1 after HEAD has moved.
    fixture.repo.writeFile(QStringLiteral(".git/hooks/post-checkout"),
                           "#!/bin/sh\necho 'hook: checkout refused' >&2\nexit 1\n");
    QFile::setPermissions(hook, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    fixture.repo.writeFile(QStringLiteral("counter.txt"), "modified\n");
    fixture.refresh();
    const Commit target = fixture.commit(fixture.mainOid(400));

    run(fixture.history().checkout(target, true));

    // The commit is checked out as it is, and the changes wait in the stash.
    QCOMPARE(fixture.oid(QStringLiteral("HEAD")), target.oid);
    // The working tree holds main 400's counter, and the edit waits in the stash.
    QCOMPARE(fixture.repo.readFile(QStringLiteral("counter.txt")), QByteArray("400\n"));
    const QList<Stash> stashes = fixture.model->repository()->stashes();
    QCOMPARE(stashes.size(), 1);
    QVERIFY(stashes.first().message.endsWith(QStringLiteral("Before checking out ")
                                             + target.shortOID()));
    const QString output = GitErrorText::output(fixture.model->operationError());
    // The reported output begins with the stash's ref and message on a line of their own, then the
    // hook's text.
    QVERIFY2(output.startsWith(stashes.first().ref + QStringLiteral(": ") + stashes.first().message
                               + u'\n'),
             qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("hook: checkout refused")), qPrintable(output));
}

void HistoryModelTests::resetStashesOnlyWhenHard_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("stashes");
    QTest::newRow("soft") << int(ResetMode::soft) << false;
    QTest::newRow("mixed") << int(ResetMode::mixed) << false;
    // A hard reset stashes even on a clean tree; soft and mixed keep the working tree and do not
    // stash.
    QTest::newRow("hard on a clean tree") << int(ResetMode::hard) << true;
}

void HistoryModelTests::resetStashesOnlyWhenHard()
{
    QFETCH(int, mode);
    QFETCH(bool, stashes);
    // The mode passes through the test data as an int and is turned back into a ResetMode here.
    const ResetMode resetMode(static_cast<ResetMode::Value>(mode));
    Fixture fixture;
    fixture.refresh();
    const QString head = fixture.oid(QStringLiteral("HEAD"));
    const Commit target = fixture.commit(fixture.mainOid(400));

    run(fixture.history().reset(target, resetMode));

    QStringList expected;
    if (stashes)
        expected.append(QStringLiteral("git stash push --include-untracked"));
    // After a status read, the logged command names the old HEAD's first 7 characters.
    expected.append(QStringLiteral("git reset --") + resetMode.raw() + u' ' + target.shortOID()
                    + QStringLiteral(" (HEAD was ") + head.left(7) + u')');
    QCOMPARE(fixture.commands(), expected);
    QCOMPARE(fixture.oid(QStringLiteral("HEAD")), target.oid);
}

void HistoryModelTests::resetWithoutStatusHasNoHeadSuffix()
{
    Fixture fixture;
    const Commit target = fixture.commit(fixture.mainOid(400));
    run(fixture.history().reset(target, ResetMode::soft));
    // Without a status read, the command has no "(HEAD was …)" part.
    QCOMPARE(fixture.commands(),
             QStringList { QStringLiteral("git reset --soft ") + target.shortOID() });
}

void HistoryModelTests::cherryPickNamesAMergeWithItsParent_data()
{
    QTest::addColumn<bool>("merge");
    QTest::newRow("merge commit") << true;
    QTest::newRow("one parent") << false;
}

void HistoryModelTests::cherryPickNamesAMergeWithItsParent()
{
    QFETCH(bool, merge);
    Fixture fixture;
    // A branch at main 209, the merge's first parent.
    fixture.repo.git({ QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("-c"),
                       QStringLiteral("picked"), fixture.mainOid(mergeCommit - 1) });
    fixture.refresh();
    fixture.model->setTab(RepositoryModel::Tab::history);
    // Both apply cleanly on the merge's first parent.
    const Commit picked = fixture.commit(merge ? fixture.mainOid(mergeCommit)
                                               : fixture.oid(QStringLiteral("feature~4")));
    QCOMPARE(picked.isMerge(), merge);

    run(fixture.history().cherryPick(picked));

    QCOMPARE(fixture.entry(0).command,
             QStringLiteral("git cherry-pick") + (merge ? QStringLiteral(" -m 1") : QString())
                 + u' ' + picked.shortOID());
    QCOMPARE(fixture.entry(0).succeeded, true);
    // A picked commit leaves the tab and the composer as they were.
    QCOMPARE(fixture.model->tab(), RepositoryModel::Tab::history);
    QVERIFY(!fixture.model->openedComposer());
}

void HistoryModelTests::revertGivesTheComposerTwoLines()
{
    Fixture fixture;
    fixture.refresh();
    fixture.model->setTab(RepositoryModel::Tab::history);
    const Commit reverted = fixture.commit(fixture.mainOid(mainCommits));

    run(fixture.history().revert(reverted));

    QCOMPARE(fixture.entry(0).command,
             QStringLiteral("git revert --no-commit ") + reverted.shortOID());
    QVERIFY(fixture.model->openedComposer());
    // The composer gets an Update keyword line and a line naming the reverted commit's short id
    // and title.
    QCOMPARE(fixture.model->openedComposer()->draft().message(),
             QStringLiteral("+ Update +\n - Revert ") + reverted.shortOID() + QStringLiteral(": ")
                 + reverted.title());
    // A revert opens the composer on the Working Copy tab.
    QCOMPARE(fixture.model->tab(), RepositoryModel::Tab::workingCopy);
}

void HistoryModelTests::cherryPickConflictReadsTheStatusAfterTheWrite()
{
    HoldingGit git;
    Fixture fixture(true, git.path());
    fixture.refresh();
    fixture.model->setTab(RepositoryModel::Tab::history);
    // The side tip changes counter.txt differently from main, so the pick conflicts.
    const Commit picked = fixture.commit(fixture.oid(QStringLiteral("side")));

    // A refresh whose status is read before the cherry-pick runs, and answers only after it.
    git.hold();
    // This refresh's status run is held: its output arrives only after the pick has written.
    QCoro::Task<> refreshing = fixture.model->refresh();
    // At least two status runs have started, so the refresh's read is under way before the pick.
    QTRY_VERIFY(fixture.runsOf(QStringLiteral("status")) >= 2);
    QCoro::Task<> picking = fixture.history().cherryPick(picked);
    // Waits until the pick has recorded its result.
    QTRY_VERIFY(!fixture.log.entries().isEmpty() && fixture.entry(0).succeeded.has_value());
    git.release();
    run(std::move(picking));
    run(std::move(refreshing));

    QCOMPARE(fixture.entry(0).succeeded, false);
    // The conflicted state shows, so the held, older status did not overwrite it.
    QCOMPARE(fixture.model->status()->state, RepositoryState::cherryPicking);
    QVERIFY(fixture.model->openedComposer());
    // The composer is filled with the picked commit's message.
    QCOMPARE(fixture.model->openedComposer()->draft().message(), picked.message);
    QCOMPARE(fixture.model->tab(), RepositoryModel::Tab::workingCopy);
}

void HistoryModelTests::cherryPickOfChangesAlreadyOnTheBranchIsSkipped()
{
    Fixture fixture;
    const QString notes = fixture.repo.commitFiles({ { QStringLiteral("notes.txt"), "notes\n" } },
                                                   QStringLiteral("Add notes"));
    // One more commit on top, so the notes commit is an ancestor of HEAD rather than HEAD itself.
    fixture.repo.commitFiles({ { QStringLiteral("counter.txt"), "441\n" } },
                             QStringLiteral("Commit 441"));
    // An edit and a new file that the pick does not touch: the skip leaves them.
    fixture.repo.writeFile(QStringLiteral("new/name.txt"), "edited\n");
    fixture.repo.writeFile(QStringLiteral("new.txt"), "new\n");
    fixture.refresh();
    fixture.model->setTab(RepositoryModel::Tab::history);
    CommitComposer &composer = fixture.model->composer();
    const CommitDraft typed(CommitKeyword::update,
                            { CommitDraft::Line::fresh(false, QStringLiteral("My own change")) },
                            std::nullopt, false);
    composer.setDraft(typed);
    const QString head = fixture.oid(QStringLiteral("HEAD"));
    // An ancestor of HEAD: its changes are on main already.
    const Commit picked = fixture.commit(notes);

    run(fixture.history().cherryPick(picked));

    QCOMPARE(fixture.commands(),
             QStringList({ QStringLiteral("git cherry-pick ") + picked.shortOID(),
                           QStringLiteral("git cherry-pick --skip") }));
    // Entry 1 is the pick that found nothing to apply; entry 0 is the skip that succeeded.
    QCOMPARE(fixture.entry(1).succeeded, false);
    QCOMPARE(fixture.entry(0).succeeded, true);
    QTRY_COMPARE(fixture.model->status()->state, RepositoryState::normal);
    QCOMPARE(fixture.oid(QStringLiteral("HEAD")), head);
    QCOMPARE(fixture.repo.readFile(QStringLiteral("new/name.txt")), QByteArray("edited\n"));
    QCOMPARE(fixture.repo.readFile(QStringLiteral("new.txt")), QByteArray("new\n"));
    // The draft that was typed is left as it was.
    QCOMPARE(composer.draft(), typed);
    QCOMPARE(fixture.model->tab(), RepositoryModel::Tab::history);
    QCOMPARE(GitErrorText::hint(fixture.model->operationError()).english(),
             QStringLiteral("The commit's changes are already on the current branch, so there "
                            "was nothing to cherry-pick."));
    // The output names the picked commit by short id and title.
    QCOMPARE(GitErrorText::output(fixture.model->operationError()),
             picked.shortOID() + QStringLiteral(" Add notes"));
}

void HistoryModelTests::restoreShowsTheWorkingCopy()
{
    Fixture fixture;
    fixture.model->setTab(RepositoryModel::Tab::history);
    const Commit source = fixture.commit(fixture.mainOid(7));
    // The file is taken from main 7 into the working tree only.
    run(fixture.history().restore(changed(QStringLiteral("counter.txt")), source));
    QCOMPARE(fixture.commands(),
             QStringList { QStringLiteral("git restore --source=") + source.shortOID()
                           + QStringLiteral(" --worktree -- counter.txt") });
    // Main 7 wrote "7\n".
    QCOMPARE(fixture.repo.readFile(QStringLiteral("counter.txt")), QByteArray("7\n"));
    QCOMPARE(fixture.model->tab(), RepositoryModel::Tab::workingCopy);
}

void HistoryModelTests::restoreLeavesAFileEditedSinceTheMenuAsItIs()
{
    Fixture fixture;
    fixture.refresh();
    fixture.model->setTab(RepositoryModel::Tab::history);
    // The menu found the file clean; an edit is saved while the confirmation is open.
    QVERIFY(fixture.model->status()->entries.isEmpty());
    fixture.repo.writeFile(QStringLiteral("counter.txt"), "edited meanwhile\n");
    const Commit source = fixture.commit(fixture.mainOid(7));

    run(fixture.history().restore(changed(QStringLiteral("counter.txt")), source));

    QCOMPARE(fixture.repo.readFile(QStringLiteral("counter.txt")),
             QByteArray("edited meanwhile\n"));
    // The restore is refused because the file now has uncommitted changes.
    QCOMPARE(fixture.entry(0).succeeded, false);
    QCOMPARE(GitErrorText::hint(fixture.model->operationError()).english(),
             QStringLiteral("The file has uncommitted changes now, so it was left as it is. "
                            "Commit, stash or discard them first."));
    QCOMPARE(fixture.model->tab(), RepositoryModel::Tab::history);
}

void HistoryModelTests::openingTwiceReplacesTheReadOnlyCopy()
{
    Fixture fixture;
    const Commit first = fixture.commit(fixture.mainOid(50));
    const CommitFileChange change = changed(QStringLiteral("old/name.txt"));
    run(fixture.history().open(change, first));
    run(fixture.history().open(change, first));

    // Copies go into a folder named after the commit's short id, under the app's folder in the
    // runtime folder, and keep the file's base name.
    const QString copy = m_runtime.path() + QStringLiteral("/Ravlen Source Control/")
        + first.shortOID() + QStringLiteral("/name.txt");
    QVERIFY(fixture.log.entries().isEmpty());
    // Both openings asked the workspace to open the copy.
    QCOMPARE(fixture.platform.workspace->requests().size(), 2);
    QCOMPARE(fixture.platform.workspace->requests().last().path, copy);
    QFile file(copy);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().endsWith("line five\n"));
    struct stat status = {};
    // lstat reads the copy itself, not a link target: it must be a read-only file, mode 0444.
    QCOMPARE(::lstat(QFile::encodeName(copy).constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, mode_t(0444));
    QCOMPARE(::stat(QFile::encodeName(QFileInfo(copy).path()).constData(), &status), 0);
    // The version folder is private to the user, mode 0700.
    QCOMPARE(status.st_mode & 07777, mode_t(0700));
}

void HistoryModelTests::openingTheSameVersionTwiceAtOnceGivesOneCopy()
{
    HoldingGit git;
    Fixture fixture(true, git.path());
    const Commit commit = fixture.commit(fixture.mainOid(12));
    const CommitFileChange change = changed(QStringLiteral("counter.txt"));
    // Both openings have cleared the way and read the content before either writes its copy.
    git.hold();
    QCoro::Task<> first = fixture.history().open(change, commit);
    QCoro::Task<> second = fixture.history().open(change, commit);
    // Both content reads (cat-file) have run and are held.
    QTRY_COMPARE(fixture.runsOf(QStringLiteral("cat-file")), 2);
    git.release();
    run(std::move(first));
    run(std::move(second));

    QVERIFY2(fixture.log.entries().isEmpty(), qPrintable(fixture.entry(0).output));
    QCOMPARE(fixture.platform.workspace->requests().size(), 2);
    const QString folder = VersionCopyFolder::open(commit.shortOID()).path();
    // Only the finished copy is in the folder, with nothing left over from the second writer.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                    | QDir::NoDotAndDotDot),
             QStringList { QStringLiteral("counter.txt") });
    QFile copy(folder + QStringLiteral("/counter.txt"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("12\n"));
}

void HistoryModelTests::linkPlantedAtTheCopysNameIsReplaced()
{
    Fixture fixture;
    const Commit commit = fixture.commit(fixture.mainOid(3));
    const QString folder = VersionCopyFolder::open(commit.shortOID()).path();
    const QString target
        = fixture.repo.scratch(QStringLiteral("outside")) + QStringLiteral("/target.txt");
    QFile targetFile(target);
    QVERIFY(targetFile.open(QIODevice::WriteOnly));
    targetFile.write("kept\n");
    targetFile.close();
    // A link at the copy's path points outside the version folder.
    QVERIFY(QFile::link(target, folder + QStringLiteral("/counter.txt")));

    run(fixture.history().open(changed(QStringLiteral("counter.txt")), commit));

    QVERIFY(fixture.log.entries().isEmpty());
    // The link is replaced by a regular file.
    QVERIFY(!QFileInfo(folder + QStringLiteral("/counter.txt")).isSymLink());
    QFile copy(folder + QStringLiteral("/counter.txt"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("3\n"));
    QVERIFY(targetFile.open(QIODevice::ReadOnly));
    // The link's target is left untouched.
    QCOMPARE(targetFile.readAll(), QByteArray("kept\n"));
}

void HistoryModelTests::linkPlantedAsTheFolderIsRefused()
{
    Fixture fixture;
    const Commit commit = fixture.commit(fixture.mainOid(4));
    const QString elsewhere = fixture.repo.scratch(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    const QString app = m_runtime.path() + QStringLiteral("/Ravlen Source Control");
    QVERIFY(QDir().mkpath(app));
    // The version folder itself is a link to a folder elsewhere.
    QVERIFY(QFile::link(elsewhere, app + u'/' + commit.shortOID()));

    run(fixture.history().open(changed(QStringLiteral("counter.txt")), commit));

    // Only the content read ran, and it is logged as failed, because the copy is refused.
    QCOMPARE(fixture.commands(),
             QStringList { QStringLiteral("git cat-file blob ") + commit.shortOID()
                           + QStringLiteral(":counter.txt") });
    QCOMPARE(fixture.entry(0).succeeded, false);
    QVERIFY(fixture.platform.workspace->requests().isEmpty());
    // Nothing was written through the link, and nothing was opened.
    QVERIFY(QDir(elsewhere).isEmpty());
    QVERIFY(fixture.model->operationError());
}

void HistoryModelTests::saveWritesTheChosenFile()
{
    Fixture fixture;
    const Commit commit = fixture.commit(fixture.mainOid(9));
    const QString destination
        = fixture.repo.scratch(QStringLiteral("saved")) + QStringLiteral("/counter.txt");
    // The save dialog will answer with this path.
    fixture.platform.dialogs->queueSavePath(QUrl::fromLocalFile(destination));
    run(fixture.history().save(changed(QStringLiteral("counter.txt")), commit));
    // The dialog suggests the file's base name.
    QCOMPARE(fixture.platform.dialogs->suggestedNames(),
             QStringList { QStringLiteral("counter.txt") });
    QVERIFY(fixture.log.entries().isEmpty());
    QFile saved(destination);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("9\n"));
}

void HistoryModelTests::cancelledSaveDoesNothing()
{
    Fixture fixture;
    const Commit commit = fixture.commit(fixture.mainOid(9));
    // No path is queued, so the dialog is cancelled.
    const int runs = fixture.runs();
    run(fixture.history().save(changed(QStringLiteral("new/name.txt")), commit));
    QCOMPARE(fixture.platform.dialogs->suggestedNames(),
             QStringList { QStringLiteral("name.txt") });
    QVERIFY(fixture.log.entries().isEmpty());
    // A cancelled save runs no git at all.
    QCOMPARE(fixture.runs(), runs);
}

void HistoryModelTests::webURL()
{
    Fixture fixture;
    const Commit commit = fixture.commit(QStringLiteral("HEAD"));
    // A file:// origin has no web page.
    fixture.refresh();
    QCOMPARE(fixture.history().webURL(commit), std::nullopt);

    Fixture withWeb(false);
    withWeb.repo.git({ QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                       QStringLiteral("git@github.com:ravlen/tool.git") });
    withWeb.refresh();
    const std::optional<QUrl> url = withWeb.history().webURL(commit);
    QVERIFY(url);
    // Only the commit id is used, so a commit from the first fixture fits the second repository's
    // remote.
    QVERIFY(url->path().endsWith(QStringLiteral("/commit/") + commit.oid));
}

// A QCoreApplication is enough: the model runs without widgets.
QTEST_GUILESS_MAIN(HistoryModelTests)
#include "HistoryModelTests.moc"
