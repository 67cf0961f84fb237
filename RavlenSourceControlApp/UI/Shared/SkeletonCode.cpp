/*
 * Lays out a code placeholder in which each line is a fixed-width gutter bar followed by a text
 * bar of varying length. Lines are 9 tall on an 18-point pitch, inside 12 points of padding.
 */
#include "RavlenSourceControlApp/UI/Shared/SkeletonCode.h"

#include "RavlenSourceControlApp/UI/Shared/SkeletonBlock.h"

#include <algorithm>

namespace rsc {

namespace {

constexpr qreal padding = 12;
constexpr qreal lineHeight = 9;
constexpr qreal lineSpacing = 9;
constexpr qreal gutterSpacing = 12;

} // namespace

SkeletonCode::SkeletonCode(int lines, qreal gutter, QWidget *parent)
    : Skeleton(parent), m_lines(lines), m_gutter(gutter)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QList<Skeleton::Bar> SkeletonCode::bars(QSizeF size) const
{
    QList<Bar> result;
    // Clamped at zero so that a very narrow widget yields zero-width text bars rather than
    // negative ones.
    const qreal textWidth = std::max(0.0, size.width() - 2 * padding - m_gutter - gutterSpacing);
    for (int i = 0; i < m_lines; ++i) {
        const qreal y = padding + i * (lineHeight + lineSpacing);
        result.append(bar(padding, y, m_gutter, lineHeight));
        result.append(bar(padding + m_gutter + gutterSpacing, y,
                          textWidth * SkeletonBlock::fraction(3 * i + 1) * 0.8, lineHeight));
    }
    return result;
}

QSize SkeletonCode::sizeHint() const
{
    const qreal height
        = 2 * padding + m_lines * lineHeight + std::max(0, m_lines - 1) * lineSpacing;
    return QSize(320, static_cast<int>(height));
}

} // namespace rsc
