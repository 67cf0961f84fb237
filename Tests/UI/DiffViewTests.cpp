/*
 * Runs the real diff pane against a temporary git repository. The `Fixture` commits `n.txt`,
 * builds the model and shows a `DiffView` on the model's working copy. Some tests first check the
 * pane's static decisions (which patch modes apply, which empty state is shown). The others drive
 * the widget: selecting rows starts a diff load, clicks on the gutter pick lines, and hunk buttons
 * start writes. `awaitWrite` waits for those writes and the refresh that follows, and results are
 * then compared against the file on disk or against `git diff --cached` output. `init` clears
 * stored settings before each test, because diff options outlive a single test.
 */
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/UI/Diff/DiffCanvas.h"
#include "RavlenSourceControlApp/UI/Diff/DiffFileView.h"
#include "RavlenSourceControlApp/UI/Diff/DiffOptionsControls.h"
#include "RavlenSourceControlApp/UI/Diff/DiffView.h"
#include "RavlenSourceControlApp/UI/Shared/EmptyStateWidget.h"
#include "RavlenSourceControlApp/UI/Shared/SkeletonCode.h"
#include "Support/App/ModelFixture.h"
#include "Support/UiTestMain.h"
#include "Support/WaitForTask.h"

#include <QComboBox>
#include <QLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace rsc;

using Area = WorkingCopyModel::Area;
using Content = WorkingCopyModel::DiffContent;

namespace {

// The upper bound for a started write and its refresh to settle, in milliseconds, which is 60
// seconds.
constexpr int writeDeadlineMs = 60000;

// Twenty lines, "1\n" up to "20\n", each ending in a newline. Tests edit copies of this text to
// make hunks.
QByteArray numbers()
{
    QByteArray lines;
    for (int i = 1; i <= 20; ++i)
        lines += QByteArray::number(i) + '\n';
    return lines;
}

// A repository whose "n.txt" holds the numbers 1 to 20, and the pane on its working copy.
struct Fixture : test::ModelFixture
{
    // The commit comes before the model is made, and the view needs `makeModel` to have run
    // because it takes the model's working copy.
    Fixture()
    {
        repo.commitFiles({ { QStringLiteral("n.txt"), numbers() } }, QStringLiteral("Numbers"));
        makeModel();
        view = std::make_unique<DiffView>(model->workingCopy());
        view->resize(900, 700);
        view->show();
    }

    WorkingCopyModel &workingCopy() const { return model->workingCopy(); }

    // Refreshes first and then sets the selection. Setting the selection starts a diff load (see
    // the placeholder test), and this waits for that load to end.
    void show(const QSet<WorkingCopyModel::Row> &rows) const
    {
        refresh();
        workingCopy().setSelection(rows);
        test::waitForTask(workingCopy().loadDiff());
    }

    // Waits until the write a button started has given `written` and the refresh after it has
    // ended, then reads the diff again as the screen would.
    void awaitWrite(const std::function<bool()> &written) const
    {
        // Polls until all three hold at once: the caller's condition, no write in flight and no
        // refresh running. The diff is then loaded again, as the screen would do.
        QTRY_VERIFY_WITH_TIMEOUT(
            written() && model->writesInFlight() == 0 && !model->isRefreshing(), writeDeadlineMs);
        test::waitForTask(workingCopy().loadDiff());
    }

    // Returns null when the pane has no file view, for example behind the loading placeholder or
    // an empty state.
    DiffCanvas *canvas() const
    {
        const QList<DiffFileView *> files = view->fileViews();
        return files.isEmpty() ? nullptr : files.first()->canvas();
    }

    // Requires a canvas to be present. Hidden buttons are skipped, and null is returned when no
    // visible button has exactly this text, so tests can check for it with QVERIFY.
    QToolButton *button(const QString &text) const
    {
        for (QToolButton *button : canvas()->viewport()->findChildren<QToolButton *>()) {
            if (button->isVisible() && button->text() == text)
                return button;
        }
        return nullptr;
    }

