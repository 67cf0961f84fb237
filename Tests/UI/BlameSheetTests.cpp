/*
 * Tests the blame sheet and the parts it draws with. The layout and canvas tests build BlameLine
 * lists straight from object ids with linesOf and check group heads, button rows, row geometry and
 * text width with no repository behind them. The sheet tests commit files into a fixture
 * repository, build the model, open a BlameSheet and wait up to loadDeadlineMs for its content to
 * become lines or failed. Only then do they read its canvas, accessibility tree, keys or error
 * banner. A head click is expected to close the sheet and leave the model on the history tab with
 * that file and commit chosen.
 */
#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/UI/History/BlameCanvas.h"
#include "RavlenSourceControlApp/UI/History/BlameLayout.h"
#include "RavlenSourceControlApp/UI/History/BlameSheet.h"
#include "RavlenSourceControlApp/UI/Shared/GitErrorBanner.h"
#include "Support/App/ModelFixture.h"
#include "Support/UiTestMain.h"
#include "Support/WaitForTask.h"

#include <QAccessible>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace rsc;

namespace {

// Upper bound for the sheet's blame read; the QTRY checks return as soon as their condition holds,
// so a passing run rarely waits this long.
constexpr int loadDeadlineMs = 60000;
// Object id the tests expect on lines changed only in the working copy; such rows head a group but
// get no button.
const QString uncommitted(40, u'0');

// Whether the whole of a line's row is in the canvas's view.
bool lineInView(const BlameCanvas &canvas, qsizetype row)
{
    // Row top in viewport terms is the layout top minus the scroll offset: a row at 1000 with the
    // bar at 900 sits at 100, and at height 20 it fits a 400 tall viewport since 120 <= 400.
    const int top = canvas.rowLayout().rowTop(row) - canvas.verticalScrollBar()->value();
    return top >= 0 && top + canvas.rowLayout().rowHeight(row) <= canvas.viewport()->height();
}

// Gives each oid one line numbered from 1 with the same author, an empty date, summary and text,
// so only the commit differs between rows.
QList<BlameLine> linesOf(const QStringList &oids)
{
    QList<BlameLine> lines;
    for (qsizetype i = 0; i < oids.size(); ++i)
        lines.append({ oids[i], i + 1, QStringLiteral("Ada"), QDateTime(), QStringLiteral("Work"),
                       QStringLiteral("line") });
    return lines;
}

} // namespace

// The blame sheet: which rows head a group and carry a button, where rows sit, the button that
// shows the commit in the file's history, and a failed read.
class BlameSheetTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groupHeads_data();
    void groupHeads();
    void headsAreTallerAndFoundAgain();
    void textWidthIsTheWidestLine_data();
    void textWidthIsTheWidestLine();
    void headClickShowsTheCommitInTheFilesHistory();
    void pathMissingAtTheRevisionShowsTheBanner();
    void rowsReadTheirLineAndCommit();
    void homeAndEndGoToTheFirstAndLastLine_data();
    void homeAndEndGoToTheFirstAndLastLine();
};

// "heads" lists the rows expected to start a group and "buttons" the rows expected to carry a
// commit button.
void BlameSheetTests::groupHeads_data()
{
    const QString a(40, u'a');
    const QString b(40, u'b');
    QTest::addColumn<QStringList>("oids");
    QTest::addColumn<QList<qsizetype>>("heads");
    QTest::addColumn<QList<qsizetype>>("buttons");
    // A commit that returns after another starts a new group rather than joining its earlier run:
    // a a a b a a heads at 0, 3 and 4.
    QTest::newRow("two runs of one commit are two groups")
        << QStringList { a, a, a, b, a, a } << QList<qsizetype> { 0, 3, 4 }
        << QList<qsizetype> { 0, 3, 4 };
    // Three uncommitted rows in a row form one group at 1 whose head has no button, while both
    // heads from commit a keep theirs.
    QTest::newRow("uncommitted lines make one head without a button")
        << QStringList { a, uncommitted, uncommitted, uncommitted, a }
        << QList<qsizetype> { 0, 1, 4 } << QList<qsizetype> { 0, 4 };
    QTest::newRow("one line") << QStringList { b } << QList<qsizetype> { 0 }
                              << QList<qsizetype> { 0 };
    QTest::newRow("empty file") << QStringList() << QList<qsizetype>() << QList<qsizetype>();
}

