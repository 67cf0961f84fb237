/*
 * Drives the Branches tab through real git repositories built per test by test::ModelFixture,
 * checking toolbar rules, menus, row looks, dialogs, double-clicks, keyboard moves and selection.
 * Most tests follow one order: shape the repository with git commands, make the model, refresh it,
 * build a BranchesView on the model's branches and wait through loadView until the list shows and
 * the branch load task is done. Git work runs asynchronously, so outcomes are awaited with QTRY
 * macros or test::waitForTask rather than read at once. The helpers in the anonymous namespace
 * read the list as a two-level model of section headers and their rows, keyed by
 * BranchesListDelegate::idRole.
 */
#include "RavlenSourceControlApp/Models/BranchesModel.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/UI/Branches/BranchListRowLook.h"
#include "RavlenSourceControlApp/UI/Branches/BranchRow.h"
#include "RavlenSourceControlApp/UI/Branches/BranchesListDelegate.h"
#include "RavlenSourceControlApp/UI/Branches/BranchesView.h"
#include "RavlenSourceControlApp/UI/Repository/RepositoryView.h"
#include "RavlenSourceControlApp/UI/Shared/GitErrorBanner.h"
#include "RavlenSourceControlApp/UI/Shared/MinuteTicker.h"
#include "RavlenSourceControlCore/Data/RepositoryStore.h"
#include "Support/App/ModelFixture.h"
#include "Support/UiTestMain.h"
#include "Support/WaitForTask.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFuture>
#include <QLabel>
#include <QMenu>
#include <QPromise>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTreeView>
#include <qcoro/qcorofuture.h>

using namespace rsc;

namespace {

// Deadline, in milliseconds, for every wait that depends on git finishing work or on the list
// first appearing.
constexpr int loadDeadlineMs = 60000;

// Answers text questions only when the test says so, so that the repository can change while a
// dialog is open.
class HeldDialogPresenter final : public DialogPresenter
{
public:
    // Every other question returns at once with an empty or negative answer: no folders or files,
    // 0 from an alert and false from a confirmation.
    QCoro::Task<QList<QUrl>> chooseFolders(QString) override { co_return {}; }
    QCoro::Task<std::optional<QUrl>> chooseFolder(QString, QString) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QUrl>> chooseImage(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QUrl>> chooseFile(QString, QString) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QUrl>> chooseSavePath(QString) override { co_return std::nullopt; }
    QCoro::Task<int> alert(Alert) override { co_return 0; }
    QCoro::Task<bool> confirmDestructive(Confirmation) override { co_return false; }
    // The coroutine records the question and then suspends on the one shared promise, so the
    // caller stays inside the dialog until answer() finishes that promise.
    QCoro::Task<std::optional<QStringList>> askText(TextQuestion question) override
    {
        questions.append(question);
        // The future is taken before start() so that the co_await below sees the promise's result
        // once answer() adds it.
        QFuture<std::optional<QStringList>> answer = pending.future();
        pending.start();
        co_return co_await answer;
    }

    // Adds the result and finishes the promise, which resumes the coroutine suspended in askText;
    // meant to be called while that question waits.
    void answer(const std::optional<QStringList> &texts)
    {
        pending.addResult(texts);
        pending.finish();
    }

    // Every question askText received, in order; tests read the last one to check the fields the
    // view offered.
    QList<TextQuestion> questions;
    QPromise<std::optional<QStringList>> pending;
};

// A menu text as Qt shows it, and as it makes an action's tooltip when none is set: "&&" is one
// "&", and a single "&" marks a mnemonic.
QString shownText(QString text)
{
    // Removing the "&" at i shifts the next character into i, and ++i then skips it, so of "&&"
    // the second survives: "R&&D" becomes "R&D", while "&File" becomes "File".
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == u'&')
            text.remove(i, 1);
    return text;
}

// A row of a menu as the table writes it: the text, "(off)" when disabled, and " — " and the
// tooltip when it has one; a divider is "—".
QStringList menuRows(QMenu &menu)
{
    // Separators, disabled actions and tooltips are all folded into plain strings so a whole menu
    // compares to one QStringList from the data table.
    QStringList rows;
    for (QAction *action : menu.actions()) {
        if (action->isSeparator()) {
            rows.append(QStringLiteral("—"));
            continue;
        }
        QString row = action->text();
        if (!action->isEnabled())
            row += QStringLiteral(" (off)");
        // Qt falls back to the shown text as an action's tooltip, so the tooltip is added only
        // when it differs: "Switch to “R&&D”" has tooltip "Switch to “R&D”", equal to its shown
        // text, and gets no suffix.
        if (action->toolTip() != shownText(action->text()))
            row += QStringLiteral(" — ") + action->toolTip();
        rows.append(row);
    }
    return rows;
}

// Matches the raw action text, ampersands included; returns null when no action has that text.
QAction *menuAction(QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// The size gives the tree a real viewport, which the mouse helpers below need to find row
// rectangles.
void loadView(test::ModelFixture &fixture, BranchesView &view)
{
    view.resize(800, 600);
    view.show();
    // showsList turning true only means the list is up; the load task is awaited as well so every
    // section's rows are present before the test reads them.
    QTRY_VERIFY_WITH_TIMEOUT(view.showsList(), loadDeadlineMs);
    test::waitForTask(fixture.model->branches().load());
}

// Top-level rows are the section headers and their children are the items; only the children are
// searched, so a header's id is never found. Returns an invalid index when no row carries the id.
QModelIndex indexOf(const QAbstractItemModel *model, const QString &id)
{
    for (int section = 0; section < model->rowCount(); ++section) {
        const QModelIndex parent = model->index(section, 0);
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (index.data(BranchesListDelegate::idRole).toString() == id)
                return index;
        }
    }
    return {};
}

void doubleClick(BranchesView &view, const QString &id)
{
    QTreeView *list = view.list();
    const QModelIndex index = indexOf(list->model(), id);
    // QVERIFY here returns only from this helper, marking the test failed; the caller's next
    // checks then run on a view that was not clicked.
    QVERIFY(index.isValid());
    const QPoint centre = list->visualRect(index).center();
    // The view takes a double-click only on the row the first click pressed.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
}

// The ids of the rows the list shows selected.
QStringList shownSelection(const BranchesView &view)
{
    QStringList ids;
    for (const QModelIndex &index : view.list()->selectionModel()->selectedRows())
        ids.append(index.data(BranchesListDelegate::idRole).toString());
    return ids;
}

QString currentBranch(const test::ModelFixture &fixture)
{
    // Asks git itself rather than the model; the output ends in a newline, which trimmed()
    // removes, and a detached HEAD prints nothing.
    return QString::fromUtf8(
               fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("--show-current") }))
        .trimmed();
}

} // namespace

