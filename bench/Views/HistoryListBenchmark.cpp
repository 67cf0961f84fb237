// The History tab on a history of 1,000,000 commits with merges, offscreen at 1440 × 900: the
// listing read by its one git run, then taken page by page through loadMore() as the list asks
// for it. Printed: the cost of appending page k (the model, its graph layout and the list's
// update); the heap the
// loaded history holds beside the bytes of git's log output for it; and a scroll step (a wheel
// step and a thumb jump) at the top, the middle and the end, with the resident size there.

#include "../ArgumentRecorder.h"
#include "MillionCommitHistory.h"
#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/Services/PlatformServices.h"
#include "RavlenSourceControlApp/UI/History/HistoryList.h"
#include "RavlenSourceControlApp/UI/History/HistoryView.h"
#include "RavlenSourceControlCore/Data/AppDatabase.h"
#include "RavlenSourceControlCore/Data/CommitDraftStore.h"
#include "RavlenSourceControlCore/Data/RepositoryStore.h"
#include "RavlenSourceControlCore/Process/GitProcess.h"
#include "ViewBenchmarks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <qcoro/qcorotask.h>
#include <unistd.h>
#include <vector>

namespace rsc::bench {

namespace {

constexpr qsizetype pageSize = HistoryModel::pageSize;
constexpr int steps = 31;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

std::size_t heapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1
        ? double(fields.at(1).toLongLong()) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
        : 0;
}

// The bytes git writes for `arguments` in `folder`.
qint64 outputBytes(const QString &folder, const QStringList &arguments)
{
    QProcess git;
    git.setWorkingDirectory(folder);
    git.start(QStringLiteral("git"), arguments);
    qint64 bytes = 0;
    while (git.state() != QProcess::NotRunning) {
        git.waitForReadyRead(1000);
        bytes += git.readAllStandardOutput().size();
    }
    bytes += git.readAllStandardOutput().size();
    return bytes;
}

struct Scroll
{
    double wheel = 0;
    double jump = 0;
    double resident = 0;
};

// Wheel steps and thumb jumps around `place` (a scroll bar value), each to the end of its frame.
Scroll scrollAt(HistoryList &list, int place)
{
    QScrollBar *bar = list.verticalScrollBar();
    std::vector<double> wheel;
    std::vector<double> jump;
    for (int i = 0; i < steps; ++i) {
        bar->setValue(place);
        list.viewport()->repaint();
        QElapsedTimer timer;
        timer.start();
        bar->setValue(place + ((i % 2) ? -3 : 3) * bar->singleStep());
        list.viewport()->repaint();
        wheel.push_back(milliseconds(timer));
        // A jump far away and back, the way a dragged thumb lands.
        const int far
            = place > bar->maximum() / 2 ? place - bar->maximum() / 3 : place + bar->maximum() / 3;
        timer.restart();
        bar->setValue(far + i * 977);
        list.viewport()->repaint();
        jump.push_back(milliseconds(timer));
    }
    bar->setValue(place);
    list.viewport()->repaint();
    return { median(wheel), median(jump), residentMegabytes() };
}

} // namespace

