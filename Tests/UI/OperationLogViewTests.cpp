/*
 * Checks the git output column under Qt Test. Each test drives an OperationLog through start,
 * which returns the entry's id, and update, which finishes it as succeeded or failed with its
 * output, then reads what the OperationLogView built. The view lists rows newest first, keeps at
 * most 200 of them, reuses the same row objects when entries are added, and enables its clear
 * button only while a finished entry exists. OperationLogRow's static formatters are checked per
 * locale, and OperationLogOutput is driven with real mouse and key events. OperationLogList's lazy
 * row building and the repaint after a theme switch are checked on shown widgets.
 */
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/Services/ThemePreference.h"
#include "RavlenSourceControlApp/UI/Operations/OperationLogList.h"
#include "RavlenSourceControlApp/UI/Operations/OperationLogOutput.h"
#include "RavlenSourceControlApp/UI/Operations/OperationLogRow.h"
#include "RavlenSourceControlApp/UI/Operations/OperationLogView.h"
#include "Support/App/ThemeSwitch.h"
#include "Support/UiTestMain.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace rsc;

namespace {

// UTC keeps the instant independent of the machine's zone, so added milliseconds give exact
// durations.
const QDateTime noon = QDateTime(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);

OperationLog::Entry finishedAfter(qint64 milliseconds)
{
    // Only the two times and the success flag are set, which is all durationText reads here.
    OperationLog::Entry entry;
    entry.started = noon;
    entry.finished = noon.addMSecs(milliseconds);
    entry.succeeded = true;
    return entry;
}

// `count` lines of the kind a commit of many new files prints.
QString createModeLines(int count)
{
    // Joined with no trailing feed; each line begins with a space, which trimming removes from the
    // first line only.
    QStringList lines;
    for (int index = 0; index < count; ++index)
        lines.append(QStringLiteral(" create mode 100644 src/file-%1.txt").arg(index));
    return lines.join(u'\n');
}

} // namespace

// The git output column.
class OperationLogViewTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void durationHasOneDecimalInTheSystemLocale_data();
    void durationHasOneDecimalInTheSystemLocale();
    void timeFollowsTheLanguagesClock_data();
    void timeFollowsTheLanguagesClock();
    void emptyLogShowsItsEmptyState();
    void clearNeedsAFinishedEntryAndKeepsRunningOnes();
    void rowsAreUpdatedInPlace();
    void theNewestTwoHundredAreShown();
    void longOutputIsKeptWholeInABoundedView();
    void everyCharacterOfALongLineScrollsIntoView_data();
    void everyCharacterOfALongLineScrollsIntoView();
    void outputIsSelectedByDraggingAndCopied();
    void onlyRowsInViewAreBuilt();
    void emptyStateWrapsInsideANarrowColumn();
    void aNewThemeReachesTheRowsAtOnce();
};

void OperationLogViewTests::durationHasOneDecimalInTheSystemLocale_data()
{
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole seconds") << qint64(2000) << "en_US"
                                   << "2.0 s";
    // 1260 ms is 1.26 s, rounded to one decimal as 1.3.
    QTest::newRow("rounded") << qint64(1260) << "en_US"
                             << "1.3 s";
    QTest::newRow("decimal comma") << qint64(2000) << "de_DE"
                                   << "2,0 s";
    // 1234500 ms is 1234.5 s, and en_US groups the thousands.
    QTest::newRow("long") << qint64(1234500) << "en_US"
                          << "1,234.5 s";
}

void OperationLogViewTests::durationHasOneDecimalInTheSystemLocale()
{
    QFETCH(qint64, milliseconds);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QCOMPARE(OperationLogRow::durationText(finishedAfter(milliseconds), QLocale(locale)), text);
    OperationLog::Entry running;
    running.started = noon;
    // An entry with no finished time has no duration, so the text is empty.
    QVERIFY(OperationLogRow::durationText(running, QLocale(locale)).isEmpty());
}

void OperationLogViewTests::timeFollowsTheLanguagesClock_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
    // CLDR puts a narrow no-break space before the day period.
    QTest::newRow("English") << int(AppLocale::en) << QStringLiteral("3:04:05\u202FPM");
    // Vietnamese expects a 24-hour clock without a day period.
    QTest::newRow("Vietnamese") << int(AppLocale::vi) << QStringLiteral("15:04:05");
}

void OperationLogViewTests::timeFollowsTheLanguagesClock()
{
    QFETCH(int, language);
    QFETCH(QString, text);
    // Local time, so the clock reads 15:04:05 whatever the machine's zone.
    const QDateTime started(QDate(2026, 3, 4), QTime(15, 4, 5), Qt::LocalTime);
    // The data column holds the language as an int, cast back here.
    QCOMPARE(OperationLogRow::timeText(started, AppLocale::Value(language)), text);
}

