#include "RavlenSourceControlApp/Models/BranchesModel.h"
#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/UI/History/HistoryList.h"
#include "RavlenSourceControlApp/UI/History/HistoryView.h"
#include "RavlenSourceControlApp/UI/History/ResetSheet.h"
#include "RavlenSourceControlApp/UI/Shared/NativeSearchField.h"
#include "RavlenSourceControlApp/UI/Shared/PaneSplit.h"
#include "RavlenSourceControlApp/UI/Shared/SkeletonRows.h"
#include "Support/App/ModelFixture.h"
#include "Support/FakeGit.h"
#include "Support/UiTestMain.h"
#include "Support/WaitForTask.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <chrono>

using namespace rsc;
using namespace std::chrono_literals;

using Revision = HistoryModel::Revision;
using Overlay = HistoryView::Overlay;

namespace {

constexpr int loadDeadlineMs = 60000;

// git as itself, except that a log run finding "$FAKE_DIR/hold" takes it and waits until the
// test creates "$FAKE_DIR/go", its process id left in "$FAKE_DIR/held".
const QString holdingGit = QStringLiteral(
    "case \" $* \" in *\" log \"*)\n"
    "  if /bin/mv \"$FAKE_DIR/hold\" \"$FAKE_DIR/taken\" 2>/dev/null; then\n"
    "    echo $$ > \"$FAKE_DIR/held.new\"; /bin/mv \"$FAKE_DIR/held.new\" \"$FAKE_DIR/held\"\n"
    "    while [ ! -e \"$FAKE_DIR/go\" ]; do /bin/sleep 0.05; done\n"
    "  fi;;\n"
    "esac\n"
    "exec /usr/bin/git \"$@\"\n");

// git as itself, except that a read of the tags finding "$FAKE_DIR/hold" takes it and waits
// until the test creates "$FAKE_DIR/go", its process id left in "$FAKE_DIR/held".
const QString holdingTagsGit = QStringLiteral(
    "case \" $* \" in *\" for-each-ref \"*\" refs/tags \"*)\n"
    "  if /bin/mv \"$FAKE_DIR/hold\" \"$FAKE_DIR/taken\" 2>/dev/null; then\n"
    "    echo $$ > \"$FAKE_DIR/held.new\"; /bin/mv \"$FAKE_DIR/held.new\" \"$FAKE_DIR/held\"\n"
    "    while [ ! -e \"$FAKE_DIR/go\" ]; do /bin/sleep 0.05; done\n"
    "  fi;;\n"
    "esac\n"
    "exec /usr/bin/git \"$@\"\n");

// git as itself, except that a listing of the History tab writes the first third of its output
// at once and the rest only once the test creates "$FAKE_DIR/go".
const QString tricklingGit
    = QStringLiteral("case \" $* \" in *\" --date-order \"*)\n"
                     "  /usr/bin/git \"$@\" > \"$FAKE_DIR/out.$$\"; code=$?\n"
                     "  size=$(/usr/bin/stat -c %s \"$FAKE_DIR/out.$$\")\n"
                     "  /usr/bin/head -c $((size / 3)) \"$FAKE_DIR/out.$$\"\n"
                     "  while [ ! -e \"$FAKE_DIR/go\" ]; do /bin/sleep 0.05; done\n"
                     "  /usr/bin/tail -c +$((size / 3 + 1)) \"$FAKE_DIR/out.$$\"\n"
                     "  exit $code;;\n"
                     "esac\n"
                     "exec /usr/bin/git \"$@\"\n");

// `count` commits on main, "commit 1" the oldest, made at once; only the commit numbered
// `writingAFile` (if any) changes a file, "file.txt", and the others are empty.
void importCommits(test::TemporaryRepository &repo, int count, int writingAFile = 0)
{
    QByteArray stream;
    for (int i = 1; i <= count; ++i) {
        const QByteArray message = "commit " + QByteArray::number(i);
        stream += "commit refs/heads/main\nmark :" + QByteArray::number(i)
            + "\ncommitter Test <test@example.com> " + QByteArray::number(1700000000 + i)
            + " +0000\ndata " + QByteArray::number(message.size()) + "\n" + message + "\n";
        if (i > 1)
            stream += "from :" + QByteArray::number(i - 1) + "\n";
        if (i == writingAFile)
            stream += "M 100644 inline file.txt\ndata 5\nfile\n\n";
    }
    repo.git({ QStringLiteral("fast-import"), QStringLiteral("--quiet") }, stream);
}

void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

struct Shown
{
    test::ModelFixture fixture;
    std::unique_ptr<HistoryView> view;

    HistoryModel &history() const { return fixture.model->history(); }

    // Makes the model and shows the tab, its first load ended.
    void show(const QString &gitPath = QStringLiteral("/usr/bin/git"))
    {
        fixture.makeModel(gitPath);
        fixture.refresh();
        view = std::make_unique<HistoryView>(history());
        view->resize(1200, 800);
        view->show();
        QTRY_VERIFY_WITH_TIMEOUT(!history().isLoading() && view->reloadsStarted() > 0,
                                 loadDeadlineMs);
    }

    // Shows the tab while git holds its first listing, and presses End in the list before any
    // row is in.
    void pressEndWhileTheFirstListingIsHeld(const test::FakeGit &git)
    {
        fixture.makeModel(git.path());
        fixture.refresh();
        touch(git.folder() + QStringLiteral("/hold"));
        view = std::make_unique<HistoryView>(history());
        view->resize(1200, 800);
        view->show();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(git.folder() + QStringLiteral("/held")),
                                 loadDeadlineMs);
        view->list()->setFocus();
        QTest::keyClick(view->list(), Qt::Key_End);
        QVERIFY(history().commits().isEmpty());
    }

    // Shows a history of 1,050 commits listed by `gitPath`, its first page in, the keys in the
    // list.
    HistoryList *showLong(const QString &gitPath)
    {
        importCommits(fixture.repo, 1050);
        show(gitPath);
        view->list()->setFocus();
        return view->list();
    }

    // The listings git was asked for: the History tab's log runs in date order.
    int listingRuns() const
    {
        QFile trace(fixture.tracePath());
        if (!trace.open(QIODevice::ReadOnly))
            return 0;
        int runs = 0;
        for (const QByteArray &line : trace.readAll().split('\n'))
            runs += line.contains("built-in: git log ") && line.contains(" --date-order");
        return runs;
    }

    QString oid(const QString &revision) const
    {
        return QString::fromUtf8(
            fixture.repo.git({ QStringLiteral("rev-parse"), revision }).trimmed());
    }

    // The listed commits that carry `ref`.
    QStringList carrying(const CommitRef &ref) const
    {
        QStringList ids;
        for (const Commit &commit : history().commits()) {
            if (commit.decorations().contains(ref))
                ids.append(commit.oid);
        }
        return ids;
    }

    QStringList titles() const
    {
        QStringList titles;
        for (const Commit &commit : history().commits())
            titles.append(commit.title());
        return titles;
    }
};

// Counts the show events a widget receives from the window system, as on a window restored.
class SpontaneousShows final : public QObject
{
public:
    explicit SpontaneousShows(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Show && event->spontaneous();
        return false;
    }
};

RepositoryStatus statusOn(std::optional<QString> branch)
{
    RepositoryStatus status;
    status.head.oid = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    status.head.branch = std::move(branch);
    return status;
}

Branch branch(const QString &name, bool isRemote, bool isHead = false)
{
    Branch made;
    made.name = name;
    made.isRemote = isRemote;
    made.isHead = isHead;
    return made;
}

} // namespace

