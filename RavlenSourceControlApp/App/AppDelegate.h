#pragma once

#include <QObject>

namespace rsc {

class AppServices;
class AppUpdater;

// Starts the application's work once launch has finished: the stored theme, the updater, then
// the search for git and the repository list, in that order; and writes the open commit drafts
// when the application terminates.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    AppDelegate(AppServices &services, AppUpdater &updater, QObject *parent = nullptr);

    // Returns at once; the start of the services goes on in a task of its own.
    void applicationDidFinishLaunching();
    // Saves the open commit drafts, a save still waiting included; nothing before the repository
    // list exists. Settings and the list are written when they change, not here.
    void applicationWillTerminate();

private:
    AppServices &m_services;
    AppUpdater &m_updater;
};

} // namespace rsc
