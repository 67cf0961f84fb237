// Times each gateway read against the raw git command it runs, with exactly the same argument
// list and environment, and prints the medians, their ratio and the goal it is held to; then the
// parsers' throughput on each kind of output, the whole history with its graph in a fresh process
// (on this repository and on a many-lane one), the start of a file-event stream on the working
// tree, and the memory the whole parsed history holds.

#include "ArgumentRecorder.h"
#include "FreshHistoryLoad.h"
#include "RavlenSourceControlCore/Domain/WatchFilter.h"
#include "RavlenSourceControlCore/Parsers/BlameParser.h"
#include "RavlenSourceControlCore/Parsers/BranchParser.h"
#include "RavlenSourceControlCore/Parsers/DiffParser.h"
#include "RavlenSourceControlCore/Parsers/LogParser.h"
#include "RavlenSourceControlCore/Parsers/StatusParser.h"
#include "RavlenSourceControlCore/Parsers/TagParser.h"
#include "RawGit.h"
#include "SyntheticRepository.h"
#include "WatchStartBenchmark.h"
#include "WholeHistory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <sys/resource.h>
#include <time.h>
#include <vector>

using namespace rsc;
using namespace rsc::bench;

namespace {

using Clock = std::chrono::steady_clock;

// The limit the gateway gives the parser for a diff that is shown.
constexpr qint64 shownDiffLimit = 20000;

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template<typename F> double timed(F &&f)
{
    const auto start = Clock::now();
    f();
    return milliseconds(Clock::now() - start);
}

// The processor time of the calling thread and of the children it has waited for, in ms.
double processorTime()
{
    timespec thread {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &thread);
    rusage children {};
    ::getrusage(RUSAGE_CHILDREN, &children);
    const auto ms
        = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return double(thread.tv_sec) * 1e3 + double(thread.tv_nsec) / 1e6 + ms(children.ru_utime)
        + ms(children.ru_stime);
}

// Wall-clock and processor time of one call. Processor time hardly moves with the machine's
// load, which other work can make swing the wall clock by tens of percent.
struct Timing
{
    double wall = 0;
    double processor = 0;
};

template<typename F> Timing measured(F &&f)
{
    const double processorStart = processorTime();
    const double wall = timed(f);
    return { wall, processorTime() - processorStart };
}

struct Medians
{
    std::vector<double> wall;
    std::vector<double> processor;

