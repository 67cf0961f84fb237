/*
 * Qt tests for the app's clocks and folder panels. Each test starts a small coroutine helper that
 * writes the awaited answer into an optional owned by the test, then drives it. ManualClock tests
 * move time by hand and pump events. BootTimeClock tests wait in real time. Dialog tests find the
 * visible QFileDialog among the top-level widgets, work its list or buttons, and wait for the task
 * to finish. An empty optional means the coroutine has not ended yet. A sleep answers true when
 * its time ran out and false when it was stopped.
 */
#include "RavlenSourceControlApp/Services/BootTimeClock.h"
#include "RavlenSourceControlApp/Services/QtDialogPresenter.h"
#include "Support/App/ManualClock.h"
#include "Support/WaitForTask.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <optional>
#include <stop_token>
#include <thread>

using namespace rsc;
using namespace std::chrono_literals;

namespace {

// Keeps a sleep's answer once its coroutine has ended.
QCoro::Task<> sleepInto(ContinuousClock &clock, std::chrono::milliseconds duration,
                        std::stop_token stop, std::optional<bool> &passed)
{
    // passed stays empty until the awaited sleep finishes, so a test can tell a sleep still
    // pending from one that ended with either answer.
    QCoro::Task<bool> sleeping = clock.sleep(duration, stop);
    passed = co_await sleeping;
}

QCoro::Task<> chooseInto(QtDialogPresenter &presenter, QString prompt,
                         std::optional<QList<QUrl>> &chosen)
{
    // chosen is written only when the panel closes. A cancelled panel gives an engaged optional
    // holding an empty list, not an empty optional.
    QCoro::Task<QList<QUrl>> choosing = presenter.chooseFolders(prompt);
    chosen = co_await choosing;
}

QCoro::Task<> chooseOneInto(QtDialogPresenter &presenter, QString prompt, QString folder,
                            std::optional<QUrl> &chosen)
{
    // Same pattern for the single-folder panel, which opens in folder. chosen receives the panel's
    // optional URL once it closes.
    QCoro::Task<std::optional<QUrl>> choosing = presenter.chooseFolder(prompt, folder);
    chosen = co_await choosing;
}

// The presenter shows the dialog from inside the coroutine rather than returning it, so the
// top-level widgets are polled for up to 30 s until a visible QFileDialog appears. On timeout this
// returns null, so callers QVERIFY the result before using it. If several are visible, the last
// one listed is taken.
QFileDialog *openFileDialog()
{
    QFileDialog *found = nullptr;
    const bool shown = QTest::qWaitFor(
        [&found] {
            const QList<QWidget *> windows = QApplication::topLevelWidgets();
            for (QWidget *window : windows)
                if (auto *dialog = qobject_cast<QFileDialog *>(window);
                    dialog && dialog->isVisible())
                    found = dialog;
            return found != nullptr;
        },
        30000);
    return shown ? found : nullptr;
}

} // namespace

class PlatformServicesTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void manualSleepEndsWhenTheClockReachesItsDeadline();
    void sleepOfZeroOrLessEndsAtOnce_data();
    void sleepOfZeroOrLessEndsAtOnce();
    void tooLongASleepIsCutToTheLongestOne();
    void stopRequestFromAnotherThreadEndsTheSleepEarly();
    void stoppedTokenSleepsNotAtAll();
    void bootTimeClockCountsOnAndRingsItsAlarm();
    void bootTimeClockSleepEndsOnStop();
    void folderPanelReturnsEverySelectedFolder();
    void cancelledFolderPanelReturnsNothing();
    void oneFolderPanelOpensWhereItIsToldAndTakesOne();
};

