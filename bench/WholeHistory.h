#pragma once

#include "RavlenSourceControlCore/Domain/CommitGraph.h"
#include "RavlenSourceControlCore/Domain/GitRepository.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <malloc.h>
#include <span>

namespace rsc::bench {

// The history model's page size.
constexpr std::int64_t historyPage = 200;

// The whole history, as the History tab lists every branch, remote-tracking branch and tag.
inline QList<Commit> wholeHistory(const GitRepository &repository,
                                  std::int64_t commitCount
                                  = std::numeric_limits<std::int32_t>::max())
{
    return repository.log(
        { .revision = QStringLiteral("HEAD"), .allBranches = true, .limit = commitCount });
}

// The history's graph laid out as the history pages in: one page after another.
inline CommitGraph pagedLayout(const QList<Commit> &commits)
{
    CommitGraph graph;
    for (qsizetype start = 0; start < commits.size(); start += historyPage) {
        const auto page = std::min<qsizetype>(historyPage, commits.size() - start);
        graph.append(std::span(commits.cbegin() + start, size_t(page)));
    }
    return graph;
}

// The bytes of heap the process holds now.
inline std::size_t heapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

} // namespace rsc::bench
