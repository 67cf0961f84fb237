#pragma once

namespace rsc {

// Every number of a pane split, as pure functions of its inputs, in pixels along the split's
// axis (widths in a horizontal split, heights in a vertical one). One pane, the sized one, has a
// length of its own; the other takes what the sized pane and the 1-pixel separator leave.
struct PaneSplitMath
{
    enum class Pane { first, second };

    static constexpr int separatorThickness = 1;
    static constexpr int handleThickness = 9;
    // What one accessible increase or decrease adds or takes off.
    static constexpr int step = 20;

    Pane sizedPane = Pane::first;
    // The sized pane's allowed lengths.
    int lowerBound = 0;
    int upperBound = 0;
    // What the other pane should keep at least.
    int otherMinSize = 0;

    // The longest the sized pane may be in `total`: the other pane keeps its minimum.
    int cap(int total) const;
    // The sized pane's length on screen while a drag moved the pointer by `drag`. The cap is
    // applied first and the lower bound last, so the lower bound wins in too small a space.
    int shown(int total, int length, int drag) const;
    // The split's minimum along its axis.
    int minimumLength() const;
    // The length a drag of `translation` leaves when it ends.
    int lengthAfterDrag(int total, int length, int translation) const;
    // The length after one accessible step, +1 to grow the sized pane, −1 to shrink it; from the
    // clamped current length, whichever pane is sized.
    int lengthAfterStep(int total, int length, int direction) const;
    // A movement right or down grows the first pane, whichever pane is sized.
    int signedOffset(int offset) const;

private:
    int clamped(int total, int length) const;
};

} // namespace rsc