void OperationLogViewTests::emptyLogShowsItsEmptyState()
{
    OperationLog log;
    OperationLogView view(log);
    QVERIFY(view.showsEmptyState());
    // Nothing has finished, so there is nothing to clear.
    QVERIFY(!view.clearButton()->isEnabled());
}

void OperationLogViewTests::clearNeedsAFinishedEntryAndKeepsRunningOnes()
{
    OperationLog log;
    OperationLogView view(log);
    // A running fetch makes one row with no output, no duration and its command after "$ "; clear
    // stays disabled because a running entry is not cleared.
    const QUuid fetch = log.start(QStringLiteral("app"), QStringLiteral("git fetch"), noon);
    QVERIFY(!view.showsEmptyState());
    QCOMPARE(view.rowCount(), 1);
    QVERIFY(!view.row(0)->showsOutput());
    QVERIFY(view.row(0)->shownDuration().isEmpty());
    QCOMPARE(view.row(0)->shownCommand(), QStringLiteral("$ git fetch"));
    QVERIFY(!view.clearButton()->isEnabled());

    const QUuid pull = log.start(QStringLiteral("app"), QStringLiteral("git pull"), noon);
    // The failed pull becomes row 0, newest first, showing both output lines, and being finished
    // it enables clear.
    log.update(pull, false, { QStringLiteral("fatal: no\nsecond line") });
    QVERIFY(view.clearButton()->isEnabled());
    QCOMPARE(view.row(0)->shownOutput(), QStringLiteral("fatal: no\nsecond line"));

    QTest::mouseClick(view.clearButton(), Qt::LeftButton);
    // Clearing drops the finished pull and keeps the running fetch.
    QCOMPARE(view.rowCount(), 1);
    QCOMPARE(view.row(0)->entry().id, fetch);
    QVERIFY(!view.clearButton()->isEnabled());
    // Once the fetch finishes with no lines, clear is enabled again and its row still shows no
    // output.
    log.update(fetch, true, {});
    QVERIFY(view.clearButton()->isEnabled());
    QVERIFY(!view.row(0)->showsOutput());
}

void OperationLogViewTests::rowsAreUpdatedInPlace()
{
    OperationLog log;
    OperationLogView view(log);
    const QUuid first = log.start(QStringLiteral("app"), QStringLiteral("git push"), noon);
    log.update(first, true, { QStringLiteral("To origin") });
    OperationLogRow *row = view.row(0);
    log.start(QStringLiteral("app"), QStringLiteral("git fetch"), noon);
    QCOMPARE(view.rowCount(), 2);
    // The push's row moves to index 1 as the same object, its output intact.
    QCOMPARE(view.row(1), row);
    QCOMPARE(row->shownOutput(), QStringLiteral("To origin"));
}

void OperationLogViewTests::theNewestTwoHundredAreShown()
{
    OperationLog log;
    OperationLogView view(log);
    for (int index = 0; index < 201; ++index)
        log.start(QStringLiteral("app"), QStringLiteral("git fetch %1").arg(index), noon);
    // 201 starts leave 200 rows: fetch 200 first, fetch 1 last, fetch 0 dropped.
    QCOMPARE(view.rowCount(), 200);
    QCOMPARE(view.row(0)->shownCommand(), QStringLiteral("$ git fetch 200"));
    QCOMPARE(view.row(199)->shownCommand(), QStringLiteral("$ git fetch 1"));
}

void OperationLogViewTests::longOutputIsKeptWholeInABoundedView()
{
    OperationLog log;
    OperationLogView view(log);
    const QUuid commit = log.start(QStringLiteral("app"), QStringLiteral("git commit"), noon);
    const QString output = createModeLines(20000);
    log.update(commit, true, { output });
    OperationLogRow *row = view.row(0);
    // Trimmed at both ends as the log keeps it, the lines' own leading blanks included.
    QCOMPARE(row->shownOutput(), output.trimmed());

    OperationLogOutput *shown = row->output();
    const int lineHeight = shown->fontMetrics().lineSpacing();
    // However long the text, the height at width 400 is maximumLines line spacings, while
    // selectAll still returns all of it.
    QCOMPARE(shown->heightForWidth(400), OperationLogOutput::maximumLines * lineHeight);
    shown->selectAll();
    QCOMPARE(shown->selectedText(), output.trimmed());

    // A short output is as tall as its lines, and a line too long for the width wraps.
    shown->setText(QStringLiteral("one\ntwo\nthree"));
    // Three short lines take three line spacings.
    QCOMPARE(shown->heightForWidth(400), 3 * lineHeight);
    // One pixel narrower than "thre" cannot hold "three", which wraps onto a fourth line.
    QCOMPARE(
        shown->heightForWidth(shown->fontMetrics().horizontalAdvance(QStringLiteral("thre")) - 1),
        4 * lineHeight);
    // setText leaves none of the earlier selection.
    QVERIFY(shown->selectedText().isEmpty());
}

