/*
 * Measures the application's history loading against plain git log. For each repository, a loader
 * program and /usr/bin/git run under GNU time, once untimed and then alternately first for
 * m_rounds rounds. Each round's wall time, processor time and peak resident size go into pairs,
 * which are reduced to medians and ratio spreads in a Result. The log's arguments are the loader's
 * own, captured through the ArgumentRecorder in measure, or built in measurePaging. measureReturns
 * keeps one round of a third child's printed sizes as a Returns row, and printTable prints both
 * tables with PASS or FAIL against the goals.
 */
#include "FreshHistoryLoad.h"

#include "RavlenSourceControlCore/Parsers/LogParser.h"
#include "RavlenSourceControlCore/Process/GitEnvironment.h"
#include "RavlenSourceControlCore/Process/GitProcess.h"
#include "RawGit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <sys/resource.h>

namespace rsc::bench {

namespace {

// The git that is both measured directly and handed to the loaders as their git.
const QString git = QStringLiteral("/usr/bin/git");

// GNU time runs the measured program as its own child and writes that child's peak resident size
// to a file. A child of this process would not do: it inherits this process's peak at its exec.
const QString timeProgram = QStringLiteral("/usr/bin/time");

// One measured run: what the child printed, its wall and processor time in ms, and the peak
// resident size that time reported, in MB.
struct ChildRun
{
    QByteArray output;
    double milliseconds = 0;
    double processorMilliseconds = 0;
    double peakMegabytes = 0;
};

// The processor time of every child this process has waited for, and of their own waited-for
// children, in ms. Unlike the wall clock it hardly moves with the machine's load.
double childrenProcessorTime()
{
    // RUSAGE_CHILDREN covers only children that have ended and been waited for, so the difference
    // around a run counts that run once it returns; for example, 1.2 s user and 0.3 s system give
    // 1500 ms.
    rusage children {};
    ::getrusage(RUSAGE_CHILDREN, &children);
    const auto ms
        = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(children.ru_utime) + ms(children.ru_stime);
}

// Runs a program under time --format=%M --output peakFile, which writes the child's peak resident
// size in kilobytes to that file. The file is read right after each run, so children sharing it
// must run one at a time.
class MeasuredChild
{
public:
    MeasuredChild(const QString &program, const QStringList &arguments, const QString &folder,
                  const QMap<QString, QString> &environment, const QString &peakFile)
        : m_peakFile(peakFile),
          m_child(timeProgram,
                  QStringList { QStringLiteral("--format=%M"), QStringLiteral("--output"), peakFile,
                                program }
                      + arguments,
                  folder, environment)
    {
    }