// The Branches tab: its toolbar's rules, its dialogs, its rows' menus and double-click, on real
// repositories.
class BranchesViewTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls each *_data slot first to build its table, then runs the matching slot once per
    // row with QFETCH reading that row.
    void toolbar_data();
    void toolbar();
    void renameOpensWithTheBranchsName();
    void newBranchAfterACancelledRenameOpensEmpty();
    void newTagDoesNothingWhenTheLastCommitVanished();
    void pushTagsSendsEveryTagWithoutAsking();
    void menus_data();
    void menus();
    void rows();
    void tagDatesAdvanceAsTimePasses();
    void sectionsOfARepositoryWithoutCommits();
    void doubleClickOnTheCurrentBranchOrATagDoesNothing();
    void doubleClickOnAStashOpensItsSheet();
    void doubleClickWithOnlyUntrackedFilesSwitchesAtOnce();
    void doubleClickWithChangesAsksAndStashesFirst();
    void deletingAnUnmergedBranchShowsGitsRefusal();
    void downChoosesTheFirstBranchOnceTheRowsArrive_data();
    void downChoosesTheFirstBranchOnceTheRowsArrive();
    void keysStepOverTitlesAndNotes_data();
    void keysStepOverTitlesAndNotes();
    void typingChoosesTheRowWhoseShownNameStartsSo_data();
    void typingChoosesTheRowWhoseShownNameStartsSo();
    void aStashStaysSelectedByItsCommit_data();
    void aStashStaysSelectedByItsCommit();
};

void BranchesViewTests::toolbar_data()
{
    using State = BranchesView::ToolbarState;
    // Three statuses share one base: changed adds a single entry to clean, and unborn is changed
    // with its HEAD oid removed.
    RepositoryStatus clean;
    clean.head.oid = QString(40, u'a');
    clean.head.branch = QStringLiteral("main");
    RepositoryStatus changed = clean;
    changed.entries.append(StatusEntry {});
    changed.entries.last().path = QStringLiteral("a.txt");
    RepositoryStatus unborn = changed;
    unborn.head.oid.reset();

    // In every row the third and fourth expected flags equal hasLastCommit and hasTags, except the
    // unborn row, where both inputs are false anyway.
    QTest::addColumn<std::optional<RepositoryStatus>>("status");
    QTest::addColumn<bool>("hasLastCommit");
    QTest::addColumn<bool>("hasTags");
    QTest::addColumn<State>("expected");
    // Without any status the first two flags are false even though a commit and tags exist.
    QTest::newRow("no status") << std::optional<RepositoryStatus>() << true << true
                               << State { false, false, true, true };
    QTest::newRow("unborn HEAD") << std::optional(unborn) << false << false
                                 << State { false, false, false, false };
    QTest::newRow("clean") << std::optional(clean) << true << true
                           << State { true, false, true, true };
    QTest::newRow("changes") << std::optional(changed) << true << true
                             << State { true, true, true, true };
    QTest::newRow("no last commit")
        << std::optional(changed) << false << true << State { true, true, false, true };
    QTest::newRow("no tags") << std::optional(changed) << true << false
                             << State { true, true, true, false };
}

// toolbarState is a static function of its three inputs, so no view or repository is needed for
// these cases.
void BranchesViewTests::toolbar()
{
    QFETCH(std::optional<RepositoryStatus>, status);
    QFETCH(bool, hasLastCommit);
    QFETCH(bool, hasTags);
    QFETCH(BranchesView::ToolbarState, expected);
    QCOMPARE(BranchesView::toolbarState(status, hasLastCommit, hasTags), expected);
}

void BranchesViewTests::renameOpensWithTheBranchsName()
{
    // A second branch is needed because the current branch's menu differs, as the menus table
    // shows.
    test::ModelFixture fixture;
    fixture.repo.commit(QStringLiteral("Start"));
    fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("feature") });
    fixture.makeModel();
    fixture.refresh();
    BranchesView view(fixture.model->branches());
    loadView(fixture, view);

    QMenu menu;
    view.menu(QStringLiteral("refs/heads/feature"), &menu);
    // The answer is queued before the trigger so the fixture's dialog presenter replies "renamed"
    // as soon as the question is asked.
    fixture.platform.dialogs->queueTexts({ QStringLiteral("renamed") });
    menuAction(menu, QStringLiteral("Rename…"))->trigger();
    // The question is read right after trigger() returns, so the rename must ask it before its
    // first suspension.
    const DialogPresenter::TextQuestion question = fixture.platform.dialogs->questions().last();
    QCOMPARE(question.title, QStringLiteral("Rename Branch"));
    QCOMPARE(question.message,
             QStringLiteral("A new name for “feature”. Its upstream stays the same."));
    QCOMPARE(question.fields.size(), 1);
    QCOMPARE(question.fields[0].text, QStringLiteral("feature"));
    QCOMPARE(question.fields[0].placeholder, QStringLiteral("Name"));
    // With the dialog already answered, the view is expected to hold no branch as being renamed.
    QCOMPARE(view.renaming(), std::nullopt);
    // The rename runs asynchronously; rev-parse --verify exits 0 once the new ref exists.
    QTRY_VERIFY_WITH_TIMEOUT(
        fixture.repo.gitStatus({ QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                 QStringLiteral("refs/heads/renamed") })
            == 0,
        loadDeadlineMs);
}

