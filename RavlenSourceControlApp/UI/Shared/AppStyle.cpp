/*
 * Draws check box and radio button indicators through Fusion, then, on a dark palette only,
 * strokes a second outline over Fusion's edge in the secondary text colour. Keyboard-focused
 * indicators are left as Fusion drew them, since its focus outline already shows. install makes a
 * new instance the application-wide style.
 */
#include "RavlenSourceControlApp/UI/Shared/AppStyle.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

namespace rsc {

namespace {

// Fusion outlines a focused indicator in the selection colour; that edge already shows.
bool showsFocusEdge(const QStyleOption &option)
{
    // Both flags are needed: an indicator that has focus without a keyboard focus change still
    // gets the new edge.
    return (option.state & QStyle::State_HasFocus)
        && (option.state & QStyle::State_KeyboardFocusChange);
}

// The edges follow Fusion's own geometry, so that the new edge covers the invisible one.
void drawCheckBoxEdge(QPainter *painter, const QRect &box)
{
    painter->setBrush(Qt::NoBrush);
    // The half-pixel inset centres the one-pixel pen on the box's outer pixels: a 13×13 box at
    // (0,0) is stroked from 0.5 to 12.5.
    painter->drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
}

void drawRadioButtonEdge(QPainter *painter, const QRect &box)
{
    const QPointF centre = box.center() + QPoint(1, 1);
    // An even width is rounded up to odd before halving: width 13 gives radius 5.5, width 14 gives
    // (15 / 2) - 1 = 6.5.
    const qreal radius = (box.width() + (box.width() + 1) % 2) / 2.0 - 1;
    QPainterPath circle;
    circle.addEllipse(centre, radius, radius);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(circle);
}

} // namespace

AppStyle::AppStyle() : QProxyStyle(QStringLiteral("Fusion")) { }

void AppStyle::install()
{
    QApplication::setStyle(new AppStyle);
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                             QPainter *painter, const QWidget *widget) const
{
    // Fusion draws first, so the new edge lies on top of its own.
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool indicator = element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton;
    if (!indicator || !Colors::isDark(option->palette) || showsFocusEdge(*option))
        return;
    // Saving and restoring keeps the pen, brush and antialiasing from leaking into the caller's
    // later drawing.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Colors::secondaryText(option->palette));
    if (element == PE_IndicatorCheckBox)
        drawCheckBoxEdge(painter, option->rect);
    else
        drawRadioButtonEdge(painter, option->rect);
    painter->restore();
}

} // namespace rsc
