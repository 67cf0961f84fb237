/*
 * Qt Test cases that drive the History tab's commit detail pane, its file list and diff area, and
 * the commit and file context menus against a real temporary repository. Each test builds commits
 * with git through HistoryFixture, opens the model, selects a commit through HistoryModel and
 * waits for its tasks. It then checks widgets, model state, menu entries, accessibility interfaces
 * or the operation log. Some tests put a FakeGit shell script in front of git to hold back or fail
 * chosen commands, which exercises the loading and error paths. Data-driven tests pair each case
 * with a _data function of expected texts, and the helpers flatten menus into string lists where
 * separators read "---" and disabled items gain " [off]".
 */
#include "RavlenSourceControlApp/Models/CommitComposer.h"
#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/UI/Dashboard/RelativeDate.h"
#include "RavlenSourceControlApp/UI/Diff/DiffFileView.h"
#include "RavlenSourceControlApp/UI/History/CommitDetailView.h"
#include "RavlenSourceControlApp/UI/History/CommitFileListModel.h"
#include "RavlenSourceControlApp/UI/History/CommitFileMenuItems.h"
#include "RavlenSourceControlApp/UI/History/CommitMenuItems.h"
#include "RavlenSourceControlApp/UI/History/CommitMeta.h"
#include "RavlenSourceControlApp/UI/History/HistoryList.h"
#include "RavlenSourceControlApp/UI/History/RefChipRow.h"
#include "RavlenSourceControlApp/UI/Repository/RepositoryView.h"
#include "RavlenSourceControlApp/UI/Shared/EmptyStateWidget.h"
#include "RavlenSourceControlApp/UI/Shared/FileListLayoutSetting.h"
#include "RavlenSourceControlApp/UI/Shared/GitErrorBanner.h"
#include "RavlenSourceControlApp/UI/Shared/PaneSplit.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/CommitComposerView.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/SensitiveWarningSheet.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/WorkingCopyView.h"
#include "Support/App/ModelFixture.h"
#include "Support/FakeGit.h"
#include "Support/UiTestMain.h"
#include "Support/WaitForTask.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace rsc;

namespace {

// Upper bound, in milliseconds, for the QTRY waits on results that arrive from git asynchronously
// and are not awaited through waitForTask. A wait returns as soon as its condition holds, so this
// size only matters when a test is about to fail.
constexpr int loadDeadlineMs = 60000;

// A repository model whose history lists its commits.
struct HistoryFixture : test::ModelFixture
{
    // Dereferences the fixture's model, so it may only be called after makeModel has built one.
    HistoryModel &history() { return model->history(); }

    // Blocks until the reload task ends, so commits() is filled before any test searches it or
    // selects a commit from it.
    void list() { test::waitForTask(history().reload()); }

    // Opens the repository's model with its status, running `gitPath`, and lists its history, as
    // the History tab shows it.
    void open(const QString &gitPath = QStringLiteral("/usr/bin/git"))
    {
        makeModel(gitPath);
        // Status comes before the history list. The menus and the restore item read
        // model->status(), and the tests that want no status call makeModel alone instead of open.
        refresh();
        list();
    }

    // Linear search over the commits the last list() loaded. It returns a copy with every field
    // git printed, unlike the hand-built Commit values used elsewhere.
    Commit listed(const QString &oid)
    {
        for (const Commit &commit : history().commits()) {
            if (commit.oid == oid)
                return commit;
        }
        // qFatal ends the whole test process, so no value needs to follow. An oid that is missing
        // here means the history was not listed after the commit was made.
        qFatal("commit %s is not listed", qPrintable(oid));
    }

    // Selects the commit and reads its files, as the History tab does.
    void select(const QString &oid)
    {
        history().setSelection(oid);
        // Waiting for the file task means the file list model, the empty-state label and the error
        // banner are settled before the caller asserts anything.
        test::waitForTask(history().loadFiles());
    }
};

// Builds the one-line form the expected rows use: the title, then " [off]" when disabled, then " —
// " and the tooltip when there is one. For example, describe("Revert Commit", false, staged) gives
// "Revert Commit [off] — Commit or unstage the staged changes first.".
QString describe(const QString &title, bool enabled, const QString &toolTip)
{
    QString text = title;
    if (!enabled)
        text += QStringLiteral(" [off]");
    if (!toolTip.isEmpty())
        text += QStringLiteral(" — ") + toolTip;
    return text;
}

// Turns commit menu entries into the expected-row form, with each separator as "---" whatever its
// other fields hold.
QStringList describe(const QList<CommitMenuItems::Entry> &entries)
{
    QStringList lines;
    for (const CommitMenuItems::Entry &entry : entries)
        lines.append(entry.item == CommitMenuItems::Item::separator
                         ? QStringLiteral("---")
                         : describe(entry.title, entry.enabled, entry.toolTip));
    return lines;
}

// The same flattening for the file menu's entry type, which is a distinct type with its own
// separator item.
QStringList describe(const QList<CommitFileMenuItems::Entry> &entries)
{
    QStringList lines;
    for (const CommitFileMenuItems::Entry &entry : entries)
        lines.append(entry.item == CommitFileMenuItems::Item::separator
                         ? QStringLiteral("---")
                         : describe(entry.title, entry.enabled, entry.toolTip));
    return lines;
}

// What a built menu holds: its actions' texts and enabled states, separators as "---".
QStringList menuTexts(const QMenu &menu)
{
    QStringList lines;
    // Tooltips are left out here, since the per-item tooltips are compared through the entries.
    // This list only proves that the built menu has the same items, order and enabled states.
    for (const QAction *action : menu.actions())
        lines.append(action->isSeparator() ? QStringLiteral("---")
                                           : action->text()
                             + (action->isEnabled() ? QString() : QStringLiteral(" [off]")));
    return lines;
}

// Mirrors menuTexts for entries, so that the built menu can be compared with the entries it came
// from.
QStringList entryTexts(const QList<CommitMenuItems::Entry> &entries)
{
    QStringList lines;
    // Titles pass through CommitMenuItems::menuText, the text a QAction gets in the built menu.
    // The otherBranch case shows a title's "&" arriving as "&&", so a raw title would not match.
    for (const CommitMenuItems::Entry &entry : entries)
        lines.append(entry.item == CommitMenuItems::Item::separator
                         ? QStringLiteral("---")
                         : CommitMenuItems::menuText(entry.title)
                             + (entry.enabled ? QString() : QStringLiteral(" [off]")));
    return lines;
}

QAction *actionNamed(QMenu *menu, const QString &text)
{
    // Exact text match only. nullptr means the menu has no such item, which callers use both to
    // assert and to test whether an item is present.
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Tooltip texts the expected rows carry. describe joins them into the compared line, so they must
// match the application's strings character for character.
const QString moveHead = QStringLiteral("Move HEAD to this commit, on no branch");
const QString inProgress = QStringLiteral("Finish or abort what is in progress first.");
const QString staged = QStringLiteral("Commit or unstage the staged changes first.");
const QString revertHelp
    = QStringLiteral("Stage the opposite of this commit's changes, to commit from Working Copy");
const QString pickHelp
    = QStringLiteral("Commit this commit's changes again on the current branch, with its message");

} // namespace

// The commit detail pane and the two menus it offers: what they show for a commit, how the pane
// follows the model's selection and loads, and what the menu items do to a real repository.
class CommitDetailTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs each private slot as one test. A slot with a _data twin runs once for every row
    // that twin adds, reading the row's columns with QFETCH.
    void commitMenu_data();
    void commitMenu();
    void useThisMessage_data();
    void useThisMessage();

