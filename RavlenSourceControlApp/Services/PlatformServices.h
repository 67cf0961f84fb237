#pragma once

#include "RavlenSourceControlApp/Services/ContinuousClock.h"
#include "RavlenSourceControlApp/Services/DialogPresenter.h"

#include <memory>

class QWidget;

namespace rsc {

// The services that stand between the models and the desktop, handed as one bundle from the
// repository list to every model, so that tests swap them all for fakes in one place.
struct PlatformServices
{
    std::shared_ptr<ContinuousClock> clock;
    std::shared_ptr<DialogPresenter> dialogs;

    // The real ones: the boot-time clock, and Qt's panels over `window`.
    static PlatformServices system(QWidget *window = nullptr);
};

} // namespace rsc
