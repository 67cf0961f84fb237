/*
 * Measures how long a RepositoryWatcher event stream takes from the events() call to its started
 * signal on one working tree, and the watches and heap it holds. measure counts the tree's folders
 * and files, starts one stream to bring up the watcher thread, reads the heap held by a second
 * stream made while the first lives, then times `runs` further streams for the median and slowest.
 * startStream blocks on a local event loop until started fires, and print writes one table row
 * judged against a 250 ms median.
 */
#include "WatchStartBenchmark.h"

#include "RavlenSourceControlApp/Services/RepositoryWatcher.h"

#include <QDirIterator>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <vector>

namespace rsc::bench {

namespace {

constexpr double goalMilliseconds = 250;

using Clock = std::chrono::steady_clock;

// Every arena's bytes in use, the watcher thread's included.
std::size_t heapInUse()
{
    // glibc's counters: bytes in allocated chunks plus bytes in separately mapped blocks, so large
    // allocations count too.
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct Started
{
    std::unique_ptr<RepositoryWatcher> stream;
    double milliseconds = 0;
};

Started startStream(const QString &root, const QStringList &excluded)
{
    QEventLoop loop;
    // The clock starts before events() is called, so the time covers building the stream as well
    // as its first walk.
    const auto begin = Clock::now();
    Started started { RepositoryWatcher::events({ root }, excluded), 0 };
    QObject::connect(started.stream.get(), &RepositoryWatcher::started, &loop, [&] {
        started.milliseconds
            = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        loop.quit();
    });
    loop.exec();
    return started;
}

} // namespace

WatchStart WatchStart::measure(const QString &root, const QStringList &excluded, int runs)
{
    WatchStart result;
    result.runs = runs;
    QDirIterator entries(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        entries.next();
        // Directories count as folders and every other entry as a file; the walk also enters the
        // excluded folders.
        ++(entries.fileInfo().isDir() ? result.folders : result.files);
    }
    // The first stream also starts the watcher thread; the memory is that of a second stream
    // made while the first still lives, so that no stream's memory is freed meanwhile.
    const Started first = startStream(root, excluded);
    const std::size_t before = heapInUse();
    const Started second = startStream(root, excluded);
    result.heldBytes = heapInUse() - before;
    result.watches = second.stream->watchesAtStart();

    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
        times.push_back(startStream(root, excluded).milliseconds);
    std::sort(times.begin(), times.end());
    // With an even count this takes the upper middle: 4 runs give the third fastest.
    result.medianMilliseconds = times[times.size() / 2];
    result.slowestMilliseconds = times.back();
    return result;
}

void WatchStart::print() const
{
    std::printf("\n%-42s %9s %9s %8s %8s %9s %11s %6s\n", "watch start (events() to started)",
                "median ms", "max ms", "watches", "folders", "files", "held KB", "goal");
    std::printf("%-42s %9.2f %9.2f %8lld %8lld %9lld %11.1f %6s %s\n", "watch start",
                medianMilliseconds, slowestMilliseconds, qlonglong(watches), qlonglong(folders),
                qlonglong(files), double(heldBytes) / 1e3, "≤250",
                medianMilliseconds <= goalMilliseconds ? "PASS" : "FAIL");
    std::printf("  %.0f bytes held per watch, %.1f per file; %d runs\n",
                double(heldBytes) / double(std::max<qsizetype>(watches, 1)),
                double(heldBytes) / double(std::max<qsizetype>(files, 1)), runs);
}

} // namespace rsc::bench