// The History tab: its panes, the branch picker, the keyed loads of the list, paging, the file
// chooser and the questions the commit menu leaves pending.
class HistoryViewTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void panesAndFindAction();
    void pickerEntries_data();
    void pickerEntries();
    void relativePath_data();
    void relativePath();
    void chooseFileFollowsAFileInsideOnly();
    void threeQuickKeystrokesReadTheLogOnce();
    void revisionChangeEmptiesTheListAndShowsThePlaceholder();
    void firstStatusDoesNotRestartTheFirstLoad();
    void slowLoadOvertakenByANewerOneIsNeverShown();
    void emptyStatesFollowTheQuery();
    void keysSelectByCommitId();
    void firstVisibleRowAtRowBoundaries();
    void createTagShowsTheNewChip();
    void createAlertsOpenEmptyAndBlankNamesCreateNothing();
    void pagingRowLoadsTheNextPageWhenItComesIntoView();
    void reachingTheLastLoadedRowLoadsTheNextPage_data();
    void reachingTheLastLoadedRowLoadsTheNextPage();
    void newQueryShowsItsFirstRowAndARefreshKeepsThePlace();
    void listAtItsTopShowsACommitMadeOnTop_data();
    void listAtItsTopShowsACommitMadeOnTop();
    void rightClickMenuActsOnItsRowAndKeepsTheSelection();
    void pendingResetShowsTheResetSheet();
    void rowsAreReadOneByOne();
    void oneOpeningReadsTheListingOnce();
    void endGoesToTheListingsLastCommit_data();
    void endGoesToTheListingsLastCommit();
    void theWayToTheEndStopsWhenTheUserActs_data();
    void theWayToTheEndStopsWhenTheUserActs();
    void widerListingReadsOnToTheKeptSelection_data();
    void widerListingReadsOnToTheKeptSelection();
    void movedRefsReloadTheListOnce_data();
    void movedRefsReloadTheListOnce();
    void refMovedWhileTheFirstRefsAreReadReloads();
    void pagingGoesOnAfterTheListingIsReadAgain_data();
    void pagingGoesOnAfterTheListingIsReadAgain();
    void selectedCommitStaysInView_data();
    void selectedCommitStaysInView();
    void endPressedBeforeAnyRowIsForgottenWithTheTab_data();
    void endPressedBeforeAnyRowIsForgottenWithTheTab();
    void restoringAMinimisedWindowLeavesTheListWhereItWas_data();
    void restoringAMinimisedWindowLeavesTheListWhereItWas();
    void showingAgainAfterACommitReadsTheListingOnce();
    void twoRefreshesCloseTogetherReadTheListingOnce();
};

void HistoryViewTests::panesAndFindAction()
{
    Shown shown;
    shown.fixture.repo.commit(QStringLiteral("Start"));
    shown.show();
    QCOMPARE(shown.view->split()->shownLength(), 440);
    QVERIFY(shown.view->branchPicker()->maximumWidth() <= 130);
    QCOMPARE(shown.view->findAction()->shortcut(), QKeySequence(QKeySequence::Find));
    QCOMPARE(shown.view->findAction()->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    shown.view->findAction()->trigger();
    QVERIFY(shown.view->searchField()->hasFocus() || !QApplication::activeWindow());
}

void HistoryViewTests::pickerEntries_data()
{
    QTest::addColumn<std::optional<RepositoryStatus>>("status");
    QTest::addColumn<QList<Branch>>("local");
    QTest::addColumn<QList<Branch>>("remote");
    QTest::addColumn<QStringList>("labels");

    const QList<Branch> locals { branch(QStringLiteral("main"), false, true),
                                 branch(QStringLiteral("feature/x"), false) };
    const QList<Branch> remotes { branch(QStringLiteral("origin/main"), true) };
    // "|" stands for a divider.
    QTest::newRow("no status yet reads HEAD")
        << std::optional<RepositoryStatus>() << QList<Branch>() << QList<Branch>()
        << QStringList { "HEAD", "All Branches", "|", "|" };
    QTest::newRow("detached HEAD reads HEAD")
        << std::optional(statusOn(std::nullopt)) << locals << remotes
        << QStringList { "HEAD", "All Branches", "|", "feature/x", "|", "origin/main" };
    QTest::newRow("current branch is not repeated")
        << std::optional(statusOn(QStringLiteral("main"))) << locals << remotes
        << QStringList { "main", "All Branches", "|", "feature/x", "|", "origin/main" };
    QTest::newRow("both dividers stay without branches")
        << std::optional(statusOn(QStringLiteral("main"))) << QList<Branch>() << QList<Branch>()
        << QStringList { "main", "All Branches", "|", "|" };
}

void HistoryViewTests::pickerEntries()
{
    QFETCH(std::optional<RepositoryStatus>, status);
    QFETCH(QList<Branch>, local);
    QFETCH(QList<Branch>, remote);
    QFETCH(QStringList, labels);

    const QList<HistoryView::PickerEntry> entries
        = HistoryView::pickerEntries(status, local, remote);
    QStringList shown;
    for (const HistoryView::PickerEntry &entry : entries)
        shown.append(entry.revision ? entry.label : QStringLiteral("|"));
    QCOMPARE(shown, labels);
    QCOMPARE(entries.at(0).revision, std::optional(Revision::head()));
    QCOMPARE(entries.at(1).revision, std::optional(Revision::allBranches()));
    for (const HistoryView::PickerEntry &entry : entries) {
        if (entry.revision && entry.revision->kind == Revision::Kind::branch)
            QCOMPARE(entry.revision->name, entry.label);
    }
}

void HistoryViewTests::relativePath_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");

    QTest::newRow("file at the top level") << "repo/README.md"
                                           << "README.md";
    QTest::newRow("file in a folder") << "repo/src/main.cpp"
                                      << "src/main.cpp";
    QTest::newRow("sibling folder sharing the name's start") << "repo-notes/a.txt"
                                                             << "";
    QTest::newRow("link inside pointing outside") << "repo/outside-link"
                                                  << "";
    QTest::newRow("link inside pointing inside") << "repo/inside-link"
                                                 << "src/main.cpp";
    QTest::newRow("the folder itself") << "repo"
                                       << "";
    QTest::newRow("missing file") << "repo/gone.txt"
                                  << "";
}

void HistoryViewTests::relativePath()
{
    QFETCH(QString, chosen);
    QFETCH(QString, expected);

    QTemporaryDir folder;
    const QDir top(folder.path());
    QVERIFY(top.mkpath(QStringLiteral("repo/src")));
    QVERIFY(top.mkpath(QStringLiteral("repo-notes")));
    for (const char *name : { "repo/README.md", "repo/src/main.cpp", "repo-notes/a.txt" })
        touch(top.filePath(QString::fromLatin1(name)));
    QVERIFY(QFile::link(top.filePath(QStringLiteral("repo-notes/a.txt")),
                        top.filePath(QStringLiteral("repo/outside-link"))));
    QVERIFY(QFile::link(top.filePath(QStringLiteral("repo/src/main.cpp")),
                        top.filePath(QStringLiteral("repo/inside-link"))));
    // The repository is reached through a link of its own: the root's link is resolved too.
    QVERIFY(QFile::link(top.filePath(QStringLiteral("repo")), top.filePath(QStringLiteral("via"))));

    const std::optional<QString> path
        = HistoryView::relativePath(top.filePath(QStringLiteral("via")), top.filePath(chosen));
    QCOMPARE(path.value_or(QString()), expected);
}

void HistoryViewTests::chooseFileFollowsAFileInsideOnly()
{
    Shown shown;
    shown.fixture.repo.commitFiles({ { QStringLiteral("notes.txt"), "n\n" } },
                                   QStringLiteral("Start"));
    shown.show();
    test::FakeDialogPresenter &dialogs = *shown.fixture.platform.dialogs;

    QTemporaryDir outside;
    touch(outside.filePath(QStringLiteral("elsewhere.txt")));
    dialogs.queueFile(QUrl::fromLocalFile(outside.filePath(QStringLiteral("elsewhere.txt"))));
    test::waitForTask(shown.view->chooseFile());
    QCOMPARE(shown.history().filePath(), std::nullopt);

    dialogs.queueFile(
        QUrl::fromLocalFile(shown.fixture.repo.filePath(QStringLiteral("notes.txt"))));
    test::waitForTask(shown.view->chooseFile());
    QCOMPARE(shown.history().filePath(), std::optional(QStringLiteral("notes.txt")));
    QCOMPARE(dialogs.fileRequests().size(), 2);
    QCOMPARE(dialogs.fileRequests().first().value(0),
             QStringLiteral("Choose a file to see every commit that changed it"));
    QCOMPARE(dialogs.fileRequests().first().value(1),
             QFileInfo(shown.fixture.repo.path()).canonicalFilePath());
    QVERIFY(shown.view->fileTitle()->isVisibleTo(shown.view.get()));
    QVERIFY(!shown.view->searchField()->isVisibleTo(shown.view.get()));
    shown.view->showAllHistoryButton()->click();
    QCOMPARE(shown.history().filePath(), std::nullopt);
}

void HistoryViewTests::threeQuickKeystrokesReadTheLogOnce()
{
    Shown shown;
    shown.fixture.repo.commit(QStringLiteral("alpha"));
    shown.fixture.repo.commit(QStringLiteral("beta"));
    shown.show();
    const int before = shown.fixture.runsOf(QStringLiteral("log"));
    QCOMPARE(shown.titles(), (QStringList { "beta", "alpha" }));

    shown.view->searchField()->setFocus();
    QTest::keyClicks(shown.view->searchField(), QStringLiteral("alp"));
    QCOMPARE(shown.history().search(), QStringLiteral("alp"));
    QTRY_VERIFY_WITH_TIMEOUT(shown.fixture.platform.clock->sleepers() > 0, loadDeadlineMs);
    shown.fixture.platform.clock->advance(300ms);
    QTRY_COMPARE_WITH_TIMEOUT(shown.titles(), QStringList { "alpha" }, loadDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.history().isLoading(), loadDeadlineMs);
    QCOMPARE(shown.fixture.runsOf(QStringLiteral("log")), before + 1);
    QCOMPARE(shown.view->reloadsStarted(), 4);
}

