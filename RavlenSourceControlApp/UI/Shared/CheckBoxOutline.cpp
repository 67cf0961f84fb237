/*
 * Draws a thin rounded outline in the secondary text colour over a check box, on dark palettes
 * only; light palettes are left as the style drew them.
 */
#include "RavlenSourceControlApp/UI/Shared/CheckBoxOutline.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"

#include <QPainter>
#include <QPalette>
#include <QRect>

namespace rsc {

void outlineCheckBox(QPainter *painter, const QRect &box, const QPalette &palette)
{
    if (!Colors::isDark(palette))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Colors::secondaryText(palette));
    painter->setBrush(Qt::NoBrush);
    // The half-pixel inset centres the 1-pixel antialiased pen on pixel centres inside `box`, so
    // the line stays sharp and does not spill past the box.
    painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    painter->restore();
}

} // namespace rsc