    void mergeListsItsParents();
    void dateShowsAsGitMeansIt_data();
    void dateShowsAsGitMeansIt();
    void aCommitsOwnTextChangesNoOtherField_data();
    void aCommitsOwnTextChangesNoOtherField();
    void emptyFileList_data();
    void emptyFileList();
    void selectedPathFollowsTheCommits();
    void layoutSwitchKeepsTheSelection();
    void everySectionOfATypeChangeIsShown();
    void messageBoxGrowsWithWrappedLines();
    void folderRowsExpandAndCollapseForAssistiveTools();
    void slowDiffOvertakenIsNeverShown();
    void failedDiffShowsTheBanner();
    void paneSizes();

    void fileMenu_data();
    void fileMenu();
    void renameHandsOnBothPaths();
    void restoreOverAnIgnoredFileAsksFirst();
};

// Each value names one repository setup that commitMenu builds before it asks for the commit menu
// of an older or the HEAD commit.
enum class MenuCase { noStatus, head, detached, merging, staged, otherBranch, webAddress };

void CommitDetailTests::commitMenu_data()
{
    QTest::addColumn<MenuCase>("menuCase");
    QTest::addColumn<QStringList>("expected");

    // The four entries at the top for every case except webAddress. That case inserts "Open on
    // GitHub" after "Copy Message", so it spells out its own list instead of extending this one.
    const QStringList common = { QStringLiteral("Copy SHA"), QStringLiteral("Copy Message"),
                                 QStringLiteral("---"), QStringLiteral("Use This Message") };
    // Without a status only the copy and message items appear. Every item that depends on the
    // repository's state is left out rather than shown disabled.
    QTest::newRow("no status yet") << MenuCase::noStatus << common;
    // The target is the HEAD commit itself. There is nothing to check out or reset to, so only the
    // branch, tag and revert items follow.
    QTest::newRow("the HEAD commit") << MenuCase::head
                                     << common
            + QStringList { QStringLiteral("---"), QStringLiteral("Create Branch Here…"),
                            QStringLiteral("Create Tag Here…"), QStringLiteral("---"),
                            describe(QStringLiteral("Revert Commit"), true, revertHelp) };
    // On a detached HEAD the revert item is absent. The reset item names HEAD instead of a branch,
    // unlike the "main" and "R&D" cases.
    QTest::newRow("a detached HEAD, all branches listed") << MenuCase::detached
                                                          << common
            + QStringList { QStringLiteral("---"),
                            describe(QStringLiteral("Check Out This Commit"), true, moveHead),
                            QStringLiteral("Create Branch Here…"),
                            QStringLiteral("Create Tag Here…"),
                            QStringLiteral("---"),
                            QStringLiteral("Reset HEAD to Here…") };
    // A conflicting merge is left in progress. Checking out, branching, reverting and resetting
    // are off, while creating a tag stays on, and revert's tooltip says why.
    QTest::newRow("a merge in progress") << MenuCase::merging
                                         << common
            + QStringList { QStringLiteral("---"),
                            describe(QStringLiteral("Check Out This Commit"), false, moveHead),
                            QStringLiteral("Create Branch Here… [off]"),
                            QStringLiteral("Create Tag Here…"),
                            QStringLiteral("---"),
                            describe(QStringLiteral("Revert Commit"), false, inProgress),
                            QStringLiteral("Reset “main” to Here… [off]") };
    // Staged changes only block the revert item, with a tooltip that asks to commit or unstage
    // first. Checkout and reset stay enabled.
    QTest::newRow("staged changes") << MenuCase::staged
                                    << common
            + QStringList { QStringLiteral("---"),
                            describe(QStringLiteral("Check Out This Commit"), true, moveHead),
                            QStringLiteral("Create Branch Here…"),
                            QStringLiteral("Create Tag Here…"),
                            QStringLiteral("---"),
                            describe(QStringLiteral("Revert Commit"), false, staged),
                            QStringLiteral("Reset “main” to Here…") };
    // The checked-out branch is renamed to "R&D" while the history lists "side". Revert gives way
    // to a cherry-pick into the checked-out branch, and reset names that branch.
    QTest::newRow("another branch listed") << MenuCase::otherBranch
                                           << common
            + QStringList { QStringLiteral("---"),
                            describe(QStringLiteral("Check Out This Commit"), true, moveHead),
                            QStringLiteral("Create Branch Here…"),
                            QStringLiteral("Create Tag Here…"),
                            QStringLiteral("---"),
                            describe(QStringLiteral("Cherry-pick into “R&D”"), true, pickHelp),
                            QStringLiteral("Reset “R&D” to Here…") };
    QTest::newRow("a web address")
        << MenuCase::webAddress
        << QStringList { QStringLiteral("Copy SHA"),
                         QStringLiteral("Copy Message"),
                         QStringLiteral("Open on GitHub"),
                         QStringLiteral("---"),
                         QStringLiteral("Use This Message"),
                         QStringLiteral("---"),
                         describe(QStringLiteral("Check Out This Commit"), true, moveHead),
                         QStringLiteral("Create Branch Here…"),
                         QStringLiteral("Create Tag Here…"),
                         QStringLiteral("---"),
                         describe(QStringLiteral("Revert Commit"), true, revertHelp),
                         QStringLiteral("Reset “main” to Here…") };
}

