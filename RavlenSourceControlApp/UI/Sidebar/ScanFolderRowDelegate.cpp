/*
 * Paints a scan-sheet row in two steps: the style draws the check box and background with the text
 * cleared, then the name and a smaller caption are drawn as two lines centred in the style's text
 * area. sizeHint keeps the row tall enough for both lines plus padding.
 */
#include "RavlenSourceControlApp/UI/Sidebar/ScanFolderRowDelegate.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"

#include <QApplication>
#include <QPainter>

namespace rsc {

namespace {

constexpr int padding = 4;
constexpr int lineGap = 2;

} // namespace

QFont ScanFolderRowDelegate::captionFont(const QFont &base)
{
    QFont font = base;
    // The caption is 85% of the base size; a 12 pt base gives 10.2 pt.
    font.setPointSizeF(base.pointSizeF() * 0.85);
    return font;
}

QSize ScanFolderRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    const QSize check = QStyledItemDelegate::sizeHint(option, index);
    const int height = option.fontMetrics.height() + lineGap
        + QFontMetrics(captionFont(option.font)).height() + 2 * padding;
    // Width comes from the style; height is the larger of the style's and the two lines', e.g.
    // name 16 px + gap 2 + caption 14 px + padding 8 = 40.
    return { check.width(), std::max(check.height(), height) };
}

void ScanFolderRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // The box alone, drawn by the style; the two lines are painted here.
    item.text.clear();
    QStyle *style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

    // The text area already excludes the check box, so both lines start to its right.
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    const bool enabled = item.state & QStyle::State_Enabled;
    const QPalette &palette = option.palette;
    painter->save();
    painter->setFont(option.font);
    // Rows lacking ItemIsEnabled, such as already-listed ones in the scan sheet, take the disabled
    // text colour.
    painter->setPen(palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const int nameHeight = option.fontMetrics.height();
    const QFont caption = captionFont(option.font);
    const int captionHeight = QFontMetrics(caption).height();
    // Centres the two-line block: in a 40 px text area with lines of 16 and 14 px and a 2 px gap,
    // the name starts 4 px down.
    const int top = text.top() + (text.height() - nameHeight - lineGap - captionHeight) / 2;
    const QRect nameRect(text.left(), top, text.width(), nameHeight);
    // Eliding in the middle keeps both the start and the end of a long name.
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                    Qt::ElideMiddle, text.width()));
    painter->setFont(caption);
    painter->setPen(Colors::secondaryText(palette));
    const QRect captionRect(text.left(), top + nameHeight + lineGap, text.width(), captionHeight);
    painter->drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(caption).elidedText(index.data(captionRole).toString(),
                                                       Qt::ElideMiddle, text.width()));
    painter->restore();
}

} // namespace rsc
