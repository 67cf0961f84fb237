#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPointer>

namespace rsc {

class AccessibleRows;

// One row of a painted list (RowListAccessible): a list item with the row's name, value, state
// and named actions, read from the list each time it is asked, so that it always describes what
// the list shows at its position.
class RowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    RowAccessible(QWidget *list, int row);

    int row() const { return m_row; }
    QWidget *list() const { return m_list; }

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    QString localizedActionName(const QString &name) const override { return name; }
    QString localizedActionDescription(const QString &) const override { return {}; }
    void doAction(const QString &name) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // The list's rows, none once the list is being destroyed.
    AccessibleRows *rows() const;

    QPointer<QWidget> m_list;
    int m_row;
};

} // namespace rsc
