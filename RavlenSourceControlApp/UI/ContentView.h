#pragma once

#include <QWidget>

class QStackedWidget;
class QAction;

namespace rsc {

class AppServices;
class MainWindowView;
class StartupStatusView;

// The main window's content: the start-up status until the repository list exists, then the
// main window, switched over as soon as the services make the list. Never shorter than 700.
class ContentView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int leastHeight = 700;

    // `logAction` is the window's one Log action, handed on to the main window.
    ContentView(AppServices &services, QAction *logAction, QWidget *parent = nullptr);

    StartupStatusView *startupStatus() const { return m_status; }
    // None until the list exists.
    MainWindowView *mainWindow() const { return m_main; }

private:
    void follow();

    AppServices &m_services;
    QAction *m_logAction;
    QStackedWidget *m_pages;
    StartupStatusView *m_status;
    MainWindowView *m_main = nullptr;
};

} // namespace rsc