void CommitDetailTests::commitMenu()
{
    QFETCH(MenuCase, menuCase);
    QFETCH(QStringList, expected);

    HistoryFixture fixture;
    const QString first
        = fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "1\n" } }, QStringLiteral("First"));
    const QString second = fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "2\n" } },
                                                    QStringLiteral("Second"));
    // Every case except head targets the first commit, which is behind HEAD, so the checkout and
    // reset items apply to it.
    QString target = first;
    switch (menuCase) {
    case MenuCase::noStatus:
    case MenuCase::staged:
    case MenuCase::webAddress:
        break;
    case MenuCase::head:
        target = second;
        break;
    case MenuCase::detached:
        // Leaves HEAD at the second commit with no branch checked out.
        fixture.repo.git({ QStringLiteral("switch"), QStringLiteral("--detach") });
        break;
    case MenuCase::merging:
        // The side branch starts at the first commit and writes a different a.txt, so merging it
        // into main, which holds "2", conflicts and leaves the merge in progress.
        fixture.repo.git(
            { QStringLiteral("switch"), QStringLiteral("-c"), QStringLiteral("side"), first });
        fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "3\n" } }, QStringLiteral("Side"));
        fixture.repo.git({ QStringLiteral("switch"), QStringLiteral("main") });
        // gitStatus returns git's exit status, and a conflicted merge exits non-zero. This asserts
        // that the setup really left a merge behind.
        QVERIFY(fixture.repo.gitStatus({ QStringLiteral("merge"), QStringLiteral("side") }) != 0);
        break;
    case MenuCase::otherBranch:
        fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("side"), first });
        fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("-m"), QStringLiteral("R&D") });
        break;
    }
    if (menuCase == MenuCase::staged) {
        // A new file is added to the index without touching a.txt, so the status has staged
        // changes but nothing in progress.
        fixture.repo.writeFile(QStringLiteral("b.txt"), "b\n");
        fixture.repo.git({ QStringLiteral("add"), QStringLiteral("b.txt") });
    }
    if (menuCase == MenuCase::webAddress)
        fixture.repo.git({ QStringLiteral("remote"), QStringLiteral("add"),
                           QStringLiteral("origin"),
                           QStringLiteral("https://github.com/ravlen/demo.git") });
    fixture.makeModel();
    // Skipping the refresh leaves model->status() without a value, which is the noStatus case.
    if (menuCase != MenuCase::noStatus)
        fixture.refresh();
    // The web address is read after the refresh and may arrive later, so only this case waits for
    // gitHubURL before it asks for the entries.
    if (menuCase == MenuCase::webAddress)
        QTRY_VERIFY_WITH_TIMEOUT(fixture.model->gitHubURL().has_value(), loadDeadlineMs);
    HistoryModel &history = fixture.history();
    // Listing every branch, or a branch other than HEAD's, makes the revision kind something other
    // than head, which the entries receive as their third argument.
    if (menuCase == MenuCase::detached)
        history.setRevision(HistoryModel::Revision::allBranches());
    if (menuCase == MenuCase::otherBranch)
        history.setRevision(HistoryModel::Revision::branch(QStringLiteral("side")));

    // Only oid and message are set, because the entries depend on the oid, the status, the
    // revision kind and whether a web URL exists.
    Commit commit;
    commit.oid = target;
    commit.message = QStringLiteral("Message");
    const QList<CommitMenuItems::Entry> entries
        = CommitMenuItems::entries(commit, fixture.model->status(),
                                   history.revision().kind == HistoryModel::Revision::Kind::head,
                                   history.webURL(commit).has_value());
    QCOMPARE(describe(entries), expected);

    // The built menu shows the same items, their tooltips, and branch names' "&" as itself.
    QMenu menu;
    // addTo reads the status and revision from the history itself. Comparing its menu with the
    // entries shows that both paths agree on items and states.
    CommitMenuItems::addTo(&menu, history, commit);
    // QMenu hides action tooltips unless this is turned on, so the tooltips the entries carry
    // would never be seen.
    QVERIFY(menu.toolTipsVisible());
    QCOMPARE(menuTexts(menu), entryTexts(entries));
    if (menuCase == MenuCase::otherBranch)
        QVERIFY(actionNamed(&menu, QStringLiteral("Cherry-pick into “R&&D”")));
    // The checkout item exists only in some cases. Where it does, its tooltip must be the moveHead
    // text.
    if (QAction *checkOut = actionNamed(&menu, QStringLiteral("Check Out This Commit")))
        QCOMPARE(checkOut->toolTip(), moveHead);
}

void CommitDetailTests::useThisMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("raw");
    // The column raw is the mode the composer is expected to open in for that message, and the
    // check applies to both the composer and its view's toggle.
    QTest::newRow("outline") << QStringLiteral("+ Update +\n - Tidy the list\n - Sort it") << false;
    QTest::newRow("raw") << QStringLiteral("Fix the build\n\nIt broke on Tuesday.") << true;
}

void CommitDetailTests::useThisMessage()
{
    QFETCH(QString, message);
    QFETCH(bool, raw);

    HistoryFixture fixture;
    const QString oid = fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "1\n" } }, message);
    fixture.open();
    RepositoryView view;
    // The view builds tab screens only through these factories, and only these two tabs are
    // needed: one to start from and one for "Use This Message" to switch to.
    view.setTabScreenFactory(RepositoryModel::Tab::workingCopy,
                             [](RepositoryModel &model, QWidget *parent) -> QWidget * {
                                 return new WorkingCopyView(model, parent);
                             });
    view.setTabScreenFactory(RepositoryModel::Tab::history,
                             [](RepositoryModel &model, QWidget *parent) -> QWidget * {
                                 return new CommitDetailView(model.history(), parent);
                             });
    // The tab is set before setModel, so the first screen the view shows is the commit detail pane
    // that the cast below expects.
    fixture.model->setTab(RepositoryModel::Tab::history);
    view.setModel(fixture.model.get());
    view.resize(1200, 800);
    view.show();
    auto *detail = qobject_cast<CommitDetailView *>(view.shownScreen());
    QVERIFY(detail);
    // Selection alone is enough for the metadata header to exist. The file list is not needed for
    // the message menu.
    fixture.history().setSelection(oid);
    QVERIFY(detail->meta());

    QMenu *menu = detail->meta()->actionsButton()->menu();
    // The actions are looked up only after aboutToShow is emitted, which is how the menu's items
    // get built without popping the menu up.
    Q_EMIT menu->aboutToShow();
    QAction *use = actionNamed(menu, QStringLiteral("Use This Message"));
    QVERIFY(use);
    use->trigger();

    // The tab changes at once when the action fires, while the shown screen may swap later, hence
    // the QTRY wait.
    QCOMPARE(fixture.model->tab(), RepositoryModel::Tab::workingCopy);
    QTRY_VERIFY(qobject_cast<WorkingCopyView *>(view.shownScreen()));
    auto *workingCopy = qobject_cast<WorkingCopyView *>(view.shownScreen());
    CommitComposer *composer = fixture.model->openedComposer();
    QVERIFY(composer);
    QCOMPARE(composer->isRaw(), raw);
    QCOMPARE(composer->draft().message(), message);
    CommitComposerView *composerView = workingCopy->composerView();
    QCOMPARE(composerView->rawModeButton()->isChecked(), raw);
    // The raw editor's text is only checked in raw mode. In outline mode the message is compared
    // through the draft alone.
    if (raw)
        QCOMPARE(composerView->rawEditor()->toPlainText(), message);
}