// A 300 s sleep registers one sleeper. After 299 s it is still pending, and the last second ends
// it with true, removes the sleeper and leaves now() at exactly 300 s.
void PlatformServicesTests::manualSleepEndsWhenTheClockReachesItsDeadline()
{
    test::ManualClock clock;
    std::optional<bool> passed;
    QCoro::Task<> sleeping = sleepInto(clock, 300s, {}, passed);
    QCOMPARE(clock.sleepers(), 1);

    clock.advance(299s);
    // Events are pumped so that an early wake-up would already have resumed the coroutine before
    // passed is checked.
    QCoreApplication::processEvents();
    QVERIFY(!passed);
    QCOMPARE(clock.sleepers(), 1);

    clock.advance(1s);
    test::waitForTask(std::move(sleeping));
    QCOMPARE(passed, std::optional<bool>(true));
    QCOMPARE(clock.sleepers(), 0);
    QCOMPARE(clock.now(), ContinuousClock::Instant(300s));
}

void PlatformServicesTests::sleepOfZeroOrLessEndsAtOnce_data()
{
    QTest::addColumn<qint64>("milliseconds");
    QTest::newRow("zero") << qint64(0);
    QTest::newRow("negative") << qint64(-5000);
}

// Both rows, 0 and -5000 ms, finish with true without any advance, so a non-positive duration
// counts as already elapsed, not as a stop.
void PlatformServicesTests::sleepOfZeroOrLessEndsAtOnce()
{
    QFETCH(qint64, milliseconds);
    test::ManualClock clock;
    std::optional<bool> passed;
    test::waitForTask(sleepInto(clock, std::chrono::milliseconds(milliseconds), {}, passed));
    QCOMPARE(passed, std::optional<bool>(true));
}

// With the clock at 1 h, a sleep of milliseconds::max() is still pending 1 ms before
// ContinuousClock::maximumSleep has passed, and ends with true exactly at it.
void PlatformServicesTests::tooLongASleepIsCutToTheLongestOne()
{
    test::ManualClock clock;
    clock.advance(1h);
    std::optional<bool> passed;
    QCoro::Task<> sleeping = sleepInto(clock, std::chrono::milliseconds::max(), {}, passed);
    clock.advance(ContinuousClock::maximumSleep - 1ms);
    QCoreApplication::processEvents();
    QVERIFY(!passed);

    clock.advance(1ms);
    test::waitForTask(std::move(sleeping));
    QCOMPARE(passed, std::optional<bool>(true));
}

void PlatformServicesTests::stopRequestFromAnotherThreadEndsTheSleepEarly()
{
    test::ManualClock clock;
    std::stop_source stop;
    std::optional<bool> passed;
    QCoro::Task<> sleeping = sleepInto(clock, 60s, stop.get_token(), passed);
    // The stop is requested and joined on another thread before the wait. A stop raised off the
    // main thread must still resume the sleep, with false, and unregister it from the clock.
    std::thread([&stop] { stop.request_stop(); }).join();
    test::waitForTask(std::move(sleeping));
    QCOMPARE(passed, std::optional<bool>(false));
    QCOMPARE(clock.sleepers(), 0);
}

// A token that is already stopped makes the sleep answer false at once, with no advance of the
// clock.
void PlatformServicesTests::stoppedTokenSleepsNotAtAll()
{
    test::ManualClock clock;
    std::stop_source stop;
    stop.request_stop();
    std::optional<bool> passed;
    test::waitForTask(sleepInto(clock, 60s, stop.get_token(), passed));
    QCOMPARE(passed, std::optional<bool>(false));
}

// The real clock must wake a 20 ms sleep with true, and its own now() must have moved on by at
// least those 20 ms.
void PlatformServicesTests::bootTimeClockCountsOnAndRingsItsAlarm()
{
    BootTimeClock clock;
    const ContinuousClock::Instant before = clock.now();
    std::optional<bool> passed;
    test::waitForTask(sleepInto(clock, 20ms, {}, passed));
    QCOMPARE(passed, std::optional<bool>(true));
    QVERIFY(clock.now() - before >= 20ms);
}

