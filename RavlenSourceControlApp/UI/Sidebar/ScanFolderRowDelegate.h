#pragma once

#include <QStyledItemDelegate>

namespace rsc {

// Paints one found repository of the scan sheet: its check box, the folder's own name, and under
// it in the caption font and the secondary colour its path or "Already in the list".
class ScanFolderRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The item's second line.
    static constexpr int captionRole = Qt::UserRole + 1;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static QFont captionFont(const QFont &base);
};

} // namespace rsc
