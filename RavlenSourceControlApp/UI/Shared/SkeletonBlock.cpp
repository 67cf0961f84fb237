/*
 * Gives a bar's corner radius, half its height capped at 4, and a row's width share from a fixed
 * cycle of eight fractions.
 */
#include "RavlenSourceControlApp/UI/Shared/SkeletonBlock.h"

#include <algorithm>
#include <array>

namespace rsc {

qreal SkeletonBlock::cornerRadius() const
{
    return std::min(0.5 * height, 4.0);
}

qreal SkeletonBlock::fraction(qsizetype index)
{
    static constexpr std::array<qreal, 8> fractions {
        0.82, 0.58, 0.9, 0.67, 0.74, 0.5, 0.86, 0.62
    };
    return fractions[static_cast<size_t>(index % 8)];
}

} // namespace rsc