void BranchesViewTests::newBranchAfterACancelledRenameOpensEmpty()
{
    test::ModelFixture fixture;
    fixture.repo.commit(QStringLiteral("Start"));
    fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("feature") });
    fixture.makeModel();
    fixture.refresh();
    BranchesView view(fixture.model->branches());
    loadView(fixture, view);

    QMenu menu;
    view.menu(QStringLiteral("refs/heads/feature"), &menu);
    // No text is queued here, so the rename dialog is answered with nothing and the rename is
    // cancelled.
    menuAction(menu, QStringLiteral("Rename…"))->trigger();
    // After the cancel the view still holds the old name as newName, yet the New Branch dialog
    // below must open with an empty field.
    QCOMPARE(view.newName(), QStringLiteral("feature"));
    QVERIFY(view.newBranchButton()->isEnabled());
    view.newBranchButton()->click();
    const DialogPresenter::TextQuestion question = fixture.platform.dialogs->questions().last();
    QCOMPARE(question.title, QStringLiteral("New Branch"));
    QCOMPARE(question.confirmTitle, QStringLiteral("Create"));
    QCOMPARE(question.fields[0].text, QString());
    QVERIFY(!view.isCreating());
}

void BranchesViewTests::newTagDoesNothingWhenTheLastCommitVanished()
{
    test::ModelFixture fixture;
    fixture.repo.commit(QStringLiteral("Start"));
    // The fixture's own presenter would answer at once; this one holds the question so the
    // repository can change in between.
    auto held = std::make_shared<HeldDialogPresenter>();
    PlatformServices services = fixture.platform.services();
    services.dialogs = held;
    // The model is built by hand, rather than by makeModel, so that it gets the services with the
    // held presenter.
    const RepositoryRecord record
        = RepositoryStore(fixture.database.dbQueue).add(fixture.repo.path());
    RepositoryModel model(record, fixture.repo.process(), fixture.log,
                          CommitDraftStore(fixture.database.dbQueue), nullptr, services);
    // Refreshing before the view is built gives the model a last commit, which the New Tag button
    // needs to be enabled.
    test::waitForTask(model.refresh());
    BranchesView view(model.branches());
    view.show();
    QVERIFY(view.newTagButton()->isEnabled());
    view.newTagButton()->click();
    QVERIFY(view.isTagging());
    // The tag dialog asks two fields; the answer below fills the first with "v1" and leaves the
    // second empty.
    QCOMPARE(held->questions.last().fields.size(), 2);

    // The branch loses its only commit while the dialog is open.
    fixture.repo.git(
        { QStringLiteral("update-ref"), QStringLiteral("-d"), QStringLiteral("refs/heads/main") });
    // Deleting the only branch ref leaves HEAD unborn, and the refresh makes the model lose its
    // last commit before the dialog is answered.
    test::waitForTask(model.refresh());
    QCOMPARE(model.lastCommit(), std::nullopt);
    held->answer(QStringList { QStringLiteral("v1"), QString() });
    // The view must leave tagging, keep the typed name and start no git write, and git must list
    // no tags afterwards.
    QTRY_VERIFY(!view.isTagging());
    QCOMPARE(view.newName(), QStringLiteral("v1"));
    QCOMPARE(model.writesInFlight(), 0);
    QCOMPARE(fixture.repo.git({ QStringLiteral("tag"), QStringLiteral("--list") }), QByteArray());
}

void BranchesViewTests::pushTagsSendsEveryTagWithoutAsking()
{
    test::ModelFixture fixture;
    fixture.repo.commit(QStringLiteral("Start"));
    fixture.repo.git({ QStringLiteral("tag"), QStringLiteral("v1") });
    fixture.repo.git({ QStringLiteral("tag"), QStringLiteral("v2") });
    // A bare repository in a scratch folder serves as origin, so the push needs no network.
    const QString remote = fixture.repo.scratch(QStringLiteral("origin.git"));
    fixture.repo.git({ QStringLiteral("init"), QStringLiteral("--bare"), remote });
    fixture.repo.git(
        { QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), remote });
    fixture.makeModel();
    fixture.refresh();
    BranchesView view(fixture.model->branches());
    loadView(fixture, view);

    QVERIFY(view.pushTagsButton()->isEnabled());
    view.pushTagsButton()->click();
    // git tag lists names sorted, so both tags arriving shows as "v1\nv2\n" in the remote.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.repo.gitIn(remote, { QStringLiteral("tag") }),
                              QByteArray("v1\nv2\n"), loadDeadlineMs);
    // All three recorded dialog lists must stay empty: the push asks, alerts and confirms nothing.
    QVERIFY(fixture.platform.dialogs->questions().isEmpty());
    QVERIFY(fixture.platform.dialogs->alerts().isEmpty());
    QVERIFY(fixture.platform.dialogs->confirmations().isEmpty());
}