void HistoryViewTests::revisionChangeEmptiesTheListAndShowsThePlaceholder()
{
    test::FakeGit git(holdingGit, test::FakeGit::Stdin::leaveUnread);
    Shown shown;
    shown.fixture.repo.commit(QStringLiteral("Start"));
    shown.fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("side") });
    shown.show(git.path());
    QCOMPARE(shown.history().commits().size(), 1);

    touch(git.folder() + QStringLiteral("/hold"));
    const int index = shown.view->branchPicker()->findText(QStringLiteral("All Branches"));
    QVERIFY(index >= 0);
    shown.view->branchPicker()->setCurrentIndex(index);
    Q_EMIT shown.view->branchPicker()->activated(index);
    QCOMPARE(shown.history().revision(), Revision::allBranches());
    QVERIFY(shown.history().commits().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(shown.view->overlay(), Overlay::loading, loadDeadlineMs);
    QVERIFY(shown.view->overlayWidget()->isVisibleTo(shown.view.get()));
    QVERIFY(qobject_cast<SkeletonRows *>(shown.view->overlayWidget()));

    touch(git.folder() + QStringLiteral("/go"));
    QTRY_COMPARE_WITH_TIMEOUT(shown.history().commits().size(), 1, loadDeadlineMs);
    QCOMPARE(shown.view->overlay(), Overlay::none);
}

void HistoryViewTests::firstStatusDoesNotRestartTheFirstLoad()
{
    test::FakeGit git(holdingGit, test::FakeGit::Stdin::leaveUnread);
    Shown shown;
    shown.fixture.repo.commit(QStringLiteral("alpha"));
    shown.fixture.makeModel(git.path());
    // The repository opens on this screen: its first load starts before any status, and git
    // holds on to it.
    touch(git.folder() + QStringLiteral("/hold"));
    shown.view = std::make_unique<HistoryView>(shown.history());
    shown.view->show();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(git.folder() + QStringLiteral("/held")), loadDeadlineMs);
    QCOMPARE(shown.view->reloadsStarted(), 1);

    // The first status names HEAD's commit: the load that reads HEAD goes on.
    shown.fixture.refresh();
    QVERIFY(shown.fixture.model->status());
    QCOMPARE(shown.view->reloadsStarted(), 1);
    QVERIFY(shown.history().isLoading());
    touch(git.folder() + QStringLiteral("/go"));
    QTRY_COMPARE_WITH_TIMEOUT(shown.titles(), QStringList { "alpha" }, loadDeadlineMs);
    QVERIFY(!shown.history().isLoading());
    QCOMPARE(shown.view->reloadsStarted(), 1);

    // Later status changes reload as before: once for a commit, which moves HEAD and its branch.
    const QString beta = shown.fixture.repo.commit(QStringLiteral("beta"));
    shown.fixture.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(shown.titles(), (QStringList { "beta", "alpha" }), loadDeadlineMs);
    const auto branchMoved = [&shown, &beta] {
        const QList<Branch> local = shown.fixture.model->branches().local();
        return !local.isEmpty() && local.first().oid == beta;
    };
    QTRY_VERIFY_WITH_TIMEOUT(branchMoved(), loadDeadlineMs);
    QCOMPARE(shown.view->reloadsStarted(), 2);
}

void HistoryViewTests::slowLoadOvertakenByANewerOneIsNeverShown()
{
    test::FakeGit git(holdingGit, test::FakeGit::Stdin::leaveUnread);
    Shown shown;
    shown.fixture.repo.commit(QStringLiteral("alpha"));
    shown.fixture.repo.commit(QStringLiteral("beta"));
    shown.show(git.path());

    // The search for "alpha" reads git, which holds on to it.
    touch(git.folder() + QStringLiteral("/hold"));
    shown.history().setSearch(QStringLiteral("alpha"));
    QTRY_VERIFY_WITH_TIMEOUT(shown.fixture.platform.clock->sleepers() > 0, loadDeadlineMs);
    shown.fixture.platform.clock->advance(300ms);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(git.folder() + QStringLiteral("/held")), loadDeadlineMs);
    QFile held(git.folder() + QStringLiteral("/held"));
    QVERIFY(held.open(QIODevice::ReadOnly));
    const QString pid = QString::fromLatin1(held.readAll().trimmed());
    QVERIFY(!pid.isEmpty());

    // "beta" overtakes it and shows.
    shown.history().setSearch(QStringLiteral("beta"));
    QTRY_VERIFY_WITH_TIMEOUT(shown.fixture.platform.clock->sleepers() > 0, loadDeadlineMs);
    shown.fixture.platform.clock->advance(300ms);
    QTRY_COMPARE_WITH_TIMEOUT(shown.titles(), QStringList { "beta" }, loadDeadlineMs);

    // The older run was stopped; letting it go changes nothing.
    touch(git.folder() + QStringLiteral("/go"));
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QStringLiteral("/proc/") + pid), loadDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.history().isLoading(), loadDeadlineMs);
    QCoreApplication::processEvents();
    QCOMPARE(shown.titles(), QStringList { "beta" });
}

void HistoryViewTests::emptyStatesFollowTheQuery()
{
    Shown shown;
    shown.show();
    QCOMPARE(shown.view->overlay(), Overlay::noCommits);
    auto *empty = shown.view->overlayWidget();
    QVERIFY(empty && empty->isVisibleTo(shown.view.get()));
    QVERIFY(!shown.view->list()->pagingRow()->isVisibleTo(shown.view.get()));

    shown.fixture.repo.commit(QStringLiteral("Start"));
    shown.fixture.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(shown.history().commits().size(), 1, loadDeadlineMs);
    QCOMPARE(shown.view->overlay(), Overlay::none);

    shown.history().setSearch(QStringLiteral("nothing like it"));
    QTRY_VERIFY_WITH_TIMEOUT(shown.fixture.platform.clock->sleepers() > 0, loadDeadlineMs);
    shown.fixture.platform.clock->advance(300ms);
    QTRY_COMPARE_WITH_TIMEOUT(shown.view->overlay(), Overlay::noResults, loadDeadlineMs);
    // Every commit is listed, so no paging row follows the last one.
    QVERIFY(shown.history().reachedEnd());
}

void HistoryViewTests::keysSelectByCommitId()
{
    Shown shown;
    QStringList ids;
    for (const char *title : { "one", "two", "three", "four" })
        ids.prepend(shown.fixture.repo.commit(QString::fromLatin1(title)));
    shown.show();
    HistoryList *list = shown.view->list();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(shown.history().selection(), std::optional(ids.at(0)));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(shown.history().selection(), std::optional(ids.at(2)));
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(shown.history().selection(), std::optional(ids.at(1)));
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(shown.history().selection(), std::optional(ids.at(3)));
    QCOMPARE(list->selectedRow(), std::optional<qsizetype>(3));
    // A click selects the row under it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(1).center());
    QCOMPARE(shown.history().selection(), std::optional(ids.at(1)));
}

void HistoryViewTests::firstVisibleRowAtRowBoundaries()
{
    Shown shown;
    for (int i = 0; i < 40; ++i)
        shown.fixture.repo.commit(QStringLiteral("commit %1").arg(i));
    shown.show();
    HistoryList *list = shown.view->list();
    const RowOffsets &offsets = list->offsets();
    QCOMPARE(offsets.size(), 40);
    // The HEAD commit carries its branch's chip: its row is the taller one.
    QVERIFY(offsets.height(0) > offsets.height(1));
    QVERIFY(list->verticalScrollBar()->maximum() > offsets.top(10));
    for (const qsizetype row : { 1, 5, 10 }) {
        list->verticalScrollBar()->setValue(offsets.top(row));
        QCOMPARE(list->firstVisibleRow(), row);
        list->verticalScrollBar()->setValue(offsets.top(row) - 1);
        QCOMPARE(list->firstVisibleRow(), row - 1);
    }
}

