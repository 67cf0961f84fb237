#pragma once

#include "RavlenSourceControlApp/Services/PlatformServices.h"
#include "Support/App/FakeDialogPresenter.h"
#include "Support/App/ManualClock.h"

#include <memory>

namespace rsc::test {

// The platform bundle of a test: a clock the test moves by hand and panels it answers itself.
// The fakes stay reachable here for the test to drive and inspect.
struct TestPlatform
{
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<FakeDialogPresenter> dialogs = std::make_shared<FakeDialogPresenter>();

    PlatformServices services() const { return { clock, dialogs }; }
};

} // namespace rsc::test
