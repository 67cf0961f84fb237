#pragma once

#include "RavlenSourceControlCore/Models/RepositoryStatus.h"

#include <QString>
#include <optional>

namespace rsc {

// Where a rebase stood: HEAD, and the commit git had stopped at (its REBASE_HEAD), each absent
// when git has none.
struct RebaseStop
{
    std::optional<QString> head;
    std::optional<QString> commit;

    // Where `status` shows the rebase standing.
    static RebaseStop of(const RepositoryStatus &status);

    // Whether `status` shows the rebase still stopped at this commit with nothing to commit, as a
    // resolution that took the other side's changes leaves it. Nothing may be conflicted, staged
    // or changed in a tracked file: git's skip resets the index and the work tree to HEAD. A
    // rebase that moved (HEAD or its stop changed, or it stands between commits) stopped again
    // for another reason, a failed exec step or an untracked file in the way of the next commit,
    // which a skip would pass over.
    bool isLeftEmptyIn(const RepositoryStatus &status) const;

    friend bool operator==(const RebaseStop &, const RebaseStop &) = default;
};

} // namespace rsc
