/*
 * Exposes a painted list as one list element whose rows come from the widget's AccessibleRows.
 * `child` makes a RowAccessible on first request and registers it with Qt, and the id is kept by
 * row number so later requests get the same interface; the destructor deletes every registered
 * row.
 */
#include "RavlenSourceControlApp/UI/Shared/RowListAccessible.h"

#include "RavlenSourceControlApp/UI/Shared/AccessibleRows.h"
#include "RavlenSourceControlApp/UI/Shared/RowAccessible.h"

#include <QWidget>

namespace rsc {

RowListAccessible::RowListAccessible(QWidget *list) : QAccessibleWidget(list, QAccessible::List) { }

RowListAccessible::~RowListAccessible()
{
    // The rows were registered with Qt, so they are removed through their ids and not deleted
    // directly.
    for (const QAccessible::Id id : std::as_const(m_children))
        QAccessible::deleteAccessibleInterface(id);
}

AccessibleRows *RowListAccessible::rowsOf(QWidget *list)
{
    // Null for a widget that does not implement AccessibleRows.
    return dynamic_cast<AccessibleRows *>(list);
}

int RowListAccessible::childCount() const
{
    const AccessibleRows *rows = rowsOf(widget());
    // Qt counts children in int, so a larger count is capped at INT_MAX.
    return rows ? int(std::min<qsizetype>(rows->accessibleRowCount(), INT_MAX)) : 0;
}

QAccessibleInterface *RowListAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    auto known = m_children.constFind(index);
    if (known == m_children.cend()) {
        auto *row = new RowAccessible(widget(), index);
        known = m_children.insert(index, QAccessible::registerAccessibleInterface(row));
    }
    return QAccessible::accessibleInterface(*known);
}

int RowListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *row = dynamic_cast<const RowAccessible *>(child);
    // Only a row of this very list, with a number still within the count, has an index.
    return row && row->list() == widget() && row->row() < childCount() ? row->row() : -1;
}

QAccessibleInterface *RowListAccessible::childAt(int x, int y) const
{
    const AccessibleRows *rows = rowsOf(widget());
    if (!rows)
        return nullptr;
    // Qt passes screen coordinates; the rows expect the list's own.
    const qsizetype row = rows->accessibleRowAt(widget()->mapFromGlobal(QPoint(x, y)));
    return row >= 0 ? child(int(row)) : nullptr;
}

QAccessibleInterface *RowListAccessible::focusChild() const
{
    const AccessibleRows *rows = rowsOf(widget());
    // There is no focused child while the list lacks keyboard focus.
    if (!rows || !widget()->hasFocus())
        return nullptr;
    const qsizetype row = rows->accessibleFocusRow();
    return row >= 0 ? child(int(row)) : nullptr;
}

} // namespace rsc