bool historyListRows()
{
    const QString folder = MillionCommitHistory::ensure();
    QTemporaryDir home;
    AppDatabase database(home.filePath(QStringLiteral("bench.sqlite")));
    const RepositoryRecord record = RepositoryStore(database.dbQueue).add(folder);
    OperationLog log;
    const GitEnvironment environment(
        QStringLiteral("/usr/bin/git"), QStringLiteral("/usr/bin:/bin"),
        GitEnvironment::PathSource::fallback, home.path(), std::nullopt);
    RepositoryModel model(record, GitProcess(environment), log, CommitDraftStore(database.dbQueue),
                          nullptr, PlatformServices::system());
    QCoro::waitFor(model.refresh());
    HistoryModel &history = model.history();
    // Every branch: the long-lived branches' last commits are on no other.
    history.setRevision(HistoryModel::Revision::allBranches());

    // Nothing listed yet: what the heap holds from here on is the listing's.
    malloc_trim(0);
    const std::size_t heapBefore = heapInUse();
    HistoryView view(history);
    view.resize(1440, 900);
    bool read = false;
    QObject::connect(&history, &HistoryModel::listingRead, &view, [&read] { read = true; });
    view.show();
    while (history.commits().isEmpty() || history.isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    HistoryList &list = *view.list();
    if (history.commits().size() != pageSize) {
        std::fprintf(stderr, "the first page holds %lld commits\n",
                     qlonglong(history.commits().size()));
        return false;
    }
    // The listing's one git run reads on in the background; once it has read everything, every
    // page is there when asked for, and what is timed below is the page itself.
    while (!read)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    // Page k after the first, as the list asks for it when its end comes into view.
    std::vector<double> appendTimes(1, 0);
    while (!history.reachedEnd()) {
        QElapsedTimer timer;
        timer.start();
        QCoro::waitFor(history.loadMore());
        list.viewport()->repaint();
        appendTimes.push_back(milliseconds(timer));
    }
    const qsizetype pages = qsizetype(appendTimes.size());
    const qsizetype listed = history.commits().size();
    malloc_trim(0);
    const std::size_t heapAfter = heapInUse();

    // git's output for the listing, in bytes, with the arguments its run took.
    QStringList logArguments;
    {
        QDir().mkpath(home.filePath(QStringLiteral("recorder")));
        const ArgumentRecorder recorder(home.filePath(QStringLiteral("recorder")));
        const GitEnvironment recorded(recorder.executable(), QStringLiteral("/usr/bin:/bin"),
                                      GitEnvironment::PathSource::fallback, home.path(),
                                      std::nullopt);
        const auto repository = GitRepository::create(folder, GitProcess(recorded));
        logArguments = recorder.record([&] {
            repository->readLog({ .revision = QStringLiteral("HEAD"), .allBranches = true },
                                [](QList<Commit>) {});
        });
    }
    const qint64 logBytes = outputBytes(folder, logArguments);

    const auto windowOf = [&appendTimes](qsizetype from) {
        const qsizetype start = std::clamp<qsizetype>(from, 1, qsizetype(appendTimes.size()) - 10);
        return median({ appendTimes.begin() + start, appendTimes.begin() + start + 10 });
    };
    std::printf("\n%-44s %9s %9s %9s %6s\n", "history, 1,000,000 commits at 1440 x 900", "ms", "",
                "goal ms", "");
    const double first = windowOf(1);
    bool passed = true;
    for (const qsizetype k : { qsizetype(1), qsizetype(1000), pages - 1 }) {
        const double cost = windowOf(k);
        // Flat: no dearer than twice the first pages', with a millisecond for the noise.
        const bool flat = cost <= 2 * first + 1;
        passed = passed && flat;
        const QByteArray name
            = "append page " + QByteArray::number(qlonglong(k)) + " (model, graph, list)";
        std::printf("%-44s %9.2f %9s %9.2f %6s\n", name.constData(), cost, "", 2 * first + 1,
                    flat ? "PASS" : "FAIL");
    }
    std::printf("  medians of 10 pages from k\n");

    const double heapBytes = double(heapAfter) - double(heapBefore);
    const double ratio = heapBytes / double(logBytes);
    const bool compact = ratio <= 2;
    passed = passed && compact;
    std::printf("%-44s %9.1f %9.1f %9.1f %6s\n", "loaded history MB (commits + graph), git MB",
                heapBytes / 1048576.0, double(logBytes) / 1048576.0,
                2 * double(logBytes) / 1048576.0, compact ? "PASS" : "FAIL");
    std::printf("  %lld commits listed, %lld lanes; %.2f× git's log output (goal ≤ 2×)\n",
                qlonglong(listed), qlonglong(history.graphWidth()), ratio);

    QScrollBar *bar = list.verticalScrollBar();
    const struct
    {
        const char *name;
        int place;
    } places[] = { { "top", 0 }, { "middle", bar->maximum() / 2 }, { "end", bar->maximum() } };
    std::printf("%-44s %9s %9s %9s %6s\n", "scroll step", "wheel ms", "jump ms", "RSS MB", "");
    for (const auto &place : places) {
        const Scroll scroll = scrollAt(list, place.place);
        const bool smooth = scroll.wheel <= 16 && scroll.jump <= 16;
        passed = passed && smooth;
        const QByteArray name = QByteArray("at the ") + place.name + " (goal 16 ms)";
        std::printf("%-44s %9.2f %9.2f %9.1f %6s\n", name.constData(), scroll.wheel, scroll.jump,
                    scroll.resident, smooth ? "PASS" : "FAIL");
    }
    std::printf("  medians of %d steps each, to the end of the frame\n", steps);
    return passed;
}

} // namespace rsc::bench