void BranchesViewTests::menus_data()
{
    // setup selects extra repository state in menus(); items is the menu as menuRows writes it.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("items");
    // The tooltip shared by every enabled Merge row.
    const QString merge = QStringLiteral(
        "A fast-forward when possible; otherwise the merge is staged, to commit from Working Copy");
    // The current branch cannot be switched to or deleted and offers no merge into itself.
    QTest::newRow("current branch")
        << QString() << QStringLiteral("refs/heads/main")
        << QStringList { QStringLiteral("Switch to “main” (off)"), QStringLiteral("Show History"),
                         QStringLiteral("—"), QStringLiteral("Rename…"),
                         QStringLiteral("Delete… (off)") };
    // A remote branch has no Rename or Delete rows, and its name is shown without "origin/".
    QTest::newRow("remote branch reads without its remote")
        << QString() << QStringLiteral("refs/remotes/origin/feature/x")
        << QStringList { QStringLiteral("Switch to “feature/x”"), QStringLiteral("Show History"),
                         QStringLiteral("Merge into “main” — ") + merge };
    // Action texts double the ampersand so Qt shows "R&D" instead of taking "&D" as a mnemonic.
    QTest::newRow("names escape ampersands")
        << QString() << QStringLiteral("refs/heads/R&D")
        << QStringList { QStringLiteral("Switch to “R&&D”"),
                         QStringLiteral("Show History"),
                         QStringLiteral("Merge into “main” — ") + merge,
                         QStringLiteral("—"),
                         QStringLiteral("Rename…"),
                         QStringLiteral("Delete…") };
    // With a detached HEAD the merge target reads "HEAD" and main, no longer current, gets every
    // row.
    QTest::newRow("detached HEAD merges into HEAD")
        << QStringLiteral("detached") << QStringLiteral("refs/heads/main")
        << QStringList { QStringLiteral("Switch to “main”"),
                         QStringLiteral("Show History"),
                         QStringLiteral("Merge into “HEAD” — ") + merge,
                         QStringLiteral("—"),
                         QStringLiteral("Rename…"),
                         QStringLiteral("Delete…") };
    // A merge in progress disables Merge, and its tooltip then tells why in place of the merge
    // rule.
    QTest::newRow("operation in progress")
        << QStringLiteral("merging") << QStringLiteral("refs/heads/R&D")
        << QStringList { QStringLiteral("Switch to “R&&D”"),
                         QStringLiteral("Show History"),
                         QStringLiteral("Merge into “main” (off) — Finish or abort what is in "
                                        "progress first."),
                         QStringLiteral("—"),
                         QStringLiteral("Rename…"),
                         QStringLiteral("Delete…") };
    QTest::newRow("staged changes")
        << QStringLiteral("staged") << QStringLiteral("refs/remotes/origin/feature/x")
        << QStringList { QStringLiteral("Switch to “feature/x”"), QStringLiteral("Show History"),
                         QStringLiteral("Merge into “main” (off) — Commit or unstage the staged "
                                        "changes first.") };
    // Without a status the Merge row is left out entirely, not shown disabled.
    QTest::newRow("no status yet")
        << QStringLiteral("no status") << QStringLiteral("refs/remotes/origin/feature/x")
        << QStringList { QStringLiteral("Switch to “feature/x”"), QStringLiteral("Show History") };
    QTest::newRow("stash") << QString() << QStringLiteral("stash@{0}")
                           << QStringList { QStringLiteral("Show Changes"), QStringLiteral("—"),
                                            QStringLiteral("Apply — Bring the changes back and "
                                                           "keep the stash"),
                                            QStringLiteral("Pop — Bring the changes back and drop "
                                                           "the stash"),
                                            QStringLiteral("Drop…") };
    QTest::newRow("tag") << QString() << QStringLiteral("refs/tags/v1")
                         << QStringList { QStringLiteral("Push to origin"),
                                          QStringLiteral("Copy Name"), QStringLiteral("—"),
                                          QStringLiteral("Delete…") };
    // An id the repository does not have gives an empty menu.
    QTest::newRow("gone") << QString() << QStringLiteral("refs/heads/gone") << QStringList();
}

void BranchesViewTests::menus()
{
    QFETCH(QString, setup);
    QFETCH(QString, id);
    QFETCH(QStringList, items);
    test::ModelFixture fixture;
    // Every case shares one repository: main with a.txt, branch R&D, a remote-tracking ref, tag v1
    // and one stash.
    fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "a\n" } }, QStringLiteral("Start"));
    fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("R&D") });
    // update-ref makes a remote-tracking ref without any configured remote.
    fixture.repo.git({ QStringLiteral("update-ref"),
                       QStringLiteral("refs/remotes/origin/feature/x"), QStringLiteral("HEAD") });
    fixture.repo.git({ QStringLiteral("tag"), QStringLiteral("v1") });
    fixture.repo.writeFile(QStringLiteral("a.txt"), "stashed\n");
    // The stash reverts a.txt, so the "staged" setup below starts from a clean tree.
    fixture.repo.git({ QStringLiteral("stash") });
    if (setup == QStringLiteral("detached"))
        fixture.repo.git({ QStringLiteral("checkout"), QStringLiteral("--detach") });
    if (setup == QStringLiteral("merging"))
        fixture.repo.writeFile(QStringLiteral(".git/MERGE_HEAD"),
                               fixture.repo.head().toUtf8() + '\n');
    if (setup == QStringLiteral("staged")) {
        fixture.repo.writeFile(QStringLiteral("a.txt"), "staged\n");
        fixture.repo.git({ QStringLiteral("add"), QStringLiteral("a.txt") });
    }
    fixture.makeModel();
    // Skipping the refresh leaves the model with no status, the case whose menu drops Merge.
    if (setup != QStringLiteral("no status"))
        fixture.refresh();
    BranchesView view(fixture.model->branches());
    // The view is never shown; the load task alone fills the branches the menu is built from.
    test::waitForTask(fixture.model->branches().load());

    QMenu menu;
    view.menu(id, &menu);
    QCOMPARE(menuRows(menu), items);
}

void BranchesViewTests::rows()
{
    // The look is computed from the Branch value alone, with no repository behind it.
    Branch branch {
        QStringLiteral("main"), false, QString(), QStringLiteral("origin/main"), 0, 3, true, true
    };
    BranchListRowLook look = BranchRow { branch }.look();
    QCOMPARE(look.symbol, QStringLiteral("checkmark.circle.fill"));
    QCOMPARE(look.tint, BranchListRowLook::Tint::accent);
    QCOMPARE(look.accessibleText(), QStringLiteral("main, → origin/main, upstream deleted, ↓3"));
    // The second value changes every field, and its look takes the cloud symbol and a text with
    // only an ahead count.
    branch = { QStringLiteral("origin/x"), true, QString(), std::nullopt, 2, 0, false, false };
    look = BranchRow { branch }.look();
    QCOMPARE(look.symbol, QStringLiteral("cloud"));
    QCOMPARE(look.accessibleText(), QStringLiteral("origin/x, ↑2"));
}

