#pragma once

#include "RavlenSourceControlApp/Services/ContinuousClock.h"

#include <QList>

namespace rsc::test {

// A continuous clock that stands still until the test moves it. Sleeps end when advance()
// reaches their deadline (their coroutines resume at the next turn of the event loop).
class ManualClock final : public ContinuousClock
{
public:
    Instant now() const override { return m_now; }

    // Moves the clock on and rings every alarm whose deadline it reaches, earliest first.
    void advance(std::chrono::nanoseconds duration);
    // Sleeps now waiting; a test waits for a sleep to begin before it advances the clock.
    qsizetype sleepers() const { return m_alarms.size(); }

protected:
    std::unique_ptr<Alarm> arm(Instant deadline, std::function<void()> ring) override;

private:
    class ManualAlarm;

    Instant m_now { 0 };
    QList<ManualAlarm *> m_alarms;
};

} // namespace rsc::test
