#pragma once

#include "RavlenSourceControlApp/UI/Shared/LabelPiece.h"
#include "RavlenSourceControlCore/Models/RepositoryStatus.h"

#include <QString>
#include <optional>

namespace rsc {

class RepositoryModel;

// What one repository row of the sidebar shows, worked out from the model's values alone: the
// name, the branch line (the branch, a loading bar before the first status, or nothing), the
// indicator (a spinner while a fetch, pull or push runs, else a warning after a failure), the
// sync counts and the change-count badge. The row delegate only paints it.
struct RowPresentation
{
    enum class BranchLine { none, label, placeholder };
    enum class Indicator { none, spinner, warning };

    struct Badge
    {
        QString text;
        LabelPiece::Tone tone = LabelPiece::Tone::green;
        QString summary;

        friend bool operator==(const Badge &, const Badge &) = default;
    };

    QString name;
    BranchLine branchLine = BranchLine::none;
    QString branch;
    Indicator indicator = Indicator::none;
    QList<LabelPiece> syncCounts;
    std::optional<Badge> badge;

    static RowPresentation make(const QString &name, const std::optional<RepositoryStatus> &status,
                                bool refreshFailed, bool operationFailed, bool remoteRunning);
    static RowPresentation of(const RepositoryModel &model);

    friend bool operator==(const RowPresentation &, const RowPresentation &) = default;
};

} // namespace rsc