void HistoryViewTests::createTagShowsTheNewChip()
{
    Shown shown;
    const QString older = shown.fixture.repo.commit(QStringLiteral("older"));
    shown.fixture.repo.commit(QStringLiteral("newer"));
    shown.show();
    HistoryList *list = shown.view->list();
    QCOMPARE(list->offsets().height(1), list->metrics().height(false));

    shown.fixture.platform.dialogs->queueTexts({ QStringLiteral("v1.0"), QString() });
    shown.history().setPendingTag(shown.history().commits().at(1));
    QTRY_COMPARE_WITH_TIMEOUT(shown.history().pendingTag(), std::nullopt, loadDeadlineMs);
    const auto tagged = [&shown] {
        const CommitList &commits = shown.history().commits();
        return commits.size() == 2
            && commits.at(1).decorations().contains(
                CommitRef { CommitRef::Kind::tag, QStringLiteral("v1.0") });
    };
    QTRY_VERIFY_WITH_TIMEOUT(tagged(), loadDeadlineMs);
    QCOMPARE(shown.history().commits().at(1).oid, older);
    QTRY_COMPARE_WITH_TIMEOUT(list->offsets().height(1), list->metrics().height(true),
                              loadDeadlineMs);
}

void HistoryViewTests::createAlertsOpenEmptyAndBlankNamesCreateNothing()
{
    Shown shown;
    shown.fixture.repo.commit(QStringLiteral("Start"));
    shown.show();
    test::FakeDialogPresenter &dialogs = *shown.fixture.platform.dialogs;
    const Commit commit = shown.history().commits().first();

    // "Create" with a blank name closes the alert and creates nothing.
    dialogs.queueTexts({ QStringLiteral("  \t") });
    shown.history().setPendingBranch(commit);
    QTRY_COMPARE_WITH_TIMEOUT(shown.history().pendingBranch(), std::nullopt, loadDeadlineMs);
    QCOMPARE(dialogs.questions().size(), 1);
    const DialogPresenter::TextQuestion branchQuestion = dialogs.questions().last();
    QCOMPARE(branchQuestion.title, QStringLiteral("Create Branch"));
    QCOMPARE(branchQuestion.fields.size(), 1);
    QCOMPARE(branchQuestion.fields.first().text, QString());
    QCOMPARE(branchQuestion.confirmTitle, QStringLiteral("Create"));
    QVERIFY(branchQuestion.message.contains(commit.shortOID()));

    // Cancelled: the pending tag is cleared, the fields started empty.
    shown.history().setPendingTag(commit);
    QTRY_COMPARE_WITH_TIMEOUT(shown.history().pendingTag(), std::nullopt, loadDeadlineMs);
    const DialogPresenter::TextQuestion tagQuestion = dialogs.questions().last();
    QCOMPARE(tagQuestion.title, QStringLiteral("Create Tag"));
    QCOMPARE(tagQuestion.fields.size(), 2);
    QCOMPARE(tagQuestion.fields.at(0).text, QString());
    QCOMPARE(tagQuestion.fields.at(1).text, QString());

    // The uncommitted-changes alert: Cancel checks nothing out.
    shown.history().setPendingCheckout(commit);
    QTRY_COMPARE_WITH_TIMEOUT(shown.history().pendingCheckout(), std::nullopt, loadDeadlineMs);
    QCOMPARE(dialogs.alerts().last().buttons,
             (QStringList { QStringLiteral("Stash and Check Out"), QStringLiteral("Cancel") }));

    shown.fixture.refresh();
    QCOMPARE(
        shown.fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("--list") }).trimmed(),
        QByteArray("* main"));
    QCOMPARE(shown.fixture.repo.git({ QStringLiteral("tag") }).trimmed(), QByteArray());
}

void HistoryViewTests::pagingRowLoadsTheNextPageWhenItComesIntoView()
{
    Shown shown;
    importCommits(shown.fixture.repo, 250);
    shown.show();
    HistoryList *list = shown.view->list();
    QCOMPARE(shown.history().commits().size(), 200);
    QVERIFY(!shown.history().reachedEnd());
    QVERIFY(!list->isPagingRowInView());
    const int logs = shown.fixture.runsOf(QStringLiteral("log"));

    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    QVERIFY(list->isPagingRowInView());
    QVERIFY(list->pagingRow()->isVisibleTo(list));
    QTRY_COMPARE_WITH_TIMEOUT(shown.history().commits().size(), 250, loadDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(shown.history().reachedEnd(), loadDeadlineMs);
    // The page comes from the git run that read the first: no new one walks the history again.
    QCOMPARE(shown.fixture.runsOf(QStringLiteral("log")), logs);
    QCOMPARE(list->offsets().size(), 250);
    // Everything is listed: no paging row follows the last commit.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    QVERIFY(!list->pagingRow()->isVisibleTo(list));
    QCOMPARE(list->offsets().total() - list->viewport()->height(),
             list->verticalScrollBar()->maximum());
}

void HistoryViewTests::reachingTheLastLoadedRowLoadsTheNextPage_data()
{
    QTest::addColumn<QString>("way");
    for (const char *way : { "Page Down", "Down", "End", "wheel", "scroll bar" })
        QTest::newRow(way) << QString::fromLatin1(way);
}

// Whichever way the user goes down the list, the next page comes in as the last loaded commit
// is reached, until every commit is listed.
void HistoryViewTests::reachingTheLastLoadedRowLoadsTheNextPage()
{
    QFETCH(QString, way);
    Shown shown;
    importCommits(shown.fixture.repo, 450);
    shown.show();
    HistoryList *list = shown.view->list();
    QCOMPARE(shown.history().commits().size(), 200);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);

    const auto step = [&way, list] {
        if (way == QLatin1String("Page Down")) {
            QTest::keyClick(list, Qt::Key_PageDown);
        } else if (way == QLatin1String("Down")) {
            QTest::keyClick(list, Qt::Key_Down);
        } else if (way == QLatin1String("End")) {
            QTest::keyClick(list, Qt::Key_End);
        } else if (way == QLatin1String("wheel")) {
            const QPointF at = list->viewport()->rect().center();
            QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), {}, { 0, -120 }, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(list->viewport(), &wheel);
        } else {
            list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        }
    };
    for (int steps = 0; !shown.history().reachedEnd() && steps < 1000; ++steps) {
        step();
        if (list->isAtLoadedEnd())
            QTRY_VERIFY_WITH_TIMEOUT(!list->isAtLoadedEnd(), loadDeadlineMs);
    }
    QCOMPARE(shown.history().commits().size(), 450);
    QVERIFY(shown.history().reachedEnd());
    QCOMPARE(list->offsets().size(), 450);
    QVERIFY(!shown.history().isLoading());
}

void HistoryViewTests::newQueryShowsItsFirstRowAndARefreshKeepsThePlace()
{
    Shown shown;
    importCommits(shown.fixture.repo, 300);
    shown.show();
    HistoryList *list = shown.view->list();
    QScrollBar *bar = list->verticalScrollBar();
    bar->setValue(list->offsets().top(100) + 10);
    QCOMPARE(list->firstVisibleRow(), 100);
    const QString first = shown.history().commits().id(100);
    const int place = list->rowRect(100).top();

    // A refresh lists the same query again, a new commit on top: the first commit in view stays
    // where it was, one row further down the list.
    shown.fixture.repo.commit(QStringLiteral("newest"));
    shown.fixture.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(shown.titles().value(0), QStringLiteral("newest"), loadDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.history().isLoading(), loadDeadlineMs);
    QCOMPARE(shown.history().commits().id(101), first);
    QCOMPARE(list->firstVisibleRow(), 101);
    QCOMPARE(list->rowRect(101).top(), place);

    // A search: its results show from their first row, and the old place asks for no page.
    shown.view->searchField()->setFocus();
    QTest::keyClicks(shown.view->searchField(), QStringLiteral("commit"));
    QTRY_VERIFY_WITH_TIMEOUT(shown.fixture.platform.clock->sleepers() > 0, loadDeadlineMs);
    shown.fixture.platform.clock->advance(300ms);
    QTRY_COMPARE_WITH_TIMEOUT(shown.titles().value(0), QStringLiteral("commit 300"),
                              loadDeadlineMs);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(list->firstVisibleRow(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.history().isLoading(), loadDeadlineMs);
    QCoreApplication::processEvents();
    QCOMPARE(shown.history().commits().size(), 200);
}

void HistoryViewTests::listAtItsTopShowsACommitMadeOnTop_data()
{
    QTest::addColumn<bool>("topSelected");
    // The commits made on top; 0 for more than the view holds.
    QTest::addColumn<int>("made");
    QTest::newRow("nothing selected") << false << 1;
    QTest::newRow("the top commit selected") << true << 1;
    QTest::newRow("the top commit selected, more commits than the view holds") << true << 0;
}

// Resting at its top, the list stays there: the commits a refresh adds on top show, and a
// selected commit moves down with its row, out of view when they are many.
void HistoryViewTests::listAtItsTopShowsACommitMadeOnTop()
{
    QFETCH(bool, topSelected);
    QFETCH(int, made);
    Shown shown;
    importCommits(shown.fixture.repo, 30);
    shown.show();
    HistoryList *list = shown.view->list();
    const QString top = shown.history().commits().id(0);
    if (topSelected) {
        list->setFocus();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(0).center());
        QCOMPARE(shown.history().selection(), std::optional(top));
    }
    QCOMPARE(list->verticalScrollBar()->value(), 0);
    if (made == 0)
        made = list->viewport()->height() / list->metrics().height(false) + 2;
    for (int i = 1; i <= made; ++i)
        shown.fixture.repo.commit(QStringLiteral("newest %1").arg(i));
    const QString newest = QStringLiteral("newest %1").arg(made);
    shown.fixture.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(shown.titles().value(0), newest, loadDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.history().isLoading(), loadDeadlineMs);
    QCoreApplication::processEvents();
    QCOMPARE(list->verticalScrollBar()->value(), 0);
    QCOMPARE(list->firstVisibleRow(), 0);
    if (topSelected) {
        QCOMPARE(shown.history().selection(), std::optional(top));
        QCOMPARE(list->selectedRow(), std::optional<qsizetype>(made));
    }
}