// An hour-long sleep on the real clock ends with false once stop is requested, so the test never
// waits out the hour.
void PlatformServicesTests::bootTimeClockSleepEndsOnStop()
{
    BootTimeClock clock;
    std::stop_source stop;
    std::optional<bool> passed;
    QCoro::Task<> sleeping = sleepInto(clock, 1h, stop.get_token(), passed);
    stop.request_stop();
    test::waitForTask(std::move(sleeping));
    QCOMPARE(passed, std::optional<bool>(false));
}

// Three folders are made and the multi-folder panel opens with "Add" as its accept label and
// extended selection. Alpha and gamma are selected, beta is skipped, and the panel is accepted.
// The URLs are sorted before comparing because their order is not part of the check.
void PlatformServicesTests::folderPanelReturnsEverySelectedFolder()
{
    QTemporaryDir root;
    for (const QString &name :
         { QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma") })
        QVERIFY(QDir(root.path()).mkdir(name));

    QtDialogPresenter presenter;
    std::optional<QList<QUrl>> chosen;
    QCoro::Task<> choosing = chooseInto(presenter, QStringLiteral("Add"), chosen);
    QFileDialog *dialog = openFileDialog();
    QVERIFY(dialog);
    QPushButton *accept = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
    QCOMPARE(accept->text(), QStringLiteral("Add"));

    dialog->setDirectory(root.path());
    auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
    QVERIFY(list);
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    // The list's model fills in rows only after setDirectory, so the row count is retried for up
    // to 30 s before rows are indexed.
    QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(list->rootIndex()), 3, 30000);
    for (int row = 0; row < 3; ++row) {
        const QModelIndex entry = list->model()->index(row, 0, list->rootIndex());
        if (entry.data().toString() != QStringLiteral("beta"))
            list->selectionModel()->select(entry,
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    accept->click();
    test::waitForTask(std::move(choosing));

    QVERIFY(chosen);
    QList<QUrl> expected { QUrl::fromLocalFile(root.filePath(QStringLiteral("alpha"))),
                           QUrl::fromLocalFile(root.filePath(QStringLiteral("gamma"))) };
    QList<QUrl> sorted = *chosen;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, expected);
}

// The single-folder panel must open in the folder it was given, use "Scan" as its label and allow
// one selection. Choosing beta returns beta's local URL.
void PlatformServicesTests::oneFolderPanelOpensWhereItIsToldAndTakesOne()
{
    QTemporaryDir root;
    for (const QString &name : { QStringLiteral("alpha"), QStringLiteral("beta") })
        QVERIFY(QDir(root.path()).mkdir(name));

    QtDialogPresenter presenter;
    std::optional<QUrl> chosen;
    QCoro::Task<> choosing = chooseOneInto(presenter, QStringLiteral("Scan"), root.path(), chosen);
    QFileDialog *dialog = openFileDialog();
    QVERIFY(dialog);
    // Canonical paths are compared so that two spellings of the same temporary folder still match.
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(root.path()).canonicalPath());
    QPushButton *accept = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
    QCOMPARE(accept->text(), QStringLiteral("Scan"));
    auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
    QVERIFY(list);
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);

    dialog->selectFile(root.filePath(QStringLiteral("beta")));
    accept->click();
    test::waitForTask(std::move(choosing));
    QCOMPARE(chosen, QUrl::fromLocalFile(root.filePath(QStringLiteral("beta"))));
}

// reject() closes the panel as Cancel would. The answer is an engaged optional holding an empty
// list, which shows the coroutine did finish.
void PlatformServicesTests::cancelledFolderPanelReturnsNothing()
{
    QtDialogPresenter presenter;
    std::optional<QList<QUrl>> chosen;
    QCoro::Task<> choosing = chooseInto(presenter, QStringLiteral("Add"), chosen);
    QFileDialog *dialog = openFileDialog();
    QVERIFY(dialog);
    dialog->reject();
    test::waitForTask(std::move(choosing));
    QCOMPARE(chosen, std::optional<QList<QUrl>>(QList<QUrl>()));
}

QTEST_MAIN(PlatformServicesTests)
#include "PlatformServicesTests.moc"
