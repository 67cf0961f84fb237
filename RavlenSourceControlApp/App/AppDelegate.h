#pragma once

#include <QObject>

namespace rsc {

class AppServices;
class AppUpdater;

// Starts the application's work once launch has finished: the stored theme, the updater, then
// the search for git and the repository list, in that order.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    AppDelegate(AppServices &services, AppUpdater &updater, QObject *parent = nullptr);

    // Returns at once; the start of the services goes on in a task of its own.
    void applicationDidFinishLaunching();

private:
    AppServices &m_services;
    AppUpdater &m_updater;
};

} // namespace rsc
