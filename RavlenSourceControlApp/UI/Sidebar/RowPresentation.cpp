/*
 * Turns a repository's name, status, failure flags and running-operation flag into a comparable
 * RowPresentation; make depends on its arguments alone, and of reads those arguments from a model.
 */
#include "RavlenSourceControlApp/UI/Sidebar/RowPresentation.h"

#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/UI/Shared/BranchLabel.h"
#include "RavlenSourceControlApp/UI/Shared/SyncCounts.h"
#include "RavlenSourceControlApp/UI/Sidebar/ChangeCountBadge.h"

namespace rsc {

RowPresentation RowPresentation::make(const QString &name,
                                      const std::optional<RepositoryStatus> &status,
                                      bool refreshFailed, bool operationFailed, bool remoteRunning)
{
    RowPresentation row;
    row.name = name;
    // A known status gives the branch label and sync counts, and a badge only when the working
    // tree is not clean.
    if (status) {
        row.branchLine = BranchLine::label;
        row.branch = BranchLabel::text(status->head);
        row.syncCounts = SyncCounts::pieces(status->head);
        if (!status->isClean())
            row.badge = Badge { ChangeCountBadge::text(*status), ChangeCountBadge::tone(*status),
                                ChangeCountBadge::summary(*status) };
    } else if (!refreshFailed) {
        row.branchLine = BranchLine::placeholder;
    }
    // The spinner wins: an earlier failure is not signalled while a remote operation runs.
    if (remoteRunning)
        row.indicator = Indicator::spinner;
    else if (refreshFailed || operationFailed)
        row.indicator = Indicator::warning;
    return row;
}

RowPresentation RowPresentation::of(const RepositoryModel &model)
{
    // The error values are reduced to whether they are set.
    return make(model.record().name, model.status(), bool(model.refreshError()),
                bool(model.operationError()), model.runningOperation().has_value());
}

} // namespace rsc
