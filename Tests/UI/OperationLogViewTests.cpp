#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/Services/ThemePreference.h"
#include "RavlenSourceControlApp/UI/Operations/OperationLogRow.h"
#include "RavlenSourceControlApp/UI/Operations/OperationLogView.h"
#include "Support/App/ThemeSwitch.h"
#include "Support/UiTestMain.h"

#include <QImage>
#include <QPushButton>
#include <QTest>

using namespace rsc;

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);

OperationLog::Entry finishedAfter(qint64 milliseconds)
{
    OperationLog::Entry entry;
    entry.started = noon;
    entry.finished = noon.addMSecs(milliseconds);
    entry.succeeded = true;
    return entry;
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
    void aNewThemeReachesTheRowsAtOnce();
};

void OperationLogViewTests::durationHasOneDecimalInTheSystemLocale_data()
{
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole seconds") << qint64(2000) << "en_US"
                                   << "2.0 s";
    QTest::newRow("rounded") << qint64(1260) << "en_US"
                             << "1.3 s";
    QTest::newRow("decimal comma") << qint64(2000) << "de_DE"
                                   << "2,0 s";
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
    QVERIFY(OperationLogRow::durationText(running, QLocale(locale)).isEmpty());
}

void OperationLogViewTests::timeFollowsTheLanguagesClock_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
    // CLDR puts a narrow no-break space before the day period.
    QTest::newRow("English") << int(AppLocale::en) << QStringLiteral("3:04:05\u202FPM");
    QTest::newRow("Vietnamese") << int(AppLocale::vi) << QStringLiteral("15:04:05");
}

void OperationLogViewTests::timeFollowsTheLanguagesClock()
{
    QFETCH(int, language);
    QFETCH(QString, text);
    const QDateTime started(QDate(2026, 3, 4), QTime(15, 4, 5), Qt::LocalTime);
    QCOMPARE(OperationLogRow::timeText(started, AppLocale::Value(language)), text);
}

void OperationLogViewTests::emptyLogShowsItsEmptyState()
{
    OperationLog log;
    OperationLogView view(log);
    QVERIFY(view.showsEmptyState());
    QVERIFY(!view.clearButton()->isEnabled());
}

void OperationLogViewTests::clearNeedsAFinishedEntryAndKeepsRunningOnes()
{
    OperationLog log;
    OperationLogView view(log);
    const QUuid fetch = log.start(QStringLiteral("app"), QStringLiteral("git fetch"), noon);
    QVERIFY(!view.showsEmptyState());
    QCOMPARE(view.rows().size(), 1);
    QVERIFY(!view.rows().first()->showsOutput());
    QVERIFY(view.rows().first()->shownDuration().isEmpty());
    QCOMPARE(view.rows().first()->shownCommand(), QStringLiteral("$ git fetch"));
    QVERIFY(!view.clearButton()->isEnabled());

    const QUuid pull = log.start(QStringLiteral("app"), QStringLiteral("git pull"), noon);
    log.update(pull, false, { QStringLiteral("fatal: no\nsecond line") });
    QVERIFY(view.clearButton()->isEnabled());
    QCOMPARE(view.rows().first()->shownOutput(), QStringLiteral("fatal: no\nsecond line"));

    QTest::mouseClick(view.clearButton(), Qt::LeftButton);
    QCOMPARE(view.rows().size(), 1);
    QCOMPARE(view.rows().first()->entry().id, fetch);
    QVERIFY(!view.clearButton()->isEnabled());
    log.update(fetch, true, {});
    QVERIFY(view.clearButton()->isEnabled());
    QVERIFY(!view.rows().first()->showsOutput());
}

void OperationLogViewTests::rowsAreUpdatedInPlace()
{
    OperationLog log;
    OperationLogView view(log);
    const QUuid first = log.start(QStringLiteral("app"), QStringLiteral("git push"), noon);
    log.update(first, true, { QStringLiteral("To origin") });
    OperationLogRow *row = view.rows().first();
    log.start(QStringLiteral("app"), QStringLiteral("git fetch"), noon);
    QCOMPARE(view.rows().size(), 2);
    QCOMPARE(view.rows().last(), row);
    QCOMPARE(row->shownOutput(), QStringLiteral("To origin"));
}

void OperationLogViewTests::theNewestTwoHundredAreShown()
{
    OperationLog log;
    OperationLogView view(log);
    for (int index = 0; index < 201; ++index)
        log.start(QStringLiteral("app"), QStringLiteral("git fetch %1").arg(index), noon);
    QCOMPARE(view.rows().size(), 200);
    QCOMPARE(view.rows().first()->shownCommand(), QStringLiteral("$ git fetch 200"));
    QCOMPARE(view.rows().last()->shownCommand(), QStringLiteral("$ git fetch 1"));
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
    for (const QString &name : { QStringLiteral("dark"), QStringLiteral("light") }) {
        theme.to(name);
        const QPalette palette = name == QStringLiteral("dark") ? ThemePreference::darkPalette()
                                                                : ThemePreference::lightPalette();
        const QImage image = view.grab().toImage();
        // Below the one row: the column's own background.
        const QColor ground = image.pixelColor(image.width() / 2, image.height() - 10);
        QVERIFY2(test::colorDistance(ground, palette.color(QPalette::Window)) <= 16
                     || test::colorDistance(ground, palette.color(QPalette::Base)) <= 16,
                 qPrintable(name + QStringLiteral(": ") + ground.name()));
        // The row's lower half: git's output, under the state's symbol and the command.
        OperationLogRow *row = view.rows().first();
        const QRect rowArea(row->mapTo(&view, QPoint(0, row->height() / 2)),
                            QSize(row->width(), row->height() / 2));
        const QColor text = test::paintedTextColor(
            &view, rowArea, QPoint(rowArea.center().x(), image.height() - 10));
        QVERIFY2(test::colorDistance(text, palette.color(QPalette::WindowText)) <= 48,
                 qPrintable(name + QStringLiteral(": ") + text.name()));
    }
}

RSC_UI_TEST_MAIN(OperationLogViewTests)
#include "OperationLogViewTests.moc"