void HistoryViewTests::rightClickMenuActsOnItsRowAndKeepsTheSelection()
{
    Shown shown;
    QStringList ids;
    for (const char *title : { "one", "two", "three" })
        ids.prepend(shown.fixture.repo.commit(QString::fromLatin1(title)));
    shown.show();
    HistoryList *list = shown.view->list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(0).center());
    QCOMPARE(shown.history().selection(), std::optional(ids.at(0)));
    QTRY_COMPARE_WITH_TIMEOUT(shown.history().filesCommit(), std::optional(ids.at(0)),
                              loadDeadlineMs);

    // A right click on the oldest commit: the press, then the menu event the window system
    // sends with it.
    const QPoint point = list->rowRect(2).center();
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, point);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, point,
                                list->viewport()->mapToGlobal(point));
    QApplication::sendEvent(list->viewport(), &menuEvent);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, point);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(shown.history().selection(), std::optional(ids.at(0)));

    QAction *copySHA = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == QStringLiteral("Copy SHA"))
            copySHA = action;
    }
    QVERIFY(copySHA);
    copySHA->trigger();
    menu->close();
    QCOMPARE(QGuiApplication::clipboard()->text(), ids.at(2));
    QCoreApplication::processEvents();
    QCOMPARE(shown.history().selection(), std::optional(ids.at(0)));
    QCOMPARE(shown.history().filesCommit(), std::optional(ids.at(0)));
    QCOMPARE(list->selectedRow(), std::optional<qsizetype>(0));
}

void HistoryViewTests::pendingResetShowsTheResetSheet()
{
    Shown shown;
    shown.fixture.repo.commit(QStringLiteral("first"));
    shown.fixture.repo.commit(QStringLiteral("second"));
    shown.show();
    shown.history().setPendingReset(shown.history().commits().at(1));
    QVERIFY(shown.view->resetSheet());
    QCOMPARE(shown.view->resetSheet()->commit().oid, shown.history().commits().at(1).oid);
    shown.view->resetSheet()->reject();
    QCOMPARE(shown.history().pendingReset(), std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.view->resetSheet(), loadDeadlineMs);
}

// Assistive technology reads the painted list row by row, as drawn, with the selected row marked.
void HistoryViewTests::rowsAreReadOneByOne()
{
    Shown shown;
    QStringList ids;
    for (const char *title : { "one", "two", "three" })
        ids.prepend(shown.fixture.repo.commit(QString::fromLatin1(title)));
    shown.show();
    HistoryList *list = shown.view->list();
    const QDateTime newest = shown.history().commits().at(0).commitDate;
    list->setNow([newest] { return newest.addSecs(3 * 3600 + 5); });

    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(list);
    QVERIFY(element);
    QCOMPARE(element->role(), QAccessible::List);
    QCOMPARE(element->childCount(), 3);
    QAccessibleInterface *first = element->child(0);
    QCOMPARE(first->role(), QAccessible::ListItem);
    QCOMPARE(first->text(QAccessible::Name),
             ids.at(0).left(7) + QStringLiteral(", three, Ada Tester, 3 hours ago"));
    QVERIFY(element->child(2)
                ->text(QAccessible::Name)
                .startsWith(ids.at(2).left(7) + QStringLiteral(", one, Ada Tester, ")));
    QCOMPARE(element->child(3), nullptr);
    QVERIFY(!first->state().selected);

    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    QVERIFY(first->state().selected);
    QTest::keyClick(list, Qt::Key_Down);
    QVERIFY(!first->state().selected);
    QVERIFY(element->child(1)->state().selected);

    // The element under a point is the row drawn there.
    const QPoint centre = list->viewport()->mapToGlobal(list->rowRect(2).center());
    QCOMPARE(element->childAt(centre.x(), centre.y()), element->child(2));
    QCOMPARE(element->child(2)->rect().center(), centre);
}

// A repository opened on the History tab reads its status and then its tags while its first
// listing is read: neither starts the listing again.
void HistoryViewTests::oneOpeningReadsTheListingOnce()
{
    test::FakeGit git(holdingGit, test::FakeGit::Stdin::leaveUnread);
    Shown shown;
    test::TemporaryRepository &repo = shown.fixture.repo;
    repo.commit(QStringLiteral("alpha"));
    repo.git({ QStringLiteral("tag"), QStringLiteral("v1.0") });
    repo.commit(QStringLiteral("beta"));
    const QString origin = repo.scratch(QStringLiteral("origin.git"));
    repo.git(
        { QStringLiteral("init"), QStringLiteral("--quiet"), QStringLiteral("--bare"), origin });
    repo.git({ QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), origin });
    repo.git({ QStringLiteral("push"), QStringLiteral("--quiet"), QStringLiteral("-u"),
               QStringLiteral("origin"), QStringLiteral("main") });
    shown.fixture.makeModel(git.path());
    // The first load waits in git until the status and the tags are read.
    touch(git.folder() + QStringLiteral("/hold"));
    shown.view = std::make_unique<HistoryView>(shown.history());
    shown.view->show();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(git.folder() + QStringLiteral("/held")), loadDeadlineMs);
    shown.fixture.refresh();
    BranchesModel &branches = shown.fixture.model->branches();
    QTRY_VERIFY_WITH_TIMEOUT(branches.hasLoaded(), loadDeadlineMs);
    QCOMPARE(branches.tags().size(), 1);
    QVERIFY(shown.fixture.model->status()->head.upstream);
    touch(git.folder() + QStringLiteral("/go"));
    QTRY_COMPARE_WITH_TIMEOUT(shown.titles(), (QStringList { "beta", "alpha" }), loadDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.history().isLoading(), loadDeadlineMs);
    QCOMPARE(shown.listingRuns(), 1);
    QCOMPARE(shown.view->reloadsStarted(), 1);

    // A tag made later shows: it reloads.
    repo.git({ QStringLiteral("tag"), QStringLiteral("v2.0") });
    shown.fixture.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(shown.listingRuns(), 2, loadDeadlineMs);
}

void HistoryViewTests::endGoesToTheListingsLastCommit_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("End") << Qt::KeyboardModifiers();
    QTest::newRow("Ctrl+End") << Qt::KeyboardModifiers(Qt::ControlModifier);
}

