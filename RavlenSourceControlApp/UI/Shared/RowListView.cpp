/*
 * Answers the AccessibleRows questions from the model's top-level rows in column 0 and from the
 * selection model. It also tells assistive technology about focus and selection changes, using the
 * row's own number.
 */
#include "RavlenSourceControlApp/UI/Shared/RowListView.h"

#include <QAccessible>

namespace rsc {

RowListView::RowListView(QWidget *parent) : SelectableRowTreeView(parent)
{
    installAccessibleFactory();
}

QModelIndex RowListView::rowIndex(qsizetype row) const
{
    // Any row below 0 or above INT_MAX, or a missing model, gives an invalid index. Calls such as
    // `data` and `flags` then return empty values, so the row's texts are empty and it is neither
    // selectable nor selected.
    return model() && row >= 0 && row <= INT_MAX ? model()->index(int(row), 0) : QModelIndex();
}

qsizetype RowListView::accessibleRowCount() const
{
    // Counts the top-level rows only, the list being one column of rows.
    return model() ? model()->rowCount() : 0;
}

QString RowListView::accessibleRowName(qsizetype row) const
{
    return rowIndex(row).data(Qt::AccessibleTextRole).toString();
}

QString RowListView::accessibleRowValue(qsizetype row) const
{
    return rowIndex(row).data(Qt::AccessibleDescriptionRole).toString();
}

QRect RowListView::accessibleRowRect(qsizetype row) const
{
    // `visualRect` is in viewport coordinates; shifting by the viewport's position puts it in the
    // view widget's own coordinates, which RowAccessible maps to the screen. A row at y 40 in a
    // viewport placed at (1, 1) is given at y 41.
    return visualRect(rowIndex(row)).translated(viewport()->pos());
}

qsizetype RowListView::accessibleRowAt(QPoint point) const
{
    // The reverse shift: a point in the widget's coordinates becomes a viewport point before the
    // lookup.
    const QModelIndex index = indexAt(point - viewport()->pos());
    return index.isValid() ? index.row() : -1;
}

bool RowListView::isAccessibleRowSelectable(qsizetype row) const
{
    return rowIndex(row).flags().testFlag(Qt::ItemIsSelectable);
}

bool RowListView::isAccessibleRowSelected(qsizetype row) const
{
    const QModelIndex index = rowIndex(row);
    return index.isValid() && selectionModel() && selectionModel()->isSelected(index);
}

qsizetype RowListView::accessibleFocusRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

QList<AccessibleRows::Action> RowListView::accessibleRowActions(qsizetype row) const
{
    // No callback or no such row means no actions; the callback is only called with a row the
    // model has.
    if (!m_actions || !rowIndex(row).isValid())
        return {};
    return m_actions(int(row));
}

void RowListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The qualified call runs QAbstractItemView's version, so no class between it and this one
    // sends its own notification.
    QAbstractItemView::currentChanged(current, previous);
    // Focus is announced only when the list has keyboard focus.
    if (current.isValid() && hasFocus())
        notifyRow(this, QAccessible::Focus, current.row());
}

void RowListView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    // Nothing is built for notifications while no assistive tool is listening.
    if (!QAccessible::isActive())
        return;
    // Only the first index of each change is reported; `value(0)` of an empty list gives an
    // invalid index, so an empty change sends nothing.
    if (const QModelIndex added = selected.indexes().value(0); added.isValid())
        notifyRow(this, QAccessible::SelectionAdd, added.row());
    if (const QModelIndex removed = deselected.indexes().value(0); removed.isValid())
        notifyRow(this, QAccessible::SelectionRemove, removed.row());
}

} // namespace rsc
