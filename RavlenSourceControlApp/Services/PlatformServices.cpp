#include "RavlenSourceControlApp/Services/PlatformServices.h"

#include "RavlenSourceControlApp/Services/BootTimeClock.h"
#include "RavlenSourceControlApp/Services/QtDialogPresenter.h"

namespace rsc {

PlatformServices PlatformServices::system(QWidget *window)
{
    return { std::make_shared<BootTimeClock>(), std::make_shared<QtDialogPresenter>(window) };
}

} // namespace rsc