// End goes to the listing's last commit, however many pages are still to come: the list takes
// them one after another from the listing's one git run and selects the first commit of the
// history once, reading its files alone.
void HistoryViewTests::endGoesToTheListingsLastCommit()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    Shown shown;
    importCommits(shown.fixture.repo, 1050);
    const QString root
        = QString::fromUtf8(shown.fixture.repo
                                .git({ QStringLiteral("rev-list"),
                                       QStringLiteral("--max-parents=0"), QStringLiteral("HEAD") })
                                .trimmed());
    shown.show();
    HistoryList *list = shown.view->list();
    QCOMPARE(shown.history().commits().size(), 200);
    const int fileReads = shown.fixture.runsOf(QStringLiteral("diff-tree"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End, modifiers);
    QVERIFY(list->isGoingToTheEnd() || shown.history().reachedEnd());

    QTRY_COMPARE_WITH_TIMEOUT(shown.history().selection(), std::optional(root), loadDeadlineMs);
    QVERIFY(shown.history().reachedEnd());
    QVERIFY(!list->isGoingToTheEnd());
    QCOMPARE(shown.history().commits().size(), 1050);
    QCOMPARE(list->selectedRow(), std::optional<qsizetype>(1049));
    QVERIFY(list->viewport()->rect().contains(list->rowRect(1049)));
    QCOMPARE(shown.listingRuns(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(shown.history().filesCommit(), std::optional(root), loadDeadlineMs);
    QCOMPARE(shown.fixture.runsOf(QStringLiteral("diff-tree")), fileReads + 1);
}

void HistoryViewTests::theWayToTheEndStopsWhenTheUserActs_data()
{
    QTest::addColumn<QString>("act");
    // The row selected after the act: -1 for the last loaded one, where the way got to; -2 for
    // the row clicked.
    QTest::addColumn<int>("selected");
    QTest::newRow("Up") << QStringLiteral("Up") << 198;
    QTest::newRow("click") << QStringLiteral("click") << -2;
    QTest::newRow("wheel up") << QStringLiteral("wheel up") << -1;
    QTest::newRow("scroll bar up") << QStringLiteral("scroll bar up") << -1;
}

// The way to the end goes on until the user does something else: a key, a click or scrolling
// back ends it where it got to, and the pages after the one under way stay unread until asked.
void HistoryViewTests::theWayToTheEndStopsWhenTheUserActs()
{
    QFETCH(QString, act);
    QFETCH(int, selected);
    test::FakeGit git(tricklingGit, test::FakeGit::Stdin::leaveUnread);
    Shown shown;
    HistoryList *list = shown.showLong(git.path());
    QCOMPARE(shown.history().commits().size(), 200);
    QTest::keyClick(list, Qt::Key_End);
    QVERIFY(list->isGoingToTheEnd());
    // The next page waits for git.
    QTRY_VERIFY_WITH_TIMEOUT(shown.history().isLoading(), loadDeadlineMs);
    QVERIFY(list->isGoingToTheEnd());

    const qsizetype clicked = list->firstVisibleRow() + 1;
    if (act == QLatin1String("Up")) {
        QTest::keyClick(list, Qt::Key_Up);
    } else if (act == QLatin1String("click")) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(clicked).center());
    } else if (act == QLatin1String("wheel up")) {
        const QPointF at = list->viewport()->rect().center();
        QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), {}, { 0, 120 }, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &wheel);
    } else {
        list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    }
    QVERIFY(!list->isGoingToTheEnd());
    const qsizetype row = selected == -1 ? 199 : selected == -2 ? clicked : selected;
    QCOMPARE(list->selectedRow(), std::optional(row));
    const QString id = shown.history().commits().id(row);

    // The page under way still lands; none follows it.
    touch(git.folder() + QStringLiteral("/go"));
    QTRY_VERIFY_WITH_TIMEOUT(!shown.history().isLoading(), loadDeadlineMs);
    QCoreApplication::processEvents();
    QCOMPARE(shown.history().commits().size(), 400);
    QCOMPARE(shown.history().selection(), std::optional(id));
    QVERIFY(!shown.history().reachedEnd());

    // End again goes on to the end.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    QTRY_VERIFY_WITH_TIMEOUT(shown.history().reachedEnd(), loadDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(list->selectedRow(), std::optional<qsizetype>(1049), loadDeadlineMs);
    QCOMPARE(shown.listingRuns(), 1);
}

void HistoryViewTests::widerListingReadsOnToTheKeptSelection_data()
{
    // The listing left: a search for "commit 50", or the history of the file "commit 500"
    // writes.
    QTest::addColumn<QString>("left");
    // What the user does: before the wider listing starts, among the old results still shown,
    // or while it reads on.
    QTest::addColumn<QString>("act");
    // The commit selected in the end, as its number; 0 for none.
    QTest::addColumn<int>("selected");

    QTest::newRow("search cleared") << QStringLiteral("search") << QString() << 500;
    QTest::newRow("file history left") << QStringLiteral("file") << QString() << 500;
    // The old results stay on screen while the wider listing starts: a commit clicked there is
    // the one kept.
    QTest::newRow("a click among the old results")
        << QStringLiteral("search") << QStringLiteral("click before") << 509;
    // Acting while the list reads on ends its way there, as it ends End's.
    QTest::newRow("a click meanwhile")
        << QStringLiteral("search") << QStringLiteral("click") << 1049;
    QTest::newRow("Down meanwhile") << QStringLiteral("search") << QStringLiteral("Down") << 1050;
    QTest::newRow("scrolling meanwhile")
        << QStringLiteral("search") << QStringLiteral("wheel") << 0;
    // The listing read again by the screen shown again goes on to the kept selection.
    QTest::newRow("the tab left and shown again meanwhile")
        << QStringLiteral("search") << QStringLiteral("tab switch") << 500;
}

// A commit chosen among a search's results, or in a file's history, stays chosen when the search
// is cleared or the file's history left: the whole history is paged from its one git run until
// the commit's row arrives, which is then selected and brought into view. A key, a click or a
// scroll meanwhile ends that way.
void HistoryViewTests::widerListingReadsOnToTheKeptSelection()
{
    QFETCH(QString, left);
    QFETCH(QString, act);
    QFETCH(int, selected);
    test::FakeGit git(tricklingGit, test::FakeGit::Stdin::leaveUnread);
    Shown shown;
    importCommits(shown.fixture.repo, 1050, 500);
    shown.show(git.path());
    HistoryModel &history = shown.history();
    HistoryList *list = shown.view->list();
    const int listings = shown.listingRuns();
    const auto idOf
        = [&shown](int number) { return shown.oid(QStringLiteral("main~%1").arg(1050 - number)); };

    // "commit 509" to "commit 500", then "commit 50"; or "commit 500" alone.
    if (left == QLatin1String("search")) {
        history.setSearch(QStringLiteral("commit 50"));
        QTRY_VERIFY_WITH_TIMEOUT(shown.fixture.platform.clock->sleepers() > 0, loadDeadlineMs);
        shown.fixture.platform.clock->advance(300ms);
        QTRY_COMPARE_WITH_TIMEOUT(history.commits().size(), 11, loadDeadlineMs);
    } else {
        history.showHistory(QStringLiteral("file.txt"));
        QTRY_COMPARE_WITH_TIMEOUT(history.commits().size(), 1, loadDeadlineMs);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!history.isLoading(), loadDeadlineMs);
    const qsizetype chosen = left == QLatin1String("search") ? 9 : 0;
    QCOMPARE(history.commits().id(chosen), idOf(500));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(chosen).center());
    QCOMPARE(history.selection(), std::optional(idOf(500)));

    if (left == QLatin1String("search")) {
        history.setSearch(QString());
        QTRY_VERIFY_WITH_TIMEOUT(shown.fixture.platform.clock->sleepers() > 0, loadDeadlineMs);
        if (act == QLatin1String("click before"))
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(0).center());
        shown.fixture.platform.clock->advance(300ms);
    } else {
        history.showAllHistory();
    }
    // The first page is in, and the next ones wait for git: the commit is not listed yet.
    QTRY_COMPARE_WITH_TIMEOUT(history.commits().size(), 200, loadDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(history.isLoading(), loadDeadlineMs);
    QCOMPARE(list->selectedRow(), std::nullopt);
    const qsizetype clicked = list->firstVisibleRow() + 1;
    if (act == QLatin1String("click")) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(clicked).center());
    } else if (act == QLatin1String("Down")) {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
    } else if (act == QLatin1String("wheel")) {
        const QPointF at = list->viewport()->rect().center();
        QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), {}, { 0, -120 }, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &wheel);
    } else if (act == QLatin1String("tab switch")) {
        shown.view->hide();
        shown.view->show();
        QTRY_COMPARE_WITH_TIMEOUT(shown.listingRuns(), listings + 2, loadDeadlineMs);
    }

    touch(git.folder() + QStringLiteral("/go"));
    const bool keptToTheEnd = act.isEmpty() || act == QLatin1String("click before")
        || act == QLatin1String("tab switch");
    const std::optional<QString> id
        = selected > 0 ? std::optional(idOf(selected)) : std::optional<QString>();
    if (keptToTheEnd) {
        const qsizetype row = 1050 - selected;
        QTRY_COMPARE_WITH_TIMEOUT(list->selectedRow(), std::optional(row), loadDeadlineMs);
        QVERIFY(list->viewport()->rect().contains(list->rowRect(row)));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!history.isLoading(), loadDeadlineMs);
    QCoreApplication::processEvents();
    QCOMPARE(history.selection(), id);
    // Read on up to the page that lists it, or, once the user acted, only the page under way.
    QCOMPARE(history.commits().size(), keptToTheEnd ? 600 : 400);
    QCOMPARE(shown.listingRuns(), listings + (act == QLatin1String("tab switch") ? 2 : 1));
}