    // Maps hunk and line to the canvas item, then clicks the center of that item's gutter. If no
    // gutter rect exists, QVERIFY fails the test and leaves this helper at once.
    void pick(qsizetype hunk, qsizetype line) const
    {
        const std::optional<QRect> gutter = canvas()->gutterRect(canvas()->itemIndex(hunk, line));
        QVERIFY(gutter);
        QTest::mouseClick(canvas()->viewport(), Qt::LeftButton, {}, gutter->center());
    }

    // Returns an empty string when no empty state widget is shown.
    QString emptyTitle() const
    {
        auto *empty = view->findChild<EmptyStateWidget *>();
        return empty ? empty->title() : QString();
    }

    std::shared_ptr<test::RecordingWorkspace> workspace
        = std::make_shared<test::RecordingWorkspace>();
    std::unique_ptr<DiffView> view;
};

// The index line of n.txt's line in a hunk, by its text.
qsizetype lineIndex(const DiffHunk &hunk, const QString &text)
{
    for (qsizetype i = 0; i < hunk.lines.size(); ++i) {
        if (hunk.lines[i].text() == text)
            return i;
    }
    return -1;
}

} // namespace

// The diff pane on a real repository: which actions it offers, what it shows for each state, and
// hunk and line writes started by clicks on the painted rows.
class DiffViewTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void modesByAreaUntrackedAndWhitespace_data();
    void modesByAreaUntrackedAndWhitespace();
    void emptyStates_data();
    void emptyStates();
    void entryGoneFromTheStatusShowsNoFileSelected();
    void longHeaderPathKeepsItsEnd();
    void headerKeepsItsOptionsAtTheTrailingEdge_data();
    void headerKeepsItsOptionsAtTheTrailingEdge();
    void wholeFileStoresTheLargestContext();
    void newRowLoadsBehindAPlaceholderAndStartsAtTheTop();
    void sameRowReadAgainKeepsItsViewAndScrollPosition();
    void twoPickedLinesStageExactlyThoseLines();
    void cancelledDiscardChangesNothing();
    void confirmedDiscardRevertsThatHunkOnly();
    void conflictMarkedResolvedShowsAsAStagedFile();
};

void DiffViewTests::init()
{
    // Any warning matching this pattern fails the running test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Ambiguous shortcut overload")));
    // The diff options are stored settings: every test starts from the defaults.
    QSettings().clear();
}

void DiffViewTests::modesByAreaUntrackedAndWhitespace_data()
{
    QTest::addColumn<Area>("area");
    QTest::addColumn<bool>("isUntracked");
    QTest::addColumn<bool>("isSubmodule");
    QTest::addColumn<bool>("ignoresWhitespace");
    QTest::addColumn<QList<PatchMode>>("modes");
    const QList<PatchMode> none;
    // Unstaged rows offer discard then stage, in that order. Staged rows offer only unstage.
    // Conflicts, untracked files, submodules and whitespace-ignoring diffs offer nothing.
    QTest::newRow("unstaged") << Area::unstaged << false << false << false
                              << QList<PatchMode> { PatchMode::discard, PatchMode::stage };
    QTest::newRow("staged") << Area::staged << false << false << false
                            << QList<PatchMode> { PatchMode::unstage };
    QTest::newRow("conflicted") << Area::conflicted << false << false << false << none;
    QTest::newRow("untracked") << Area::unstaged << true << false << false << none;
    QTest::newRow("unstaged submodule") << Area::unstaged << false << true << false << none;
    QTest::newRow("staged submodule") << Area::staged << false << true << false << none;
    QTest::newRow("unstaged, whitespace ignored")
        << Area::unstaged << false << false << true << none;
    QTest::newRow("staged, whitespace ignored") << Area::staged << false << false << true << none;
}

