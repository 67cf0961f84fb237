#pragma once

#include "RavlenSourceControlApp/Models/RepositoryModel.h"

#include <QObject>
#include <memory>
#include <qcoro/qcorotask.h>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

namespace rsc {

class AppDelegate;
class AppServices;
class AppUpdater;
class ContentView;
class DialogPresenter;
class RepositoryList;
class SettingsView;

// The application: the main window with its menus, the Settings window, and the launch. Every
// menu command is always enabled and does nothing while the repository list does not exist.
// There is one main window and no command opens another.
class RavlenSourceControlApp : public QObject
{
    Q_OBJECT

public:
    // `dialogs` shows the update check's answer over the main window and Settings' questions
    // over the Settings window; the models' panels in `services` open over the main window.
    RavlenSourceControlApp(AppServices &services, AppUpdater &updater,
                           std::shared_ptr<DialogPresenter> dialogs, QObject *parent = nullptr);
    ~RavlenSourceControlApp() override;

    // Names the application, before anything reads a setting: the settings live in
    // ~/.config/Ravlen/ravlen-source-control.conf and the desktop entry is found by its name.
    static void nameApplication();

    // Installs the interface language, opens the main window (1440 × 900, or less where the
    // screen with its window manager's frame has no room for that) and starts the work.
    void launch();

    QMainWindow *mainWindow() const { return m_window.get(); }
    QWidget *settingsWindow() const;
    SettingsView *settingsView() const { return m_settings.get(); }
    ContentView *content() const { return m_content; }

    // The menu commands, by what they do.
    QAction *cloneAction() const { return m_clone; }
    QAction *addAction() const { return m_add; }
    QAction *scanAction() const { return m_scan; }
    QAction *dashboardAction() const { return m_dashboard; }
    QAction *tabAction(RepositoryModel::Tab tab) const;
    QAction *logAction() const { return m_log; }
    QAction *settingsAction() const { return m_openSettings; }
    QAction *checkForUpdatesAction() const { return m_checkForUpdates; }
    QAction *quitAction() const { return m_quit; }

    // Where a window of frame size `frame` goes to open centred over the window framed by `over`:
    // its frame's top-left corner, moved inside `available` (the screen less its panels) where
    // it would stick out, the top-left corner kept on screen first.
    static QPoint centredOrigin(const QRect &over, const QSize &frame, const QRect &available);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void openSettings();
    void retranslate();
    RepositoryList *list() const;
    void show(RepositoryModel::Tab tab);
    QCoro::Task<> checkForUpdates();

    AppServices &m_services;
    AppUpdater &m_updater;
    std::shared_ptr<DialogPresenter> m_dialogs;
    AppDelegate *m_delegate;
    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<SettingsView> m_settings;
    ContentView *m_content = nullptr;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_viewMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QAction *m_clone = nullptr;
    QAction *m_add = nullptr;
    QAction *m_scan = nullptr;
    QAction *m_openSettings = nullptr;
    QAction *m_quit = nullptr;
    QAction *m_dashboard = nullptr;
    QAction *m_workingCopy = nullptr;
    QAction *m_history = nullptr;
    QAction *m_branches = nullptr;
    QAction *m_log = nullptr;
    QAction *m_checkForUpdates = nullptr;
};

} // namespace rsc
