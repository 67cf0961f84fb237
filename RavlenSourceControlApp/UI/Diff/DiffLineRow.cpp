/*
 * Turns one diff line into the values a row paints: its shown text, the word highlights, its
 * number cells, its mark, whether it may be picked, and translated strings. Highlights come from a
 * word diff that always takes the removed side first. Its grapheme ranges are then mapped to
 * UTF-16 offsets of the line's own text.
 */
#include "RavlenSourceControlApp/UI/Diff/DiffLineRow.h"

#include "RavlenSourceControlCore/Domain/PatchBuilder.h"
#include "RavlenSourceControlCore/Domain/WordDiff.h"
#include "RavlenSourceControlCore/Text/GraphemeCount.h"

namespace rsc {

QString DiffLineRow::text(const DiffLine &line)
{
    const QStringView shown = line.displayText();
    // A single blank keeps an empty line's row at full height.
    return shown.isEmpty() ? QStringLiteral(" ") : shown.toString();
}

QList<DiffLineRow::Range> DiffLineRow::highlights(const DiffLine &line,
                                                  const std::optional<DiffLine> &partner)
{
    const bool added = line.kind == DiffLine::Kind::added;
    // Word highlights need a partner, and they only apply to added and removed lines.
    if (!partner || (!added && line.kind != DiffLine::Kind::removed))
        return {};
    const QStringView own = line.displayText();
    const QStringView other = partner->displayText();
    // WordDiff takes the removed text first, so an added line passes its partner first and reads
    // its ranges from the second list.
    const auto changes = added ? WordDiff::changes(other, own) : WordDiff::changes(own, other);
    // No result means the word diff gave up, so the row shows no highlights.
    if (!changes)
        return {};
    // The word diff counts user-perceived characters; the text layout counts UTF-16 units.
    const QList<qsizetype> boundaries = graphemeBoundaries(own);
    QList<Range> result;
    for (const WordDiff::Range &range : added ? changes->second : changes->first)
        result.append({ boundaries[range.first], boundaries[range.second] });
    return result;
}

QString DiffLineRow::number(std::optional<qint64> number)
{
    return number ? QString::number(*number) : QString();
}

QString DiffLineRow::mark(DiffLine::Kind kind)
{
    switch (kind) {
    case DiffLine::Kind::added:
        return QStringLiteral("+");
    case DiffLine::Kind::removed:
        return QStringLiteral("-");
    case DiffLine::Kind::context:
    case DiffLine::Kind::noNewlineMarker:
        break;
    }
    return QStringLiteral(" ");
}

bool DiffLineRow::canPick(const DiffFile &file, qsizetype hunk, const DiffLine &line,
                          bool hasActions)
{
    // The line kind and the presence of actions are checked before PatchBuilder is asked about the
    // hunk.
    if (!hasActions || (line.kind != DiffLine::Kind::added && line.kind != DiffLine::Kind::removed))
        return false;
    return PatchBuilder::supportsLineSelection(file, hunk);
}

QString DiffLineRow::noNewlineText()
{
    return tr("No newline at end of file");
}

QString DiffLineRow::pickToolTip()
{
    return tr("Pick this line to stage, unstage or discard it alone");
}

} // namespace rsc