void DiffViewTests::modesByAreaUntrackedAndWhitespace()
{
    QFETCH(Area, area);
    QFETCH(bool, isUntracked);
    QFETCH(bool, isSubmodule);
    QFETCH(bool, ignoresWhitespace);
    QFETCH(QList<PatchMode>, modes);
    // The static rule is checked first, then the same case on a live view. There `actions` reads
    // whitespace handling from the working copy's stored options, and it returns no value exactly
    // when no mode applies.
    QCOMPARE(DiffView::modes(area, isUntracked, isSubmodule, ignoresWhitespace), modes);
    Fixture fixture;
    DiffOptions options = fixture.workingCopy().diffOptions();
    options.ignoresWhitespace = ignoresWhitespace;
    fixture.workingCopy().setDiffOptions(options);
    const std::optional<HunkActions> actions
        = fixture.view->actions(area, isUntracked, isSubmodule);
    QCOMPARE(actions.has_value(), !modes.isEmpty());
    if (actions)
        QCOMPARE(actions->modes, modes);
}

void DiffViewTests::emptyStates_data()
{
    QTest::addColumn<Content>("content");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::newRow("none") << Content { Content::None() } << "No file selected"
                          << "Select a file to see its changes.";
    // The several-files state has a title with the count and no description.
    QTest::newRow("several") << Content { Content::Several { 2 } } << "2 files selected"
                             << QString();
    QTest::newRow("conflict") << Content { Content::Conflict { QStringLiteral("a.txt") } }
                              << "Conflicted file"
                              << "Resolve it in an editor, then mark it as resolved.";
    QTest::newRow("unchanged") << Content { Content::Unchanged { QStringLiteral("a.txt") } }
                               << "No changes left"
                               << "The change was undone meanwhile.";
}

void DiffViewTests::emptyStates()
{
    QFETCH(Content, content);
    QFETCH(QString, title);
    QFETCH(QString, description);
    const std::optional<DiffView::EmptyState> state = DiffView::emptyState(content);
    QVERIFY(state);
    QCOMPARE(state->title, title);
    QCOMPARE(state->description, description);
    // The path of a conflict or an unchanged file is not shown.
    QVERIFY(!state->title.contains(QStringLiteral("a.txt")));
}

void DiffViewTests::entryGoneFromTheStatusShowsNoFileSelected()
{
    Fixture fixture;
    // "gone.txt" was never written, so it is not in the status, and the pane falls back to its
    // no-selection state with an empty title.
    fixture.show({ { Area::unstaged, QStringLiteral("gone.txt") } });
    QCOMPARE(fixture.emptyTitle(), QStringLiteral("No file selected"));
    QCOMPARE(fixture.view->shownTitle(), QString());
    fixture.repo.writeFile(QStringLiteral("a.txt"), "a\n");
    fixture.repo.writeFile(QStringLiteral("b.txt"), "b\n");
    fixture.show({ { Area::unstaged, QStringLiteral("a.txt") },
                   { Area::unstaged, QStringLiteral("b.txt") } });
    QCOMPARE(fixture.emptyTitle(), QStringLiteral("2 files selected"));
}

void DiffViewTests::longHeaderPathKeepsItsEnd()
{
    Fixture fixture;
    const QString path = QStringLiteral("a-rather-long-folder-name/another-long-folder-name/"
                                        "yet-another-folder/and-one-more/the-file-name.txt");
    fixture.repo.writeFile(path, "x\n");
    fixture.show({ { Area::unstaged, path } });
    // The view is narrowed after the diff is shown. The title must then be cut at its start with
    // U+2026 so the file name stays readable.
    fixture.view->resize(640, 400);
    const QString shown = fixture.view->shownTitle();
    QVERIFY2(shown.endsWith(QStringLiteral("the-file-name.txt")), qPrintable(shown));
    QVERIFY2(shown.startsWith(QChar(0x2026)), qPrintable(shown));
}

void DiffViewTests::headerKeepsItsOptionsAtTheTrailingEdge_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::newRow("one file: its path") << QStringList { QStringLiteral("a.txt") };
    QTest::newRow("two files: no path")
        << QStringList { QStringLiteral("a.txt"), QStringLiteral("b.txt") };
}