    void add(Timing t)
    {
        wall.push_back(t.wall);
        processor.push_back(t.processor);
    }
    Timing medians() const { return { median(wall), median(processor) }; }
};

struct Row
{
    QString name;
    Timing raw;
    Timing gateway;
    std::optional<double> goal;
    qsizetype bytes = 0;
};

struct Throughput
{
    QString name;
    qsizetype bytes = 0;
    double milliseconds = 0;
};

class Bench
{
public:
    Bench(const QString &root, const QString &home, const ArgumentRecorder &recorder,
          const QString &only, int repeatFactor)
        : m_root(root), m_recorder(recorder), m_only(only), m_repeatFactor(repeatFactor),
          m_environment(QStringLiteral("/usr/bin/git"), QStringLiteral("/usr/bin:/bin"),
                        GitEnvironment::PathSource::fallback, home, std::nullopt,
                        { { QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1") } }),
          m_repository(GitRepository::create(root, GitProcess(m_environment)))
    {
        GitEnvironment recording = m_environment;
        recording.gitURL = recorder.executable();
        m_recording = GitRepository::create(root, GitProcess(recording));
    }

    // Times `call` against the raw git run it makes; `repeats` pairs after one warm-up pair.
    template<typename Call>
    void compare(const QString &name, std::optional<double> goal, int repeats, Call call)
    {
        if (!name.contains(m_only))
            return;
        repeats *= m_repeatFactor;
        std::fprintf(stderr, "  %s ...\n", qPrintable(name));
        // A first call fills the gateway's caches (the git directory) before the recording.
        call(*m_recording);
        const QStringList arguments = m_recorder.record([&] { call(*m_recording); });
        const RawGit raw(m_environment.gitURL, arguments, m_root,
                         m_environment.variables(GitAccess::readOnly));
        const QByteArray output = raw.run();
        call(*m_repository);
        Medians rawTimes, gatewayTimes;
        for (int i = 0; i < repeats; ++i) {
            // Alternating which goes first spreads the machine's drift over both.
            // Each result is dropped after its clock stops: freeing what a read gave back is the
            // holder's cost, not the read's.
            const auto runRaw = [&] {
                QByteArray bytes;
                rawTimes.add(measured([&] { bytes = raw.run(); }));
            };
            const auto runGateway = [&] {
                std::optional<decltype(call(*m_repository))> result;
                gatewayTimes.add(measured([&] { result.emplace(call(*m_repository)); }));
            };
            if (i % 2) {
                runRaw();
                runGateway();
            } else {
                runGateway();
                runRaw();
            }
        }
        m_rows.push_back({ name, rawTimes.medians(), gatewayTimes.medians(), goal, output.size() });
        m_outputs.insert(name, output);
    }

    // The parser alone on the output of the case `name`.
    template<typename Parse>
    void parse(const QString &name, const QString &kind, int repeats, Parse parse)
    {
        if (!m_outputs.contains(name))
            return;
        const QByteArray output = m_outputs.value(name);
        std::vector<double> times;
        for (int i = 0; i < repeats; ++i)
            times.push_back(timed([&] { parse(QByteArrayView(output)); }));
        m_throughputs.push_back({ kind, output.size(), median(times) });
    }

    void printTables() const
    {
        std::printf("\n%-42s %9s %9s %7s %5s %9s %9s %7s %5s %6s\n", "gateway read (medians)",
                    "git ms", "rsc ms", "ratio", "", "git cpu", "rsc cpu", "ratio", "", "goal");
        for (const Row &row : m_rows) {
            const double wallRatio = row.gateway.wall / row.raw.wall;
            const double processorRatio = row.gateway.processor / row.raw.processor;
            const auto verdict = [&](double ratio) {
                return !row.goal ? "" : ratio <= *row.goal ? "PASS" : "FAIL";
            };
            const QString goal
                = row.goal ? QStringLiteral("≤%1").arg(*row.goal, 0, 'f', 2) : QStringLiteral("-");
            std::printf("%-42s %9.2f %9.2f %6.3fx %5s %9.2f %9.2f %6.3fx %5s %6s\n",
                        qPrintable(row.name), row.raw.wall, row.gateway.wall, wallRatio,
                        verdict(wallRatio), row.raw.processor, row.gateway.processor,
                        processorRatio, verdict(processorRatio), qPrintable(goal));
        }
        std::printf("\n%-44s %11s %11s %11s\n", "parser", "output KB", "parse ms", "MB/s");
        for (const Throughput &t : m_throughputs) {
            const double megabytes = double(t.bytes) / 1e6;
            std::printf("%-44s %11.1f %11.3f %11.1f\n", qPrintable(t.name), double(t.bytes) / 1e3,
                        t.milliseconds, megabytes / (t.milliseconds / 1000));
        }
    }

    GitRepository &repository() { return *m_repository; }

private:
    QString m_root;
    const ArgumentRecorder &m_recorder;
    QString m_only;
    int m_repeatFactor;
    GitEnvironment m_environment;
    std::shared_ptr<GitRepository> m_repository;
    std::shared_ptr<GitRepository> m_recording;
    std::vector<Row> m_rows;
    std::vector<Throughput> m_throughputs;
    QMap<QString, QByteArray> m_outputs;
};

// The process's peak resident size since the last reset, in bytes.
std::size_t peakResident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toULongLong() * 1024;
    }
    return 0;
}

void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct HistoryMemory
{
    qsizetype commits = 0;
    std::size_t heldBytes = 0;
    std::size_t peakResidentBytes = 0;
    std::size_t residentBeforeBytes = 0;

    void print() const
    {
        std::printf(
            "\nwhole parsed history: %lld commits and their graph rows hold %.1f MB of heap "
            "(%.0f bytes per commit)\n",
            qlonglong(commits), double(heldBytes) / 1e6, double(heldBytes) / double(commits));
        std::printf("peak resident size while reading, parsing and laying it out: %.1f MB "
                    "(%.1f MB before the read)\n",
                    double(peakResidentBytes) / 1e6, double(residentBeforeBytes) / 1e6);
    }
};

// Measured first, while the process holds nothing else.
HistoryMemory measureHistoryMemory(const GitRepository &repository)
{
    HistoryMemory memory;
    resetPeakResident();
    memory.residentBeforeBytes = peakResident();
    const std::size_t before = heapInUse();
    const QList<Commit> commits = wholeHistory(repository);
    const CommitGraph graph = pagedLayout(commits);
    memory.peakResidentBytes = peakResident();
    memory.heldBytes = heapInUse() - before;
    memory.commits = commits.size();
    return memory;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QString root = SyntheticRepository::ensure();
    QTemporaryDir scratch;
    QDir().mkpath(scratch.path() + QStringLiteral("/home"));
    const ArgumentRecorder recorder(scratch.path());
    // Arguments: "--repeat N" multiplies every case's repeats; any other word picks the cases
    // whose names hold it.
    QStringList words = application.arguments().mid(1);
    int repeatFactor = 1;
    if (const qsizetype at = words.indexOf(QStringLiteral("--repeat"));
        at >= 0 && at + 1 < words.size()) {
        repeatFactor = std::max(1, words.at(at + 1).toInt());
        words.remove(at, 2);
    }
    Bench bench(root, scratch.path() + QStringLiteral("/home"), recorder, words.join(u' '),
                repeatFactor);

    // The memory of the whole history is measured first, while the process holds nothing else;
    // a run of picked cases, often under a profiler, leaves it out.
    const bool allCases = words.isEmpty();
    const HistoryMemory memory
        = allCases ? measureHistoryMemory(bench.repository()) : HistoryMemory {};
    const std::int64_t commitCount
        = allCases ? memory.commits : wholeHistory(bench.repository()).size();
    const auto firstPage = [](const GitRepository &r) {
        return r.log({ .revision = QStringLiteral("HEAD"), .limit = historyPage });
    };
    const auto diffOf = [](const QString &path) {
        return [path](const GitRepository &r) {
            return r.diff(path, std::nullopt, DiffArea::unstaged(), DiffOptions {});
        };
    };
    const QString largeDiff = QStringLiteral("file diff, ~50000 lines (too large)");
    const QString mediumDiff = QStringLiteral("file diff, ~18000 lines (under the limit)");
    const QString history = QStringLiteral("whole history + paged graph layout");

    std::fprintf(stderr, "Timing against %s (%lld commits)\n", qPrintable(root),
                 qlonglong(commitCount));
    bench.compare(QStringLiteral("status"), 1.10, 15,
                  [](const GitRepository &r) { return r.status(); });
    bench.compare(QStringLiteral("first history page (200 commits)"), 1.10, 31, firstPage);
    bench.compare(history, 1.25, 9, [&](const GitRepository &r) {
        return pagedLayout(wholeHistory(r, commitCount));
    });
    bench.compare(largeDiff, 1.15, 21, diffOf(SyntheticRepository::largeDiffPath));
    bench.compare(mediumDiff, 1.10, 21, diffOf(SyntheticRepository::mediumDiffPath));
    bench.compare(QStringLiteral("blame of a long file"), 1.10, 15, [](const GitRepository &r) {
        return r.blame(SyntheticRepository::blamePath, std::nullopt);
    });
    bench.compare(QStringLiteral("branch list"), std::nullopt, 31,
                  [](const GitRepository &r) { return r.branches(); });
    bench.compare(QStringLiteral("tag list"), std::nullopt, 31,
                  [](const GitRepository &r) { return r.tags(); });

    bench.parse(QStringLiteral("status"), QStringLiteral("status"), 15, StatusParser::parse);
    bench.parse(history, QStringLiteral("log (whole history)"), 5, LogParser::parse);
    bench.parse(largeDiff, QStringLiteral("diff (past the limit)"), 21,
                [](QByteArrayView o) { return DiffParser::parse(o, shownDiffLimit); });
    bench.parse(mediumDiff, QStringLiteral("diff (under the limit)"), 21,
                [](QByteArrayView o) { return DiffParser::parse(o, shownDiffLimit); });
    bench.parse(QStringLiteral("blame of a long file"), QStringLiteral("blame"), 15,
                BlameParser::parse);
    bench.parse(QStringLiteral("branch list"), QStringLiteral("branches"), 31, BranchParser::parse);
    bench.parse(QStringLiteral("tag list"), QStringLiteral("tags"), 31, TagParser::parse);

    // The whole history with its graph as a user opening the repository gets it, here and on a
    // history that keeps hundreds of branches alive at once. As many rounds as the History tab
    // rows take: with fewer, a run whose children land in the machine's slow or fast mode tips a
    // row's median either side of its goal.
    FreshHistoryLoad freshLoad(scratch.path(), scratch.path() + QStringLiteral("/home"), recorder,
                               15 * repeatFactor);
    const QString freshSynthetic = QStringLiteral("fresh process: synthetic repository");
    const QString freshManyLanes = QStringLiteral("fresh process: many-lane repository");
    if (freshSynthetic.contains(words.join(u' ')))
        freshLoad.measure(freshSynthetic, root);
    if (freshManyLanes.contains(words.join(u' ')))
        freshLoad.measure(freshManyLanes, SyntheticRepository::ensureManyLanes());
    // The History tab paging HEAD's listing to its end, with the commit-graph file the benchmark
    // repositories are made with and without it, as in a plain clone, where git sorts the whole
    // history before it prints the first commit in date order.
    const QString manyLanes = SyntheticRepository::ensureManyLanes();
    for (const bool graphFile : { true, false }) {
        const QString suffix = graphFile ? QString() : QStringLiteral(", no c-g");
        const QString pagedSynthetic = QStringLiteral("History tab paged: synthetic") + suffix;
        const QString pagedManyLanes = QStringLiteral("History tab paged: many-lane") + suffix;
        SyntheticRepository::setCommitGraph(root, graphFile);
        SyntheticRepository::setCommitGraph(manyLanes, graphFile);
        if (pagedSynthetic.contains(words.join(u' ')))
            freshLoad.measurePaging(pagedSynthetic, root);
        if (pagedManyLanes.contains(words.join(u' ')))
            freshLoad.measurePaging(pagedManyLanes, manyLanes);
    }
    SyntheticRepository::setCommitGraph(root, true);
    SyntheticRepository::setCommitGraph(manyLanes, true);
    // The History tab shown again and again: what each listing lets go must not stay resident.
    const QString returnsSynthetic = QStringLiteral("History tab returns: synthetic");
    if (returnsSynthetic.contains(words.join(u' ')))
        freshLoad.measureReturns(returnsSynthetic, root);

    // The file-event stream the repository view starts, leaving out what the model's filter does.
    std::optional<WatchStart> watchStart;
    if (QStringLiteral("watch start").contains(words.join(u' '))) {
        std::fprintf(stderr, "  watch start ...\n");
        const WatchFilter filter(root, bench.repository().gitDirectory(),
                                 bench.repository().ignoredDirectories());
        watchStart = WatchStart::measure(root, filter.excludedFolders(), 15 * repeatFactor);
    }

    bench.printTables();
    freshLoad.printTable();
    if (watchStart)
        watchStart->print();
    if (allCases)
        memory.print();
    return 0;
}