void CommitDetailTests::mergeListsItsParents()
{
    HistoryFixture fixture;
    const QString base
        = fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "1\n" } }, QStringLiteral("Base"));
    fixture.repo.git({ QStringLiteral("switch"), QStringLiteral("-c"), QStringLiteral("side") });
    const QString side
        = fixture.repo.commitFiles({ { QStringLiteral("b.txt"), "b\n" } }, QStringLiteral("Side"));
    fixture.repo.git({ QStringLiteral("switch"), QStringLiteral("main") });
    const QString main
        = fixture.repo.commitFiles({ { QStringLiteral("c.txt"), "c\n" } }, QStringLiteral("Main"));
    // The merge commit's first parent is main's own commit and its second is side's commit, which
    // sets the order of the Parents row below.
    fixture.repo.git({ QStringLiteral("merge"), QStringLiteral("--no-ff"), QStringLiteral("-m"),
                       QStringLiteral("Merge side"), QStringLiteral("side") });
    const QString merge = fixture.repo.head();
    fixture.open();
    CommitDetailView view(fixture.history());
    view.resize(700, 900);
    view.show();

    fixture.select(merge);
    CommitMeta *meta = view.meta();
    QVERIFY(meta);
    // Parents shows the first seven characters of each parent in parent order, joined with " · ".
    QCOMPARE(meta->shownValue(QStringLiteral("Parents")),
             main.left(7) + QStringLiteral(" · ") + side.left(7));
    QCOMPARE(meta->shownValue(QStringLiteral("Commit")), merge);
    QCOMPARE(meta->titleLabel()->text(), QStringLiteral("Merge side"));
    // rowLabels works from the commit alone. The merge gets a Refs row because main and HEAD point
    // at it, and a Parents row because it has two parents.
    QCOMPARE(
        CommitMeta::rowLabels(fixture.listed(merge)),
        QStringList({ QStringLiteral("Commit"), QStringLiteral("Author"), QStringLiteral("Date"),
                      QStringLiteral("Parents"), QStringLiteral("Refs") }));

    // One parent: no "Parents" row; no refs: no "Refs" row.
    fixture.select(base);
    // Selecting another commit reuses the same metadata widget rather than building a new one.
    QCOMPARE(view.meta(), meta);
    QCOMPARE(meta->shownValue(QStringLiteral("Parents")), QString());
    QCOMPARE(CommitMeta::rowLabels(fixture.listed(base)),
             QStringList(
                 { QStringLiteral("Commit"), QStringLiteral("Author"), QStringLiteral("Date") }));
    QCOMPARE(meta->messageView()->toPlainText(), QStringLiteral("Base"));
    // A one-line message keeps the box at 60, the lower bound that messageBoxGrowsWithWrappedLines
    // also relies on.
    QCOMPARE(meta->messageView()->height(), 60);
}

void CommitDetailTests::dateShowsAsGitMeansIt_data()
{
    QTest::addColumn<QByteArray>("date");
    // What the detail and the list show for the date, or a part of it; empty for no date.
    QTest::addColumn<QString>("shown");

    // Identities without a date, which git prints as "%aI" and "%cI".
    QTest::newRow("none") << QByteArray() << QString();
    // The row name and the expected "10000" say this seconds count falls in year 10000. The
    // expected value is a substring of the shown date rather than a whole formatted date.
    QTest::newRow("year 10000") << QByteArray(" 253402300800 +0000") << QStringLiteral("10000");
}

void CommitDetailTests::dateShowsAsGitMeansIt()
{
    QFETCH(QByteArray, date);
    QFETCH(QString, shown);
    HistoryFixture fixture;
    fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "1\n" } }, QStringLiteral("Base"));
    // commitObject writes raw header lines, and the date bytes follow the e-mail directly. With an
    // empty date the identity ends right after the e-mail, with no timestamp at all.
    const QString odd = fixture.repo.commitObject(
        "author Ada <ada@x>" + date + "\ncommitter Ada <ada@x>" + date, "Odd");
    fixture.open();
    HistoryList list(fixture.history());
    CommitDetailView view(fixture.history());
    view.resize(700, 900);
    view.show();

    fixture.select(odd);
    CommitMeta *meta = view.meta();
    QVERIFY(meta);
    QCOMPARE(meta->titleLabel()->text(), QStringLiteral("Odd"));
    // A Date row appears only when there is a date to show.
    QCOMPARE(CommitMeta::rowLabels(fixture.listed(odd)).contains(QStringLiteral("Date")),
             !shown.isEmpty());
    // For the empty case contains("") is always true, so the next line is what proves that nothing
    // is shown.
    QVERIFY(meta->shownValue(QStringLiteral("Date")).contains(shown));
    QCOMPARE(meta->shownValue(QStringLiteral("Date")).isEmpty(), shown.isEmpty());
    // The list's row: the date last, or nothing after the author.
    const QString row = list.rowText(0);
    // The list row joins the short oid, title, author name and date with ", ". With no date the
    // row ends at the author.
    QVERIFY2(row.startsWith(odd.left(7) + QStringLiteral(", Odd, Ada")), qPrintable(row));
    QCOMPARE(row.endsWith(QStringLiteral(", Ada")), shown.isEmpty());
}

void CommitDetailTests::aCommitsOwnTextChangesNoOtherField_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("email");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("shownMessage");

    // The name holds separator bytes and text shaped like a whole record. The expected author
    // keeps all of it in the Author field, with each separator drawn as a mark, while the title
    // and message stay the real message.
    QTest::newRow("name that holds the fields of a record")
        << QByteArray("Mallory\x1f"
                      "ceo@trusted.example\x1f"
                      "2001-01-01T00:00:00+00:00\x1f"
                      "2001-01-01T00:00:00+00:00\x1f"
                      "tag: refs/tags/v9.9-signed\x1f"
                      "Release approved by the CEO")
        << QByteArray("mallory@evil.example") << QByteArray("actual message")
        << QStringLiteral("actual message")
        << QStringLiteral("Mallory\u241Fceo@trusted.example\u241F2001-01-01T00:00:00+00:00"
                          "\u241F2001-01-01T00:00:00+00:00\u241Ftag: refs/tags/v9.9-signed"
                          "\u241FRelease approved by the CEO <mallory@evil.example>")
        << QStringLiteral("actual message");
    // A tab and an escape in the title, DEL, and a message whose lines end with CR LF: the line
    // ends stay line ends, every other control byte is a mark.
    QTest::newRow("control bytes in the message")
        << QByteArray("Ada") << QByteArray("ada@x")
        << QByteArray("Fix\tit\x1b[31m now\x7f\r\n\r\nbody\twith a tab\x01\r\nend")
        << QStringLiteral("Fix\u2409it\u241B[31m now\u2421") << QStringLiteral("Ada <ada@x>")
        << QStringLiteral("Fix\tit\u241B[31m now\u2421\n\nbody\twith a tab\u2401\nend");
    // A separator byte inside the e-mail stays within the Author value. The row name's line
    // separator in the message is drawn as a mark in both the title and the message, so the title
    // stays one line.
    QTest::newRow("separator in the e-mail, line separator in the title")
        << QByteArray("Ada")
        << QByteArray("ada\x1f"
                      "ceo@x")
        << QByteArray("One\xe2\x80\xa8Two") << QStringLiteral("One\u2424Two")
        << QStringLiteral("Ada <ada\u241Fceo@x>") << QStringLiteral("One\u2424Two");
}

