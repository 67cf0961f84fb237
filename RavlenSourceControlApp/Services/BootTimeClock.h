#pragma once

#include "RavlenSourceControlApp/Services/ContinuousClock.h"

namespace rsc {

// The system's continuous clock: CLOCK_BOOTTIME, which goes on counting through a suspend.
// Its alarms are timerfds on the same clock, watched by the main thread's event loop.
class BootTimeClock final : public ContinuousClock
{
public:
    Instant now() const override;

protected:
    std::unique_ptr<Alarm> arm(Instant deadline, std::function<void()> ring) override;
};

} // namespace rsc
