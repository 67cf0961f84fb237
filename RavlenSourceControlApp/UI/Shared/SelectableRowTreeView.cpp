#include "RavlenSourceControlApp/UI/Shared/SelectableRowTreeView.h"

#include <QKeyEvent>

namespace rsc {

SelectableRowTreeView::SelectableRowTreeView(QWidget *parent) : QTreeView(parent) { }

QModelIndex SelectableRowTreeView::selectableFrom(QModelIndex start, bool down) const
{
    QModelIndex index = start;
    while (index.isValid() && !index.flags().testFlag(Qt::ItemIsSelectable))
        index = down ? indexBelow(index) : indexAbove(index);
    return index;
}

void SelectableRowTreeView::keyPressEvent(QKeyEvent *event)
{
    // Taking the focus puts the cursor on the first row without selecting it: with nothing
    // selected, Up or Down selects the row under the cursor instead of stepping past it.
    const QModelIndex current = currentIndex();
    const bool arrow = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    if (arrow && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && selectionModel()
        && !selectionModel()->hasSelection() && current.isValid()
        && current.flags().testFlag(Qt::ItemIsSelectable)) {
        selectionModel()->select(current,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

QModelIndex SelectableRowTreeView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex moved = QTreeView::moveCursor(action, modifiers);
    if (!m_skipsUnselectableRows || !moved.isValid()
        || moved.flags().testFlag(Qt::ItemIsSelectable))
        return moved;
    const bool down
        = action == MoveDown || action == MoveNext || action == MovePageDown || action == MoveHome;
    // Past the last selectable row in the direction of the move, the nearest one back: at the
    // top of a list under a header, Up stays on the first file row.
    QModelIndex target = selectableFrom(moved, down);
    if (!target.isValid())
        target = selectableFrom(moved, !down);
    return target.isValid() ? target : currentIndex();
}

} // namespace rsc
