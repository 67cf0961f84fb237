/*
 * Paints one Branches list item. The style first draws the item panel (background and selection)
 * with the item's text and icon cleared. Then either the item's BranchListRowLook paints the
 * content, or, for headers and notes, the display text is drawn in secondary colour.
 */
#include "RavlenSourceControlApp/UI/Branches/BranchesListDelegate.h"

#include "RavlenSourceControlApp/UI/Branches/BranchListRowLook.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"

#include <QPainter>

namespace rsc {

namespace {

constexpr int rowPadding = 14;

} // namespace

void BranchesListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    // Cleared so that the style paints only the panel; the content is drawn over it below.
    panel.text.clear();
    panel.icon = QIcon();
    if (QStyle *style = option.widget ? option.widget->style() : nullptr)
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, option.widget);
    // The content is inset 14 pixels on both sides.
    const QRect rect = option.rect.adjusted(rowPadding, 0, -rowPadding, 0);
    const QVariant look = index.data(lookRole);
    if (look.isValid()) {
        look.value<BranchListRowLook>().paint(painter, rect, option);
        return;
    }
    painter->save();
    QFont font = option.font;
    if (index.data(headerRole).toBool()) {
        font.setBold(true);
        font.setPointSizeF(std::max(7.0, font.pointSizeF() - 1.5));
    }
    painter->setFont(font);
    painter->setPen(Colors::secondaryText(option.palette));
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->drawText(rect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                      QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width()));
    painter->restore();
}

QSize BranchesListDelegate::sizeHint(const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const int height = option.fontMetrics.height();
    // A row is the font height, at least 16 (the icon frame), plus 8; a header is the font height
    // plus 12. With a 13-pixel font a row is 24 and a header 25; the width of 200 is nominal.
    return { 200, index.data(headerRole).toBool() ? height + 12 : std::max(height, 16) + 8 };
}

} // namespace rsc
