/*
 * Gives the stage box its tooltip from the row action for its area, and paints it as the current
 * style's check-box indicator.
 */
#include "RavlenSourceControlApp/UI/WorkingCopy/StageCheckbox.h"

#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeRow.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>

namespace rsc {

QString StageCheckbox::toolTip() const
{
    return ChangeRow::actionName(area);
}

void StageCheckbox::paint(QPainter *painter, const QRect &box,
                          const QStyleOptionViewItem &option) const
{
    QStyleOptionButton button;
    button.rect = box;
    button.palette = option.palette;
    // The box is always drawn enabled; only the on or off state varies.
    button.state = QStyle::State_Enabled | (isChecked() ? QStyle::State_On : QStyle::State_Off);
    // Falls back to the application style when the option carries no widget.
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &button, painter, option.widget);
}

} // namespace rsc
