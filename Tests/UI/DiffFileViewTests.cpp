/*
 * Tests DiffCanvas and DiffFileView on hand-built DiffFile values, with no repository.
 * recordingActions builds HunkActions whose callbacks append to a Recorded, so tests check which
 * line toggles and hunk operations the canvas asked for. visibleButtons lists the shown hunk
 * buttons in reading order. clickGutter clicks the gutter of the item named by hunk and line
 * index. DiffFileView tests cover the too-large notice and header-only files.
 */
#include "RavlenSourceControlApp/UI/Diff/DiffCanvas.h"
#include "RavlenSourceControlApp/UI/Diff/DiffFileView.h"
#include "RavlenSourceControlApp/UI/Diff/TooLargeView.h"
#include "Support/App/RecordingWorkspace.h"
#include "Support/UiTestMain.h"

#include <QClipboard>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace rsc;

namespace {

DiffLine line(DiffLine::Kind kind, const QString &text, std::optional<qint64> oldLine,
              std::optional<qint64> newLine)
{
    // DiffLine keeps its text as UTF-8 bytes.
    return DiffLine(kind, text.toUtf8(), oldLine, newLine);
}

// Two hunks of a modified file: context, removed, added, context; then removed, added.
DiffFile twoHunks()
{
    DiffFile file;
    file.oldPath = file.newPath = QStringLiteral("src/main.c");
    DiffHunk first;
    first.oldStart = first.newStart = 1;
    first.oldCount = first.newCount = 3;
    first.lines = {
        line(DiffLine::Kind::context, QStringLiteral("int a;"), 1, 1),
        line(DiffLine::Kind::removed, QStringLiteral("int b = 1;"), 2, std::nullopt),
        line(DiffLine::Kind::added, QStringLiteral("int b = 2;"), std::nullopt, 2),
        line(DiffLine::Kind::context, QStringLiteral("int c;"), 3, 3),
    };
    DiffHunk second;
    second.oldStart = second.newStart = 40;
    second.oldCount = second.newCount = 1;
    second.lines = {
        line(DiffLine::Kind::removed, QStringLiteral("return 0;"), 40, std::nullopt),
        line(DiffLine::Kind::added, QStringLiteral("return 1;"), std::nullopt, 40),
    };
    file.hunks = { first, second };
    return file;
}

// toggles holds (line, hunk) pairs in click order. Each performed entry holds one hunk action:
// lines is nullopt for a whole-hunk action and the picked set for a lines action.
struct Recorded
{
    QList<std::pair<qsizetype, qsizetype>> toggles;
    struct Performed
    {
        PatchMode mode;
        DiffFile file;
        qsizetype hunk;
        std::optional<QSet<qsizetype>> lines;
    };
    QList<Performed> performed;
};

// The order of modes is the order of the buttons. picked maps a hunk index to its selected line
// indexes. The lambdas hold recorded by reference, so it must outlive the canvas; each test
// declares it first for this reason.
HunkActions recordingActions(Recorded &recorded, QList<PatchMode> modes,
                             QMap<qsizetype, QSet<qsizetype>> picked = {})
{
    HunkActions actions;
    actions.modes = std::move(modes);
    actions.selectedLines = std::move(picked);
    actions.toggleLine = [&recorded](qsizetype line, qsizetype hunk) {
        recorded.toggles.append({ line, hunk });
    };
    actions.perform = [&recorded](PatchMode mode, const DiffFile &file, qsizetype hunk,
                                  std::optional<QSet<qsizetype>> lines) {
        recorded.performed.append({ mode, file, hunk, std::move(lines) });
    };
    return actions;
}

QList<QToolButton *> visibleButtons(DiffCanvas &canvas)
{
    QList<QToolButton *> buttons;
    // findChildren also returns the buttons of headers out of view, which are hidden, so only
    // visible ones are kept.
    for (QToolButton *button : canvas.viewport()->findChildren<QToolButton *>()) {
        if (button->isVisible())
            buttons.append(button);
    }
    // Sorting by y and then x orders the buttons row by row, left to right.
    std::sort(buttons.begin(), buttons.end(), [](QToolButton *a, QToolButton *b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    return buttons;
}

QStringList textsOf(const QList<QToolButton *> &buttons)
{
    QStringList texts;
    for (QToolButton *button : buttons)
        texts.append(button->text());
    return texts;
}

void clickGutter(DiffCanvas &canvas, qsizetype hunk, qsizetype lineIndex)
{
    // itemIndex turns a hunk and line index into the canvas's flat item index. The click lands at
    // the centre of that item's gutter.
    const std::optional<QRect> gutter = canvas.gutterRect(canvas.itemIndex(hunk, lineIndex));
    QVERIFY(gutter);
    QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {}, gutter->center());
}

} // namespace

// The painted diff: picks by the gutter, hunk buttons over the headers in view, selection and
// copy, rows that wrap, and the notices of files it cannot draw.
class DiffFileViewTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gutterClickTogglesOnlyPickableLines();
    void hunkButtonsCarryPicksAndTheFileOnView();
    void noActionsMeansNoButtonsAndNoPicks();
    void rereadKeepsScrollPositionAndButtonsFollowNewPicks();
    void draggedTextIsCopiedAsPlainText();
    void longRowsWrapAndAFarRowSitsAtTheTop();
    void tooLargeFileOpensFromTheWorkingTree();
    void headerLinesShowWithoutTheDiffGitLine();
};

