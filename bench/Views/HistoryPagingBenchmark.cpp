// The History tab's listing on the benchmark repositories, with their commit-graph file and
// without it (as in a plain clone): the first page of a repository just opened against git's own
// read of one page in date order, and the longest stall of the main thread while a listing of
// 60,000 rows is refreshed with one new commit on top, taken by a 1 ms timer.

#include "../OpenedRepository.h"
#include "../RawGit.h"
#include "../SyntheticRepository.h"
#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/UI/History/HistoryList.h"
#include "RavlenSourceControlCore/Parsers/LogParser.h"
#include "ViewBenchmarks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace rsc::bench {

namespace {

// The reads take 25 to 1000 ms and move by a fifth from run to run on a shared machine: enough
// rounds keep their medians steady.
constexpr int firstPageRounds = 25;
constexpr int refreshRounds = 5;
constexpr qsizetype deepListing = 60000;
constexpr double firstPageGoal = 1.10;
constexpr double stallGoal = 16;
const QString git = QStringLiteral("/usr/bin/git");
// The branch the refresh rows list and move on, so that the repositories' own stay as made.
const QString refreshBranch = QStringLiteral("rsc-bench-refresh");

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QByteArray runGit(const QString &folder, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(git, arguments);
    process.waitForFinished(-1);
    return process.readAllStandardOutput().trimmed();
}

// The longest gap between the ticks of a 1 ms timer on the main thread.
class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_timer.start();
    }
    double longest() const { return m_longest; }

private:
    void tick()
    {
        const double now = double(m_clock.nsecsElapsed()) / 1e6;
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longest = 0;
};

struct Measured
{
    double git = 0;
    double rsc = 0;
};

// git's read of one page against the time from a reload of a repository just opened to its
// first page shown; interleaved, each going first in every other round, the run that reads on
// ended before the next read.
Measured firstPage(const QString &root)
{
    const RawGit page(git,
                      GitProcess::argumentPrefix
                          + QStringList { QStringLiteral("log"), QStringLiteral("-z"),
                                          QStringLiteral("--decorate=full"), LogParser::format(),
                                          QStringLiteral("--max-count=200"),
                                          QStringLiteral("--date-order"), QStringLiteral("HEAD") },
                      root,
                      { { QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin") },
                        { QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1") } });
    std::vector<double> gitTimes;
    std::vector<double> rscTimes;
    for (int round = 0; round <= firstPageRounds; ++round) {
        const auto timeGit = [&page] {
            QElapsedTimer timer;
            timer.start();
            page.run();
            return double(timer.nsecsElapsed()) / 1e6;
        };
        const auto timeRsc = [&root] {
            double time = 0;
            {
                OpenedRepository opened(root);
                QElapsedTimer timer;
                timer.start();
                QCoro::waitFor(opened.history().reload());
                time = double(timer.nsecsElapsed()) / 1e6;
                if (opened.history().commits().size() != HistoryModel::pageSize)
                    std::fprintf(stderr, "the first page holds %lld commits\n",
                                 qlonglong(opened.history().commits().size()));
            }
            gitThreadPool().waitForDone();
            return time;
        };
        // Alternating which goes first spreads the machine's drift over both.
        double gitTime = 0;
        double rscTime = 0;
        if (round % 2) {
            rscTime = timeRsc();
            gitTime = timeGit();
        } else {
            gitTime = timeGit();
            rscTime = timeRsc();
        }
        // The first round warms the caches.
        if (round > 0) {
            gitTimes.push_back(gitTime);
            rscTimes.push_back(rscTime);
        }
    }
    return { median(gitTimes), median(rscTimes) };
}

// The longest main-thread stall of a reload that finds one new commit on top of 60,000 listed
// rows, the list widget showing them.
double refreshStall(const QString &root)
{
    runGit(
        root,
        { QStringLiteral("branch"), QStringLiteral("-f"), refreshBranch, QStringLiteral("HEAD") });
    std::vector<double> stalls;
    {
        OpenedRepository opened(root);
        HistoryModel &history = opened.history();
        history.setRevision(HistoryModel::Revision::branch(refreshBranch));
        HistoryList list(history);
        list.resize(900, 800);
        list.show();
        QCoro::waitFor(history.reload());
        while (history.commits().size() < deepListing && !history.reachedEnd())
            QCoro::waitFor(history.loadMore());
        for (int round = 0; round < refreshRounds; ++round) {
            const QString tip
                = QString::fromUtf8(runGit(root, { QStringLiteral("rev-parse"), refreshBranch }));
            const QString added = QString::fromUtf8(
                runGit(root,
                       { QStringLiteral("commit-tree"), tip + QStringLiteral("^{tree}"),
                         QStringLiteral("-p"), tip, QStringLiteral("-m"),
                         QStringLiteral("On top %1").arg(round) }));
            runGit(root,
                   { QStringLiteral("update-ref"), QStringLiteral("refs/heads/") + refreshBranch,
                     added });
            QCoreApplication::processEvents();
            StallProbe probe;
            QCoro::waitFor(history.reload());
            QCoreApplication::processEvents();
            stalls.push_back(probe.longest());
            if (history.commits().id(0) != added)
                std::fprintf(stderr, "the refresh did not list the new commit first\n");
        }
    }
    gitThreadPool().waitForDone();
    runGit(root, { QStringLiteral("branch"), QStringLiteral("-D"), refreshBranch });
    return median(stalls);
}

} // namespace

bool historyPagingRows()
{
    bool passed = true;
    std::printf("\n%-44s %9s %9s %9s %6s\n", "History tab, first page after opening", "git ms",
                "rsc ms", "ratio", "");
    std::vector<std::pair<QByteArray, double>> stalls;
    SyntheticRepository::forEachHistory([&](const QByteArray &name, const QString &root) {
        const Measured first = firstPage(root);
        const double ratio = first.rsc / first.git;
        const bool fast = ratio <= firstPageGoal;
        passed = passed && fast;
        std::printf("%-44s %9.2f %9.2f %8.3fx %6s\n", name.constData(), first.git, first.rsc, ratio,
                    fast ? "PASS" : "FAIL");
        stalls.emplace_back(name, refreshStall(root));
    });
    std::printf("  medians of %d rounds; goal: rsc ≤ %.2f× git log --date-order --max-count=200\n",
                firstPageRounds, firstPageGoal);
    std::printf("%-44s %9s %9s %9s %6s\n", "refresh of 60,000 rows, one commit on top", "stall ms",
                "", "goal ms", "");
    for (const auto &[name, stall] : stalls) {
        const bool smooth = stall <= stallGoal;
        passed = passed && smooth;
        std::printf("%-44s %9.2f %9s %9.0f %6s\n", name.constData(), stall, "", stallGoal,
                    smooth ? "PASS" : "FAIL");
    }
    std::printf(
        "  longest gap of a 1 ms timer on the main thread during the reload, median of %d\n",
        refreshRounds);
    return passed;
}

} // namespace rsc::bench