// The flexible space, not the options, takes the room the title leaves: the Context box keeps
// its own size and stands at the trailing edge.
void DiffViewTests::headerKeepsItsOptionsAtTheTrailingEdge()
{
    QFETCH(QStringList, selected);
    Fixture fixture;
    QSet<WorkingCopyModel::Row> rows;
    for (const QString &path : selected) {
        fixture.repo.writeFile(path, "x\n");
        rows.insert({ Area::unstaged, path });
    }
    fixture.show(rows);
    // Activating the layout settles the geometry before it is read.
    fixture.view->layout()->activate();
    QCOMPARE(fixture.view->shownTitle().isEmpty(), selected.size() > 1);
    auto *options = fixture.view->findChild<DiffOptionsControls *>();
    QCOMPARE(options->width(), options->sizeHint().width());
    // The options end 12 pixels inside the view's trailing edge. At the fixture's width of 900
    // that puts their right edge at 887.
    QCOMPARE(options->geometry().right(), fixture.view->width() - 1 - 12);
    auto *picker = options->findChild<QComboBox *>();
    QCOMPARE(picker->width(), picker->sizeHint().width());
    if (selected.size() == 1)
        QCOMPARE(fixture.view->shownTitle(), QStringLiteral("a.txt"));
}

void DiffViewTests::wholeFileStoresTheLargestContext()
{
    Fixture fixture;
    auto *picker = fixture.view->findChild<DiffOptionsControls *>()->findChild<QComboBox *>();
    QVERIFY(picker);
    // Entry 2 is the whole-file context, stored as 2147483647 both in the model and under
    // "diffContext". `setCurrentIndex` does not emit `activated`, so the test emits it by hand.
    picker->setCurrentIndex(2);
    Q_EMIT picker->activated(2);
    QCOMPARE(fixture.workingCopy().diffOptions().context, 2147483647);
    QCOMPARE(QSettings().value(QStringLiteral("diffContext")).toLongLong(), 2147483647);
}

void DiffViewTests::newRowLoadsBehindAPlaceholderAndStartsAtTheTop()
{
    Fixture fixture;
    QByteArray many;
    // 400 lines make the canvas tall enough to scroll to item 300.
    for (int i = 0; i < 400; ++i)
        many += "line " + QByteArray::number(i) + '\n';
    fixture.repo.writeFile(QStringLiteral("a.txt"), many);
    fixture.repo.writeFile(QStringLiteral("b.txt"), many);
    fixture.show({ { Area::unstaged, QStringLiteral("a.txt") } });
    DiffCanvas *first = fixture.canvas();
    QVERIFY(first);
    first->scrollToItem(300);
    QVERIFY(first->verticalScrollBar()->value() > 0);

    // A new selection starts loading by itself. Until the load ends, the pane shows the skeleton
    // placeholder and no file views, but it already shows the new title. The canvas that follows
    // starts back at the top.
    fixture.workingCopy().setSelection({ { Area::unstaged, QStringLiteral("b.txt") } });
    QVERIFY(fixture.workingCopy().isLoadingDiff());
    QVERIFY(fixture.view->findChild<SkeletonCode *>());
    QVERIFY(fixture.view->fileViews().isEmpty());
    QCOMPARE(fixture.view->shownTitle(), QStringLiteral("b.txt"));
    test::waitForTask(fixture.workingCopy().loadDiff());
    QVERIFY(!fixture.view->findChild<SkeletonCode *>());
    QVERIFY(fixture.canvas());
    QCOMPARE(fixture.canvas()->verticalScrollBar()->value(), 0);
}