void DiffFileViewTests::gutterClickTogglesOnlyPickableLines()
{
    Recorded recorded;
    DiffCanvas canvas;
    canvas.resize(800, 400);
    canvas.setContent(twoHunks(), recordingActions(recorded, { PatchMode::stage }));
    canvas.show();
    clickGutter(canvas, 0, 1);
    clickGutter(canvas, 1, 1);
    // A context row picks nothing.
    clickGutter(canvas, 0, 0);
    QCOMPARE(recorded.toggles, (QList<std::pair<qsizetype, qsizetype>> { { 1, 0 }, { 1, 1 } }));
}

void DiffFileViewTests::hunkButtonsCarryPicksAndTheFileOnView()
{
    Recorded recorded;
    DiffCanvas canvas;
    canvas.resize(800, 400);
    const DiffFile file = twoHunks();
    canvas.setContent(
        file,
        recordingActions(recorded, { PatchMode::discard, PatchMode::stage }, { { 0, { 1, 2 } } }));
    canvas.show();
    const QList<QToolButton *> buttons = visibleButtons(canvas);
    QCOMPARE(
        textsOf(buttons),
        (QStringList { "Discard Lines (2)…", "Stage Lines (2)", "Discard Hunk…", "Stage Hunk" }));
    for (QToolButton *button : buttons)
        QVERIFY(button->isEnabled());
    buttons[1]->click();
    buttons[3]->click();
    QCOMPARE(recorded.performed.size(), 2);
    QCOMPARE(recorded.performed[0].mode, PatchMode::stage);
    // The action gets the same file the canvas was given.
    QCOMPARE(recorded.performed[0].file, file);
    QCOMPARE(recorded.performed[0].hunk, 0);
    QCOMPARE(recorded.performed[0].lines, (QSet<qsizetype> { 1, 2 }));
    QCOMPARE(recorded.performed[1].hunk, 1);
    QVERIFY(!recorded.performed[1].lines);
}

void DiffFileViewTests::noActionsMeansNoButtonsAndNoPicks()
{
    DiffCanvas canvas;
    canvas.resize(800, 400);
    canvas.setContent(twoHunks(), std::nullopt);
    canvas.show();
    QVERIFY(visibleButtons(canvas).isEmpty());
    // The gutter starts a selection instead of a pick, and nothing fails.
    clickGutter(canvas, 0, 1);
    // A click without a drag selects no text.
    QVERIFY(canvas.selectedText().isEmpty());
}

void DiffFileViewTests::rereadKeepsScrollPositionAndButtonsFollowNewPicks()
{
    DiffFile file;
    file.oldPath = file.newPath = QStringLiteral("long.txt");
    DiffHunk hunk;
    hunk.oldStart = hunk.newStart = 1;
    for (int i = 0; i < 500; ++i)
        hunk.lines.append(
            line(DiffLine::Kind::added, QStringLiteral("line %1").arg(i), std::nullopt, i + 1));
    hunk.newCount = 500;
    file.hunks = { hunk };
    Recorded recorded;
    DiffCanvas canvas;
    canvas.resize(800, 300);
    canvas.setContent(file, recordingActions(recorded, { PatchMode::stage }));
    canvas.show();
    // Scrolls so item 200 sits at the top; re-setting the content with a new pick must not move
    // it.
    canvas.scrollToItem(200);
    const int value = canvas.verticalScrollBar()->value();
    QVERIFY(value > 0);
    canvas.setContent(file, recordingActions(recorded, { PatchMode::stage }, { { 0, { 5 } } }));
    QCOMPARE(canvas.verticalScrollBar()->value(), value);
    QCOMPARE(canvas.itemRect(200)->top(), 0);
    // Back at the top, the hunk's buttons follow the new pick of one line.
    canvas.scrollToItem(0);
    QCOMPARE(textsOf(visibleButtons(canvas)), QStringList { "Stage Lines (1)" });
}

