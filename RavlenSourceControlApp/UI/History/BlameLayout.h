#pragma once

#include "RavlenSourceControlCore/Models/BlameLine.h"

#include <QList>
#include <vector>

namespace rsc {

// Where each row of a blame sits: consecutive lines of one commit form a group, and a group's
// first row (its head) is taller by headExtra, so row tops are kept as running sums and a
// position is found by a binary search. Pure geometry, built once per blame.
class BlameLayout
{
public:
    static constexpr int headExtra = 3;
    // Above the first row and below the last.
    static constexpr int verticalPadding = 4;

    BlameLayout() = default;
    BlameLayout(const QList<BlameLine> &lines, int rowHeight);

    // Row `i` starts a group when it is the first or its commit id differs from the row before:
    // two runs of one commit are two groups.
    static std::vector<bool> groupHeads(const QList<BlameLine> &lines);

    qsizetype count() const { return qsizetype(m_heads.size()); }
    bool startsGroup(qsizetype row) const { return m_heads[size_t(row)]; }
    int rowTop(qsizetype row) const { return m_tops[size_t(row)]; }
    int rowHeight(qsizetype row) const { return m_tops[size_t(row) + 1] - m_tops[size_t(row)]; }
    int contentHeight() const { return m_tops.back() + verticalPadding; }
    // The row under `y`, clamped to the rows; -1 without rows.
    qsizetype rowAt(int y) const;

private:
    std::vector<bool> m_heads;
    // m_tops[i] is row i's top; one more entry ends the last row.
    std::vector<int> m_tops { verticalPadding };
};

} // namespace rsc
