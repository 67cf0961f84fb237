/*
 * Builds the texts of a hunk header row: the label of each hunk button, the "@@" line rebuilt from
 * the hunk's numbers, and the picked lines of one hunk.
 */
#include "RavlenSourceControlApp/UI/Diff/HunkHeader.h"

namespace rsc {

QString HunkHeader::title(PatchMode mode, qsizetype lines)
{
    switch (mode) {
    case PatchMode::stage:
        // 3 picked lines give "Stage Lines (3)"; none give "Stage Hunk".
        return lines == 0 ? tr("Stage Hunk") : tr("Stage Lines (%1)").arg(lines);
    case PatchMode::unstage:
        return lines == 0 ? tr("Unstage Hunk") : tr("Unstage Lines (%1)").arg(lines);
    case PatchMode::discard:
        // The ellipsis shows that a discard asks before it acts, as DiffView::perform does.
        return lines == 0 ? tr("Discard Hunk…") : tr("Discard Lines (%1)…").arg(lines);
    }
    Q_UNREACHABLE();
}

QString HunkHeader::text(const DiffHunk &hunk)
{
    // oldStart 12, oldCount 5, newStart 12, newCount 7 and section "void f()" give "@@ -12,5 +12,7
    // @@ void f()".
    return QStringLiteral("@@ -%1,%2 +%3,%4 @@ ")
               .arg(hunk.oldStart)
               .arg(hunk.oldCount)
               .arg(hunk.newStart)
               .arg(hunk.newCount)
        + hunk.section;
}

QSet<qsizetype> HunkHeader::pickedLines(const std::optional<HunkActions> &actions, qsizetype index)
{
    if (!actions)
        return {};
    // A hunk with no entry in the map gives an empty set.
    return actions->selectedLines.value(index);
}

} // namespace rsc
