/*
 * Builds the main window with its File, View and Help menus and a fixed-size Settings window,
 * wires each command to the repository list, the updater or Settings, and starts the services on
 * launch. The constructor points the services' dialogs at the main window, which must happen
 * before launch() starts the services and the repository list is made. Commands fetch the list
 * through list() at each trigger, so they do nothing until git has been found. Menu titles, texts
 * and the Log icon are set only by retranslate(), which runs once at construction and again on the
 * main window's language or palette changes.
 */
#include "RavlenSourceControlApp/App/RavlenSourceControlApp.h"

#include "RavlenSourceControlApp/App/AppDelegate.h"
#include "RavlenSourceControlApp/Models/AppServices.h"
#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/Services/AppUpdater.h"
#include "RavlenSourceControlApp/Services/DialogPresenter.h"
#include "RavlenSourceControlApp/UI/ContentView.h"
#include "RavlenSourceControlApp/UI/MainWindowView.h"
#include "RavlenSourceControlApp/UI/Settings/SettingsView.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"
#include "RavlenSourceControlApp/UI/Shared/WindowTitle.h"
#include "RavlenSourceControlApp/UI/WindowPlacement.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>

namespace rsc {

namespace {

constexpr QSize defaultWindowSize(1440, 900);

// The action belongs to `parent`; an empty sequence leaves it without a shortcut, and its text
// comes later from retranslate().
QAction *command(QObject *parent, const QKeySequence &shortcut = {})
{
    auto *action = new QAction(parent);
    action->setShortcut(shortcut);
    return action;
}

// QMenu shows one shortcut per item; the Log command answers two, so its item names both.
QString bothShortcuts(const QAction *action)
{
    // Keys are kept in the action's shortcut order and joined with a comma and a space, so the Log
    // command reads its Ctrl+Alt+L sequence first and its Ctrl+Shift+G sequence second.
    QStringList keys;
    const QList<QKeySequence> shortcuts = action->shortcuts();
    for (const QKeySequence &shortcut : shortcuts)
        keys.append(shortcut.toString(QKeySequence::NativeText));
    return keys.join(QStringLiteral(", "));
}

} // namespace

void RavlenSourceControlApp::nameApplication()
{
    // QSettings with no explicit file takes its location from these two names, so they must be set
    // before any setting is read.
    QCoreApplication::setOrganizationName(QStringLiteral("Ravlen"));
    QCoreApplication::setApplicationName(QStringLiteral("ravlen-source-control"));
    // A window without a title of its own, a message box for one, is titled with the display name,
    // not with the executable's; other titles get it appended, unless they end with it already as
    // the main and Settings windows' titles do.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Ravlen Source Control"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quendrel.ravlen-source-control"));
}

RavlenSourceControlApp::RavlenSourceControlApp(AppServices &services, AppUpdater &updater,
                                               std::shared_ptr<DialogPresenter> dialogs,
                                               QObject *parent)
    : QObject(parent), m_services(services), m_updater(updater),
      m_delegate(new AppDelegate(services, updater, this)),
      m_window(std::make_unique<QMainWindow>()),
      m_settings(std::make_unique<SettingsView>(services, updater, dialogs))
{
    // Each window's questions open over it, whichever window is active when they come.
    m_dialogs = dialogs->over(m_window.get());
    // Must run here, before launch() starts the services: presentDialogsOver asserts that the
    // repository list does not yet exist.
    m_services.presentDialogsOver(m_window.get());
    // Every window of the application is kept on its screen, from the main window's first
    // placement on.
    new WindowPlacement(this);
    // The menus come first: ContentView is given m_log, which buildMenus creates.
    buildMenus();
    m_content = new ContentView(services, m_log);
    m_window->setCentralWidget(m_content);
    m_window->resize(defaultWindowSize);
    m_settings->setFixedSize(SettingsView::windowSize);
    // The filter lets the main window's language and palette changes reach retranslate().
    m_window->installEventFilter(this);
    // The last turn of the event loop: drafts still waiting for their delayed save are written.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, m_delegate,
            &AppDelegate::applicationWillTerminate);
    // Last, because it reads m_content and every menu and action made above.
    retranslate();
}

RavlenSourceControlApp::~RavlenSourceControlApp() = default;

QWidget *RavlenSourceControlApp::settingsWindow() const
{
    return m_settings.get();
}

void RavlenSourceControlApp::launch()
{
    // The language is installed before the window shows; the delegate then starts the updater and
    // the services without waiting for them.
    AppLocale::install();
    m_window->show();
    m_delegate->applicationDidFinishLaunching();
}

