// Opens a repository's whole history as a user opening it does, in a fresh process: one read of
// every commit through the gateway, parsed, and its graph laid out page by page. rsc-bench runs
// it as a child and measures its wall time and peak resident size; it prints the number of
// commits, the widest row, the bytes of heap the graph holds and its own peak resident size in
// KiB.
//   rsc-history-load <repository folder> <git executable> <home folder>

#include "../WholeHistory.h"
#include "ResidentSize.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

using namespace rsc;
using namespace rsc::bench;

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: rsc-history-load <repository> <git> <home>\n");
        return 2;
    }
    const GitEnvironment environment(
        arguments.at(2), QStringLiteral("/usr/bin:/bin"), GitEnvironment::PathSource::fallback,
        arguments.at(3), std::nullopt,
        { { QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1") } });
    const auto repository = GitRepository::create(arguments.at(1), GitProcess(environment));
    const QList<Commit> commits = wholeHistory(*repository);
    const std::size_t before = heapInUse();
    const CommitGraph graph = pagedLayout(commits);
    const std::size_t graphBytes = heapInUse() - before;
    std::printf("%lld %lld %zu %lld\n", qlonglong(commits.size()), qlonglong(graph.width()),
                graphBytes, peakResidentKibibytes());
    return 0;
}