void BlameSheetTests::groupHeads()
{
    QFETCH(QStringList, oids);
    QFETCH(QList<qsizetype>, heads);
    QFETCH(QList<qsizetype>, buttons);
    BlameCanvas canvas;
    canvas.resize(900, 400);
    canvas.setLines(linesOf(oids));
    QList<qsizetype> shownHeads;
    QList<qsizetype> shownButtons;
    // Each row is checked for both things on its own; buttonRect is set only where a button is
    // drawn.
    for (qsizetype row = 0; row < oids.size(); ++row) {
        if (canvas.rowLayout().startsGroup(row))
            shownHeads.append(row);
        if (canvas.buttonRect(row))
            shownButtons.append(row);
    }
    QCOMPARE(shownHeads, heads);
    QCOMPARE(shownButtons, buttons);
}

void BlameSheetTests::headsAreTallerAndFoundAgain()
{
    const QString a(40, u'a');
    const QString b(40, u'b');
    // With a row height of 20, rows 0 and 2 head groups (a, then b) and row 1 continues a's group.
    const BlameLayout layout(linesOf({ a, a, b }), 20);
    QCOMPARE(layout.rowTop(0), BlameLayout::verticalPadding);
    QCOMPARE(layout.rowHeight(0), 20 + BlameLayout::headExtra);
    QCOMPARE(layout.rowHeight(1), 20);
    // Row 0 is a head and row 1 is not, so row 2 starts 43 below the padding; with row 2, also a
    // head, 23 tall, this pins headExtra at 3.
    QCOMPARE(layout.rowTop(2), BlameLayout::verticalPadding + 43);
    QCOMPARE(layout.rowHeight(2), 23);
    // Content is 23 + 20 + 23 = 66 plus padding above and below.
    QCOMPARE(layout.contentHeight(), BlameLayout::verticalPadding * 2 + 66);
    // A y inside the top padding still maps to row 0, and one pixel above a row's top belongs to
    // the row before.
    QCOMPARE(layout.rowAt(0), 0);
    QCOMPARE(layout.rowAt(layout.rowTop(1)), 1);
    QCOMPARE(layout.rowAt(layout.rowTop(2) - 1), 1);
    // A y past the content maps to the last row, while a layout with no lines answers -1.
    QCOMPARE(layout.rowAt(100000), 2);
    QCOMPARE(BlameLayout().rowAt(10), -1);
}

void BlameSheetTests::textWidthIsTheWidestLine_data()
{
    // The rows cover an empty line, a tab that must be expanded, characters wider than their count
    // suggests, and a file with no lines, where the width stays 0.
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("plain lines") << QStringList { QStringLiteral("ab"), QStringLiteral("abcdef"),
                                                  QString() };
    QTest::newRow("a tab") << QStringList { QStringLiteral("abcdef"), QStringLiteral("\tab") };
    QTest::newRow("wide characters")
        << QStringList { QStringLiteral("abcdef"), QStringLiteral("Phở bò tái chín 越南") };
    QTest::newRow("empty file") << QStringList();
}

void BlameSheetTests::textWidthIsTheWidestLine()
{
    QFETCH(QStringList, texts);
    // Every line gets the same commit so that only the texts change between rows.
    QList<BlameLine> lines = linesOf(QStringList(texts.size(), QString(40, u'a')));
    for (qsizetype i = 0; i < texts.size(); ++i)
        lines[i].text = texts[i];
    BlameCanvas canvas;
    canvas.setLines(lines);
    const QFontMetrics metrics(canvas.textFont());
    int widest = 0;
    for (const QString &text : texts)
        widest = std::max(widest, metrics.size(Qt::TextExpandTabs, text).width());
    QCOMPARE(canvas.textWidth(), widest);
}

