#pragma once

#include "RavlenSourceControlApp/UI/History/CommitFileListModel.h"

#include <QStyledItemDelegate>

namespace rsc {

// Paints the commit detail's file rows (CommitFileRow) and folder rows (FolderRow), and takes a
// click on a folder row as its toggle before the view selects anything.
class CommitFileDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 24;
    static constexpr int margin = 8;
    static constexpr int spacing = 6;

    using QStyledItemDelegate::QStyledItemDelegate;

    struct FileGeometry
    {
        QRect letter;
        QRect path;
    };
    // A tree row is indented by (depth + 1) × 16 + 6.
    static FileGeometry fileGeometry(const QRect &rect, const CommitFileListModel::Item &item);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

Q_SIGNALS:
    void folderToggled(int row);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    void paintFile(QPainter *painter, const QStyleOptionViewItem &option,
                   const CommitFileListModel::Item &item) const;
};

} // namespace rsc
