/*
 * Each alarm adds itself to its clock's list when made and takes itself off when it rings or is
 * destroyed, so the list holds exactly the pending sleeps. advance() moves the time on, then rings
 * the due alarms in deadline order.
 */
#include "Support/App/ManualClock.h"

#include <algorithm>
#include <utility>

namespace rsc::test {

class ManualClock::ManualAlarm final : public ContinuousClock::Alarm
{
public:
    ManualAlarm(ManualClock &clock, Instant deadline, std::function<void()> ring)
        : m_clock(clock), m_deadline(deadline), m_ring(std::move(ring))
    {
        m_clock.m_alarms.append(this);
    }

    // An alarm dropped before its deadline leaves the list, so advance() never rings it.
    ~ManualAlarm() override { m_clock.m_alarms.removeOne(this); }

    ManualAlarm(const ManualAlarm &) = delete;
    ManualAlarm &operator=(const ManualAlarm &) = delete;

    Instant deadline() const { return m_deadline; }

    void ring()
    {
        // The alarm leaves the list before the callback runs, so a destructor called from the
        // callback finds nothing left to remove.
        m_clock.m_alarms.removeOne(this);
        m_ring();
    }

private:
    ManualClock &m_clock;
    Instant m_deadline;
    std::function<void()> m_ring;
};

void ManualClock::advance(std::chrono::nanoseconds duration)
{
    m_now += duration;
    // Due alarms are copied out first because ringing changes m_alarms. An alarm armed by a
    // callback is therefore not rung until a later advance(), even if its deadline has passed.
    QList<ManualAlarm *> due;
    for (ManualAlarm *alarm : std::as_const(m_alarms))
        if (alarm->deadline() <= m_now)
            due.append(alarm);
    // The stable sort keeps arming order among equal deadlines. For example, alarms for 5 and 3
    // armed in that order both ring on an advance to 10, with 3 first.
    std::stable_sort(due.begin(), due.end(), [](ManualAlarm *first, ManualAlarm *second) {
        return first->deadline() < second->deadline();
    });
    for (ManualAlarm *alarm : std::as_const(due))
        alarm->ring();
}

std::unique_ptr<ContinuousClock::Alarm> ManualClock::arm(Instant deadline,
                                                         std::function<void()> ring)
{
    return std::make_unique<ManualAlarm>(*this, deadline, std::move(ring));
}

} // namespace rsc::test
