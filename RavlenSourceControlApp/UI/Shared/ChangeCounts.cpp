/*
 * Builds the capsules of a repository's change summary from its status. counts() pairs each figure
 * above zero with its translated text and tone, and pieces() turns those into LabelPieces, or into
 * a single "Clean" piece when the status is clean.
 */
#include "RavlenSourceControlApp/UI/Shared/ChangeCounts.h"

#include <algorithm>

namespace rsc {

std::int64_t ChangeCounts::conflictedCount(const RepositoryStatus &status)
{
    // Scans every entry of the status, since it keeps no conflict count of its own.
    return std::count_if(status.entries.cbegin(), status.entries.cend(),
                         [](const StatusEntry &entry) { return entry.isConflict; });
}

QList<ChangeCounts::Count> ChangeCounts::counts(const RepositoryStatus &status)
{
    // The three arrays run in parallel, index i giving figure, text and tone. With 0 conflicted, 3
    // staged, 0 changed and 2 new, the result is "3 staged" in green, then "2 new" in blue.
    const std::int64_t figures[] = { conflictedCount(status), status.stagedCount(),
                                     status.unstagedCount(), status.untrackedCount() };
    const QString texts[]
        = { tr("%1 conflicted"), tr("%1 staged"), tr("%1 changed"), tr("%1 new") };
    const LabelPiece::Tone tones[] = { LabelPiece::Tone::red, LabelPiece::Tone::green,
                                       LabelPiece::Tone::orange, LabelPiece::Tone::blue };
    QList<Count> counts;
    for (int i = 0; i < 4; ++i) {
        if (figures[i] > 0)
            counts.append({ texts[i].arg(figures[i]), tones[i] });
    }
    return counts;
}

QList<LabelPiece> ChangeCounts::pieces(const RepositoryStatus &status)
{
    // A clean status gives one secondary-toned piece whatever the counts say. Its fourth field is
    // false and its fifth true, unlike the count pieces.
    if (status.isClean())
        return { { tr("Clean"), QString(), LabelPiece::Tone::secondary, false, true } };
    QList<LabelPiece> pieces;
    const QList<Count> all = counts(status);
    for (const Count &count : all)
        pieces.append({ count.text, QString(), count.tone, true });
    return pieces;
}

} // namespace rsc
