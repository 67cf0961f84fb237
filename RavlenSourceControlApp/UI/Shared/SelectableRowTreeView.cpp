#include "RavlenSourceControlApp/UI/Shared/SelectableRowTreeView.h"

#include <QApplication>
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

void SelectableRowTreeView::keyboardSearch(const QString &search)
{
    if (!m_skipsUnselectableRows) {
        QTreeView::keyboardSearch(search);
        return;
    }
    const bool continues = !search.isEmpty() && m_typedAt.isValid()
        && m_typedAt.elapsed() <= QApplication::keyboardInputInterval();
    m_typedAt.start();
    m_typed = continues ? m_typed + search : search;
    if (m_typed.isEmpty() || !model() || !selectionModel())
        return;
    const bool sameLetter = m_typed.count(m_typed.back()) == m_typed.size();
    const QString word = sameLetter ? m_typed.left(1) : m_typed;
    const auto matches = [&word](const QModelIndex &index) {
        return index.flags().testFlag(Qt::ItemIsSelectable)
            && index.data(Qt::DisplayRole).toString().startsWith(word, Qt::CaseInsensitive);
    };

    // A new word, or the same letter again, looks below the current row first; a longer word
    // may still be the current row's. Then round from the top.
    const QModelIndex first = model()->index(0, 0, rootIndex());
    QModelIndex start = currentIndex().isValid() ? currentIndex() : first;
    if (currentIndex().isValid() && (!continues || sameLetter))
        start = indexBelow(start).isValid() ? indexBelow(start) : first;
    const auto firstMatch = [this, &matches](QModelIndex index, const QModelIndex &end) {
        for (; index.isValid() && index != end; index = indexBelow(index))
            if (matches(index))
                return index;
        return QModelIndex();
    };
    QModelIndex found = firstMatch(start, QModelIndex());
    if (!found.isValid())
        found = firstMatch(first, start);
    if (found.isValid())
        selectionModel()->setCurrentIndex(
            found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace rsc
