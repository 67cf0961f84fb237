#pragma once

#include "RavlenSourceControlApp/Models/RepositoryModel.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QStackedLayout;
class QToolButton;

namespace rsc {

class SegmentedControl;
class Spinner;

// The repository page's toolbar: the "View" picker of the tabs in the centre, then Refresh,
// Fetch, Pull, Push and "Open In", then the window's Log action. It has no state: everything
// follows the model it is given. Its shortcuts (Ctrl+R, Ctrl+Shift+F/L/P) live on its own
// buttons, so they answer only while the repository page is the one on screen: the dashboard
// has its own Ctrl+R and Ctrl+Shift+F on its own page.
class RepositoryToolbar final : public QWidget
{
    Q_OBJECT

public:
    explicit RepositoryToolbar(QWidget *parent = nullptr);

    // Drops the connections to the previous model; null shows nothing enabled.
    void setModel(RepositoryModel *model);
    // The window's git-output toggle, shown last.
    void setLogAction(QAction *action);
    // Fills the "Open In" menu for the model each time it is about to show.
    using OpenInItems = std::function<void(QMenu *menu, RepositoryModel *model)>;
    void setOpenInItems(OpenInItems items) { m_openInItems = std::move(items); }
    QMenu *openInMenu() const { return m_openInMenu; }

    // What an operation button shows: enabled, its tooltip and whether it spins.
    struct OperationButtonState
    {
        bool enabled = false;
        QString toolTip;
        bool spinning = false;

        friend bool operator==(const OperationButtonState &, const OperationButtonState &)
            = default;
    };
    static OperationButtonState
    operationButtonState(RepositoryModel::RemoteOperation operation,
                         std::optional<RepositoryModel::RemoteOperation> running,
                         const std::optional<RepositoryStatus> &status);
    static QString helpText(RepositoryModel::RemoteOperation operation);
    // Why Pull and Push wait while HEAD is on no branch: what to end first, or where to switch.
    // `applyingMailbox`: the `rebasing` state is "git am" applying patches.
    static QString detachedText(RepositoryState state, bool applyingMailbox);

    QToolButton *tabButton(RepositoryModel::Tab tab) const;
    QToolButton *refreshButton() const { return m_refresh; }
    QToolButton *operationButton(RepositoryModel::RemoteOperation operation) const;
    bool isSpinning(RepositoryModel::RemoteOperation operation) const;
    QToolButton *openInButton() const { return m_openIn; }

protected:
    void changeEvent(QEvent *event) override;

private:
    struct OperationControl
    {
        RepositoryModel::RemoteOperation operation;
        QToolButton *button;
        Spinner *spinner;
        QStackedLayout *stack;
    };

    OperationControl makeOperationButton(RepositoryModel::RemoteOperation operation,
                                         const QString &icon);
    void start(RepositoryModel::RemoteOperation operation);
    void retranslate();
    void updateIcons();
    void updateTab();
    void updateOperations();

    QPointer<RepositoryModel> m_model;
    QList<QMetaObject::Connection> m_connections;
    SegmentedControl *m_tabs;
    QToolButton *m_refresh;
    QList<OperationControl> m_operations;
    QToolButton *m_openIn;
    QMenu *m_openInMenu;
    OpenInItems m_openInItems;
    QToolButton *m_log = nullptr;
};

} // namespace rsc