void OperationLogViewTests::everyCharacterOfALongLineScrollsIntoView_data()
{
    QTest::addColumn<QString>("line");
    QString words;
    // Each word carries the length so far, so no two words are alike and the line ends at 1500
    // characters or more.
    while (words.size() < 1500)
        words += QStringLiteral("refs/heads/feature-%1 ").arg(words.size());
    // Each as wide as three letters in DejaVu, which every Debian desktop has.
    const QString wide = QStringLiteral("\u2E3B\u2031").repeated(750);
    // 750 code points outside the basic plane, 1500 UTF-16 units.
    const QString smileys = QStringLiteral("\U0001F600").repeated(750);
    QString tabs;
    // Tabs whose widths depend on where they fall.
    for (int index = 0; index < 300; ++index)
        tabs += QStringLiteral("%1\t").arg(index);
    QTest::newRow("words") << words;
    QTest::newRow("one word") << QString(1500, u'x');
    QTest::newRow("wide characters") << wide;
    QTest::newRow("outside the basic plane") << smileys;
    QTest::newRow("tabs") << tabs;
}

// A line git printed without a break wraps to far more lines than the output shows at once at
// the column's narrowest: scrolling must still bring each of its characters into view.
void OperationLogViewTests::everyCharacterOfALongLineScrollsIntoView()
{
    QFETCH(QString, line);
    OperationLog log;
    OperationLogView view(log);
    const QUuid push = log.start(QStringLiteral("app"), QStringLiteral("git push"), noon);
    log.update(push, false, { QStringLiteral("before\n") + line + QStringLiteral("\nafter") });
    // The minimum width puts the column at its narrowest, where the line wraps to the most lines.
    view.resize(view.minimumSizeHint().width(), 900);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    OperationLogOutput *output = view.row(0)->output();
    QVERIFY(output);
    QTRY_VERIFY(output->isVisible());
    QScrollBar *bar = output->verticalScrollBar();
    QCOMPARE(bar->value(), 0);

    // Where the view begins and ends, read as the user finds it: a click on the text's first
    // character, then a shift-click on a corner of the view selects from there to the corner.
    QWidget *viewport = output->viewport();
    // QTest takes the null point (0, 0) for the widget's centre.
    const QPoint topLeft(1, 1);
    const QPoint bottomRight(viewport->width() - 1, viewport->height() - 1);
    // A shift-click extends the selection from the anchor to the clicked point, so the selected
    // length is the offset of the character there.
    const auto reachedAt = [&](QPoint corner) {
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, corner);
        return output->selectedText().size();
    };
    // A plain click at the top left, with the scroll at 0, sets the anchor on the first character.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, topLeft);
    qsizetype reached = reachedAt(bottomRight);
    // One single step at a time; the step cap ends a loop that never reaches the maximum.
    for (int step = 0; bar->value() < bar->maximum(); ++step) {
        QVERIFY2(step < 10 * line.size(), "scrolling never ends");
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        const qsizetype first = reachedAt(topLeft);
        // The character now at the top left must not lie past the furthest yet seen at the bottom
        // right, or the step skipped those between.
        QVERIFY2(first <= reached,
                 qPrintable(QStringLiteral("characters %1 to %2 never come into view")
                                .arg(reached)
                                .arg(first - 1)));
        reached = std::max(reached, reachedAt(bottomRight));
    }
    // The bottom right finally reaches the full length: every character came into view.
    QCOMPARE(reached, output->text().size());
}

void OperationLogViewTests::outputIsSelectedByDraggingAndCopied()
{
    OperationLogOutput output;
    output.setText(QStringLiteral("first line\nsecond line\nthird"));
    output.resize(400, output.heightForWidth(400));
    output.show();
    QVERIFY(QTest::qWaitForWindowExposed(&output));
    const int lineHeight = output.fontMetrics().lineSpacing();
    QWidget *viewport = output.viewport();
    // Half a line down keeps the point from being the null one; dragging to x 390 on the second
    // line selects both lines whole.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(0, lineHeight / 2));
    QTest::mouseMove(viewport, QPoint(390, lineHeight + lineHeight / 2));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(390, lineHeight + lineHeight / 2));
    QCOMPARE(output.selectedText(), QStringLiteral("first line\nsecond line"));

    QTest::keyClick(&output, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C put the selection on the clipboard; Ctrl+A then selects the whole text.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("first line\nsecond line"));
    QTest::keyClick(&output, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(output.selectedText(), output.text());
}