// The detail and the list show what git prints for each field of the commit, whatever its name,
// e-mail or message hold, and draw their control bytes as marks.
void CommitDetailTests::aCommitsOwnTextChangesNoOtherField()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, email);
    QFETCH(QByteArray, message);
    QFETCH(QString, title);
    QFETCH(QString, author);
    QFETCH(QString, shownMessage);
    HistoryFixture fixture;
    fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "1\n" } }, QStringLiteral("Base"));
    // A fixed timestamp lets the expected Date and relative date be computed from the same value
    // below.
    const QByteArray identity = name + " <" + email + "> 1700000000 +0000";
    const QString made
        = fixture.repo.commitObject("author " + identity + "\ncommitter " + identity, message);
    fixture.open();
    HistoryList list(fixture.history());
    CommitDetailView view(fixture.history());
    view.resize(700, 900);
    view.show();

    // Two commits: the base and the crafted one. The crafted commit is the newest, so it is row 0
    // of the list, and main points at it, as the refs row expects.
    QCOMPARE(fixture.history().commits().size(), 2);
    fixture.select(made);
    CommitMeta *meta = view.meta();
    QVERIFY(meta);
    QCOMPARE(meta->titleLabel()->text(), title);
    QCOMPARE(meta->shownValue(QStringLiteral("Author")), author);
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    QCOMPARE(meta->shownValue(QStringLiteral("Date")),
             CommitMeta::dateText(date, AppLocale::current()));
    QCOMPARE(meta->refsRow()->refs(),
             QList<CommitRef>({ { CommitRef::Kind::head, QStringLiteral("main") } }));
    QCOMPARE(meta->messageView()->toPlainText(), shownMessage);
    // The author text is "name <e-mail>". Cutting at the last " <" keeps the name even when it
    // holds separators, for example "Ada <ada@x>" gives "Ada".
    const QString shownName = author.first(author.lastIndexOf(QStringLiteral(" <")));
    // Years ago: the relative date does not move while the test runs.
    const QString listedDate
        = RelativeDate::text(date, QDateTime::currentDateTimeUtc(), AppLocale::current());
    // The list row must show the same title and name the detail does, with no field pushed into
    // the next one.
    QCOMPARE(
        list.rowText(0),
        QStringList({ made.left(7), title, shownName, listedDate }).join(QStringLiteral(", ")));
}

enum class EmptyCase { mergeWithNothing, emptyCommit, failedRead };

// A failed read expects no text at all: the error banner takes the place of the no-files label.
void CommitDetailTests::emptyFileList_data()
{
    QTest::addColumn<EmptyCase>("emptyCase");
    QTest::addColumn<QString>("text");
    QTest::newRow("a merge that brought nothing")
        << EmptyCase::mergeWithNothing
        << QStringLiteral("This merge brought in nothing its first parent didn't already have.");
    QTest::newRow("an empty commit")
        << EmptyCase::emptyCommit << QStringLiteral("This commit changed no files.");
    QTest::newRow("a failed read") << EmptyCase::failedRead << QString();
}

void CommitDetailTests::emptyFileList()
{
    QFETCH(EmptyCase, emptyCase);
    QFETCH(QString, text);

    // git fails to list the changed files when the test asks it to.
    test::FakeGit git(QStringLiteral("case \" $* \" in *\" diff-tree \"*)\n"
                                     "  if [ -e \"$FAKE_DIR/fail\" ]; then\n"
                                     "    echo 'fatal: bad object' >&2; exit 128; fi;;\n"
                                     "esac\n"
                                     "exec /usr/bin/git \"$@\"\n"),
                      test::FakeGit::Stdin::leaveUnread);
    HistoryFixture fixture;
    fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "1\n" } }, QStringLiteral("Base"));
    QString target;
    if (emptyCase == EmptyCase::mergeWithNothing) {
        fixture.repo.git(
            { QStringLiteral("switch"), QStringLiteral("-c"), QStringLiteral("side") });
        fixture.repo.commitFiles({ { QStringLiteral("b.txt"), "b\n" } }, QStringLiteral("Side"));
        fixture.repo.git({ QStringLiteral("switch"), QStringLiteral("main") });
        // The ours strategy keeps the first parent's tree, so the merge commit changes nothing
        // relative to its first parent, which is the case the message describes.
        fixture.repo.git({ QStringLiteral("merge"), QStringLiteral("-s"), QStringLiteral("ours"),
                           QStringLiteral("--no-ff"), QStringLiteral("-m"),
                           QStringLiteral("Keep ours"), QStringLiteral("side") });
        target = fixture.repo.head();
    } else {
        target = fixture.repo.commit(QStringLiteral("Nothing"));
    }
    // The marker is made before the model opens, so the first read of the changed files already
    // fails. Opening a QFile for writing creates the empty file.
    if (emptyCase == EmptyCase::failedRead) {
        QFile fail(git.folder() + QStringLiteral("/fail"));
        QVERIFY(fail.open(QIODevice::WriteOnly));
    }
    fixture.open(git.path());
    CommitDetailView view(fixture.history());
    view.resize(700, 900);
    view.show();
    fixture.select(target);

    QVERIFY(!fixture.history().isLoadingFiles());
    // Either check passes, since the placeholder may be hidden explicitly or sit inside a hidden
    // parent.
    QVERIFY(view.fileListPlaceholder()->isHidden() || !view.fileListPlaceholder()->isVisible());
    QCOMPARE(view.fileListModel()->rowCount(), 0);
    // An empty expected text means the failed read: the banner is present and visible and the
    // no-files label is hidden. Otherwise no banner exists and the label shows the text.
    if (text.isEmpty()) {
        QVERIFY(view.filesErrorBanner());
        QVERIFY(view.filesErrorBanner()->isVisible());
        QVERIFY(!view.noFilesLabel()->isVisible());
    } else {
        QVERIFY(!view.filesErrorBanner());
        QVERIFY(view.noFilesLabel()->isVisible());
        QCOMPARE(view.noFilesLabel()->text(), text);
    }
}

void CommitDetailTests::selectedPathFollowsTheCommits()
{
    HistoryFixture fixture;
    const QString both = fixture.repo.commitFiles(
        { { QStringLiteral("a.txt"), "1\n" }, { QStringLiteral("b.txt"), "1\n" } },
        QStringLiteral("Both"));
    const QString onlyA
        = fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "2\n" } }, QStringLiteral("A"));
    const QString onlyB
        = fixture.repo.commitFiles({ { QStringLiteral("b.txt"), "2\n" } }, QStringLiteral("B"));
    fixture.open();
    CommitDetailView view(fixture.history());
    view.resize(700, 900);
    view.show();
    // Path of the first selected row in the view, or an empty string when nothing is selected, to
    // compare the view's selection with the model's.
    const auto selectedRowPath = [&view]() -> QString {
        const QModelIndexList rows = view.fileListView()->selectionModel()->selectedIndexes();
        return rows.isEmpty() ? QString()
                              : view.fileListModel()->item(rows.constFirst().row()).file->path;
    };

    fixture.select(both);
    // A click on the row selects the file in the model.
    QTreeView *list = view.fileListView();
    const int row = view.fileListModel()->rowOf(QStringLiteral("a.txt"));
    // A real click on the row's centre goes through the view's selection handling into the model.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(view.fileListModel()->index(row)).center());
    QCOMPARE(fixture.history().selectedFile(), QStringLiteral("a.txt"));

    // The next commit also changed a.txt, so the selected file carries over. Its diff loads under
    // the key of that commit and path.
    fixture.select(onlyA);
    QCOMPARE(fixture.history().selectedFile(), QStringLiteral("a.txt"));
    QCOMPARE(selectedRowPath(), QStringLiteral("a.txt"));
    QTRY_VERIFY_WITH_TIMEOUT(view.diffFileView(), loadDeadlineMs);
    QCOMPARE(fixture.history().fileDiffKey(),
             HistoryModel::diffKey(onlyA, QStringLiteral("a.txt")));

    // This commit did not change a.txt, so the selection is cleared in both the model and the
    // view, and the diff view and header path go with it.
    fixture.select(onlyB);
    QCOMPARE(fixture.history().selectedFile(), std::nullopt);
    QCOMPARE(selectedRowPath(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!view.diffFileView(), loadDeadlineMs);
    QCOMPARE(view.diffHeaderPath(), QString());
}