void BranchesViewTests::sectionsOfARepositoryWithoutCommits()
{
    // No commit is made, so HEAD is unborn and there are no stashes or tags.
    test::ModelFixture fixture;
    fixture.makeModel();
    fixture.refresh();
    BranchesView view(fixture.model->branches());
    loadView(fixture, view);

    // Each section: its header, then its items as shown, "*" marking those that can be selected.
    QStringList shown;
    const QAbstractItemModel *model = view.list()->model();
    for (int section = 0; section < model->rowCount(); ++section) {
        const QModelIndex header = model->index(section, 0);
        // Headers must never be selectable, whatever their section.
        QVERIFY(!(model->flags(header) & Qt::ItemIsSelectable));
        QStringList items;
        for (int row = 0; row < model->rowCount(header); ++row) {
            const QModelIndex index = model->index(row, 0, header);
            items.append(
                index.data(Qt::AccessibleTextRole).toString()
                + (model->flags(index) & Qt::ItemIsSelectable ? QStringLiteral("*") : QString()));
        }
        // Each section becomes one string such as "Tags: No tags", so the whole list compares in
        // one step.
        shown.append(header.data().toString() + QStringLiteral(": ") + items.join(u'|'));
    }
    // No item carries "*", so the placeholder rows cannot be selected, and no Remote section
    // appears without remote branches.
    QCOMPARE(
        shown,
        QStringList({ QStringLiteral("Local: main (no commits yet)"),
                      QStringLiteral("Stashes: No stashes"), QStringLiteral("Tags: No tags") }));
}

void BranchesViewTests::doubleClickOnTheCurrentBranchOrATagDoesNothing()
{
    test::ModelFixture fixture;
    fixture.repo.commit(QStringLiteral("Start"));
    fixture.repo.git({ QStringLiteral("tag"), QStringLiteral("v1") });
    fixture.makeModel();
    fixture.refresh();
    BranchesView view(fixture.model->branches());
    loadView(fixture, view);

    // Both ids must end up selected by the click, yet leave no write, pending switch or inspection
    // behind.
    for (const QString &id :
         { QStringLiteral("refs/heads/main"), QStringLiteral("refs/tags/v1") }) {
        doubleClick(view, id);
        QCOMPARE(view.selection(), std::optional<QString>(id));
        QCOMPARE(fixture.model->writesInFlight(), 0);
        QCOMPARE(fixture.model->branches().pendingSwitch(), std::nullopt);
        QCOMPARE(fixture.model->inspection(), std::nullopt);
    }
    // git still reports main, so neither double-click switched the branch.
    QCOMPARE(currentBranch(fixture), QStringLiteral("main"));
}

void BranchesViewTests::tagDatesAdvanceAsTimePasses()
{
    test::ModelFixture fixture;
    fixture.repo.commit(QStringLiteral("Start"));
    fixture.repo.git({ QStringLiteral("tag"), QStringLiteral("v1") });
    fixture.makeModel();
    fixture.refresh();
    QDateTime now = QDateTime::currentDateTimeUtc();
    // The view reads time through this clock, which returns the local now by reference, so the
    // test moves time by assigning to now.
    BranchesView view(fixture.model->branches(), nullptr, [&now] { return now; });
    loadView(fixture, view);
    const Tag tag = fixture.model->branches().tags().first();
    const QModelIndex row = indexOf(view.list()->model(), tag.id());
    QVERIFY(row.isValid());

    // The tag's date plus 120 seconds makes its age read "2 minutes ago"; the tick makes the view
    // reword the dates.
    now = tag.date->addSecs(2 * 60);
    MinuteTicker::shared().tick();
    QCOMPARE(row.data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("v1, Start, 2 minutes ago"));
    // Only time passed: the row words its date again in place.
    now = tag.date->addSecs(3 * 60);
    MinuteTicker::shared().tick();
    QVERIFY(row.isValid());
    QCOMPARE(row.data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("v1, Start, 3 minutes ago"));
}

void BranchesViewTests::doubleClickOnAStashOpensItsSheet()
{
    test::ModelFixture fixture;
    fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "a\n" } }, QStringLiteral("Start"));
    fixture.repo.writeFile(QStringLiteral("a.txt"), "b\n");
    fixture.repo.git({ QStringLiteral("stash") });
    fixture.makeModel();
    fixture.refresh();
    BranchesView view(fixture.model->branches());
    loadView(fixture, view);

    // A stash row's double-click inspects the stash instead of switching anything.
    doubleClick(view, QStringLiteral("stash@{0}"));
    const Stash stash = fixture.model->branches().stashes().first();
    QCOMPARE(fixture.model->inspection(),
             RepositoryModel::Inspection { RepositoryModel::Inspection::Stash { stash } });
}

void BranchesViewTests::doubleClickWithOnlyUntrackedFilesSwitchesAtOnce()
{
    test::ModelFixture fixture;
    fixture.repo.commit(QStringLiteral("Start"));
    fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("feature/x") });
    // Only an untracked file is present; it does not count as changes that need stashing before a
    // switch.
    fixture.repo.writeFile(QStringLiteral("new.txt"), "new\n");
    fixture.makeModel();
    fixture.refresh();
    BranchesView view(fixture.model->branches());
    loadView(fixture, view);

    doubleClick(view, QStringLiteral("refs/heads/feature/x"));
    QTRY_COMPARE_WITH_TIMEOUT(currentBranch(fixture), QStringLiteral("feature/x"), loadDeadlineMs);
    // The switch must happen without any alert.
    QVERIFY(fixture.platform.dialogs->alerts().isEmpty());
}

void BranchesViewTests::doubleClickWithChangesAsksAndStashesFirst()
{
    test::ModelFixture fixture;
    fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "a\n" } }, QStringLiteral("Start"));
    fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("feature/x") });
    // a.txt is tracked, so this modification counts as uncommitted changes.
    fixture.repo.writeFile(QStringLiteral("a.txt"), "changed\n");
    fixture.makeModel();
    fixture.refresh();
    BranchesView view(fixture.model->branches());
    loadView(fixture, view);

    // Answer 0 picks the alert's first button, "Stash and Switch", as checked below.
    fixture.platform.dialogs->queueAlertAnswer(0);
    doubleClick(view, QStringLiteral("refs/heads/feature/x"));
    QTRY_COMPARE(fixture.platform.dialogs->alerts().size(), 1);
    const DialogPresenter::Alert alert = fixture.platform.dialogs->alerts().first();
    QCOMPARE(alert.message, QStringLiteral("You have uncommitted changes"));
    QCOMPARE(alert.informativeText,
             QStringLiteral("Stash them before switching to “feature/x”, or commit them first."));
    QCOMPARE(alert.buttons,
             QStringList({ QStringLiteral("Stash and Switch"), QStringLiteral("Cancel") }));
    // Once the alert is answered the model holds no pending switch.
    QCOMPARE(fixture.model->branches().pendingSwitch(), std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(currentBranch(fixture), QStringLiteral("feature/x"), loadDeadlineMs);
    // git names the stash after the branch it was made on, with the message the view gave it.
    QCOMPARE(fixture.repo.git({ QStringLiteral("stash"), QStringLiteral("list"),
                                QStringLiteral("--format=%s") }),
             QByteArray("On main: Before switching to feature/x\n"));
}

