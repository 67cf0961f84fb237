/*
 * Derives the sidebar badge's three faces from one RepositoryStatus: the count of changed entries
 * as text, a tone picked by severity, and a comma-joined breakdown whose parts come from
 * ChangeCounts.
 */
#include "RavlenSourceControlApp/UI/Sidebar/ChangeCountBadge.h"

#include "RavlenSourceControlApp/UI/Shared/ChangeCounts.h"

namespace rsc {

QString ChangeCountBadge::text(const RepositoryStatus &status)
{
    const qsizetype count = status.entries.size();
    // 999 entries show "999"; 1000 or more show "999+".
    return count > 999 ? QStringLiteral("999+") : QString::number(count);
}

LabelPiece::Tone ChangeCountBadge::tone(const RepositoryStatus &status)
{
    // Conflicts outrank everything else, so a status with both a conflict and unstaged files is
    // red.
    if (status.hasConflicts())
        return LabelPiece::Tone::red;
    if (status.unstagedCount() > 0 || status.untrackedCount() > 0)
        return LabelPiece::Tone::orange;
    return LabelPiece::Tone::green;
}

QString ChangeCountBadge::summary(const RepositoryStatus &status)
{
    QStringList parts;
    const QList<ChangeCounts::Count> counts = ChangeCounts::counts(status);
    for (const ChangeCounts::Count &count : counts)
        parts.append(count.text);
    return parts.join(QStringLiteral(", "));
}

} // namespace rsc
