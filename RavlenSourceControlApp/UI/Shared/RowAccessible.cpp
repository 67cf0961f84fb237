/*
 * Keeps only the list widget, behind a QPointer, and a row number, and asks the list's
 * AccessibleRows for every answer when it is asked. The row is valid while the list is alive,
 * still has its rows and holds more rows than this number.
 */
#include "RavlenSourceControlApp/UI/Shared/RowAccessible.h"

#include "RavlenSourceControlApp/UI/Shared/AccessibleRows.h"
#include "RavlenSourceControlApp/UI/Shared/RowListAccessible.h"

#include <QWidget>

namespace rsc {

RowAccessible::RowAccessible(QWidget *list, int row) : m_list(list), m_row(row) { }

AccessibleRows *RowAccessible::rows() const
{
    return m_list ? RowListAccessible::rowsOf(m_list) : nullptr;
}

bool RowAccessible::isValid() const
{
    const AccessibleRows *list = rows();
    return list && m_row < list->accessibleRowCount();
}

QWindow *RowAccessible::window() const
{
    // The row lives in the same window as its list's interface.
    const QAccessibleInterface *list = parent();
    return list ? list->window() : nullptr;
}

QAccessibleInterface *RowAccessible::parent() const
{
    return m_list ? QAccessible::queryAccessibleInterface(m_list) : nullptr;
}

QString RowAccessible::text(QAccessible::Text kind) const
{
    if (!isValid())
        return {};
    switch (kind) {
    case QAccessible::Name:
        return rows()->accessibleRowName(m_row);
    case QAccessible::Value:
        return rows()->accessibleRowValue(m_row);
    // Every other text kind is empty.
    default:
        return {};
    }
}

QRect RowAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect rect = rows()->accessibleRowRect(m_row);
    // The list gives the rect in its own coordinates; a row at (0, 40) in a list placed at (300,
    // 200) on screen is reported at (300, 240).
    return QRect(m_list->mapToGlobal(rect.topLeft()), rect.size());
}

QAccessible::State RowAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const AccessibleRows *list = rows();
    state.selectable = list->isAccessibleRowSelectable(m_row);
    state.selected = list->isAccessibleRowSelected(m_row);
    // A row is focusable exactly when it is selectable.
    state.focusable = state.selectable;
    // Only the current row counts as focused, and only while the list itself has keyboard focus.
    state.focused = m_list->hasFocus() && list->accessibleFocusRow() == m_row;
    const QRect rect = list->accessibleRowRect(m_row);
    // A row scrolled outside the list's area is reported offscreen.
    state.offscreen = !m_list->rect().intersects(rect);
    return state;
}

void *RowAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The action interface is the only extra interface this row offers.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList RowAccessible::actionNames() const
{
    if (!isValid())
        return {};
    QStringList names;
    // The actions are asked for on every call, so their names follow the owning view as it
    // changes.
    for (const AccessibleRows::Action &action : rows()->accessibleRowActions(m_row))
        names.append(action.name);
    return names;
}

void RowAccessible::doAction(const QString &name)
{
    if (!isValid())
        return;
    // Only the first action with a matching name runs; an unknown name does nothing.
    for (const AccessibleRows::Action &action : rows()->accessibleRowActions(m_row)) {
        if (action.name == name) {
            action.perform();
            return;
        }
    }
}

} // namespace rsc