void RavlenSourceControlApp::buildMenus()
{
    // Menus start with empty titles and actions with no text; retranslate() fills both.
    QMenuBar *bar = m_window->menuBar();
    m_fileMenu = bar->addMenu(QString());
    m_clone = command(this, QKeySequence(Qt::CTRL | Qt::Key_N));
    m_add = command(this, QKeySequence(Qt::CTRL | Qt::Key_O));
    m_scan = command(this, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    m_openSettings = command(this, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // With these roles, a platform that moves Settings and Quit items into an application menu can
    // find them.
    m_openSettings->setMenuRole(QAction::PreferencesRole);
    m_quit = command(this, QKeySequence::Quit);
    m_quit->setMenuRole(QAction::QuitRole);
    m_fileMenu->addActions({ m_clone, m_add, m_scan });
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_openSettings);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_quit);

    m_viewMenu = bar->addMenu(QString());
    m_dashboard = command(this, QKeySequence(Qt::CTRL | Qt::Key_0));
    m_workingCopy = command(this, QKeySequence(Qt::CTRL | Qt::Key_1));
    m_history = command(this, QKeySequence(Qt::CTRL | Qt::Key_2));
    m_branches = command(this, QKeySequence(Qt::CTRL | Qt::Key_3));
    m_log = command(this);
    // Ctrl+Alt+L locks the screen on common Linux desktops; Ctrl+Shift+G always reaches us.
    m_log->setShortcuts({ QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G) });
    m_viewMenu->addActions({ m_dashboard, m_workingCopy, m_history, m_branches });
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(m_log);

    m_helpMenu = bar->addMenu(QString());
    m_checkForUpdates = command(this);
    m_checkForUpdates->setMenuRole(QAction::ApplicationSpecificRole);
    m_helpMenu->addAction(m_checkForUpdates);

    // Each handler asks for the list when triggered: it is null until the services have started.
    connect(m_clone, &QAction::triggered, this, [this] {
        if (RepositoryList *repositories = list())
            repositories->setCloneSheetPresented(true);
    });
    connect(m_add, &QAction::triggered, this, [this] {
        if (RepositoryList *repositories = list())
            repositories->chooseFoldersToAdd();
    });
    connect(m_scan, &QAction::triggered, this, [this] {
        if (RepositoryList *repositories = list())
            repositories->setScanSheetPresented(true);
    });
    connect(m_dashboard, &QAction::triggered, this, [this] {
        if (RepositoryList *repositories = list())
            repositories->setSelection(RepositoryList::Selection::dashboard());
    });
    connect(m_workingCopy, &QAction::triggered, this,
            [this] { show(RepositoryModel::Tab::workingCopy); });
    connect(m_history, &QAction::triggered, this, [this] { show(RepositoryModel::Tab::history); });
    connect(m_branches, &QAction::triggered, this,
            [this] { show(RepositoryModel::Tab::branches); });
    connect(m_openSettings, &QAction::triggered, this, &RavlenSourceControlApp::openSettings);
    // Queued, so quitting waits until the triggered signal's handlers have returned to the event
    // loop.
    connect(m_quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    connect(m_checkForUpdates, &QAction::triggered, this, [this] { checkForUpdates(); });
}

// Example: over (100,100) 800×600 has centre (499,399), and a 400×300 frame gives (299,249). With
// available 0..1919 wide, x is capped at 1920−400 = 1520. The max is applied after the min, so a
// frame wider than the screen keeps its left edge at available.left().
QPoint RavlenSourceControlApp::centredOrigin(const QRect &over, const QSize &frame,
                                             const QRect &available)
{
    QPoint origin(over.center().x() - frame.width() / 2, over.center().y() - frame.height() / 2);
    // No screen known: the plain centred point is used.
    if (available.isEmpty())
        return origin;
    origin.setX(
        std::max(available.left(), std::min(origin.x(), available.right() + 1 - frame.width())));
    origin.setY(
        std::max(available.top(), std::min(origin.y(), available.bottom() + 1 - frame.height())));
    return origin;
}

void RavlenSourceControlApp::openSettings()
{
    // The window keeps no position of its own: it opens over the main window, where the user
    // looks, and stays where the user moves it while it is open.
    if (!m_settings->isVisible()) {
        // Only a hidden window is placed; one already open stays where the user put it.
        const QRect main = m_window->frameGeometry();
        // The window manager frames it as it frames the main window.
        const QSize frame = m_settings->size() + main.size() - m_window->size();
        const QScreen *screen = m_window->screen();
        m_settings->move(
            centredOrigin(main, frame, screen ? screen->availableGeometry() : QRect()));
    }
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
}