void BranchesViewTests::deletingAnUnmergedBranchShowsGitsRefusal()
{
    test::ModelFixture fixture;
    fixture.repo.commit(QStringLiteral("Start"));
    // topic gets a commit main lacks, so git branch -d refuses to delete it.
    fixture.repo.git({ QStringLiteral("switch"), QStringLiteral("-c"), QStringLiteral("topic") });
    fixture.repo.commit(QStringLiteral("Only on topic"));
    fixture.repo.git({ QStringLiteral("switch"), QStringLiteral("main") });
    fixture.makeModel();
    fixture.refresh();
    // The whole repository view is used because the error banner belongs to it, not to the
    // Branches tab.
    RepositoryView repositoryView;
    repositoryView.setTabScreenFactory(RepositoryModel::Tab::branches,
                                       [](RepositoryModel &model, QWidget *parent) -> QWidget * {
                                           return new BranchesView(model.branches(), parent);
                                       });
    repositoryView.resize(1000, 700);
    // The model is set before the tab is chosen, and the view is shown last, so the factory builds
    // the BranchesView read below.
    repositoryView.setModel(fixture.model.get());
    fixture.model->setTab(RepositoryModel::Tab::branches);
    repositoryView.show();
    auto *view = qobject_cast<BranchesView *>(repositoryView.shownScreen());
    QVERIFY(view);
    QTRY_VERIFY_WITH_TIMEOUT(view->showsList(), loadDeadlineMs);

    QMenu menu;
    view->menu(QStringLiteral("refs/heads/topic"), &menu);
    fixture.platform.dialogs->queueConfirmation(true);
    menuAction(menu, QStringLiteral("Delete…"))->trigger();
    const DialogPresenter::Confirmation asked = fixture.platform.dialogs->confirmations().last();
    QCOMPARE(asked.message, QStringLiteral("Delete the branch “topic”?"));
    QCOMPARE(asked.confirmTitle, QStringLiteral("Delete"));
    // The banner appears only once git's refusal has come back.
    QTRY_VERIFY_WITH_TIMEOUT(repositoryView.operationBanner(), loadDeadlineMs);
    QStringList texts;
    for (const QLabel *label : repositoryView.operationBanner()->findChildren<QLabel *>())
        texts.append(label->text());
    // QVERIFY2 prints the banner's texts when git's wording is not found in them.
    QVERIFY2(texts.join(u'\n').contains(QStringLiteral("not fully merged")),
             qPrintable(texts.join(u'\n')));
    // rev-parse --verify exiting 0 shows the branch survived, and the view no longer holds it as
    // being deleted.
    QCOMPARE(fixture.repo.gitStatus({ QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                      QStringLiteral("refs/heads/topic") }),
             0);
    QCOMPARE(view->deleting(), std::nullopt);
}

void BranchesViewTests::downChoosesTheFirstBranchOnceTheRowsArrive_data()
{
    // How the rows come to a list that already has the keyboard focus: its first load, the
    // first commit of an empty repository, or a refresh that rebuilds them.
    QTest::addColumn<QString>("arrival");
    QTest::newRow("first load") << QStringLiteral("load");
    QTest::newRow("first commit") << QStringLiteral("commit");
    QTest::newRow("rebuilt") << QStringLiteral("rebuild");
}

// For "load" the view is shown before loadView, so the rows arrive after the list already has
// focus; the other cases load first.
void BranchesViewTests::downChoosesTheFirstBranchOnceTheRowsArrive()
{
    QFETCH(QString, arrival);
    test::ModelFixture fixture;
    // In the "commit" case the repository starts empty, and its commit and branch are made only
    // after focus is set.
    if (arrival != QStringLiteral("commit")) {
        fixture.repo.commit(QStringLiteral("Start"));
        fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("topic") });
    }
    fixture.makeModel();
    fixture.refresh();
    BranchesView view(fixture.model->branches());
    view.resize(800, 600);
    if (arrival != QStringLiteral("load"))
        loadView(fixture, view);
    view.show();
    // The window must be active for setFocus to take and for key clicks to reach the list.
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    view.list()->setFocus();
    QTRY_VERIFY(view.list()->hasFocus());

    if (arrival == QStringLiteral("commit")) {
        fixture.repo.commit(QStringLiteral("Start"));
        fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("topic") });
    } else if (arrival == QStringLiteral("rebuild")) {
        // Adding a tag changes the repository so the refresh below rebuilds the rows.
        fixture.repo.git({ QStringLiteral("tag"), QStringLiteral("v1") });
    }
    fixture.refresh();
    test::waitForTask(fixture.model->branches().load());
    QTRY_VERIFY_WITH_TIMEOUT(view.showsList(), loadDeadlineMs);
    QVERIFY(indexOf(view.list()->model(), QStringLiteral("refs/heads/topic")).isValid());
    QVERIFY(view.list()->hasFocus());
    // Rows arriving must neither select anything nor move focus away.
    QCOMPARE(view.selection(), std::nullopt);
    QCOMPARE(shownSelection(view), QStringList());

    // Down with nothing selected must skip the Local header and choose main, the first branch.
    QTest::keyClick(view.list(), Qt::Key_Down);
    QCOMPARE(view.selection(), std::optional(QStringLiteral("refs/heads/main")));
    QCOMPARE(shownSelection(view), QStringList { QStringLiteral("refs/heads/main") });
}

