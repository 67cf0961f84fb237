/*
 * Lays out and paints a folder row in a tree of changed files without any widget. layout() walks
 * the row left to right with a running x, placing chevron, optional accessory, icon, elided name
 * and count. paint() and hitTest() then work only from the returned Geometry, so paint() should
 * get the font that layout() measured with.
 */
#include "RavlenSourceControlApp/UI/Shared/FolderRow.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

namespace rsc {

namespace {

constexpr int chevronSize = 10;

QRect centredVertically(int x, int width, int height, const QRect &row)
{
    // Leftover height is halved and rounded down, so an odd pixel goes below. A 25-pixel row with
    // a 16-pixel icon puts the icon at top + 4.
    return QRect(x, row.top() + (row.height() - height) / 2, width, height);
}

} // namespace

QString FolderRow::countText(qsizetype count, const QLocale &locale)
{
    // The count is grouped as the locale groups numbers, so 20000 shows as "20,000" in an English
    // locale.
    return locale.toString(qlonglong(count));
}

QFont FolderRow::countFont(const QFont &font)
{
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A font sized in pixels reports a point size of -1, so its pixel size is copied instead.
    if (font.pointSizeF() > 0)
        fixed.setPointSizeF(font.pointSizeF());
    else
        fixed.setPixelSize(font.pixelSize());
    return fixed;
}

FolderRow::Geometry FolderRow::layout(const QRect &row, QSize accessorySize, const QFont &font,
                                      const QLocale &locale) const
{
    Geometry geometry;
    geometry.row = row;
    // Each level indents 16 pixels, so at depth 2 the chevron starts at left + 32. The chevron
    // spans the full row height.
    int x = row.left() + int(depth) * indentPerLevel;
    geometry.chevron = centredVertically(x, chevronWidth, row.height(), row);
    x += chevronWidth + spacing;
    // Without an accessory, no gap is added, and the accessory rectangle stays a null QRect, which
    // contains no point.
    if (!accessorySize.isEmpty()) {
        geometry.accessory
            = centredVertically(x, accessorySize.width(), accessorySize.height(), row);
        x += accessorySize.width() + spacing;
    }
    geometry.icon = centredVertically(x, iconSize, iconSize, row);
    x += iconSize + spacing;

    geometry.countText = countText(count, locale);
    const int countWidth = QFontMetrics(countFont(font)).horizontalAdvance(geometry.countText);
    const QFontMetrics metrics(font);
    // QRect::right() is left + width - 1, hence the +1. For a 300-pixel row at depth 0 with no
    // accessory, x reaches 44; a count 30 wide leaves 300 - 44 - 6 - 30 = 220 for the name.
    const int room = qMax(0, row.right() + 1 - x - spacing - countWidth);
    geometry.shownName = metrics.elidedText(name, Qt::ElideMiddle, room);
    // The width is capped at room so the count never starts past its reserved place; a short name
    // lets the count follow right after it.
    const int nameWidth = qMin(room, metrics.horizontalAdvance(geometry.shownName));
    geometry.name = QRect(x, row.top(), nameWidth, row.height());
    x += nameWidth + spacing;
    geometry.count = QRect(x, row.top(), countWidth, row.height());
    return geometry;
}

void FolderRow::paint(QPainter *painter, const Geometry &geometry, const QPalette &palette,
                      const QFont &font) const
{
    painter->save();
    // A painter with no device falls back to a ratio of 1.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QColor secondary = Colors::secondaryText(palette);

    const QPixmap chevron = Symbols::pixmap(QStringLiteral("chevron.right"), secondary,
                                            QSize(chevronSize, chevronSize), ratio);
    painter->save();
    // The chevron is drawn centred on the origin after moving there, so the 90-degree turn of an
    // expanded folder pivots about its middle.
    painter->translate(QRectF(geometry.chevron).center());
    if (isExpanded)
        painter->rotate(90);
    painter->drawPixmap(QPointF(-chevronSize / 2.0, -chevronSize / 2.0), chevron);
    painter->restore();

    painter->drawPixmap(geometry.icon.topLeft(),
                        Symbols::pixmap(QStringLiteral("folder.fill"),
                                        palette.color(QPalette::Highlight),
                                        QSize(iconSize, iconSize), ratio));

    painter->setFont(font);
    painter->setPen(palette.color(QPalette::Text));
    painter->drawText(geometry.name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      geometry.shownName);

    // The count is drawn in the same face that layout() measured it with, so it fits its
    // rectangle.
    painter->setFont(countFont(font));
    painter->setPen(secondary);
    painter->drawText(geometry.count, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      geometry.countText);
    painter->restore();
}

FolderRow::Hit FolderRow::hitTest(const Geometry &geometry, const QPoint &point)
{
    // Only the accessory is tested apart; a click on the chevron, icon, name, count or any gap
    // toggles the folder.
    if (!geometry.row.contains(point))
        return Hit::outside;
    if (geometry.accessory.contains(point))
        return Hit::accessory;
    return Hit::toggle;
}

QString FolderRow::accessibleValue() const
{
    // Translated under the "FolderRow" context, since the struct declares no tr functions of its
    // own.
    return isExpanded ? QCoreApplication::translate("FolderRow", "Expanded")
                      : QCoreApplication::translate("FolderRow", "Collapsed");
}

QString FolderRow::accessibleActionName() const
{
    return isExpanded ? QCoreApplication::translate("FolderRow", "Collapse")
                      : QCoreApplication::translate("FolderRow", "Expand");
}

} // namespace rsc
