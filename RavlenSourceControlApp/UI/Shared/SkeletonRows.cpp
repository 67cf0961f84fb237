/*
 * Lays out a list placeholder as rows, each made of a leading block, a first line of varying width
 * and an optional fixed-width second line. rowHeight and contentHeight drive both the bar
 * positions in bars() and the height in sizeHint. The fills flag switches between pane padding (14
 * × 10) and a slim 4-point vertical inset.
 */
#include "RavlenSourceControlApp/UI/Shared/SkeletonRows.h"

#include "RavlenSourceControlApp/UI/Shared/SkeletonBlock.h"

#include <algorithm>

namespace rsc {

namespace {

constexpr qreal firstLineHeight = 11;
constexpr qreal secondLineWidth = 140;
constexpr qreal secondLineHeight = 8;
constexpr qreal lineSpacing = 6;
constexpr qreal iconSpacing = 8;

} // namespace

SkeletonRows::SkeletonRows(int count, qreal icon, bool secondLine, bool fills, QWidget *parent)
    : Skeleton(parent), m_count(count), m_icon(icon), m_secondLine(secondLine), m_fills(fills)
{
    setSizePolicy(QSizePolicy::Expanding, fills ? QSizePolicy::Expanding : QSizePolicy::Preferred);
}

qreal SkeletonRows::rowHeight() const
{
    // With a second line the leading block is a 16-tall strip; otherwise it is a square as tall as
    // the icon. With a second line, max(16, 11 + 6 + 8) = 25; without one and a 16 icon, max(16,
    // 11) = 16.
    const qreal leading = m_secondLine ? 16 : m_icon;
    const qreal lines = firstLineHeight + (m_secondLine ? lineSpacing + secondLineHeight : 0);
    return std::max(leading, lines);
}

qreal SkeletonRows::contentHeight() const
{
    const qreal spacing = m_secondLine ? 14 : 11;
    // A count of 0 gives height 0, because std::max keeps the gap count from going negative.
    return m_count * rowHeight() + std::max(0, m_count - 1) * spacing;
}

QList<Skeleton::Bar> SkeletonRows::bars(QSizeF size) const
{
    const qreal horizontal = m_fills ? 14 : 0;
    const qreal vertical = m_fills ? 10 : 4;
    const qreal spacing = m_secondLine ? 14 : 11;
    const qreal lineX = horizontal + m_icon + iconSpacing;
    // lineX already includes the left padding, so subtracting horizontal again leaves a right
    // margin equal to the left one.
    const qreal lineWidth = std::max(0.0, size.width() - horizontal - lineX);
    QList<Bar> result;
    for (int i = 0; i < m_count; ++i) {
        const qreal y = vertical + i * (rowHeight() + spacing);
        result.append(bar(horizontal, y, m_icon, m_secondLine ? 16 : m_icon));
        // Row widths cycle through the eight fractions: row 0 fills 0.82 of the line width and row
        // 1 fills 0.58.
        result.append(bar(lineX, y, lineWidth * SkeletonBlock::fraction(i), firstLineHeight));
        if (m_secondLine)
            result.append(
                bar(lineX, y + firstLineHeight + lineSpacing, secondLineWidth, secondLineHeight));
    }
    return result;
}

QSize SkeletonRows::sizeHint() const
{
    const qreal vertical = m_fills ? 10 : 4;
    return QSize(320, static_cast<int>(contentHeight() + 2 * vertical));
}

} // namespace rsc
