// The git output column with a full log, offscreen at the column's size: how long the main thread
// is busy when a 20,000-line output arrives (a commit of 20,000 new files prints a "create mode"
// line for each) and when the column is resized with it on screen. "Busy" is the longest gap
// between the ticks of a 1 ms timer on the main thread while the operation and its repaint run.

#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/UI/Operations/OperationLogView.h"
#include "ViewBenchmarks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <time.h>
#include <vector>

namespace rsc::bench {

namespace {

constexpr int rounds = 9;
constexpr double goalMilliseconds = 16;
constexpr int columnWidth = 320;
constexpr int columnHeight = 860;
constexpr int outputLines = 20000;

QString createModeLines(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int index = 0; index < count; ++index)
        lines.append(QStringLiteral(" create mode 100644 src/module-%1/file-%2.txt")
                         .arg(index / 100)
                         .arg(index));
    return lines.join(u'\n');
}

// The main thread's processor time so far, in ns.
qint64 threadProcessorTime()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// How long the main thread was busy at a stretch: the longest gap between ticks of a 1 ms timer
// while `operation` runs, with the events it posts (layout, repaint) handled for `settleMs`
// after it. Also the processor time the thread spent in its longest such stretch, which other
// work on a loaded machine hardly moves, where it can stretch the wall clock many times over.
struct Busy
{
    double wall = 0;
    double processor = 0;
};

Busy busyMilliseconds(const std::function<void()> &operation, int settleMs = 150)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 lastProcessor = 0;
    Busy longest;
    bool measuring = false;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 processor = threadProcessorTime();
        if (measuring) {
            longest.wall = std::max(longest.wall, double(now - last) / 1e6);
            longest.processor
                = std::max(longest.processor, double(processor - lastProcessor) / 1e6);
        }
        last = now;
        lastProcessor = processor;
    });
    ticker.start();
    QEventLoop loop;
    QTimer::singleShot(20, [&] {
        measuring = true;
        last = clock.nsecsElapsed();
        lastProcessor = threadProcessorTime();
        operation();
    });
    QTimer::singleShot(20 + settleMs, &loop, &QEventLoop::quit);
    loop.exec();
    return longest;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A log of 199 finished operations with short outputs, as a long session leaves it.
void fill(OperationLog &log)
{
    const QDateTime started = QDateTime::currentDateTimeUtc();
    for (int index = 0; index < OperationLog::capacity - 1; ++index) {
        const QUuid id = log.start(QStringLiteral("project"),
                                   QStringLiteral("git fetch --prune origin"), started);
        log.update(id, index % 7 != 0,
                   { QStringLiteral("From github.com:example/project\n"
                                    "   1a2b3c4..5d6e7f8  main       -> origin/main"),
                     QString() });
    }
}

} // namespace

bool operationLogRows()
{
    const QString output = createModeLines(outputLines);
    std::vector<double> starts, startsProcessor, appends, appendsProcessor, resizes,
        resizesProcessor;
    for (int round = 0; round < rounds; ++round) {
        OperationLog log;
        fill(log);
        auto view = std::make_unique<OperationLogView>(log);
        view->resize(columnWidth, columnHeight);
        view->show();
        busyMilliseconds([] {}, 50);

        // The operation starts (its row appears at the top), then finishes with its output.
        QUuid id;
        const Busy start = busyMilliseconds([&] {
            id = log.start(QStringLiteral("project"), QStringLiteral("git commit -m Import"),
                           QDateTime::currentDateTimeUtc());
        });
        starts.push_back(start.wall);
        startsProcessor.push_back(start.processor);
        // Handed over as the repository model does: git's texts moved into the parts.
        QString fresh = output;
        fresh.detach();
        QStringList parts;
        parts << QString() << std::move(fresh);
        const Busy append = busyMilliseconds([&] { log.update(id, true, std::move(parts)); });
        appends.push_back(append.wall);
        appendsProcessor.push_back(append.processor);
        const int width = round % 2 ? columnWidth + 40 : columnWidth - 40;
        const Busy resize = busyMilliseconds([&] { view->resize(width, columnHeight); });
        resizes.push_back(resize.wall);
        resizesProcessor.push_back(resize.processor);
    }
    std::printf("\n%-44s %9s %5s %9s %5s %6s\n", "git output column, full log at 320 x 860",
                "busy ms", "", "cpu ms", "", "goal");
    bool passed = true;
    const auto row = [&](const char *name, const std::vector<double> &wall,
                         const std::vector<double> &processor) {
        const double wallMs = median(wall);
        const double processorMs = median(processor);
        std::printf("%-44s %9.2f %5s %9.2f %5s %6s\n", name, wallMs,
                    wallMs <= goalMilliseconds ? "PASS" : "FAIL", processorMs,
                    processorMs <= goalMilliseconds ? "PASS" : "FAIL", "≤16");
        passed = passed && wallMs <= goalMilliseconds;
    };
    row("an operation starts: its row appears", starts, startsProcessor);
    row("it ends with 20,000 lines of output", appends, appendsProcessor);
    row("the column is resized with it in view", resizes, resizesProcessor);
    std::printf("  longest gap of a 1 ms timer (wall, and the main thread's processor time in it),"
                " medians of %d rounds, a new log and view each\n",
                rounds);
    return passed;
}

} // namespace rsc::bench