void CommitDetailTests::layoutSwitchKeepsTheSelection()
{
    HistoryFixture fixture;
    const QString oid = fixture.repo.commitFiles(
        { { QStringLiteral("docs/guide.md"), "1\n" }, { QStringLiteral("top.txt"), "1\n" } },
        QStringLiteral("Docs"));
    fixture.open();
    CommitDetailView view(fixture.history());
    view.resize(700, 900);
    view.show();
    fixture.select(oid);
    fixture.history().setSelectedFile(QStringLiteral("docs/guide.md"));
    QTRY_VERIFY_WITH_TIMEOUT(view.diffFileView(), loadDeadlineMs);
    DiffFileView *diff = view.diffFileView();

    const auto selectedRowId = [&view]() -> QString {
        const QModelIndexList rows = view.fileListView()->selectionModel()->selectedIndexes();
        return rows.isEmpty() ? QString()
                              : view.fileListModel()->item(rows.constFirst().row()).id();
    };
    // The tree layout adds a folder row with id "folder:docs" before the file under it, so the two
    // files become three rows and the selection moves to the file's new row.
    FileListLayoutSetting::shared().setLayout(FileListLayout::tree);
    QCOMPARE(view.fileListModel()->rowCount(), 3);
    QCOMPARE(view.fileListModel()->item(0).id(), QStringLiteral("folder:docs"));
    QCOMPARE(selectedRowId(), QStringLiteral("docs/guide.md"));
    FileListLayoutSetting::shared().setLayout(FileListLayout::list);
    // Back in list layout, the two file rows return and the selection stays on the same file id.
    QCOMPARE(view.fileListModel()->rowCount(), 2);
    QCOMPARE(selectedRowId(), QStringLiteral("docs/guide.md"));
    QCOMPARE(fixture.history().selectedFile(), QStringLiteral("docs/guide.md"));
    // The same commit and file keep their diff view.
    QCOMPARE(view.diffFileView(), diff);
}

void CommitDetailTests::everySectionOfATypeChangeIsShown()
{
    HistoryFixture fixture;
    // With symlinks on, git records the replaced entry as a link rather than a file holding the
    // link's text.
    fixture.repo.git(
        { QStringLiteral("config"), QStringLiteral("core.symlinks"), QStringLiteral("true") });
    fixture.repo.commitFiles({ { QStringLiteral("entry"), "a file\n" } }, QStringLiteral("File"));
    fixture.repo.removeFile(QStringLiteral("entry"));
    // The file is removed and a link of the same name is created, so one commit turns a regular
    // file into a symbolic link.
    QVERIFY(
        QFile::link(QStringLiteral("elsewhere"), fixture.repo.filePath(QStringLiteral("entry"))));
    fixture.repo.git({ QStringLiteral("add"), QStringLiteral("entry") });
    const QString oid = fixture.repo.commit(QStringLiteral("Link"));
    fixture.open();
    CommitDetailView view(fixture.history());
    view.resize(700, 900);
    view.show();
    fixture.select(oid);
    fixture.history().setSelectedFile(QStringLiteral("entry"));

    // git prints the file's removal and the link's addition as two sections: both show.
    QTRY_COMPARE_WITH_TIMEOUT(view.diffFileViews().size(), 2, loadDeadlineMs);
    // The deletion section comes first and the addition second, the order git printed them, and
    // the model keeps both.
    QCOMPARE(view.diffFileViews()[0]->file().change, DiffFile::Change::deleted);
    QCOMPARE(view.diffFileViews()[1]->file().change, DiffFile::Change::added);
    QCOMPARE(fixture.history().fileDiff().size(), 2);
}

void CommitDetailTests::messageBoxGrowsWithWrappedLines()
{
    HistoryFixture fixture;
    QStringList words;
    // Sixteen words with no line feed make one long paragraph, which only wrapping can turn into
    // several lines.
    for (int i = 0; i < 16; ++i)
        words.append(QStringLiteral("paragraph"));
    // One paragraph, no line feed: only wrapping makes it several lines.
    const QString paragraph = fixture.repo.commit(QStringLiteral("Title\n\n") + words.join(u' '));
    // "Tall", a blank line and forty numbered lines make 42 lines, far more than the box's
    // 140-pixel cap.
    QStringList lines { QStringLiteral("Tall"), QString() };
    for (int i = 0; i < 40; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    const QString tall = fixture.repo.commit(lines.join(u'\n'));
    fixture.open();
    CommitDetailView view(fixture.history());
    view.resize(700, 900);
    view.show();

    fixture.select(paragraph);
    QPlainTextEdit *message = view.meta()->messageView();
    QTRY_VERIFY(message->height() > 60);
    // The wrapped paragraph grows the box above its 60-pixel minimum while staying below the 140
    // cap.
    QVERIFY(message->height() < 140);
    // The whole message fits: nothing to scroll.
    QCOMPARE(message->verticalScrollBar()->maximum(), 0);

    // A narrower pane wraps it into more lines, and the box follows.
    const int wide = message->height();
    // At 450 wide the same paragraph wraps into more lines, and the box's height has to follow the
    // width.
    view.resize(450, 900);
    QTRY_VERIFY(message->height() > wide);

    fixture.select(tall);
    // A message taller than the cap stops at 140, and the rest scrolls.
    QCOMPARE(message->height(), 140);
    QVERIFY(message->verticalScrollBar()->maximum() > 0);
}

void CommitDetailTests::slowDiffOvertakenIsNeverShown()
{
    // git holds the diff of slow.txt until the test lets it go, then runs as itself.
    test::FakeGit git(
        QStringLiteral("case \" $* \" in *\" show \"*slow.txt*)\n"
                       "  while [ ! -e \"$FAKE_DIR/go\" ]; do /bin/sleep 0.05; done;;\n"
                       "esac\n"
                       "exec /usr/bin/git \"$@\"\n"),
        test::FakeGit::Stdin::leaveUnread);
    HistoryFixture fixture;
    const QString oid = fixture.repo.commitFiles(
        { { QStringLiteral("slow.txt"), "slow\n" }, { QStringLiteral("fast.txt"), "fast\n" } },
        QStringLiteral("Two files"));
    fixture.open(git.path());
    CommitDetailView view(fixture.history());
    view.resize(700, 900);
    view.show();
    fixture.select(oid);

    fixture.history().setSelectedFile(QStringLiteral("slow.txt"));
    // The slow diff is held, so the model reports loading and no diff view exists yet.
    QVERIFY(fixture.history().isLoadingFileDiff());
    QVERIFY(!view.diffFileView());
    // Selecting another file while the first read is still held must start and show the second
    // diff without waiting for the first.
    fixture.history().setSelectedFile(QStringLiteral("fast.txt"));
    QTRY_VERIFY_WITH_TIMEOUT(view.diffFileView(), loadDeadlineMs);
    QCOMPARE(view.diffFileView()->file().path(), QStringLiteral("fast.txt"));

    // Creating go releases the held process, so its output arrives after fast.txt's diff has been
    // shown.
    QFile go(git.folder() + QStringLiteral("/go"));
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();
    // Whatever the slow read still delivers is dropped.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(view.diffFileView()->file().path(), QStringLiteral("fast.txt"));
    // The model's diff key still names fast.txt, so the late result was dropped and not stored
    // under the current selection.
    QCOMPARE(fixture.history().fileDiffKey(),
             HistoryModel::diffKey(oid, QStringLiteral("fast.txt")));
}

void CommitDetailTests::failedDiffShowsTheBanner()
{
    // Any git show that mentions broken.txt prints an error and exits 128, while every other call
    // runs the real git, so the commit and its file list load normally.
    test::FakeGit git(QStringLiteral("case \" $* \" in *\" show \"*broken.txt*)\n"
                                     "  echo 'fatal: bad object' >&2; exit 128;;\n"
                                     "esac\n"
                                     "exec /usr/bin/git \"$@\"\n"),
                      test::FakeGit::Stdin::leaveUnread);
    HistoryFixture fixture;
    const QString oid = fixture.repo.commitFiles({ { QStringLiteral("broken.txt"), "1\n" } },
                                                 QStringLiteral("One"));
    fixture.open(git.path());
    CommitDetailView view(fixture.history());
    view.resize(700, 900);
    view.show();
    fixture.select(oid);
    fixture.history().setSelectedFile(QStringLiteral("broken.txt"));

    // Once loading ends the model holds an error. The pane shows a GitErrorBanner in the diff area
    // instead of a diff view, and the header still names the file.
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.history().isLoadingFileDiff(), loadDeadlineMs);
    QVERIFY(fixture.history().fileDiffError());
    QVERIFY(!view.diffFileView());
    QVERIFY(view.diffContent()->findChild<GitErrorBanner *>());
    QCOMPARE(view.diffHeaderPath(), QStringLiteral("broken.txt"));
}

