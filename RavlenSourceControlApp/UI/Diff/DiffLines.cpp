/*
 * Flattens a file's hunks into the rows the diff canvas draws, giving each line the partner that
 * WordDiff::pairs reports for its hunk. It also sizes the line-number gutter from where the last
 * hunk ends.
 */
#include "RavlenSourceControlApp/UI/Diff/DiffLines.h"

#include "RavlenSourceControlCore/Domain/WordDiff.h"

#include <algorithm>

namespace rsc {

QList<DiffLines::Item> DiffLines::items(const DiffFile &file)
{
    // The list holds one header row per hunk plus one row per line, so it is reserved once. Two
    // hunks of 4 and 6 lines give 2 + 10 = 12 rows.
    qsizetype count = file.hunks.size();
    for (const DiffHunk &hunk : file.hunks)
        count += hunk.lines.size();
    QList<Item> result;
    result.reserve(count);
    for (qsizetype h = 0; h < file.hunks.size(); ++h) {
        const QHash<qsizetype, qsizetype> pairs = WordDiff::pairs(file.hunks[h]);
        result.append({ Item::Kind::header, h, 0, std::nullopt });
        for (qsizetype i = 0; i < file.hunks[h].lines.size(); ++i) {
            // A line with no entry in its hunk's pairs gets no partner.
            const auto partner = pairs.constFind(i);
            result.append(
                { Item::Kind::line, h, i,
                  partner == pairs.cend() ? std::nullopt : std::optional<qsizetype>(*partner) });
        }
    }
    return result;
}

qreal DiffLines::numberWidth(const DiffFile &file)
{
    qint64 largest = 0;
    if (!file.hunks.isEmpty()) {
        const DiffHunk &last = file.hunks.last();
        // Start plus count, not minus one: the gutter then fits a number one past the end.
        largest = std::max(last.oldStart + last.oldCount, last.newStart + last.newCount);
    }
    const qsizetype digits = QString::number(largest).size();
    return 8.0 * digits + 10;
}

} // namespace rsc