void RavlenSourceControlApp::retranslate()
{
    // The main window keeps the shown repository's title across a change of language.
    if (MainWindowView *main = m_content->mainWindow())
        main->updateWindowTitle();
    else
        m_window->setWindowTitle(WindowTitle::of(QString()));
    m_settings->setWindowTitle(WindowTitle::of(tr("Settings")));
    m_fileMenu->setTitle(tr("File"));
    m_viewMenu->setTitle(tr("View"));
    m_helpMenu->setTitle(tr("Help"));
    m_clone->setText(tr("Clone Repository…"));
    m_add->setText(tr("Add Repository…"));
    m_scan->setText(tr("Scan Folder…"));
    m_openSettings->setText(tr("Settings…"));
    m_quit->setText(tr("Quit"));
    m_dashboard->setText(tr("Dashboard"));
    m_workingCopy->setText(tr("Working Copy"));
    m_history->setText(tr("History"));
    m_branches->setText(tr("Branches"));
    // QMenu shows the text after the tab as the item's shortcut label, so both sequences appear
    // there.
    m_log->setText(tr("Log") + u'\t' + bothShortcuts(m_log));
    m_log->setIconText(tr("Log"));
    const QString help = tr("Show or hide the git output of fetch, pull, push and commit (%1)")
                             .arg(bothShortcuts(m_log));
    m_log->setToolTip(help);
    m_log->setStatusTip(help);
    // The icon is drawn from the window's palette, which is why a palette change also calls
    // retranslate().
    m_log->setIcon(Symbols::icon(QStringLiteral("list.bullet.rectangle"), m_window->palette()));
    m_checkForUpdates->setText(tr("Check for Updates…"));
}

bool RavlenSourceControlApp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window.get()
        && (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange))
        retranslate();
    // The event is never swallowed: the main window still handles the change itself.
    return QObject::eventFilter(watched, event);
}

QAction *RavlenSourceControlApp::tabAction(RepositoryModel::Tab tab) const
{
    // Branches, and any value not listed, fall through to m_branches.
    switch (tab) {
    case RepositoryModel::Tab::workingCopy:
        return m_workingCopy;
    case RepositoryModel::Tab::history:
        return m_history;
    case RepositoryModel::Tab::branches:
        break;
    }
    return m_branches;
}

RepositoryList *RavlenSourceControlApp::list() const
{
    return m_services.repositories();
}

void RavlenSourceControlApp::show(RepositoryModel::Tab tab)
{
    // Only a repository already on screen switches tabs; the dashboard stays.
    RepositoryList *repositories = list();
    // No list or no selected repository, as on the dashboard, makes the command do nothing.
    RepositoryModel *model = repositories ? repositories->selectedModel() : nullptr;
    if (model)
        model->chooseTab(tab);
}

QCoro::Task<> RavlenSourceControlApp::checkForUpdates()
{
    // Taken before the first suspension so that a destroyed app is noticed after the check
    // resumes.
    const QPointer<RavlenSourceControlApp> self(this);
    // A check already running is not started twice; the running one shows its own answer.
    if (m_updater.state() == AppUpdater::State::checking)
        co_return;
    QCoro::Task<> checking = m_updater.checkForUpdates();
    co_await checking;
    if (!self)
        co_return;
    // A local copy keeps the presenter alive across the alert's await; nothing after that await
    // reads a member.
    const std::shared_ptr<DialogPresenter> dialogs = m_dialogs;
    DialogPresenter::Alert alert;
    std::optional<QUrl> page;
    switch (m_updater.state()) {
    case AppUpdater::State::upToDate:
        alert.message = tr("You're up to date.");
        break;
    case AppUpdater::State::updateAvailable:
        alert.message
            = tr("Version %1 is available.").arg(m_updater.availableRelease()->version.toString());
        alert.buttons = QStringList { tr("Open Download Page"), tr("Later") };
        page = m_updater.availableRelease()->page;
        break;
    case AppUpdater::State::failed:
        alert.message = tr("Couldn't check for updates.");
        alert.informativeText = m_updater.failureReason();
        break;
    // Neither state is an answer to show.
    case AppUpdater::State::idle:
    case AppUpdater::State::checking:
        co_return;
    }
    QCoro::Task<int> alerting = dialogs->alert(alert);
    const int chosen = co_await alerting;
    // Button 0 is "Open Download Page", and only the update-available case sets a page.
    if (page && chosen == 0)
        QDesktopServices::openUrl(*page);
}

} // namespace rsc
