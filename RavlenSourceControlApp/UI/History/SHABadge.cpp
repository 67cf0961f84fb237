/*
 * Sizes and paints the short commit-id badge through static functions that the history list's row
 * painting shares with the widget itself. The widget only feeds them its own oid, font and
 * palette. font() derives the badge face from a view's font, size() measures the oid in that face,
 * and paint() draws the tinted rounded fill and the centred text into a given rectangle.
 */
#include "RavlenSourceControlApp/UI/History/SHABadge.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

namespace rsc {

SHABadge::SHABadge(const QString &oid, QWidget *parent) : QWidget(parent), m_oid(oid)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont SHABadge::font(const QFont &base)
{
    QFont face = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A base font sized in pixels reports a non-positive point size and keeps the system fixed
    // font's size; 13 pt becomes 11.96 pt.
    if (base.pointSizeF() > 0)
        face.setPointSizeF(base.pointSizeF() * 0.92);
    face.setWeight(QFont::DemiBold);
    return face;
}

QSize SHABadge::size(const QString &oid, const QFont &font)
{
    const QFontMetrics metrics(font);
    // The text's advance plus 5 pixels on each side, and the font's height plus 1 pixel above and
    // below.
    return { metrics.horizontalAdvance(oid) + 2 * horizontalPadding,
             metrics.height() + 2 * verticalPadding };
}

void SHABadge::paint(QPainter *painter, const QRect &rect, const QString &oid, bool selected,
                     const QPalette &palette, const QFont &font)
{
    const QColor accent = palette.color(QPalette::Active, QPalette::Highlight);
    QColor fill = selected ? QColor(Qt::white) : accent;
    // The fill is white at 20 % opacity when selected, and the accent at 14 % otherwise.
    fill.setAlphaF(selected ? 0.2f : 0.14f);
    // save and restore leave the caller's painter state as it was, which matters when painting
    // inside list rows.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(QRectF(rect), cornerRadius, cornerRadius);
    painter->setFont(font);
    painter->setPen(selected ? QColor(Qt::white) : accent);
    painter->drawText(rect, Qt::AlignCenter, oid);
    painter->restore();
}

QSize SHABadge::sizeHint() const
{
    return size(m_oid, font(QWidget::font()));
}

QSize SHABadge::minimumSizeHint() const
{
    return sizeHint();
}

void SHABadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(&painter, rect(), m_oid, false, palette(), font(QWidget::font()));
}

void SHABadge::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A font change alters the size hint, so the layout is told; a palette change only needs a
    // repaint.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    if (event->type() == QEvent::PaletteChange)
        update();
}

} // namespace rsc
