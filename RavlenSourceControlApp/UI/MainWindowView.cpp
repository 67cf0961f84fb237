/*
 * Assembles the main window's three columns in a splitter and gives the repository page the
 * factories that build each tab's screen, each inspection sheet and the in-progress banner on
 * demand. The list's selection decides whether the detail stack shows the dashboard or the
 * repository page, and the window title follows whichever one shows. The clone and scan sheets
 * open and close to mirror the list's presented flags, and each sheet's finished signal writes its
 * flag back. Rejected folder names are shown one alert at a time, and the log column's visibility
 * is kept in QSettings.
 */
#include "RavlenSourceControlApp/UI/MainWindowView.h"

#include "RavlenSourceControlApp/Models/BranchesModel.h"
#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/UI/Branches/BranchesView.h"
#include "RavlenSourceControlApp/UI/Dashboard/DashboardView.h"
#include "RavlenSourceControlApp/UI/Diff/ChangesSheet.h"
#include "RavlenSourceControlApp/UI/History/BlameSheet.h"
#include "RavlenSourceControlApp/UI/History/HistoryList.h"
#include "RavlenSourceControlApp/UI/History/HistoryView.h"
#include "RavlenSourceControlApp/UI/Operations/OperationLogView.h"
#include "RavlenSourceControlApp/UI/Repository/RepositoryToolbar.h"
#include "RavlenSourceControlApp/UI/Repository/RepositoryView.h"
#include "RavlenSourceControlApp/UI/Shared/OpenInMenuItems.h"
#include "RavlenSourceControlApp/UI/Shared/WindowTitle.h"
#include "RavlenSourceControlApp/UI/Sidebar/CloneSheet.h"
#include "RavlenSourceControlApp/UI/Sidebar/RepositorySidebar.h"
#include "RavlenSourceControlApp/UI/Sidebar/ScanFolderSheet.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeListView.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/InProgressBanner.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/WorkingCopyView.h"
#include "RavlenSourceControlCore/Text/VisibleControls.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace rsc {

namespace {

// Column widths in pixels: the splitter keeps the sidebar between 200 and 360 and the log between
// 260 and 560, and the detail minimum also seeds the detail's starting width.
constexpr int sidebarMinimum = 200;
constexpr int sidebarIdeal = 240;
constexpr int sidebarMaximum = 360;
constexpr int detailMinimum = 680;
constexpr int logMinimum = 260;
constexpr int logIdeal = 340;
constexpr int logMaximum = 560;

// The sheet of an inspection: a file's blame, a stash's files, or a file of a commit against the
// working copy.
QDialog *inspectionSheet(RepositoryModel &model, const RepositoryModel::Inspection &inspection,
                         QWidget *parent)
{
    using Inspection = RepositoryModel::Inspection;
    // The variant is checked for blame, then stash; compare is taken as the remaining alternative,
    // and std::get throws bad_variant_access if the variant holds anything else.
    if (const auto *blame = std::get_if<Inspection::Blame>(&inspection.sheet))
        return new BlameSheet(model, blame->path, blame->commit, parent);
    if (const auto *stash = std::get_if<Inspection::Stash>(&inspection.sheet))
        return new ChangesSheet(model, withVisibleControls(stash->stash.message),
                                ChangesSheet::stashLoad(model.repository(), stash->stash), parent);
    const auto &compare = std::get<Inspection::Compare>(inspection.sheet);
    return new ChangesSheet(model, ChangesSheet::compareTitle(compare.change, compare.commit),
                            ChangesSheet::compareLoad(compare.change, compare.commit), parent);
}

// An empty column with width bounds; the caller fills it through a layout.
QWidget *column(int minimum, int maximum)
{
    auto *widget = new QWidget;
    widget->setMinimumWidth(minimum);
    widget->setMaximumWidth(maximum);
    return widget;
}

} // namespace

