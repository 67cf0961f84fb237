#pragma once

#include <QtGlobal>
#include <cstdint>
#include <vector>

namespace rsc {

// Where each row of a long painted list begins, for rows of varying height: one offset per row
// plus the end, so that appending a page adds only its own rows and leaves every earlier offset
// as it was, and the row at a height is found by binary search. Offsets fit in an int, as the
// scroll bar's range does.
class RowOffsets
{
public:
    void clear();
    // Adds a row of `height` after the last one.
    void append(int height);

    qsizetype size() const { return qsizetype(m_tops.size()) - 1; }
    bool isEmpty() const { return size() == 0; }
    int top(qsizetype row) const { return m_tops[size_t(row)]; }
    int bottom(qsizetype row) const { return m_tops[size_t(row) + 1]; }
    int height(qsizetype row) const { return bottom(row) - top(row); }
    // The height of all rows together.
    int total() const { return m_tops.back(); }
    // The row that covers `y`: the last row whose top is at or above it; 0 above the first row,
    // size() at or below the end.
    qsizetype rowAt(int y) const;

private:
    std::vector<std::int32_t> m_tops { 0 };
};

} // namespace rsc
