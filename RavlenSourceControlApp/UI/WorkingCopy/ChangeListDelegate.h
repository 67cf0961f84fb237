#pragma once

#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeListModel.h"

#include <QStyledItemDelegate>

namespace rsc {

// Paints the change list's headers, file rows and folder rows, and takes the clicks on their
// boxes, header buttons and folder rows before the view selects anything. The list holds up to
// 20,000 rows, so nothing here is a widget.
class ChangeListDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 24;
    static constexpr int margin = 8;
    static constexpr int spacing = 6;

    using QStyledItemDelegate::QStyledItemDelegate;

    struct FileGeometry
    {
        QRect box;
        QRect letter;
        QRect path;
        // The secret mark; empty for other files.
        QRect mark;
    };
    static FileGeometry fileGeometry(const QRect &rect, const ChangeListModel::Item &item);

    enum class Hit { none, box, headerAction, folderToggle };
    static Hit hitTest(const QRect &rect, const ChangeListModel::Item &item, const QPoint &point,
                       const QFont &font);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The tooltip of the part under the pointer: what a box does ("Stage", "Unstage", "Mark as
    // Resolved"), a status letter's description, the secret mark's warning.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

Q_SIGNALS:
    void boxClicked(int row);
    void headerActionClicked(rsc::WorkingCopyModel::Area area);
    void folderToggled(int row);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    void paintFile(QPainter *painter, const QStyleOptionViewItem &option,
                   const ChangeListModel::Item &item) const;
    void paintFolder(QPainter *painter, const QStyleOptionViewItem &option,
                     const ChangeListModel::Item &item) const;
};

} // namespace rsc