void BranchesViewTests::keysStepOverTitlesAndNotes_data()
{
    // The local branches are main and topic; `more` adds a remote branch, a stash or a tag.
    QTest::addColumn<QStringList>("more");
    // Keys are stored as int and cast back to Qt::Key in the test.
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    const QString main = QStringLiteral("refs/heads/main");
    const QString topic = QStringLiteral("refs/heads/topic");
    const QString remote = QStringLiteral("refs/remotes/origin/main");
    const QString stash = QStringLiteral("stash@{0}");
    const QString tag = QStringLiteral("refs/tags/v1");
    const QStringList all { QStringLiteral("remote"), QStringLiteral("stash"),
                            QStringLiteral("tag") };
    QTest::newRow("Down from the last local branch: the remote branch")
        << all << topic << int(Qt::Key_Down) << remote;
    QTest::newRow("Down from the last local branch: the stash")
        << QStringList { QStringLiteral("stash"), QStringLiteral("tag") } << topic
        << int(Qt::Key_Down) << stash;
    // Without stashes the Stashes section shows a "No stashes" note; Down from topic passes the
    // Stashes header, that note and the Tags header to reach v1.
    QTest::newRow("Down from the last local branch past No stashes: the tag")
        << QStringList { QStringLiteral("tag") } << topic << int(Qt::Key_Down) << tag;
    QTest::newRow("Up from the tag past No stashes: the last local branch")
        << QStringList { QStringLiteral("tag") } << tag << int(Qt::Key_Up) << topic;
    // Up from the first branch has only the Local header above it, so the choice stays on main.
    QTest::newRow("Up from the first branch stays on it") << all << main << int(Qt::Key_Up) << main;
    // Without tags the stash is the last selectable row, and Down leaves it where it is.
    QTest::newRow("Down from the stash past Tags and No tags stays on it")
        << QStringList { QStringLiteral("stash") } << stash << int(Qt::Key_Down) << stash;
    QTest::newRow("Home: the first branch") << all << tag << int(Qt::Key_Home) << main;
    // End and Page Down land on the last selectable row, not on the trailing "No tags" note.
    QTest::newRow("End past No tags: the stash")
        << QStringList { QStringLiteral("stash") } << main << int(Qt::Key_End) << stash;
    QTest::newRow("Page Up: the first branch") << all << stash << int(Qt::Key_PageUp) << main;
    QTest::newRow("Page Down past No tags: the stash")
        << QStringList { QStringLiteral("stash") } << main << int(Qt::Key_PageDown) << stash;
}

void BranchesViewTests::keysStepOverTitlesAndNotes()
{
    QFETCH(QStringList, more);
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    test::ModelFixture fixture;
    fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "a\n" } }, QStringLiteral("Start"));
    fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("topic") });
    // The remote-tracking ref points at HEAD, so the remote branch exists without a remote.
    if (more.contains(QStringLiteral("remote")))
        fixture.repo.git({ QStringLiteral("update-ref"), QStringLiteral("refs/remotes/origin/main"),
                           QStringLiteral("HEAD") });
    if (more.contains(QStringLiteral("stash"))) {
        fixture.repo.writeFile(QStringLiteral("a.txt"), "stashed\n");
        fixture.repo.git({ QStringLiteral("stash") });
    }
    if (more.contains(QStringLiteral("tag")))
        fixture.repo.git({ QStringLiteral("tag"), QStringLiteral("v1") });
    fixture.makeModel();
    fixture.refresh();
    BranchesView view(fixture.model->branches());
    loadView(fixture, view);
    // The selection is set through the view and then checked in the tree, so the key starts from a
    // known row.
    view.setSelection(from);
    QCOMPARE(shownSelection(view), QStringList { from });

    QTest::keyClick(view.list(), Qt::Key(key));
    QCOMPARE(view.selection(), std::optional(to));
    QCOMPARE(shownSelection(view), QStringList { to });
}

void BranchesViewTests::typingChoosesTheRowWhoseShownNameStartsSo_data()
{
    // The list: "Local" main, "Remote" origin/topic, "Stashes" "On main: work", "Tags" v1. `from`
    // is the row chosen before typing, none when empty.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("to");
    const QString main = QStringLiteral("refs/heads/main");
    const QString remote = QStringLiteral("refs/remotes/origin/topic");
    const QString stash = QStringLiteral("stash@{0}");
    const QString tag = QStringLiteral("refs/tags/v1");
    // Names match from their shown start, so "o" finds "origin/topic" and never "topic".
    QTest::newRow("a remote branch by its remote") << main << QStringLiteral("o") << remote;
    QTest::newRow("letters typed together: the stash's message")
        << main << QStringLiteral("on m") << stash;
    // Repeating one letter steps through the rows that letter starts: the first "o" takes
    // origin/topic and the second takes "On main: work".
    QTest::newRow("the same letter again: the next match") << main << QStringLiteral("oo") << stash;
    // A third "o" passes the last match and wraps round to origin/topic.
    QTest::newRow("the same letter a third time, round to the first match")
        << main << QStringLiteral("ooo") << remote;
    QTest::newRow("a tag by its name") << main << QStringLiteral("v") << tag;
    QTest::newRow("round from the last row") << tag << QStringLiteral("m") << main;
    QTest::newRow("in either case") << stash << QStringLiteral("V") << tag;
    QTest::newRow("nothing chosen: the match") << QString() << QStringLiteral("o") << remote;
    // A title's letter matches only the unselectable header, so the selection stays put.
    QTest::newRow("l: the Local title, no move") << main << QStringLiteral("l") << main;
    QTest::newRow("r: the Remote title, no move") << stash << QStringLiteral("r") << stash;
    QTest::newRow("s: the Stashes title, no move") << tag << QStringLiteral("s") << tag;
    QTest::newRow("t: the Tags title, not origin/topic by its local name")
        << main << QStringLiteral("t") << main;
    QTest::newRow("a letter no row starts with") << remote << QStringLiteral("x") << remote;
    // "v" chooses v1; "x" then matches nothing and leaves v1 chosen.
    QTest::newRow("a word whose last letter matches nothing: where its start led")
        << main << QStringLiteral("vx") << tag;
    QTest::newRow("nothing chosen, a title's letter: still nothing")
        << QString() << QStringLiteral("l") << QString();
}

