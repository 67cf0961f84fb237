#include "RavlenSourceControlApp/UI/Shared/AccessibleRows.h"

#include "RavlenSourceControlApp/UI/Shared/RowListAccessible.h"

#include <QAccessible>
#include <QWidget>

namespace rsc {

namespace {

QAccessibleInterface *rowListAccessible(const QString &className, QObject *object)
{
    // Only for the list's own class: Qt asks again for each base class, down to QTreeView and
    // QAbstractScrollArea, whose interfaces would read the painted rows as one element.
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || className != QLatin1String(widget->metaObject()->className())
        || !RowListAccessible::rowsOf(widget))
        return nullptr;
    return new RowListAccessible(widget);
}

} // namespace

void AccessibleRows::installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(rowListAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

void AccessibleRows::notifyRowSelected(QWidget *list, qsizetype row)
{
    if (list->hasFocus())
        notifyRow(list, QAccessible::Focus, row);
    notifyRow(list, QAccessible::Selection, row);
}

void AccessibleRows::notifyRow(QWidget *list, QAccessible::Event event, qsizetype row)
{
    if (!QAccessible::isActive() || row < 0 || row > INT_MAX)
        return;
    QAccessibleEvent notice(list, event);
    notice.setChild(int(row));
    QAccessible::updateAccessibility(&notice);
}

} // namespace rsc