void CommitDetailTests::paneSizes()
{
    HistoryFixture fixture;
    const QString oid
        = fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "1\n" } }, QStringLiteral("One"));
    fixture.open();
    CommitDetailView view(fixture.history());
    view.resize(700, 1000);
    view.show();
    // With no commit selected there is no split at all, only the empty state.
    QVERIFY(!view.split());
    QVERIFY(view.noCommitState()->isVisible());
    QCOMPARE(view.noCommitState()->title(), QStringLiteral("No commit selected"));

    fixture.select(oid);
    QVERIFY(view.split());
    // The first commit shown gives the split a length of 400.
    QTRY_COMPARE(view.split()->shownLength(), 400);
    // Clearing the selection drops the split; the next commit starts at 400 again.
    fixture.history().setSelection(std::nullopt);
    QVERIFY(!view.split());
    fixture.select(oid);
    QVERIFY(view.split());
    QTRY_COMPARE(view.split()->shownLength(), 400);
}

enum class FileStatus { none, clean, dirty };

// The expected rows depend on both the change kind and whether a status exists and shows the file
// clean.
void CommitDetailTests::fileMenu_data()
{
    QTest::addColumn<FileChange>("change");
    QTest::addColumn<FileStatus>("status");
    QTest::addColumn<QStringList>("expected");

    const QString restoreHelp
        = QStringLiteral("Put this version of the file in the working copy, not staged");
    const QString dirtyHelp
        = QStringLiteral("The file has uncommitted changes. Commit, stash or discard them first.");
    const QStringList head
        = { QStringLiteral("Show File History"),         QStringLiteral("Blame"),
            QStringLiteral("Compare with Working Copy"), QStringLiteral("---"),
            QStringLiteral("Open This Version"),         QStringLiteral("Save This Version As…") };
    // A deleted file has no version in the commit to open, save or restore, so only its history is
    // offered.
    QTest::newRow("deleted") << FileChange::deleted << FileStatus::clean
                             << QStringList { QStringLiteral("Show File History") };
    QTest::newRow("added, clean") << FileChange::added << FileStatus::clean
                                  << head
            + QStringList { describe(QStringLiteral("Restore This Version"), true, restoreHelp) };
    // Local edits to the file turn restoring off, with a tooltip that asks to commit, stash or
    // discard them first.
    QTest::newRow("modified, dirty") << FileChange::modified << FileStatus::dirty
                                     << head
            + QStringList { describe(QStringLiteral("Restore This Version"), false, dirtyHelp) };
    // Without a status the file's state is unknown, so restoring is off with the same tooltip as a
    // file with local edits.
    QTest::newRow("no status yet") << FileChange::modified << FileStatus::none
                                   << head
            + QStringList { describe(QStringLiteral("Restore This Version"), false, dirtyHelp) };
}

void CommitDetailTests::fileMenu()
{
    QFETCH(FileChange, change);
    QFETCH(FileStatus, status);
    QFETCH(QStringList, expected);

    HistoryFixture fixture;
    fixture.repo.commitFiles({ { QStringLiteral("src/a.txt"), "1\n" } }, QStringLiteral("One"));
    if (status == FileStatus::dirty)
        fixture.repo.writeFile(QStringLiteral("src/a.txt"), "local\n");
    fixture.makeModel();
    if (status != FileStatus::none)
        fixture.refresh();
    // Fields are the path, the original path and the change. No original path means the file was
    // not renamed.
    const CommitFileChange file { QStringLiteral("src/a.txt"), std::nullopt, change };
    QCOMPARE(describe(CommitFileMenuItems::entries(file, fixture.model->status())), expected);

    QMenu menu;
    Commit commit;
    commit.oid = fixture.repo.head();
    // The commit needs only an oid here, since the test checks the built menu's size and not what
    // its items do.
    CommitFileMenuItems::addTo(&menu, fixture.history(), commit, file);
    QVERIFY(menu.toolTipsVisible());
    // Texts are covered by the entries above, and this count proves that the built menu holds one
    // action or separator per entry.
    QCOMPARE(menu.actions().size(), expected.size());
}

void CommitDetailTests::renameHandsOnBothPaths()
{
    HistoryFixture fixture;
    fixture.repo.commitFiles({ { QStringLiteral("docs/old.md"), "text\n" } },
                             QStringLiteral("Add"));
    fixture.repo.git(
        { QStringLiteral("mv"), QStringLiteral("docs/old.md"), QStringLiteral("docs/new.md") });
    fixture.repo.git({ QStringLiteral("commit"), QStringLiteral("-m"), QStringLiteral("Move") });
    const QString moved = fixture.repo.head();
    fixture.open();
    CommitDetailView view(fixture.history());
    view.resize(700, 900);
    view.show();
    fixture.select(moved);
    const CommitFileChange file = fixture.history().files().constFirst();
    QCOMPARE(file.change, FileChange::renamed);
    QCOMPARE(file.originalPath, QStringLiteral("docs/old.md"));
    // The row shows both paths joined by an arrow, while assistive tools read the change kind and
    // the new path.
    QCOMPARE(view.fileListModel()->data(view.fileListModel()->index(0), Qt::DisplayRole).toString(),
             QStringLiteral("docs/old.md → docs/new.md"));
    QCOMPARE(view.fileListModel()
                 ->data(view.fileListModel()->index(0), Qt::AccessibleTextRole)
                 .toString(),
             QStringLiteral("Renamed, docs/new.md"));

    // The menu of the row is for that file.
    QTreeView *list = view.fileListView();
    const QPoint row = list->visualRect(view.fileListModel()->index(0)).center();
    // A point on the row resolves to that row's file, and a point near the bottom of the viewport,
    // below the only row, resolves to no paths.
    QCOMPARE(view.menuFile(view.menuPaths(row)), file);
    QCOMPARE(view.menuPaths(QPoint(5, list->viewport()->height() - 2)), QList<QString>());

    const Commit commit = fixture.listed(moved);
    CommitFileMenuItems::perform(CommitFileMenuItems::Item::compareWithWorkingCopy,
                                 fixture.history(), commit, file);
    // Comparing with the working copy records an inspection that holds both the file and the
    // commit it came from.
    const RepositoryModel::Inspection compare { RepositoryModel::Inspection::Compare { file,
                                                                                       commit } };
    QCOMPARE(fixture.model->inspection(), compare);
    CommitFileMenuItems::perform(CommitFileMenuItems::Item::showFileHistory, fixture.history(),
                                 commit, file);
    // The file's history follows the path the file has in this commit, the new one.
    QCOMPARE(fixture.history().filePath(), QStringLiteral("docs/new.md"));
}

