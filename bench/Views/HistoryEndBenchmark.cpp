// The History tab driven as a user drives it, offscreen at 1440 × 900, on the benchmark
// repositories with their commit-graph file and without it (as in a plain clone):
// - End to the last commit: the repository opened on the History tab, timed from the start of its
//   listing's load, one End key sent as soon as the first page shows, until the listing's last
//   commit is the selected row; against git's log of the same listing in the same rounds.
// - detail after End: from that row's selection to its file list being set, against git's own
//   read of the commit's files.
// - run inside the History tab: the tab showing its first page while the listing's git run reads
//   on, timed from the load's start to the end of the run with every row handed over; against
//   git's log of the same listing.

#include "../OpenedRepository.h"
#include "../RawGit.h"
#include "../SyntheticRepository.h"
#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/UI/History/HistoryList.h"
#include "RavlenSourceControlApp/UI/History/HistoryView.h"
#include "RavlenSourceControlCore/Parsers/LogParser.h"
#include "ViewBenchmarks.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace rsc::bench {

namespace {

constexpr int rounds = 15;
constexpr double endGoal = 1.25;
constexpr double runGoal = 1.15;
constexpr double detailAllowanceMs = 50;
// A round that takes longer has hung.
constexpr qint64 deadlineMs = 10 * 60 * 1000;
const QString git = QStringLiteral("/usr/bin/git");

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs the event loop until `done` holds.
template<typename Done> void runUntil(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > deadlineMs) {
            std::fprintf(stderr, "a History tab round did not end\n");
            std::exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
}

// git as the History tab runs it: the same prefix and environment (GIT_FLUSH=0 among them, which
// spares git a write per commit into the pipe).
RawGit rawGit(const QString &root, const QStringList &arguments)
{
    return RawGit(
        git, GitProcess::argumentPrefix + arguments, root,
        OpenedRepository::environment(git, QDir::tempPath()).variables(GitAccess::readOnly));
}

double timed(const RawGit &run)
{
    QElapsedTimer timer;
    timer.start();
    run.run();
    return milliseconds(timer);
}

struct EndRound
{
    double toLast = 0;
    double detail = 0;
    QString last;
};

// Opens the repository on the History tab, sends End once the first page shows and waits for
// the listing's last commit to be selected, then for its files.
EndRound endToTheLastCommit(const QString &root)
{
    EndRound round;
    OpenedRepository opened(root);
    HistoryModel &history = opened.history();
    HistoryView view(history);
    view.resize(1440, 900);
    std::optional<double> selectedAt;
    std::optional<double> filesAt;
    QElapsedTimer timer;
    const auto lastSelected = [&history] {
        return history.reachedEnd() && !history.commits().isEmpty()
            && history.selection() == history.commits().id(history.commits().size() - 1);
    };
    QObject::connect(&history, &HistoryModel::selectionChanged, &view, [&] {
        if (!selectedAt && lastSelected())
            selectedAt = milliseconds(timer);
    });
    QObject::connect(&history, &HistoryModel::filesCommitChanged, &view, [&] {
        if (selectedAt && !filesAt && history.filesCommit() == history.selection())
            filesAt = milliseconds(timer);
    });
    timer.start();
    view.show();
    runUntil([&history] { return !history.commits().isEmpty(); });
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(view.list(), &end);
    runUntil([&] { return filesAt.has_value(); });
    round.toLast = *selectedAt;
    round.detail = *filesAt - *selectedAt;
    round.last = *history.selection();
    return round;
}

// Opens the repository on the History tab and waits, the first page shown, for the listing's
// run to read to its end.
double runInsideTheTab(const QString &root)
{
    OpenedRepository opened(root);
    HistoryModel &history = opened.history();
    HistoryView view(history);
    view.resize(1440, 900);
    std::optional<double> readAt;
    QElapsedTimer timer;
    QObject::connect(&history, &HistoryModel::listingRead, &view,
                     [&] { readAt = milliseconds(timer); });
    timer.start();
    view.show();
    runUntil([&] { return readAt.has_value(); });
    return *readAt;
}

struct Measured
{
    double git = 0;
    double toLast = 0;
    double filesGit = 0;
    double detail = 0;
    double run = 0;
};

Measured measure(const QString &root)
{
    const RawGit log
        = rawGit(root,
                 { QStringLiteral("log"), QStringLiteral("-z"), QStringLiteral("--decorate=full"),
                   LogParser::format(), QStringLiteral("--date-order"), QStringLiteral("HEAD") });
    std::vector<double> gitTimes, toLast, filesGit, detail, run;
    for (int round = 0; round <= rounds; ++round) {
        // Each of the three goes first in turn, so that the machine's drift falls on all.
        double gitTime = 0;
        double runTime = 0;
        EndRound end;
        for (int step = 0; step < 3; ++step) {
            switch ((round + step) % 3) {
            case 0:
                gitTime = timed(log);
                break;
            case 1:
                end = endToTheLastCommit(root);
                break;
            default:
                runTime = runInsideTheTab(root);
                break;
            }
            gitThreadPool().waitForDone();
        }
        const RawGit files
            = rawGit(root,
                     { QStringLiteral("diff-tree"), QStringLiteral("--no-commit-id"),
                       QStringLiteral("--root"), QStringLiteral("-r"), QStringLiteral("-M"),
                       QStringLiteral("-z"), QStringLiteral("--name-status"),
                       QStringLiteral("--diff-merges=first-parent"), end.last });
        const double filesTime = timed(files);
        // The first round warms the caches.
        if (round == 0)
            continue;
        gitTimes.push_back(gitTime);
        toLast.push_back(end.toLast);
        filesGit.push_back(filesTime);
        detail.push_back(end.detail);
        run.push_back(runTime);
    }
    return { median(gitTimes), median(toLast), median(filesGit), median(detail), median(run) };
}

} // namespace

bool historyEndRows()
{
    bool passed = true;
    std::printf("\n%-44s %9s %9s %9s %9s %6s\n", "History tab driven by a user", "git ms", "rsc ms",
                "ratio", "goal", "");
    SyntheticRepository::forEachHistory([&](const QByteArray &name, const QString &root) {
        std::fprintf(stderr, "  History tab driven by a user: %s ...\n", name.constData());
        const Measured m = measure(root);
        const double endRatio = m.toLast / m.git;
        const double runRatio = m.run / m.git;
        const bool endFast = endRatio <= endGoal;
        const bool detailFast = m.detail <= m.filesGit + detailAllowanceMs;
        const bool runFast = runRatio <= runGoal;
        passed = passed && endFast && detailFast && runFast;
        std::printf("%-44s %9.1f %9.1f %8.3fx %8.2fx %6s\n",
                    ("End to the last commit, " + name).constData(), m.git, m.toLast, endRatio,
                    endGoal, endFast ? "PASS" : "FAIL");
        std::printf("%-44s %9.1f %9.1f %9s %7.0fms %6s\n",
                    ("detail after End, " + name).constData(), m.filesGit, m.detail, "",
                    detailAllowanceMs, detailFast ? "PASS" : "FAIL");
        std::printf("%-44s %9.1f %9.1f %8.3fx %8.2fx %6s\n",
                    ("run inside the History tab, " + name).constData(), m.git, m.run, runRatio,
                    runGoal, runFast ? "PASS" : "FAIL");
    });
    std::printf("  medians of %d rounds; git: the listing's log (date order, HEAD) and, for the "
                "detail, diff-tree of the commit; detail goal: git + %.0f ms\n",
                rounds, detailAllowanceMs);
    return passed;
}

} // namespace rsc::bench
