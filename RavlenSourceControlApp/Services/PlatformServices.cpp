#include "RavlenSourceControlApp/Services/PlatformServices.h"

#include "RavlenSourceControlApp/Services/BootTimeClock.h"
#include "RavlenSourceControlApp/Services/QtDialogPresenter.h"
#include "RavlenSourceControlApp/Services/QtWorkspace.h"
#include "RavlenSourceControlApp/Services/RepositoryWatcher.h"

namespace rsc {

PlatformServices PlatformServices::system()
{
    const auto inotify = [](const QStringList &paths,
                            const QStringList &excluded) -> std::unique_ptr<FileEventStream> {
        return RepositoryWatcher::events(paths, excluded);
    };
    return { std::make_shared<BootTimeClock>(), std::make_shared<QtDialogPresenter>(),
             std::make_shared<QtWorkspace>(), inotify };
}

} // namespace rsc
