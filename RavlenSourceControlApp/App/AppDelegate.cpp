#include "RavlenSourceControlApp/App/AppDelegate.h"

#include "RavlenSourceControlApp/Models/AppServices.h"
#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/Services/AppUpdater.h"
#include "RavlenSourceControlApp/Services/ReduceMotion.h"
#include "RavlenSourceControlApp/Services/ThemePreference.h"

namespace rsc {

AppDelegate::AppDelegate(AppServices &services, AppUpdater &updater, QObject *parent)
    : QObject(parent), m_services(services), m_updater(updater)
{
}

void AppDelegate::applicationDidFinishLaunching()
{
    ThemePreference::apply();
    ReduceMotion::followDesktop();
    // The updater exists and has started before the services begin to look for git.
    m_updater.start();
    // Neither awaited nor kept: the window follows the services' state.
    m_services.start();
}

void AppDelegate::applicationWillTerminate()
{
    if (RepositoryList *list = m_services.repositories())
        list->saveDrafts();
}

} // namespace rsc