void HistoryViewTests::movedRefsReloadTheListOnce_data()
{
    QTest::addColumn<bool>("allBranches");
    // What moves the ref, each a git command line.
    QTest::addColumn<QList<QStringList>>("moves");
    // The ref that moved (a branch, or a tag) and the revision it must be listed at after the
    // refresh.
    QTest::addColumn<QString>("ref");
    QTest::addColumn<bool>("isTag");
    QTest::addColumn<QString>("at");

    QTest::newRow("a branch not checked out")
        << false << QList<QStringList> { { "branch", "-f", "feature", "main~2" } }
        << QStringLiteral("feature") << false << QStringLiteral("main~2");
    QTest::newRow("a tag") << false << QList<QStringList> { { "tag", "-f", "v1", "main~1" } }
                           << QStringLiteral("v1") << true << QStringLiteral("main~1");
    QTest::newRow("a commit on another branch")
        << true
        << QList<QStringList> { { "commit-tree", "-p", "feature", "-m", "elsewhere",
                                  "feature^{tree}" } }
        << QStringLiteral("feature") << false << QStringLiteral("feature");
}

// A ref moved by another program shows where it is now at the refresh that sees it, with one
// listing; a refresh that finds every ref where it was reads none.
void HistoryViewTests::movedRefsReloadTheListOnce()
{
    QFETCH(bool, allBranches);
    QFETCH(QList<QStringList>, moves);
    QFETCH(QString, ref);
    QFETCH(bool, isTag);
    QFETCH(QString, at);
    const CommitRef moved { isTag ? CommitRef::Kind::tag : CommitRef::Kind::local, ref };
    Shown shown;
    test::TemporaryRepository &repo = shown.fixture.repo;
    for (int i = 1; i <= 12; ++i)
        repo.commit(QStringLiteral("commit %1").arg(i));
    repo.git({ QStringLiteral("branch"), QStringLiteral("feature") });
    repo.git({ QStringLiteral("tag"), QStringLiteral("v1"), QStringLiteral("main~9") });
    shown.show();
    if (allBranches) {
        shown.history().setRevision(Revision::allBranches());
        QTRY_VERIFY_WITH_TIMEOUT(!shown.history().isLoading(), loadDeadlineMs);
    }
    BranchesModel &branches = shown.fixture.model->branches();
    QTRY_VERIFY_WITH_TIMEOUT(branches.hasLoaded(), loadDeadlineMs);
    QCOMPARE(shown.history().commits().size(), 12);
    const int runs = shown.listingRuns();
    const int reloads = shown.view->reloadsStarted();

    // Nothing moved: nothing is read again (else the counts below are one more), judged once
    // its refs are read, before anything moves.
    const int judged = shown.view->branchReadsJudged();
    shown.fixture.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(shown.view->branchReadsJudged(), judged + 1, loadDeadlineMs);
    for (const QStringList &move : std::as_const(moves)) {
        if (move.first() == QLatin1String("commit-tree")) {
            const QByteArray made = repo.git(move).trimmed();
            repo.git({ QStringLiteral("update-ref"), QStringLiteral("refs/heads/feature"),
                       QString::fromUtf8(made) });
        } else {
            repo.git(move);
        }
    }
    const QString target = shown.oid(at);
    QVERIFY(shown.carrying(moved) != QStringList { target });

    shown.fixture.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(shown.carrying(moved), QStringList { target }, loadDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.history().isLoading(), loadDeadlineMs);
    QCOMPARE(shown.listingRuns(), runs + 1);
    QCOMPARE(shown.view->reloadsStarted(), reloads + 1);
    QCOMPARE(shown.history().commits().size(), allBranches ? 13 : 12);
}

// The first read of the refs only fills in the key of the listing read before it, unless a ref
// moved in between: the listing is then read again.
void HistoryViewTests::refMovedWhileTheFirstRefsAreReadReloads()
{
    test::FakeGit git(holdingTagsGit, test::FakeGit::Stdin::leaveUnread);
    Shown shown;
    for (int i = 1; i <= 3; ++i)
        shown.fixture.repo.commit(QStringLiteral("commit %1").arg(i));
    touch(git.folder() + QStringLiteral("/hold"));
    shown.show(git.path());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(git.folder() + QStringLiteral("/held")), loadDeadlineMs);
    QCOMPARE(shown.listingRuns(), 1);

    shown.fixture.repo.git(
        { QStringLiteral("tag"), QStringLiteral("v2"), QStringLiteral("main~1") });
    touch(git.folder() + QStringLiteral("/go"));
    const CommitRef tag { CommitRef::Kind::tag, QStringLiteral("v2") };
    QTRY_COMPARE_WITH_TIMEOUT(shown.carrying(tag),
                              QStringList { shown.oid(QStringLiteral("main~1")) }, loadDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.history().isLoading(), loadDeadlineMs);
    QCOMPARE(shown.listingRuns(), 2);
}

void HistoryViewTests::pagingGoesOnAfterTheListingIsReadAgain_data()
{
    // Whether End was pressed; else the paging row was scrolled into view.
    QTest::addColumn<bool>("end");
    QTest::addColumn<QString>("disruption");
    QTest::newRow("End, a ref moved") << true << QStringLiteral("ref moved");
    QTest::newRow("End, the tab hidden and shown") << true << QStringLiteral("tab switch");
    QTest::newRow("End, a commit on top") << true << QStringLiteral("commit on top");
    QTest::newRow("paging row in view, a ref moved") << false << QStringLiteral("ref moved");
}

// A listing read again while the list waits on git for a page (a refresh, the tab shown again)
// overtakes that page; the list asks again once the listing is in, so that End still ends on
// the listing's last commit and a paging row in view still loads.
void HistoryViewTests::pagingGoesOnAfterTheListingIsReadAgain()
{
    QFETCH(bool, end);
    QFETCH(QString, disruption);
    test::FakeGit git(tricklingGit, test::FakeGit::Stdin::leaveUnread);
    Shown shown;
    HistoryList *list = shown.showLong(git.path());
    QCOMPARE(shown.history().commits().size(), 200);
    QTRY_VERIFY_WITH_TIMEOUT(shown.fixture.model->branches().hasLoaded(), loadDeadlineMs);
    const QString root = shown.oid(QStringLiteral("main~1049"));
    if (end) {
        QTest::keyClick(list, Qt::Key_End);
        QVERIFY(list->isGoingToTheEnd());
    } else {
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QVERIFY(list->isPagingRowInView());
    }
    // The next page waits for git.
    QTRY_VERIFY_WITH_TIMEOUT(shown.history().isLoading(), loadDeadlineMs);

    if (disruption == QLatin1String("tab switch")) {
        shown.view->hide();
        shown.view->show();
    } else {
        if (disruption == QLatin1String("ref moved"))
            shown.fixture.repo.git(
                { QStringLiteral("branch"), QStringLiteral("side"), QStringLiteral("main~5") });
        else
            shown.fixture.repo.commit(QStringLiteral("newest"));
        shown.fixture.refresh();
    }
    // The listing is read again by another run, which gives its first third at once too.
    QTRY_COMPARE_WITH_TIMEOUT(shown.listingRuns(), 2, loadDeadlineMs);

    touch(git.folder() + QStringLiteral("/go"));
    const qsizetype listed = disruption == QLatin1String("commit on top") ? 1051 : 1050;
    if (end) {
        QTRY_COMPARE_WITH_TIMEOUT(shown.history().selection(), std::optional(root), loadDeadlineMs);
        QVERIFY(shown.history().reachedEnd());
        QCOMPARE(shown.history().commits().size(), listed);
        QCOMPARE(list->selectedRow(), std::optional<qsizetype>(listed - 1));
        QVERIFY(!list->isGoingToTheEnd());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(shown.history().commits().size() > 200, loadDeadlineMs);
        QTRY_VERIFY_WITH_TIMEOUT(!shown.history().isLoading(), loadDeadlineMs);
        QCOMPARE(shown.history().selection(), std::nullopt);
    }
    QCOMPARE(shown.listingRuns(), 2);
}

void HistoryViewTests::selectedCommitStaysInView_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("a view built anew over the model") << QStringLiteral("built anew");
    QTest::newRow("a refresh with a commit on top") << QStringLiteral("commit on top");
    QTest::newRow("End pressed during the first load") << QStringLiteral("End while loading");
}

