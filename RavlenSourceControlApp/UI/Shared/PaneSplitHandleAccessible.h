#pragma once

#include <QAccessibleWidget>

namespace rsc {

class PaneSplitHandle;

// The pane split's handle as assistive technology sees it: one element named "Resize", its
// children ignored, with an increase and a decrease action.
class PaneSplitHandleAccessible final : public QAccessibleWidget
{
public:
    explicit PaneSplitHandleAccessible(PaneSplitHandle *handle);

    QString text(QAccessible::Text kind) const override;
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    PaneSplitHandle *handle() const;
};

} // namespace rsc