void OperationLogViewTests::onlyRowsInViewAreBuilt()
{
    OperationLog log;
    OperationLogView view(log);
    for (int index = 0; index < 200; ++index) {
        const QUuid id
            = log.start(QStringLiteral("app"), QStringLiteral("git fetch %1").arg(index), noon);
        log.update(id, true, { createModeLines(5) });
    }
    view.resize(320, 500);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    OperationLogList *list = view.list();
    // 200 entries of five lines each, yet at 320 × 500 fewer than 20 rows are built.
    QVERIFY(list->builtRowCount() > 0);
    QVERIFY(list->builtRowCount() < 20);

    // Scrolled to the end, the oldest operation is built and shown.
    QScrollBar *bar = list->verticalScrollBar();
    // Rows built as they come into view can change the scroll maximum, so the value is set again
    // until it holds, at most ten rounds.
    for (int round = 0; round < 10 && bar->value() != bar->maximum(); ++round)
        bar->setValue(bar->maximum());
    bar->setValue(bar->maximum());
    // Built rows are children of the list's viewport, and the oldest, fetch 0, must be among them
    // and visible.
    const QList<OperationLogRow *> built = list->viewport()->findChildren<OperationLogRow *>();
    QVERIFY(std::any_of(built.begin(), built.end(), [](OperationLogRow *row) {
        return row->isVisible() && row->shownCommand() == QStringLiteral("$ git fetch 0");
    }));
    // Even at the end fewer than 40 rows are built, far from all 200.
    QVERIFY(list->builtRowCount() < 40);
}

void OperationLogViewTests::emptyStateWrapsInsideANarrowColumn()
{
    // The narrowest the main window makes the column.
    constexpr int columnWidth = 260;
    OperationLog log;
    OperationLogView view(log);
    // Lets the resize to 260 take effect, which is checked next.
    QVERIFY(view.minimumSizeHint().width() <= columnWidth);
    view.resize(columnWidth, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.width(), columnWidth);
    for (const QLabel *label : view.findChildren<QLabel *>()) {
        // Each label's rectangle mapped into the view must lie inside it; text that did not wrap
        // would reach past the right edge.
        const QRect shown(label->mapTo(&view, QPoint(0, 0)), label->size());
        QVERIFY2(view.rect().contains(shown), qPrintable(label->text()));
    }
}

// The column takes a new theme when it comes, not when git next writes to it.
void OperationLogViewTests::aNewThemeReachesTheRowsAtOnce()
{
    test::ThemeSwitch theme;
    theme.to(QStringLiteral("light"));
    OperationLog log;
    OperationLogView view(log);
    view.resize(340, 400);
    const QUuid fetch = log.start(QStringLiteral("app"), QStringLiteral("git fetch"), noon);
    log.update(fetch, false, { QStringLiteral("fatal: REFUSED") });
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Dark first, then light, so each round switches away from the theme in effect.
    for (const QString &name : { QStringLiteral("dark"), QStringLiteral("light") }) {
        theme.to(name);
        const QPalette palette = name == QStringLiteral("dark") ? ThemePreference::darkPalette()
                                                                : ThemePreference::lightPalette();
        // grab paints the view now, with no new output since the switch.
        const QImage image = view.grab().toImage();
        // Below the one row: the column's own background.
        const QColor ground = image.pixelColor(image.width() / 2, image.height() - 10);
        QVERIFY2(test::colorDistance(ground, palette.color(QPalette::Window)) <= 16
                     || test::colorDistance(ground, palette.color(QPalette::Base)) <= 16,
                 qPrintable(name + QStringLiteral(": ") + ground.name()));
        // The row's lower half: git's output, under the state's symbol and the command.
        OperationLogRow *row = view.row(0);
        // The row's lower half in the view's coordinates, given to the helper along with the point
        // below the row.
        const QRect rowArea(row->mapTo(&view, QPoint(0, row->height() / 2)),
                            QSize(row->width(), row->height() / 2));
        const QColor text = test::paintedTextColor(
            &view, rowArea, QPoint(rowArea.center().x(), image.height() - 10));
        // The text colour found there must be within 48 of the palette's WindowText.
        QVERIFY2(test::colorDistance(text, palette.color(QPalette::WindowText)) <= 48,
                 qPrintable(name + QStringLiteral(": ") + text.name()));
    }
}

RSC_UI_TEST_MAIN(OperationLogViewTests)
#include "OperationLogViewTests.moc"