void BranchesViewTests::typingChoosesTheRowWhoseShownNameStartsSo()
{
    QFETCH(QString, from);
    QFETCH(QString, typed);
    QFETCH(QString, to);
    // However slowly a busy machine delivers the letters, they make one word.
    const int interval = QApplication::keyboardInputInterval();
    // The largest interval keeps every typed letter within one search word; the guard restores the
    // old interval when the slot returns, on failure too.
    QApplication::setKeyboardInputInterval(std::numeric_limits<int>::max());
    const auto restore
        = qScopeGuard([interval] { QApplication::setKeyboardInputInterval(interval); });
    test::ModelFixture fixture;
    fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "a\n" } }, QStringLiteral("Start"));
    fixture.repo.git({ QStringLiteral("update-ref"), QStringLiteral("refs/remotes/origin/topic"),
                       QStringLiteral("HEAD") });
    fixture.repo.writeFile(QStringLiteral("a.txt"), "stashed\n");
    // The stash message "work" is prefixed by git with the branch, giving the "On main: work" the
    // table relies on.
    fixture.repo.git({ QStringLiteral("stash"), QStringLiteral("push"), QStringLiteral("-m"),
                       QStringLiteral("work") });
    fixture.repo.git({ QStringLiteral("tag"), QStringLiteral("v1") });
    fixture.makeModel();
    fixture.refresh();
    BranchesView view(fixture.model->branches());
    loadView(fixture, view);
    // Confirms the shown stash name the data table's matches depend on.
    QCOMPARE(fixture.model->branches().stashes().first().message, QStringLiteral("On main: work"));
    if (!from.isEmpty())
        view.setSelection(from);
    QCOMPARE(view.selection(), from.isEmpty() ? std::nullopt : std::optional(from));

    QTest::keyClicks(view.list(), typed);
    const QStringList chosen = to.isEmpty() ? QStringList() : QStringList { to };
    QCOMPARE(view.selection(), to.isEmpty() ? std::nullopt : std::optional(to));
    QCOMPARE(shownSelection(view), chosen);
    // The cursor rests on the chosen row, never on a title or a note.
    const QModelIndex current = view.list()->currentIndex();
    // When no row is chosen, the current index must be invalid or selectable, never a header or
    // note.
    if (!to.isEmpty())
        QCOMPARE(current.data(BranchesListDelegate::idRole).toString(), to);
    else
        QVERIFY(!current.isValid() || current.flags().testFlag(Qt::ItemIsSelectable));
}

void BranchesViewTests::aStashStaysSelectedByItsCommit_data()
{
    // Two stashes, "second" above "first". `selected` is chosen, then `change` runs through the
    // model as the menu or the toolbar would.
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("after");
    // Stashes were pushed "first" then "second", so stash@{0} is "second"; a new stash pushes the
    // selected one to stash@{1}.
    QTest::newRow("a new stash above the selected one")
        << QStringLiteral("stash@{0}") << QStringLiteral("stash") << QStringLiteral("stash@{1}");
    // Popping stash@{0} moves the selected stash@{1} up to stash@{0}.
    QTest::newRow("the stash above the selected one popped")
        << QStringLiteral("stash@{1}") << QStringLiteral("pop") << QStringLiteral("stash@{0}");
    // Popping the selected stash itself leaves nothing selected.
    QTest::newRow("the selected stash popped")
        << QStringLiteral("stash@{0}") << QStringLiteral("pop") << QString();
}

void BranchesViewTests::aStashStaysSelectedByItsCommit()
{
    QFETCH(QString, selected);
    QFETCH(QString, change);
    QFETCH(QString, after);
    test::ModelFixture fixture;
    fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "a\n" },
                               { QStringLiteral("b.txt"), "b\n" },
                               { QStringLiteral("c.txt"), "c\n" } },
                             QStringLiteral("Start"));
    // Each stash changes its own file, and the third changes c.txt, so popping one does not
    // collide with the others.
    for (const QString &name : { QStringLiteral("first"), QStringLiteral("second") }) {
        fixture.repo.writeFile(name == QStringLiteral("first") ? QStringLiteral("a.txt")
                                                               : QStringLiteral("b.txt"),
                               name.toUtf8() + "\n");
        fixture.repo.git(
            { QStringLiteral("stash"), QStringLiteral("push"), QStringLiteral("-m"), name });
    }
    fixture.makeModel();
    fixture.refresh();
    BranchesView view(fixture.model->branches());
    loadView(fixture, view);
    BranchesModel &branches = fixture.model->branches();
    QCOMPARE(branches.stashes().size(), 2);
    // The chosen stash is captured before the change, so its oid can be compared once the refs
    // have shifted.
    const Stash chosen = branches.stashes().at(selected == QStringLiteral("stash@{0}") ? 0 : 1);
    view.setSelection(selected);
    QCOMPARE(shownSelection(view), QStringList { selected });

    if (change == QStringLiteral("stash")) {
        fixture.repo.writeFile(QStringLiteral("c.txt"), "third\n");
        // The stash and pop go through the model the way the menu or toolbar would, and the count
        // is awaited as the list reloads.
        test::waitForTask(branches.stash(QStringLiteral("third")));
        QTRY_COMPARE_WITH_TIMEOUT(branches.stashes().size(), 3, loadDeadlineMs);
    } else {
        test::waitForTask(branches.pop(branches.stashes().first()));
        QTRY_COMPARE_WITH_TIMEOUT(branches.stashes().size(), 1, loadDeadlineMs);
    }
    // An operation error would mean the pop or stash failed, not that the selection was lost.
    QVERIFY(!fixture.model->operationError());

    if (after.isEmpty()) {
        QCOMPARE(view.selection(), std::nullopt);
        QCOMPARE(shownSelection(view), QStringList());
        return;
    }
    QCOMPARE(view.selection(), std::optional(after));
    QCOMPARE(shownSelection(view), QStringList { after });
    const QModelIndex row = indexOf(view.list()->model(), after);
    QVERIFY(row.isValid());
    // The row now at `after` must hold the very stash chosen earlier, which is shown by its commit
    // oid, not by its ref.
    const auto stash = std::find_if(branches.stashes().cbegin(), branches.stashes().cend(),
                                    [&after](const Stash &s) { return s.ref == after; });
    QVERIFY(stash != branches.stashes().cend());
    QCOMPARE(stash->oid, chosen.oid);
}

RSC_UI_TEST_MAIN(BranchesViewTests)

#include "BranchesViewTests.moc"