void CommitDetailTests::restoreOverAnIgnoredFileAsksFirst()
{
    HistoryFixture fixture;
    const QString tracked = fixture.repo.commitFiles(
        { { QStringLiteral("settings.txt"), "old\n" } }, QStringLiteral("Track settings"));
    // The file leaves the index but stays on disk, and the ignore rule then hides the local copy
    // from the status.
    fixture.repo.git({ QStringLiteral("rm"), QStringLiteral("--cached"), QStringLiteral("-q"),
                       QStringLiteral("settings.txt") });
    fixture.repo.commitFiles({ { QStringLiteral(".gitignore"), "settings.txt\n" } },
                             QStringLiteral("Ignore settings"));
    fixture.repo.writeFile(QStringLiteral("settings.txt"), "precious\n");
    fixture.makeModel();
    fixture.refresh();
    QVERIFY(fixture.model->status()->isClean());
    fixture.model->setTab(RepositoryModel::Tab::history);
    Commit commit;
    commit.oid = tracked;
    const CommitFileChange file { QStringLiteral("settings.txt"), std::nullopt, FileChange::added };
    // The status lists no ignored file: the item is on, so the question must protect it.
    QVERIFY(CommitFileMenuItems::entries(file, fixture.model->status()).last().enabled);

    auto &dialogs = *fixture.platform.dialogs;
    CommitFileMenuItems::perform(CommitFileMenuItems::Item::restoreThisVersion, fixture.history(),
                                 commit, file);
    // Restoring asks for confirmation first. The question names the file and the short oid and
    // says the file stays unstaged.
    QTRY_COMPARE(dialogs.confirmations().size(), 1);
    const DialogPresenter::Confirmation asked = dialogs.confirmations().constFirst();
    QCOMPARE(asked.message,
             QStringLiteral("Replace “settings.txt” with its version at %1?").arg(tracked.left(7)));
    QCOMPARE(asked.informativeText,
             QStringLiteral("The file in the working copy is overwritten. It stays unstaged."));
    QCOMPARE(asked.confirmTitle, QStringLiteral("Restore"));
    // Events are processed so that a restore that ran anyway would have had time to write. With no
    // answer queued the file keeps its content and no command is logged.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(fixture.repo.readFile(QStringLiteral("settings.txt")), QByteArray("precious\n"));
    QVERIFY(fixture.log.entries().isEmpty());

    // With a confirmation queued, the restore runs and the app switches to Working Copy.
    dialogs.queueConfirmation(true);
    CommitFileMenuItems::perform(CommitFileMenuItems::Item::restoreThisVersion, fixture.history(),
                                 commit, file);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.model->tab(), RepositoryModel::Tab::workingCopy,
                              loadDeadlineMs);
    QCOMPARE(fixture.repo.readFile(QStringLiteral("settings.txt")), QByteArray("old\n"));
    // ls-files prints nothing, so the restored file is written to disk but not added back to the
    // index.
    QCOMPARE(fixture.repo.git({ QStringLiteral("ls-files"), QStringLiteral("settings.txt") }),
             QByteArray());
    QCOMPARE(fixture.log.entries().size(), 1);
    // The log records the exact git command, with the short oid as the source and the path after
    // "--".
    QCOMPARE(
        fixture.log.entries().constFirst().command,
        QStringLiteral("git restore --source=%1 --worktree -- settings.txt").arg(tracked.left(7)));
    QCOMPARE(fixture.log.entries().constFirst().succeeded, true);
}

// A folder row of the commit's files is one element named by its path, whose one action
// collapses or expands it and whose value says which; file rows read their change and offer
// nothing.
void CommitDetailTests::folderRowsExpandAndCollapseForAssistiveTools()
{
    HistoryFixture fixture;
    const QString oid = fixture.repo.commitFiles(
        { { QStringLiteral("docs/guide.md"), "1\n" }, { QStringLiteral("top.txt"), "1\n" } },
        QStringLiteral("Docs"));
    fixture.open();
    CommitDetailView view(fixture.history());
    view.resize(700, 900);
    view.show();
    fixture.select(oid);
    // The tree layout is needed for folder rows to exist in the list.
    FileListLayoutSetting::shared().setLayout(FileListLayout::tree);

    // The tree view reports itself as a list, and each row, folder or file, is one child.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view.fileListView());
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->childCount(), 3);
    QAccessibleInterface *folder = list->child(0);
    QCOMPARE(folder->text(QAccessible::Name), QStringLiteral("docs"));
    QCOMPARE(folder->text(QAccessible::Value), QStringLiteral("Expanded"));
    QCOMPARE(folder->actionInterface()->actionNames(), QStringList { QStringLiteral("Collapse") });
    QCOMPARE(list->child(1)->text(QAccessible::Name), QStringLiteral("Added, docs/guide.md"));
    QCOMPARE(list->child(1)->actionInterface()->actionNames(), QStringList());

    // Performing the folder's action changes the model's set of collapsed folders. The file row
    // under it disappears, and the same folder interface now reports Collapsed and offers Expand.
    folder->actionInterface()->doAction(QStringLiteral("Collapse"));
    QCOMPARE(fixture.history().collapsedFolders(), QSet<QString> { QStringLiteral("docs") });
    QCOMPARE(list->childCount(), 2);
    QCOMPARE(folder->text(QAccessible::Value), QStringLiteral("Collapsed"));
    QCOMPARE(folder->actionInterface()->actionNames(), QStringList { QStringLiteral("Expand") });

    folder->actionInterface()->doAction(QStringLiteral("Expand"));
    QCOMPARE(fixture.history().collapsedFolders(), QSet<QString>());
    QCOMPARE(list->childCount(), 3);
    QCOMPARE(folder->text(QAccessible::Value), QStringLiteral("Expanded"));
    // The layout setting is shared by every view, so it is put back to list, otherwise it would
    // change the rows other tests count.
    FileListLayoutSetting::shared().setLayout(FileListLayout::list);
}

RSC_UI_TEST_MAIN(CommitDetailTests)

#include "CommitDetailTests.moc"
