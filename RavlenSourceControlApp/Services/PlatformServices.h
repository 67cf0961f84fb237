#pragma once

#include "RavlenSourceControlApp/Services/ContinuousClock.h"
#include "RavlenSourceControlApp/Services/DialogPresenter.h"
#include "RavlenSourceControlApp/Services/FileEventStream.h"
#include "RavlenSourceControlApp/Services/Workspace.h"

#include <memory>

namespace rsc {

// The services that stand between the models and the desktop, handed as one bundle from the
// repository list to every model, so that tests swap them all for fakes in one place.
struct PlatformServices
{
    std::shared_ptr<ContinuousClock> clock;
    std::shared_ptr<DialogPresenter> dialogs;
    std::shared_ptr<Workspace> workspace;
    // Starts the file-event stream of the repository on screen.
    FileEventStream::Maker fileEvents;

    // The real ones: the boot-time clock, Qt's panels (over no window until the application
    // gives them its main window), the desktop's workspace and inotify.
    static PlatformServices system();
};

} // namespace rsc
