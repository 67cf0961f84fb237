#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace rsc {

class AccessibleRows;

// A painted list as assistive technology sees it: one list element whose children are its rows
// (RowAccessible), made when first asked for and kept, by row number, for the list's lifetime.
class RowListAccessible final : public QAccessibleWidget
{
public:
    explicit RowListAccessible(QWidget *list);
    ~RowListAccessible() override;

    // The rows of `list`; none for another widget, and none once the list is being destroyed
    // (its own part is gone before QWidget's destructor runs).
    static AccessibleRows *rowsOf(QWidget *list);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    mutable QHash<int, QAccessible::Id> m_children;
};

} // namespace rsc