// The detail stack, the pages and the log view start without a parent and take one when they are
// added to the stack, a layout or the splitter.
MainWindowView::MainWindowView(RepositoryList &list, QAction *logAction, QWidget *parent)
    : QWidget(parent), m_list(list), m_columns(new QSplitter(Qt::Horizontal, this)),
      m_sidebar(column(sidebarMinimum, sidebarMaximum)), m_detail(new QStackedWidget),
      m_dashboard(new DashboardView(&list)), m_repository(new RepositoryView),
      m_log(column(logMinimum, logMaximum)), m_logView(new OperationLogView(list.log()))
{
    auto *sidebarStack = new QVBoxLayout(m_sidebar);
    sidebarStack->setContentsMargins(0, 0, 0, 0);
    sidebarStack->addWidget(new RepositorySidebar(&list));
    // This minimum keeps the detail column from shrinking below 680 pixels when the side columns
    // are dragged wider.
    m_detail->setMinimumWidth(detailMinimum);
    m_detail->addWidget(m_dashboard);
    m_detail->addWidget(m_repository);
    // Each page has a toolbar of its own, which ends with the same Log action: their keys
    // (Ctrl+R is Refresh All on one, Refresh on the other) are live only while their page shows.
    m_dashboard->addWindowAction(logAction);
    m_repository->toolbar()->setLogAction(logAction);
    m_repository->toolbar()->setOpenInItems(
        [](QMenu *menu, RepositoryModel *model) { OpenInMenuItems::add(menu, model); });
    // Each screen names its list, which takes the keyboard when the tab is chosen.
    using TabScreen = RepositoryView::TabScreen;
    // Each factory returns its new screen together with the list inside it, which the repository
    // view focuses when that tab is chosen.
    m_repository->setTabScreenFactory(RepositoryModel::Tab::workingCopy,
                                      [](RepositoryModel &model, QWidget *parent) -> TabScreen {
                                          auto *screen = new WorkingCopyView(model, parent);
                                          return { screen, screen->changeList()->list() };
                                      });
    m_repository->setTabScreenFactory(RepositoryModel::Tab::branches,
                                      [](RepositoryModel &model, QWidget *parent) -> TabScreen {
                                          auto *screen = new BranchesView(model.branches(), parent);
                                          return { screen, screen->list() };
                                      });
    m_repository->setInspectionSheetFactory(inspectionSheet);
    m_repository->setTabScreenFactory(RepositoryModel::Tab::history,
                                      [](RepositoryModel &model, QWidget *parent) -> TabScreen {
                                          auto *screen = new HistoryView(model.history(), parent);
                                          return { screen, screen->list() };
                                      });
    m_repository->setInProgressBannerFactory(
        [](RepositoryModel &model, const RepositoryStatus &status, QWidget *parent) -> QWidget * {
            return new InProgressBanner(model, status, parent);
        });
    auto *logStack = new QVBoxLayout(m_log);
    logStack->setContentsMargins(0, 0, 0, 0);
    logStack->addWidget(m_logView);

    // No column can be dragged down to nothing. Stretch factor 1 on the detail column alone makes
    // window resizes widen or narrow only the detail, starting from 240, 680 and 340 pixels.
    m_columns->setChildrenCollapsible(false);
    m_columns->addWidget(m_sidebar);
    m_columns->addWidget(m_detail);
    m_columns->addWidget(m_log);
    m_columns->setStretchFactor(1, 1);
    m_columns->setSizes({ sidebarIdeal, detailMinimum, logIdeal });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_columns);

    // The log column starts in the state saved in the settings.
    m_log->setVisible(showsLog());
    connect(logAction, &QAction::triggered, this, [this] { setShowsLog(!showsLog()); });
    connect(&list, &RepositoryList::selectedModelChanged, this, &MainWindowView::showSelection);
    connect(m_repository, &RepositoryView::showLogRequested, this, [this] { setShowsLog(true); });
    connect(m_repository, &QWidget::windowTitleChanged, this, &MainWindowView::updateWindowTitle);
    connect(m_dashboard, &QWidget::windowTitleChanged, this, &MainWindowView::updateWindowTitle);
    connect(&list, &RepositoryList::isCloneSheetPresentedChanged, this,
            &MainWindowView::presentCloneSheet);
    connect(&list, &RepositoryList::isScanSheetPresentedChanged, this,
            &MainWindowView::presentScanSheet);
    connect(&list, &RepositoryList::rejectedFoldersChanged, this,
            &MainWindowView::reportRejectedFolders);
    // Each time the application becomes active, every repository in the list is refreshed.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    m_list.refreshAll();
            });
    // Each handler runs once here, so state the list already holds, such as a sheet already
    // requested or folders already rejected, shows at once.
    showSelection();
    reportRejectedFolders();
    presentCloneSheet();
    presentScanSheet();
}

