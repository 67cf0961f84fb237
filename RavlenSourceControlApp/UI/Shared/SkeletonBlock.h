#pragma once

#include <QRectF>
#include <optional>

namespace rsc {

// One rounded grey bar of a loading placeholder. Without a width it spans the space it is given.
struct SkeletonBlock
{
    std::optional<qreal> width;
    qreal height = 0;

    // Half the height, at most 4: thin bars are pills, taller ones keep small corners.
    qreal cornerRadius() const;
    // The share of the available width that row `index` fills, so that placeholder rows vary in
    // length like real text does.
    static qreal fraction(qsizetype index);

    friend bool operator==(const SkeletonBlock &, const SkeletonBlock &) = default;
};

} // namespace rsc