void BlameSheetTests::headClickShowsTheCommitInTheFilesHistory()
{
    test::ModelFixture fixture;
    fixture.repo.commitFiles({ { QStringLiteral("f.txt"), "1\n2\n" } }, QStringLiteral("First"));
    const QString second = fixture.repo.commitFiles(
        { { QStringLiteral("f.txt"), "1\n2\nthree\n" } }, QStringLiteral("Second"));
    fixture.repo.writeFile(QStringLiteral("f.txt"), "1\nTWO\nthree\n");
    fixture.makeModel();
    fixture.refresh();

    // No revision means the blame is of the working copy, as revisionText shows.
    BlameSheet sheet(*fixture.model, QStringLiteral("f.txt"), std::nullopt);
    QCOMPARE(sheet.revisionText(), QStringLiteral("in the working copy"));
    sheet.open();
    QTRY_COMPARE_WITH_TIMEOUT(sheet.content(), BlameSheet::Content::lines, loadDeadlineMs);
    BlameCanvas *canvas = sheet.canvas();
    QCOMPARE(canvas->lines().size(), 3);
    QCOMPARE(canvas->lines()[1].oid, uncommitted);
    // Row 1 starts a group because its commit differs from row 0's, yet it has no button; row 2,
    // from Second, has one.
    QVERIFY(canvas->rowLayout().startsGroup(1));
    QCOMPARE(canvas->buttonRect(1), std::nullopt);
    const std::optional<QRect> button = canvas->buttonRect(2);
    QVERIFY(button);
    QCOMPARE(canvas->lines()[2].oid, second);

    // A click at the button's centre has to finish the dialog exactly once and hide it.
    QSignalSpy finished(&sheet, &QDialog::finished);
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, button->center());
    QCOMPARE(finished.count(), 1);
    QVERIFY(!sheet.isVisible());
    QCOMPARE(fixture.model->tab(), RepositoryModel::Tab::history);
    HistoryModel &history = fixture.model->history();
    QCOMPARE(history.filePath(), QStringLiteral("f.txt"));
    // The selection is read only after the history's reload task is done.
    test::waitForTask(history.reload());
    QCOMPARE(history.selection(), second);
}

void BlameSheetTests::pathMissingAtTheRevisionShowsTheBanner()
{
    test::ModelFixture fixture;
    fixture.repo.commitFiles({ { QStringLiteral("f.txt"), "1\n" } }, QStringLiteral("First"));
    // later.txt exists only from Second on, so at HEAD~1, which is First, the path is missing and
    // the read must fail.
    fixture.repo.commitFiles({ { QStringLiteral("later.txt"), "2\n" } }, QStringLiteral("Second"));
    fixture.makeModel();
    fixture.refresh();
    const QList<Commit> commits
        = fixture.model->repository()->log({ .revision = QStringLiteral("HEAD~1"), .limit = 1 });

    BlameSheet sheet(*fixture.model, QStringLiteral("later.txt"), commits.first());
    // The revision text names the commit by the first seven characters of its oid.
    QCOMPARE(sheet.revisionText(), QStringLiteral("at ") + commits.first().oid.left(7));
    sheet.show();
    QTRY_COMPARE_WITH_TIMEOUT(sheet.content(), BlameSheet::Content::failed, loadDeadlineMs);
    // A failed read leaves no lines and no canvas, and shows one error banner in their place.
    QCOMPARE(sheet.lines(), std::nullopt);
    QCOMPARE(sheet.canvas(), nullptr);
    QCOMPARE(sheet.findChildren<GitErrorBanner *>().size(), 1);
}