QWidget *MainWindowView::dashboardPage() const
{
    return m_dashboard;
}

bool MainWindowView::showsLog() const
{
    // The setting is read on every call and defaults to hidden.
    return QSettings().value(showsLogKey, false).toBool();
}

void MainWindowView::setShowsLog(bool shows)
{
    QSettings().setValue(showsLogKey, shows);
    m_log->setVisible(shows);
}

void MainWindowView::showSelection()
{
    // A null model means no repository is selected, and the dashboard shows.
    RepositoryModel *model = m_list.selectedModel();
    // Only the repository on screen is watched: the view stops the previous model's watch.
    m_repository->setModel(model);
    // The cast gives both branches of the conditional the common type QWidget *.
    m_detail->setCurrentWidget(model ? static_cast<QWidget *>(m_repository) : m_dashboard);
    updateWindowTitle();
}

void MainWindowView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window it sits in is known now: it takes the title of the page on show.
    updateWindowTitle();
}

void MainWindowView::updateWindowTitle()
{
    // While the view is still its own top-level window, there is no title to set; showEvent tries
    // again once the view is shown.
    if (window() == this)
        return;
    window()->setWindowTitle(WindowTitle::of(m_repository->model() ? m_repository->windowTitle()
                                                                   : m_dashboard->windowTitle()));
}

void MainWindowView::presentCloneSheet()
{
    // When the list no longer asks for the clone sheet, the sheet is closed unless a clone is
    // running, in which case it stays open.
    if (!m_list.isCloneSheetPresented()) {
        if (m_cloneSheet && !m_cloneSheet->isBusy())
            m_cloneSheet->reject();
        return;
    }
    // An open sheet is kept; a repeated request never opens a second one.
    if (m_cloneSheet)
        return;
    auto *sheet = new CloneSheet(m_list, this);
    // The sheet deletes itself on close, and the QPointer then reads null.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The pointer is cleared before the flag, so if clearing the flag re-enters presentCloneSheet,
    // there is no sheet left for it to reject.
    connect(sheet, &QDialog::finished, this, [this] {
        m_cloneSheet = nullptr;
        m_list.setCloneSheetPresented(false);
    });
    m_cloneSheet = sheet;
    // open() shows the sheet window-modal and returns at once.
    sheet->open();
}

void MainWindowView::presentScanSheet()
{
    if (!m_list.isScanSheetPresented()) {
        // Unlike the clone sheet, the scan sheet is closed whatever it is doing.
        if (m_scanSheet)
            m_scanSheet->reject();
        return;
    }
    if (m_scanSheet)
        return;
    auto *sheet = new ScanFolderSheet(m_list, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, this, [this] {
        m_scanSheet = nullptr;
        m_list.setScanSheetPresented(false);
    });
    m_scanSheet = sheet;
    sheet->open();
}

void MainWindowView::reportRejectedFolders()
{
    // Only one alert is open at a time; names recorded while it is open are handled once it
    // closes.
    if (m_presentingRejected || m_list.rejectedFolders().isEmpty())
        return;
    presentRejectedFolders();
}

QCoro::Task<> MainWindowView::presentRejectedFolders()
{
    // self guards every use of the view after the alert, since the view can be destroyed while the
    // alert is open.
    const QPointer<MainWindowView> self(this);
    m_presentingRejected = true;
    const std::shared_ptr<DialogPresenter> dialogs = m_list.platform().dialogs;
    // This snapshot of the names shown is compared against the list once the alert closes.
    const QStringList shown = m_list.rejectedFolders();
    // The names are folder names as the list recorded them: shown as they are.
    QCoro::Task<int> alerting
        = dialogs->alert({ QCoreApplication::translate("MainWindowView", "Not a git repository"),
                           shown.join(QStringLiteral(", ")),
                           {} });
    // The alert's result is ignored; only its closing matters.
    co_await alerting;
    if (!self)
        co_return;
    m_presentingRejected = false;
    // Another add may have recorded its own names while the alert was open: only the names the
    // user has seen are cleared, and the newer ones get an alert of their own.
    if (m_list.rejectedFolders() == shown)
        m_list.setRejectedFolders({});
    else
        reportRejectedFolders();
}

SheetDialog *MainWindowView::cloneSheet() const
{
    return m_cloneSheet;
}

SheetDialog *MainWindowView::scanSheet() const
{
    return m_scanSheet;
}

} // namespace rsc