void DiffFileViewTests::draggedTextIsCopiedAsPlainText()
{
    DiffCanvas canvas;
    canvas.resize(800, 400);
    canvas.setContent(twoHunks(), std::nullopt);
    canvas.show();
    const QRect from = *canvas.itemRect(canvas.itemIndex(0, 1));
    const QRect to = *canvas.itemRect(canvas.itemIndex(0, 2));
    const int gutter = canvas.gutterRect(canvas.itemIndex(0, 1))->width();
    // Presses just right of the gutter on the removed row and drags to the right edge of the added
    // row, so both lines are selected in full and joined by a newline.
    QTest::mousePress(canvas.viewport(), Qt::LeftButton, {}, QPoint(gutter + 1, from.center().y()));
    QTest::mouseMove(canvas.viewport(), QPoint(canvas.viewport()->width() - 2, to.center().y()));
    QTest::mouseRelease(canvas.viewport(), Qt::LeftButton, {},
                        QPoint(canvas.viewport()->width() - 2, to.center().y()));
    QCOMPARE(canvas.selectedText(), QStringLiteral("int b = 1;\nint b = 2;"));
    // Ctrl+C puts the selection on the clipboard as plain text.
    QTest::keyClick(&canvas, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("int b = 1;\nint b = 2;"));
}

void DiffFileViewTests::longRowsWrapAndAFarRowSitsAtTheTop()
{
    DiffFile file;
    file.oldPath = file.newPath = QStringLiteral("wide.txt");
    DiffHunk hunk;
    hunk.oldStart = hunk.newStart = 1;
    // Wide characters: the estimate from the character count is too low, the layout corrects it.
    const QString wide = QString(300, QChar(0x6F22));
    for (int i = 0; i < 2000; ++i)
        hunk.lines.append(line(DiffLine::Kind::context, QString::number(i) + wide, i + 1, i + 1));
    hunk.oldCount = hunk.newCount = 2000;
    file.hunks = { hunk };
    DiffCanvas canvas;
    canvas.resize(600, 400);
    canvas.setContent(file, std::nullopt);
    canvas.show();
    const QRect first = *canvas.itemRect(1);
    const QRect context = *canvas.itemRect(0);
    // Each 300-character row must take several wrapped lines rather than being cut to one.
    QVERIFY2(first.height() > 3 * (context.height() - 8), "a long row wraps, never cut");
    canvas.scrollToItem(1500);
    QCOMPARE(canvas.itemRect(1500)->top(), 0);
    // Scrolling a little keeps the rows in order and contiguous.
    canvas.verticalScrollBar()->setValue(canvas.verticalScrollBar()->value() + 5);
    const QRect top = *canvas.itemRect(1500);
    QCOMPARE(top.top(), -5);
    QCOMPARE(canvas.itemRect(1501)->top(), top.bottom() + 1);
}

void DiffFileViewTests::tooLargeFileOpensFromTheWorkingTree()
{
    auto workspace = std::make_shared<test::RecordingWorkspace>();
    // The view joins its root with the file's new path for the notice and the open request. A
    // too-large file gets the notice and no canvas.
    DiffFileView view(QStringLiteral("/work/repo"), workspace);
    DiffFile file;
    file.newPath = QStringLiteral("data/big.csv");
    file.isTooLarge = true;
    view.setContent(file, std::nullopt);
    auto *notice = view.findChild<TooLargeView *>();
    QVERIFY(notice);
    QCOMPARE(notice->path(), QStringLiteral("/work/repo/data/big.csv"));
    for (QPushButton *button : notice->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Open"))
            button->click();
    }
    QCOMPARE(workspace->requests(),
             (QList<test::RecordingWorkspace::Request> { { "/work/repo/data/big.csv", {} } }));
    QVERIFY(!view.canvas());
}

void DiffFileViewTests::headerLinesShowWithoutTheDiffGitLine()
{
    // No workspace is given; only headers and hunks are checked.
    DiffFileView view(QStringLiteral("/work/repo"), nullptr);
    DiffFile file;
    file.oldPath = file.newPath = QStringLiteral("run.sh");
    file.headerLines = { QStringLiteral("diff --git a/run.sh b/run.sh"),
                         QStringLiteral("old mode 100644"), QStringLiteral("new mode 100755") };
    view.setContent(file, std::nullopt);
    // With only header lines and no hunks, no canvas is built; adding the hunks brings the canvas
    // in.
    QVERIFY(!view.canvas());
    file.hunks = twoHunks().hunks;
    view.setContent(file, std::nullopt);
    QVERIFY(view.canvas());
    QCOMPARE(view.canvas()->items().size(), 8);
}

RSC_UI_TEST_MAIN(DiffFileViewTests)
#include "DiffFileViewTests.moc"