// Assistive technology reads every row with its number, its commit (also on rows that do not
// show it) and its text.
void BlameSheetTests::rowsReadTheirLineAndCommit()
{
    test::ModelFixture fixture;
    const QString first = fixture.repo.commitFiles({ { QStringLiteral("f.txt"), "1\n2\n" } },
                                                   QStringLiteral("First"));
    const QString second = fixture.repo.commitFiles(
        { { QStringLiteral("f.txt"), "1\n2\nthree\n" } }, QStringLiteral("Second"));
    fixture.repo.writeFile(QStringLiteral("f.txt"), "1\nTWO\nthree\nfour\n");
    fixture.makeModel();
    fixture.refresh();

    BlameSheet sheet(*fixture.model, QStringLiteral("f.txt"), std::nullopt);
    sheet.open();
    QTRY_COMPARE_WITH_TIMEOUT(sheet.content(), BlameSheet::Content::lines, loadDeadlineMs);
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(sheet.canvas());
    QVERIFY(element);
    QCOMPARE(element->role(), QAccessible::List);
    QStringList names;
    for (int row = 0; row < element->childCount(); ++row)
        names.append(element->child(row)->text(QAccessible::Name));
    QCOMPARE(names,
             QStringList(
                 { QStringLiteral("1, ") + first.left(7) + QStringLiteral(", Ada Tester, 1"),
                   QStringLiteral("2, Not committed yet, TWO"),
                   QStringLiteral("3, ") + second.left(7) + QStringLiteral(", Ada Tester, three"),
                   QStringLiteral("4, Not committed yet, four") }));
    // Rows are only read out: none can be selected and none offers an action.
    QVERIFY(!element->child(0)->state().selectable);
    QCOMPARE(element->child(0)->actionInterface()->actionNames(), QStringList());
}

// End, with or without Control, must bring the last line into view; Home must bring the first.
void BlameSheetTests::homeAndEndGoToTheFirstAndLastLine_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("toTheEnd");
    QTest::newRow("End") << int(Qt::Key_End) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << Qt::KeyboardModifiers(Qt::ControlModifier)
                              << true;
    QTest::newRow("Home") << int(Qt::Key_Home) << Qt::KeyboardModifiers() << false;
    QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << Qt::KeyboardModifiers(Qt::ControlModifier)
                               << false;
}

// The keys reach the lines as soon as they show, without a click in them first.
void BlameSheetTests::homeAndEndGoToTheFirstAndLastLine()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, toTheEnd);
    test::ModelFixture fixture;
    QByteArray text;
    // 500 lines are enough that the first and last rows can never be in view together.
    for (int line = 1; line <= 500; ++line)
        text += "line " + QByteArray::number(line) + '\n';
    fixture.repo.commitFiles({ { QStringLiteral("long.txt"), text } }, QStringLiteral("Long"));
    fixture.makeModel();
    fixture.refresh();

    BlameSheet sheet(*fixture.model, QStringLiteral("long.txt"), std::nullopt);
    sheet.show();
    // The window has to be active for the canvas to hold focus once the lines arrive.
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    QTRY_COMPARE_WITH_TIMEOUT(sheet.content(), BlameSheet::Content::lines, loadDeadlineMs);
    BlameCanvas *canvas = sheet.canvas();
    QCOMPARE(QApplication::focusWidget(), canvas);
    const qsizetype last = canvas->lines().size() - 1;
    QCOMPARE(last, 499);
    if (!toTheEnd)
        canvas->verticalScrollBar()->setValue(canvas->verticalScrollBar()->maximum() / 2);
    QVERIFY(!lineInView(*canvas, toTheEnd ? last : 0));

    // The key goes to whichever widget has focus, which the check above showed is the canvas.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    QVERIFY(lineInView(*canvas, toTheEnd ? last : 0));
    QVERIFY(!lineInView(*canvas, toTheEnd ? 0 : last));
    // Return still presses "Done".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Return passes the canvas by and reaches the dialog, which closes.
    QVERIFY(!sheet.isVisible());
}

// Supplies main for the test class; the moc include below is needed because the Q_OBJECT class is
// declared in this file.
RSC_UI_TEST_MAIN(BlameSheetTests)

#include "BlameSheetTests.moc"