void DiffViewTests::sameRowReadAgainKeepsItsViewAndScrollPosition()
{
    Fixture fixture;
    QByteArray many;
    for (int i = 0; i < 400; ++i)
        many += "line " + QByteArray::number(i) + '\n';
    fixture.repo.writeFile(QStringLiteral("a.txt"), many);
    fixture.show({ { Area::unstaged, QStringLiteral("a.txt") } });
    DiffCanvas *canvas = fixture.canvas();
    canvas->scrollToItem(300);
    const int value = canvas->verticalScrollBar()->value();
    // After one appended line and a second load of the same row, the same canvas object is kept,
    // its diff shows 401 lines and the scroll position is unchanged.
    fixture.repo.writeFile(QStringLiteral("a.txt"), many + "one more\n");
    fixture.show({ { Area::unstaged, QStringLiteral("a.txt") } });
    QCOMPARE(fixture.canvas(), canvas);
    QCOMPARE(canvas->file().hunks.first().lines.size(), 401);
    QCOMPARE(canvas->verticalScrollBar()->value(), value);
}

void DiffViewTests::twoPickedLinesStageExactlyThoseLines()
{
    Fixture fixture;
    QByteArray changed = numbers();
    // Inserts A, B and C between 2 and 3. Picking A and C, but not B, must stage only those two
    // lines, and both line buttons show the count 2.
    changed.replace("2\n3\n", "2\nA\nB\nC\n3\n");
    fixture.repo.writeFile(QStringLiteral("n.txt"), changed);
    fixture.show({ { Area::unstaged, QStringLiteral("n.txt") } });
    QVERIFY(fixture.canvas());
    const DiffHunk hunk = fixture.canvas()->file().hunks.first();
    fixture.pick(0, lineIndex(hunk, QStringLiteral("A")));
    fixture.pick(0, lineIndex(hunk, QStringLiteral("C")));
    QCOMPARE(fixture.workingCopy().selectedLines().value(0).size(), 2);
    QVERIFY(fixture.button(QStringLiteral("Discard Lines (2)…")));
    QToolButton *stage = fixture.button(QStringLiteral("Stage Lines (2)"));
    QVERIFY(stage);

    stage->click();
    // The write has landed once the staged area lists an entry.
    fixture.awaitWrite(
        [&fixture] { return !fixture.workingCopy().entries(Area::staged).isEmpty(); });

    // The same lines staged by hand in a twin repository give the very same staged diff.
    test::TemporaryRepository twin;
    // The twin gets the same starting commit, then receives A and C with a plain `git add`.
    twin.init();
    twin.commitFiles({ { QStringLiteral("n.txt"), numbers() } }, QStringLiteral("Numbers"));
    QByteArray expected = numbers();
    expected.replace("2\n3\n", "2\nA\nC\n3\n");
    twin.writeFile(QStringLiteral("n.txt"), expected);
    twin.git({ QStringLiteral("add"), QStringLiteral("n.txt") });
    const QStringList diffCached { QStringLiteral("diff"), QStringLiteral("--cached") };
    QCOMPARE(fixture.repo.git(diffCached), twin.git(diffCached));
    // The file changed, so the reread drops the picks.
    QVERIFY(fixture.workingCopy().selectedLines().isEmpty());
    QVERIFY(fixture.button(QStringLiteral("Stage Hunk")));
}

void DiffViewTests::cancelledDiscardChangesNothing()
{
    Fixture fixture;
    QByteArray changed = numbers();
    changed.replace("2\n3\n", "2\nA\n3\n");
    fixture.repo.writeFile(QStringLiteral("n.txt"), changed);
    fixture.show({ { Area::unstaged, QStringLiteral("n.txt") } });
    // The queued answer declines the confirmation. A refresh count of 0 and unchanged file bytes
    // show that nothing was written.
    fixture.platform.dialogs->queueConfirmation(false);
    QSignalSpy refreshes(fixture.model.get(), &RepositoryModel::refreshCountChanged);
    fixture.button(QStringLiteral("Discard Hunk…"))->click();
    QCOMPARE(fixture.platform.dialogs->confirmations().size(), 1);
    const DialogPresenter::Confirmation asked = fixture.platform.dialogs->confirmations()[0];
    // The single question asked names the hunk, and its confirm button reads "Discard".
    QCOMPARE(asked.message, QStringLiteral("Discard this hunk?"));
    QCOMPARE(asked.confirmTitle, QStringLiteral("Discard"));
    QVERIFY(!fixture.view->discarding());
    QCOMPARE(refreshes.count(), 0);
    QCOMPARE(fixture.repo.readFile(QStringLiteral("n.txt")), changed);
}

