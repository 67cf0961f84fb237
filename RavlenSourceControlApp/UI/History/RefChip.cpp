/*
 * Lays out and paints a single ref chip. size() adds the padding, an icon square, the spacing and
 * the name's advance. iconRect() and textRect() place the icon and the name inside whatever
 * rectangle the caller gives. paint() draws the capsule, the icon and the name into those
 * rectangles. symbol() and color() map the ref's kind to its icon name and tint, so the icon and
 * the capsule share one colour.
 */
#include "RavlenSourceControlApp/UI/History/RefChip.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace rsc {

namespace {

// The icon is a square as tall as the font's ascent, so it matches the letters above the baseline
// without the descenders.
int iconSide(const QFontMetrics &metrics)
{
    return metrics.ascent();
}

} // namespace

QString RefChip::symbol(CommitRef::Kind kind)
{
    switch (kind) {
    case CommitRef::Kind::head:
        return QStringLiteral("checkmark.circle.fill");
    case CommitRef::Kind::detachedHead:
        return QStringLiteral("smallcircle.filled.circle");
    case CommitRef::Kind::local:
        return QStringLiteral("arrow.triangle.branch");
    case CommitRef::Kind::remote:
        return QStringLiteral("cloud");
    case CommitRef::Kind::tag:
        return QStringLiteral("tag.fill");
    }
    // Reached only for a kind value outside the listed enumerators; such a value falls back to the
    // branch symbol.
    return QStringLiteral("arrow.triangle.branch");
}

QColor RefChip::color(CommitRef::Kind kind, const QPalette &palette)
{
    switch (kind) {
    case CommitRef::Kind::head:
    case CommitRef::Kind::detachedHead:
        return palette.color(QPalette::Active, QPalette::Highlight);
    case CommitRef::Kind::local:
        return Colors::green(palette);
    case CommitRef::Kind::remote:
        return Colors::secondaryText(palette);
    case CommitRef::Kind::tag:
        return Colors::orange(palette);
    }
    return Colors::secondaryText(palette);
}

QSize RefChip::size(const QFont &font) const
{
    const QFontMetrics metrics(font);
    // For example, with an ascent of 10 and a name advance of 40, the width is 10 + 10 + 3 + 40 =
    // 63, and the height is the font height plus 2.
    const int width = 2 * horizontalPadding + iconSide(metrics) + iconSpacing
        + metrics.horizontalAdvance(ref.name);
    return QSize(width, metrics.height() + 2 * verticalPadding);
}

QRect RefChip::iconRect(const QRect &chip, const QFont &font) const
{
    const int side = iconSide(QFontMetrics(font));
    // Centres the icon vertically: in an 18-pixel chip with a 10-pixel icon, the icon's top sits 4
    // pixels below the chip's top.
    return QRect(chip.left() + horizontalPadding, chip.top() + (chip.height() - side) / 2, side,
                 side);
}

QRect RefChip::textRect(const QRect &chip, const QFont &font) const
{
    const QRect icon = iconRect(chip, font);
    // QRect::right() is left + width - 1, so adding 1 gives the first column past the icon.
    const int left = icon.right() + 1 + iconSpacing;
    // The width is clamped to 0 when the chip is narrower than the padding plus the icon, so the
    // rectangle never gets a negative width.
    return QRect(left, chip.top() + verticalPadding,
                 std::max(0, chip.right() + 1 - horizontalPadding - left),
                 chip.height() - 2 * verticalPadding);
}

void RefChip::paint(QPainter *painter, const QRect &chip, const QPalette &palette,
                    const QFont &font, bool onSelection) const
{
    const QColor tint = color(ref.kind, palette);
    QColor fill = tint;
    fill.setAlphaF(0.15f);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // A radius of half the height turns both ends of the capsule into semicircles.
    const qreal radius = chip.height() / 2.0;
    if (onSelection) {
        painter->setBrush(palette.color(QPalette::Base));
        painter->drawRoundedRect(QRectF(chip), radius, radius);
    }
    painter->setBrush(fill);
    painter->drawRoundedRect(QRectF(chip), radius, radius);

    const QRect icon = iconRect(chip, font);
    const QPixmap image
        = Symbols::pixmap(symbol(ref.kind), tint, icon.size(),
                          painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
    painter->drawPixmap(icon, image);

    painter->setFont(font);
    painter->setPen(palette.color(QPalette::Text));
    painter->drawText(textRect(chip, font), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                      ref.name);
    // Restores the painter's pen, brush, font and hints, which the caller keeps using for the rest
    // of the row.
    painter->restore();
}

} // namespace rsc
