/*
 * Gives each handle the Grip role and a translated name, and maps the increase and decrease
 * actions onto the handle's `adjust`, which emits `adjusted`.
 */
#include "RavlenSourceControlApp/UI/Shared/PaneSplitHandleAccessible.h"

#include "RavlenSourceControlApp/UI/Shared/PaneSplitHandle.h"

#include <QCoreApplication>

namespace rsc {

PaneSplitHandleAccessible::PaneSplitHandleAccessible(PaneSplitHandle *handle)
    : QAccessibleWidget(handle, QAccessible::Grip)
{
}

PaneSplitHandle *PaneSplitHandleAccessible::handle() const
{
    return static_cast<PaneSplitHandle *>(widget());
}

QString PaneSplitHandleAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name)
        return QCoreApplication::translate("PaneSplit", "Resize");
    return QAccessibleWidget::text(kind);
}

QStringList PaneSplitHandleAccessible::actionNames() const
{
    return { increaseAction(), decreaseAction() };
}

void PaneSplitHandleAccessible::doAction(const QString &actionName)
{
    // Any other action name does nothing.
    if (actionName == increaseAction())
        handle()->adjust(+1);
    else if (actionName == decreaseAction())
        handle()->adjust(-1);
}

} // namespace rsc
