#include "RavlenSourceControlApp/UI/MainWindowView.h"

#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/UI/WindowPlacement.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace rsc {

namespace {

constexpr int sidebarMinimum = 200;
constexpr int sidebarIdeal = 240;
constexpr int sidebarMaximum = 360;
constexpr int detailMinimum = 680;
constexpr int logMinimum = 260;
constexpr int logIdeal = 340;
constexpr int logMaximum = 560;

QWidget *column(int minimum, int maximum)
{
    auto *widget = new QWidget;
    widget->setMinimumWidth(minimum);
    widget->setMaximumWidth(maximum);
    return widget;
}

} // namespace

MainWindowView::MainWindowView(RepositoryList &list, QAction *logAction, QWidget *parent)
    : QWidget(parent), m_list(list), m_columns(new QSplitter(Qt::Horizontal, this)),
      m_sidebar(column(sidebarMinimum, sidebarMaximum)), m_toolbar(new QToolBar),
      m_detail(new QStackedWidget), m_dashboard(new QWidget), m_repository(new QWidget),
      m_log(column(logMinimum, logMaximum))
{
    auto *detailColumn = new QWidget;
    detailColumn->setMinimumWidth(detailMinimum);
    auto *detailStack = new QVBoxLayout(detailColumn);
    detailStack->setContentsMargins(0, 0, 0, 0);
    detailStack->setSpacing(0);
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spacer);
    m_toolbar->addAction(logAction);
    detailStack->addWidget(m_toolbar);
    m_detail->addWidget(m_dashboard);
    m_detail->addWidget(m_repository);
    detailStack->addWidget(m_detail, 1);

    m_columns->setChildrenCollapsible(false);
    m_columns->addWidget(m_sidebar);
    m_columns->addWidget(detailColumn);
    m_columns->addWidget(m_log);
    m_columns->setStretchFactor(1, 1);
    m_columns->setSizes({ sidebarIdeal, detailMinimum, logIdeal });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_columns);

    // Every window of the application is kept on screen while the main window is there.
    new WindowPlacement(this);

    m_log->setVisible(showsLog());
    connect(logAction, &QAction::triggered, this, [this] { setShowsLog(!showsLog()); });
    connect(&list, &RepositoryList::selectedModelChanged, this, &MainWindowView::showSelection);
    connect(&list, &RepositoryList::rejectedFoldersChanged, this,
            &MainWindowView::reportRejectedFolders);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    m_list.refreshAll();
            });
    showSelection();
    reportRejectedFolders();
}

bool MainWindowView::showsLog() const
{
    return QSettings().value(showsLogKey, false).toBool();
}

void MainWindowView::setShowsLog(bool shows)
{
    QSettings().setValue(showsLogKey, shows);
    m_log->setVisible(shows);
}

void MainWindowView::showSelection()
{
    m_detail->setCurrentWidget(m_list.selectedModel() ? m_repository : m_dashboard);
}

void MainWindowView::reportRejectedFolders()
{
    if (m_presentingRejected || m_list.rejectedFolders().isEmpty())
        return;
    presentRejectedFolders();
}

QCoro::Task<> MainWindowView::presentRejectedFolders()
{
    const QPointer<MainWindowView> self(this);
    m_presentingRejected = true;
    const std::shared_ptr<DialogPresenter> dialogs = m_list.platform().dialogs;
    // The names are folder names as the list recorded them: shown as they are.
    QCoro::Task<int> alerting
        = dialogs->alert({ QCoreApplication::translate("MainWindowView", "Not a git repository"),
                           m_list.rejectedFolders().join(QStringLiteral(", ")),
                           {} });
    co_await alerting;
    if (!self)
        co_return;
    m_presentingRejected = false;
    m_list.setRejectedFolders({});
}

} // namespace rsc
