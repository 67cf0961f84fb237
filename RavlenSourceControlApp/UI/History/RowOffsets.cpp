#include "RavlenSourceControlApp/UI/History/RowOffsets.h"

#include <algorithm>

namespace rsc {

void RowOffsets::clear()
{
    m_tops.assign(1, 0);
}

void RowOffsets::append(int height)
{
    m_tops.push_back(m_tops.back() + height);
}

qsizetype RowOffsets::rowAt(int y) const
{
    if (y < 0)
        return 0;
    if (y >= total())
        return size();
    // The first offset past y belongs to the row after the one that covers it.
    const auto after = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    return qsizetype(after - m_tops.begin()) - 1;
}

} // namespace rsc