void DiffViewTests::confirmedDiscardRevertsThatHunkOnly()
{
    Fixture fixture;
    QByteArray changed = numbers();
    changed.replace("2\n3\n", "2\nA\n3\n");
    // The two edits sit far apart, so they form two hunks. The test checks this before acting.
    changed.replace("18\n", "18x\n");
    fixture.repo.writeFile(QStringLiteral("n.txt"), changed);
    fixture.show({ { Area::unstaged, QStringLiteral("n.txt") } });
    QCOMPARE(fixture.canvas()->file().hunks.size(), 2);
    fixture.platform.dialogs->queueConfirmation(true);
    // The pane is scrolled to the top so that the first hunk's button is the visible one that
    // `button` finds.
    fixture.canvas()->scrollToItem(0);
    fixture.button(QStringLiteral("Discard Hunk…"))->click();
    QVERIFY(!fixture.view->discarding());
    QByteArray expected = numbers();
    expected.replace("18\n", "18x\n");
    fixture.awaitWrite([&] { return fixture.repo.readFile(QStringLiteral("n.txt")) == expected; });
    QCOMPARE(fixture.repo.readFile(QStringLiteral("n.txt")), expected);
}

// Once marked resolved, the file is no conflict any more: the pane shows its staged diff, with
// the staged side's hunk button.
void DiffViewTests::conflictMarkedResolvedShowsAsAStagedFile()
{
    Fixture fixture;
    test::TemporaryRepository &repo = fixture.repo;
    QByteArray theirs = numbers();
    theirs.replace("10\n", "ten\n");
    QByteArray ours = numbers();
    ours.replace("10\n", "TEN\n");
    repo.git({ QStringLiteral("switch"), QStringLiteral("-qc"), QStringLiteral("side") });
    repo.commitFiles({ { QStringLiteral("n.txt"), theirs } }, QStringLiteral("Side"));
    repo.git({ QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main") });
    repo.commitFiles({ { QStringLiteral("n.txt"), ours } }, QStringLiteral("Main"));
    QVERIFY(repo.gitStatus({ QStringLiteral("merge"), QStringLiteral("side") }) != 0);
    fixture.show({ { Area::conflicted, QStringLiteral("n.txt") } });
    // A conflicted file shows the conflict empty state rather than a diff.
    QCOMPARE(fixture.emptyTitle(), QStringLiteral("Conflicted file"));

    QByteArray resolved = numbers();
    resolved.replace("10\n", "Ten\n");
    repo.writeFile(QStringLiteral("n.txt"), resolved);
    // Writes a resolved text, marks the file resolved, then waits until the conflicted area is
    // empty and the refresh after it has ended.
    test::waitForTask(
        fixture.workingCopy().markResolved(fixture.workingCopy().entries(Area::conflicted)));
    fixture.awaitWrite(
        [&fixture] { return fixture.workingCopy().entries(Area::conflicted).isEmpty(); });

    QCOMPARE(fixture.emptyTitle(), QString());
    QVERIFY(fixture.canvas());
    QCOMPARE(fixture.view->shownTitle(), QStringLiteral("n.txt"));
    // The resolved file now lives in the staged area, so only the unstage hunk button appears.
    QVERIFY(fixture.button(QStringLiteral("Unstage Hunk")));
    QVERIFY(!fixture.button(QStringLiteral("Stage Hunk")));
}

RSC_UI_TEST_MAIN(DiffViewTests)
#include "DiffViewTests.moc"
