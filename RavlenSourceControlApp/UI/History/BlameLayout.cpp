/*
 * Builds the row geometry of a blame. groupHeads marks where a new commit's run starts, the
 * constructor turns those marks into running row tops, and rowAt maps a vertical position back to
 * a row by searching them.
 */
#include "RavlenSourceControlApp/UI/History/BlameLayout.h"

#include <algorithm>

namespace rsc {

BlameLayout::BlameLayout(const QList<BlameLine> &lines, int rowHeight) : m_heads(groupHeads(lines))
{
    m_tops.reserve(m_heads.size() + 1);
    int top = verticalPadding;
    for (const bool head : m_heads) {
        // With rowHeight 16, a head followed by one more line of its commit gives tops 4, 23 and
        // 39, so the head is 19 tall and the other row 16.
        top += head ? rowHeight + headExtra : rowHeight;
        m_tops.push_back(top);
    }
}

std::vector<bool> BlameLayout::groupHeads(const QList<BlameLine> &lines)
{
    std::vector<bool> heads(size_t(lines.size()), false);
    for (qsizetype i = 0; i < lines.size(); ++i)
        heads[size_t(i)] = i == 0 || lines[i - 1].oid != lines[i].oid;
    return heads;
}

qsizetype BlameLayout::rowAt(int y) const
{
    if (m_heads.empty())
        return -1;
    // The first top past `y` ends the row that holds it.
    const auto after = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    const qsizetype row = qsizetype(after - m_tops.begin()) - 1;
    // A y above the first top makes row -1, and a y at or past the last entry makes row count();
    // both clamp to the nearest real row.
    return std::clamp<qsizetype>(row, 0, count() - 1);
}

} // namespace rsc
