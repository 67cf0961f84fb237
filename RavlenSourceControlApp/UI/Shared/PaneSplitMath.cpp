/*
 * Example for `cap`: total 500, otherMinSize 200 and upperBound 400 give min(500 − 1 − 200, 400) =
 * 299.
 */
#include "RavlenSourceControlApp/UI/Shared/PaneSplitMath.h"

#include <algorithm>

namespace rsc {

int PaneSplitMath::cap(int total) const
{
    return std::min(total - separatorThickness - otherMinSize, upperBound);
}

int PaneSplitMath::clamped(int total, int length) const
{
    // With lowerBound 150 and a cap of 99, the result is 150, because the lower bound is applied
    // last.
    return std::max(lowerBound, std::min(cap(total), length));
}

int PaneSplitMath::shown(int total, int length, int drag) const
{
    return clamped(total, length + signedOffset(drag));
}

int PaneSplitMath::minimumLength() const
{
    return lowerBound + separatorThickness + otherMinSize;
}

int PaneSplitMath::lengthAfterDrag(int total, int length, int translation) const
{
    return clamped(total, length + signedOffset(translation));
}

int PaneSplitMath::lengthAfterStep(int total, int length, int direction) const
{
    // The step starts from the clamped length, so a stored length above the cap moves from what is
    // on screen.
    return clamped(total, clamped(total, length) + direction * step);
}

int PaneSplitMath::signedOffset(int offset) const
{
    // A drag of +30 with the second pane sized shrinks it by 30.
    return sizedPane == Pane::first ? offset : -offset;
}

} // namespace rsc