    ChildRun run() const
    {
        const double processorStart = childrenProcessorTime();
        const auto start = std::chrono::steady_clock::now();
        ChildRun run;
        run.output = m_child.run();
        run.milliseconds
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count();
        // The difference of the totals before and after the run, so earlier children are excluded.
        run.processorMilliseconds = childrenProcessorTime() - processorStart;
        QFile peak(m_peakFile);
        if (!peak.open(QIODevice::ReadOnly))
            throw std::runtime_error("time wrote no peak resident size");
        // Converts kilobytes to bytes, then to decimal megabytes: 51200 gives 52.4288.
        run.peakMegabytes = peak.readAll().trimmed().toDouble() * 1024 / 1e6;
        return run;
    }

private:
    QString m_peakFile;
    RawGit m_child;
};

// Sorts its own copy; with an odd count it returns the middle value, and with an even count the
// mean of the two middle ones: 1, 2, 3, 4 gives 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

// The two values are pushed together so git[i] and load[i] always come from the same round, which
// spread relies on.
void FreshHistoryLoad::Paired::add(double gitValue, double loadValue)
{
    git.push_back(gitValue);
    load.push_back(loadValue);
}

double FreshHistoryLoad::Paired::gitMedian() const
{
    return median(git);
}

double FreshHistoryLoad::Paired::loadMedian() const
{
    return median(load);
}

// Takes the loader-to-git ratio within each round, then the lowest and highest; for example, git
// 100 and 120 with loader 90 and 132 give 0.9 and 1.1.
std::pair<double, double> FreshHistoryLoad::Paired::spread() const
{
    std::vector<double> ratios;
    for (size_t i = 0; i < git.size(); ++i)
        ratios.push_back(load[i] / git[i]);
    const auto [lowest, highest] = std::minmax_element(ratios.cbegin(), ratios.cend());
    return { *lowest, *highest };
}

// The environment is built once and shared by every child: git at /usr/bin/git, a PATH of /usr/bin
// and /bin, the given home, GIT_CONFIG_NOSYSTEM so git skips the system-wide configuration, and
// the read-only access variables. m_peakFile's folder also holds the databases that databaseFor
// names.
FreshHistoryLoad::FreshHistoryLoad(const QString &scratch, const QString &home,
                                   const ArgumentRecorder &recorder, int rounds)
    : m_home(home), m_rounds(rounds), m_peakFile(scratch + QStringLiteral("/peak-resident")),
      m_recorder(recorder),
      m_loader(QCoreApplication::applicationDirPath() + QStringLiteral("/rsc-history-load")),
      m_environment(
          GitEnvironment(git, QStringLiteral("/usr/bin:/bin"), GitEnvironment::PathSource::fallback,
                         home, std::nullopt,
                         { { QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1") } })
              .variables(GitAccess::readOnly))
{
}

void FreshHistoryLoad::measure(const QString &name, const QString &root)
{
    std::fprintf(stderr, "  %s ...\n", qPrintable(name));
    // This first loader run gets the recording script as its git, so the arguments of its last git
    // run are captured. The measured runs below pass the real git instead, and the log child runs
    // with exactly those arguments.
    const RawGit recordingLoader(m_loader, { root, m_recorder.executable(), m_home }, root,
                                 m_environment);
    const QStringList arguments = m_recorder.record([&] { recordingLoader.run(); });
    measureChildren(Result { name }, root, m_loader, { root, git, m_home }, arguments);
}

void FreshHistoryLoad::measurePaging(const QString &name, const QString &root)
{
    std::fprintf(stderr, "  %s ...\n", qPrintable(name));
    // Built here instead of recorded, from GitProcess's argument prefix and LogParser's format.
    const QStringList arguments
        = GitProcess::argumentPrefix + QStringList { QStringLiteral("log"),
                                                     QStringLiteral("-z"),
                                                     QStringLiteral("--decorate=full"),
                                                     LogParser::format(),
                                                     QStringLiteral("--date-order"),
                                                     QStringLiteral("HEAD") };
    Result result { name };
    // Paged rows are judged on bytes held per commit instead of graph bytes.
    result.graphMeasured = false;
    // The first, untimed run makes the database that the timed runs open, as every launch after
    // the application's first does.
    measureChildren(result, root,
                    QCoreApplication::applicationDirPath() + QStringLiteral("/rsc-history-paging"),
                    { root, git, databaseFor(QStringLiteral("paging"), root) }, arguments);
}

// The database sits beside the peak file, named by kind and the repository folder's last name:
// kind paging and root /r/linux give paging-linux.sqlite.
QString FreshHistoryLoad::databaseFor(const QString &kind, const QString &root) const
{
    return QFileInfo(m_peakFile)
        .dir()
        .filePath(QStringLiteral("%1-%2.sqlite").arg(kind, QFileInfo(root).fileName()));
}

void FreshHistoryLoad::measureReturns(const QString &name, const QString &root)
{
    std::fprintf(stderr, "  %s ...\n", qPrintable(name));
    const RawGit child(
        QCoreApplication::applicationDirPath() + QStringLiteral("/rsc-history-returns"),
        { root, git, databaseFor(QStringLiteral("returns"), root) }, root, m_environment);
    // The first run makes the database that the measured runs open.
    child.run();
    std::vector<Returns> rounds;
    // Each run must print five space-separated fields: a commit count, then four sizes in
    // kilobytes, which are converted to megabytes.
    for (int i = 0; i < returnsRounds; ++i) {
        const QList<QByteArray> fields = child.run().trimmed().split(' ');
        if (fields.size() != 5)
            throw std::runtime_error("the returns child printed no result");
        const auto megabytes = [&fields](int at) { return fields.at(at).toDouble() * 1024 / 1e6; };
        rounds.push_back({ name, fields.at(0).toLongLong(), megabytes(1), megabytes(2),
                           megabytes(3), megabytes(4) });
    }
    // The round of the median ratio.
    std::sort(rounds.begin(), rounds.end(),
              [](const Returns &a, const Returns &b) { return a.ratio() < b.ratio(); });
    m_returns.push_back(rounds.at(rounds.size() / 2));
}

void FreshHistoryLoad::measureChildren(Result result, const QString &root, const QString &loader,
                                       const QStringList &loaderArguments,
                                       const QStringList &gitArguments)
{
    // Both children write their peak to the same file and run strictly one after the other.
    const MeasuredChild loading(loader, loaderArguments, root, m_environment, m_peakFile);
    const MeasuredChild log(git, gitArguments, root, m_environment, m_peakFile);
    // In the untimed first run, the four fields give commits, widest row, field 2 and a peak in
    // kilobytes; field 2 is the graph's bytes here and, for paged rows, the size before the first
    // page.
    const QList<QByteArray> printed = loading.run().output.trimmed().split(' ');
    if (printed.size() != 4)
        throw std::runtime_error("the history loader printed no result");
    result.commits = printed.at(0).toLongLong();
    result.widestRow = printed.at(1).toLongLong();
    // Dividing by at least one means an empty history causes no division by zero; 2,000,000 bytes
    // over 10,000 commits is 200 per commit.
    result.graphBytesPerCommit
        = printed.at(2).toDouble() / double(std::max<qsizetype>(1, result.commits));
    // git's untimed first run, matching the loader's above.
    log.run();

    std::vector<double> gitPeaks, loadPeaks, held;
    for (int i = 0; i < m_rounds; ++i) {
        // Alternating which goes first spreads the machine's drift over both.
        const auto runLoader = [&] {
            const ChildRun run = loading.run();
            const QList<QByteArray> fields = run.output.trimmed().split(' ');
            // The child's own peak: the one measured from here is git's when git held more.
            const double peak = fields.value(3).toDouble() * 1024;
            loadPeaks.push_back(peak / 1e6);
            if (!result.graphMeasured) {
                const double before = fields.value(2).toDouble() * 1024;
                // For example, a peak of 300,000 KB over a before size of 100,000 KB, across
                // 1,000,000 commits, holds 204.8 bytes per commit.
                held.push_back((peak - before) / double(std::max<qsizetype>(1, result.commits)));
            }
            return run;
        };
        ChildRun gitRun, loadRun;
        // Odd rounds run git first, even ones run the loader first.
        if (i % 2) {
            gitRun = log.run();
            loadRun = runLoader();
        } else {
            loadRun = runLoader();
            gitRun = log.run();
        }
        result.milliseconds.add(gitRun.milliseconds, loadRun.milliseconds);
        result.processorMilliseconds.add(gitRun.processorMilliseconds,
                                         loadRun.processorMilliseconds);
        // git's peak comes from time's file, the loader's from its own output.
        gitPeaks.push_back(gitRun.peakMegabytes);
    }
    result.gitPeakMegabytes = median(gitPeaks);
    result.loadPeakMegabytes = median(loadPeaks);
    // Filled only for paged rows; graph rows leave heldBytesPerCommit as it was.
    if (!held.empty())
        result.heldBytesPerCommit = median(held);
    m_results.push_back(result);
}

// The returns table prints first; the fresh-process table follows and is skipped when there are no
// results.
void FreshHistoryLoad::printTable() const
{
    printReturnsTable();
    if (m_results.empty())
        return;
    std::printf("\n%-38s %7s %6s %9s %8s %8s %7s %10s %8s %8s %7s %10s %7s %7s %8s %5s\n",
                "whole history + graph, fresh process", "commits", "widest", "graph B/c", "git ms",
                "rsc ms", "ratio", "spread", "git cpu", "rsc cpu", "ratio", "spread", "git MB",
                "rsc MB", "held B/c", "goal");
    // The medians, their ratio and beside it the lowest and the highest ratio of a round.
    const auto columns = [](const Paired &paired) {
        // For each Paired: git median, loader median, ratio(), then the lowest and highest round
        // ratio as lowest..highest.
        const auto [lowest, highest] = paired.spread();
        return QString::asprintf("%8.1f %8.1f %6.3fx %4.2f..%4.2f", paired.gitMedian(),
                                 paired.loadMedian(), paired.ratio(), lowest, highest);
    };
    for (const Result &r : m_results) {
        // Only the wall-time ratio and one byte goal decide PASS: graph bytes for graph rows, held
        // bytes for paged rows; processor time and megabytes are only printed.
        const bool pass = r.milliseconds.ratio() <= timeGoal
            && (r.graphMeasured ? r.graphBytesPerCommit <= graphBytesGoal
                                : r.heldBytesPerCommit <= heldBytesGoal);
        // A dash fills whichever byte column the row did not measure.
        const QByteArray graphBytes
            = r.graphMeasured ? QByteArray::number(r.graphBytesPerCommit, 'f', 1) : QByteArray("-");
        const QByteArray heldBytes
            = r.graphMeasured ? QByteArray("-") : QByteArray::number(r.heldBytesPerCommit, 'f', 0);
        std::printf("%-38s %7lld %6lld %9s %s %s %7.1f %7.1f %8s %5s\n", qPrintable(r.name),
                    qlonglong(r.commits), qlonglong(r.widestRow), graphBytes.constData(),
                    qPrintable(columns(r.milliseconds)),
                    qPrintable(columns(r.processorMilliseconds)), r.gitPeakMegabytes,
                    r.loadPeakMegabytes, heldBytes.constData(), pass ? "PASS" : "FAIL");
    }
    std::printf("  medians of %d rounds; spread: the lowest and the highest ratio of a round\n"
                "goal: rsc ≤ %.2f× git's wall time, ≤ %.0f graph bytes per commit and, paged to "
                "the end, ≤ %.0f bytes held per commit (peak resident size less the size before "
                "the first page); cpu counts the child and the git it runs; MB is the child's peak "
                "resident size\n",
                m_rounds, timeGoal, graphBytesGoal, heldBytesGoal);
}

void FreshHistoryLoad::printReturnsTable() const
{
    if (m_returns.empty())
        return;
    std::printf("\n%-38s %7s %9s %9s %9s %7s %9s %7s %11s %5s\n",
                "History tab returns, one process", "commits", "before MB", "first MB", "tenth MB",
                "ratio", "peak MB", "ratio", "goals", "");
    for (const Returns &r : m_returns) {
        // A peak of zero counts as unmeasured: it prints as a dash, and the peak goal is not
        // applied.
        const bool peakMeasured = r.peak > 0;
        const bool pass
            = r.ratio() <= returnsGoal && (!peakMeasured || r.peakRatio() <= returnsPeakGoal);
        const QByteArray peak = peakMeasured ? QByteArray::number(r.peak, 'f', 1) : QByteArray("-");
        const QByteArray peakRatio
            = peakMeasured ? QByteArray::number(r.peakRatio(), 'f', 3) + 'x' : QByteArray("-");
        std::printf("%-38s %7lld %9.1f %9.1f %9.1f %6.3fx %9s %7s %5.2fx/%.2fx %5s\n",
                    qPrintable(r.name), qlonglong(r.commits), r.before, r.first, r.tenth, r.ratio(),
                    peak.constData(), peakRatio.constData(), returnsGoal, returnsPeakGoal,
                    pass ? "PASS" : "FAIL");
    }
    std::printf("  the round of the median ratio of %d; resident size before the first listing, "
                "after it (paged to its end) and after the tenth (each one read again, then paged "
                "to its end), the git threads idle, and the highest peak while a listing was read "
                "again (- where the system does not tell it); goals: tenth ≤ %.2f× first, peak "
                "≤ %.2f× first\n",
                returnsRounds, returnsGoal, returnsPeakGoal);
}

} // namespace rsc::bench
