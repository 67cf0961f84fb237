/*
 * Shows one alert with a fixed title and the git error text for the failure, and finishes when the
 * alert closes; the alert's integer result is discarded.
 */
#include "RavlenSourceControlApp/UI/Shared/StoreFailureAlert.h"

#include "RavlenSourceControlApp/Services/DialogPresenter.h"
#include "RavlenSourceControlApp/Services/GitErrorText.h"

namespace rsc {

QCoro::Task<> StoreFailureAlert::show(std::shared_ptr<DialogPresenter> dialogs,
                                      std::exception_ptr failure)
{
    QCoro::Task<int> alerting
        = dialogs->alert({ tr("The change couldn't be saved"), GitErrorText::output(failure), {} });
    co_await alerting;
}

} // namespace rsc
