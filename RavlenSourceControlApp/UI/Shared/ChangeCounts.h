#pragma once

#include "RavlenSourceControlApp/UI/Shared/LabelPiece.h"
#include "RavlenSourceControlCore/Models/RepositoryStatus.h"

#include <QCoreApplication>
#include <cstdint>

namespace rsc {

// "Clean", or one coloured capsule per count above zero: conflicted (red), staged (green),
// changed (orange), new (blue), in that order. Pure; LabelRow draws the pieces.
class ChangeCounts
{
    Q_DECLARE_TR_FUNCTIONS(rsc::ChangeCounts)

public:
    static QList<LabelPiece> pieces(const RepositoryStatus &status);

    // Entries with unmerged changes; the other counts of the status leave them out.
    static std::int64_t conflictedCount(const RepositoryStatus &status);

    // The four counts with their words and colours, those of zero left out; shared with the
    // change-count badge's summary.
    struct Count
    {
        QString text;
        LabelPiece::Tone tone;
    };
    static QList<Count> counts(const RepositoryStatus &status);
};

} // namespace rsc