// On a long history the selected commit stays where the user sees it: in a History view built
// anew over the same model (another repository was shown in between), across a refresh that
// lists a commit above it, and when End was pressed before the first rows were in.
void HistoryViewTests::selectedCommitStaysInView()
{
    QFETCH(QString, when);
    test::FakeGit git(holdingGit, test::FakeGit::Stdin::leaveUnread);
    Shown shown;
    importCommits(shown.fixture.repo, 1050);
    const QString root = shown.oid(QStringLiteral("main~1049"));
    const auto selectedInView = [&shown] {
        const HistoryList *list = shown.view->list();
        const std::optional<qsizetype> row = list->selectedRow();
        return row && list->viewport()->rect().contains(list->rowRect(*row));
    };

    if (when == QLatin1String("End while loading")) {
        shown.pressEndWhileTheFirstListingIsHeld(git);
        HistoryList *list = shown.view->list();
        touch(git.folder() + QStringLiteral("/go"));
        QTRY_COMPARE_WITH_TIMEOUT(shown.history().selection(), std::optional(root), loadDeadlineMs);
        QCOMPARE(list->selectedRow(), std::optional<qsizetype>(1049));
        QVERIFY(selectedInView());
        QCOMPARE(shown.listingRuns(), 1);
        return;
    }

    shown.show(git.path());
    HistoryList *list = shown.view->list();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    QTRY_COMPARE_WITH_TIMEOUT(shown.history().selection(), std::optional(root), loadDeadlineMs);

    if (when == QLatin1String("built anew")) {
        shown.view = std::make_unique<HistoryView>(shown.history());
        shown.view->resize(1200, 800);
        shown.view->show();
        QTRY_VERIFY(selectedInView());
        // The listing the screen reads again as it shows keeps it there.
        QTRY_VERIFY_WITH_TIMEOUT(shown.view->reloadsStarted() > 0 && !shown.history().isLoading(),
                                 loadDeadlineMs);
        QCoreApplication::processEvents();
        QCOMPARE(shown.history().selection(), std::optional(root));
        QVERIFY(selectedInView());
        return;
    }

    for (int i = 0; i < 5; ++i)
        QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->selectedRow(), std::optional<qsizetype>(1044));
    const std::optional<QString> selected = shown.history().selection();
    const int place = list->rowRect(1044).top();
    shown.fixture.repo.commit(QStringLiteral("newest"));
    shown.fixture.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(shown.titles().value(0), QStringLiteral("newest"), loadDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.history().isLoading(), loadDeadlineMs);
    QCOMPARE(shown.history().selection(), selected);
    QCOMPARE(list->selectedRow(), std::optional<qsizetype>(1045));
    QCOMPARE(list->rowRect(1045).top(), place);
}

void HistoryViewTests::endPressedBeforeAnyRowIsForgottenWithTheTab_data()
{
    QTest::addColumn<bool>("tabLeft");
    QTest::newRow("the tab hidden and shown") << true;
    QTest::newRow("the window minimised and restored") << false;
}

// End pressed before any row arrives belongs to the screen it was pressed on: leaving the tab
// forgets it, so the list shown again rests at its top. A minimised window is not the screen
// left: the rows that arrive after the restore still go to the end.
void HistoryViewTests::endPressedBeforeAnyRowIsForgottenWithTheTab()
{
    QFETCH(bool, tabLeft);
    test::FakeGit git(holdingGit, test::FakeGit::Stdin::leaveUnread);
    Shown shown;
    importCommits(shown.fixture.repo, 1050);
    const QString root = shown.oid(QStringLiteral("main~1049"));
    shown.pressEndWhileTheFirstListingIsHeld(git);
    HistoryList *list = shown.view->list();
    const int reloads = shown.view->reloadsStarted();

    if (tabLeft) {
        shown.view->hide();
        shown.view->show();
    } else {
        shown.view->showMinimized();
        shown.view->showNormal();
    }
    touch(git.folder() + QStringLiteral("/go"));
    if (!tabLeft) {
        QTRY_COMPARE_WITH_TIMEOUT(shown.history().selection(), std::optional(root), loadDeadlineMs);
        QCOMPARE(list->selectedRow(), std::optional<qsizetype>(1049));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(shown.view->reloadsStarted() > reloads
                                 && !shown.history().commits().isEmpty()
                                 && !shown.history().isLoading(),
                             loadDeadlineMs);
    QCoreApplication::processEvents();
    QCOMPARE(shown.history().commits().size(), 200);
    QCOMPARE(shown.history().selection(), std::nullopt);
    QVERIFY(!list->isGoingToTheEnd());
    QCOMPARE(list->verticalScrollBar()->value(), 0);
}

void HistoryViewTests::restoringAMinimisedWindowLeavesTheListWhereItWas_data()
{
    QTest::addColumn<bool>("minimised");
    QTest::newRow("the window minimised and restored") << true;
    QTest::newRow("the tab hidden and shown") << false;
}

// A selected commit scrolled out of view stays out of view when the window comes back from
// being minimised: the user left the list there. Only the app showing the screen again (the tab
// chosen) brings the selection back into view.
void HistoryViewTests::restoringAMinimisedWindowLeavesTheListWhereItWas()
{
    QFETCH(bool, minimised);
    Shown shown;
    importCommits(shown.fixture.repo, 300);
    shown.show();
    HistoryList *list = shown.view->list();
    QVERIFY(QTest::qWaitForWindowExposed(shown.view.get()));
    list->setFocus();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(2).center());
    const std::optional<QString> selected = shown.history().selection();
    QVERIFY(selected);
    QScrollBar *bar = list->verticalScrollBar();
    bar->setValue(list->offsets().top(150));
    const int scrolled = bar->value();
    QVERIFY(!list->rowRect(2).intersects(list->viewport()->rect()));
    const int reloads = shown.view->reloadsStarted();

    SpontaneousShows shows(list);
    if (minimised) {
        shown.view->showMinimized();
        QTRY_VERIFY(shown.view->isMinimized());
        shown.view->showNormal();
        QTRY_VERIFY(!shown.view->isMinimized());
        // What the window system sends on a restore, which no show() of the app sends.
        QVERIFY(shows.count > 0);
    } else {
        shown.view->hide();
        shown.view->show();
        QCOMPARE(shows.count, 0);
    }
    // The screen reads its listing again as it shows: the place holds through it too.
    QTRY_VERIFY_WITH_TIMEOUT(shown.view->reloadsStarted() > reloads && !shown.history().isLoading(),
                             loadDeadlineMs);
    QCoreApplication::processEvents();
    QCOMPARE(shown.history().selection(), selected);
    if (minimised)
        QCOMPARE(bar->value(), scrolled);
    else
        QVERIFY(list->viewport()->rect().contains(list->rowRect(2)));
}

// History shown again after a commit made while another tab showed reads its listing once: the
// refs it had read before the commit are not judged against the new status.
void HistoryViewTests::showingAgainAfterACommitReadsTheListingOnce()
{
    Shown shown;
    shown.fixture.repo.commit(QStringLiteral("alpha"));
    shown.show();
    QTRY_VERIFY_WITH_TIMEOUT(shown.view->branchReadsJudged() > 0, loadDeadlineMs);
    shown.view->hide();
    shown.fixture.repo.commit(QStringLiteral("beta"));
    shown.fixture.refresh();
    const int runs = shown.listingRuns();
    const int judged = shown.view->branchReadsJudged();

    shown.view->show();
    QTRY_COMPARE_WITH_TIMEOUT(shown.titles(), (QStringList { "beta", "alpha" }), loadDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(shown.view->branchReadsJudged(), judged + 1, loadDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.history().isLoading(), loadDeadlineMs);
    QCoreApplication::processEvents();
    QCOMPARE(shown.listingRuns(), runs + 1);
}

// Two refreshes close together, as a commit made in the app and the file watch that sees it:
// the second one's branch read stops the first one's, and a commit reads the listing once.
void HistoryViewTests::twoRefreshesCloseTogetherReadTheListingOnce()
{
    test::FakeGit git(holdingTagsGit, test::FakeGit::Stdin::leaveUnread);
    Shown shown;
    shown.fixture.repo.commit(QStringLiteral("alpha"));
    shown.show(git.path());
    QTRY_VERIFY_WITH_TIMEOUT(shown.view->branchReadsJudged() > 0, loadDeadlineMs);
    const int runs = shown.listingRuns();

    shown.fixture.repo.commit(QStringLiteral("beta"));
    touch(git.folder() + QStringLiteral("/hold"));
    shown.fixture.refresh();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(git.folder() + QStringLiteral("/held")), loadDeadlineMs);
    const int judged = shown.view->branchReadsJudged();
    shown.fixture.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(shown.titles(), (QStringList { "beta", "alpha" }), loadDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(shown.view->branchReadsJudged(), judged + 1, loadDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.history().isLoading(), loadDeadlineMs);
    QCoreApplication::processEvents();
    QCOMPARE(shown.listingRuns(), runs + 1);
    touch(git.folder() + QStringLiteral("/go"));
}

RSC_UI_TEST_MAIN(HistoryViewTests)
#include "HistoryViewTests.moc"
