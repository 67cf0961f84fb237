/*
 * Implements the continuous clock on CLOCK_BOOTTIME: now reads that clock, and arm creates a
 * TimerFdAlarm whose timerfd expires at the given absolute deadline. A QSocketNotifier watches the
 * descriptor, calls the ring callback on expiry and then disables itself, so each alarm rings
 * once. Destroying the alarm removes the notifier and closes the descriptor, so an alarm that has
 * not yet rung never calls its callback.
 */
#include "RavlenSourceControlApp/Services/BootTimeClock.h"

#include <QSocketNotifier>
#include <cerrno>
#include <ctime>
#include <sys/timerfd.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace rsc {

namespace {

timespec timespecOf(ContinuousClock::Instant instant)
{
    // Splits the duration into whole seconds and the remaining nanoseconds: 2.5 s becomes tv_sec 2
    // and tv_nsec 500000000.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(instant);
    return { static_cast<time_t>(seconds.count()), static_cast<long>((instant - seconds).count()) };
}

// One timerfd set to an absolute deadline of CLOCK_BOOTTIME. A deadline that has passed makes
// the descriptor readable at once.
class TimerFdAlarm final : public ContinuousClock::Alarm
{
public:
    TimerFdAlarm(ContinuousClock::Instant deadline, std::function<void()> ring)
        : m_descriptor(timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC)),
          m_ring(std::move(ring))
    {
        // Throws instead of returning, so the caller never gets an alarm without a working
        // descriptor.
        if (m_descriptor < 0)
            throw std::system_error(errno, std::generic_category(), "timerfd_create");
        itimerspec setting {};
        setting.it_value = timespecOf(deadline);
        // A zero time disarms a timerfd instead of firing it.
        if (setting.it_value.tv_sec == 0 && setting.it_value.tv_nsec == 0)
            setting.it_value.tv_nsec = 1;
        if (timerfd_settime(m_descriptor, TFD_TIMER_ABSTIME, &setting, nullptr) != 0) {
            // errno is saved first because close may overwrite it.
            const int error = errno;
            close(m_descriptor);
            throw std::system_error(error, std::generic_category(), "timerfd_settime");
        }
        m_notifier = std::make_unique<QSocketNotifier>(m_descriptor, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { fire(); });
    }

    ~TimerFdAlarm() override
    {
        // The notifier is removed before the descriptor it watches is closed.
        m_notifier.reset();
        close(m_descriptor);
    }

    TimerFdAlarm(const TimerFdAlarm &) = delete;
    TimerFdAlarm &operator=(const TimerFdAlarm &) = delete;

private:
    void fire()
    {
        // The expiry count is never read from the descriptor, which therefore stays readable;
        // without this the notifier would fire again on every pass of the event loop.
        m_notifier->setEnabled(false);
        m_ring();
    }

    int m_descriptor;
    std::function<void()> m_ring;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace

ContinuousClock::Instant BootTimeClock::now() const
{
    timespec time {};
    clock_gettime(CLOCK_BOOTTIME, &time);
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

std::unique_ptr<ContinuousClock::Alarm> BootTimeClock::arm(Instant deadline,
                                                           std::function<void()> ring)
{
    return std::make_unique<TimerFdAlarm>(deadline, std::move(ring));
}

} // namespace rsc
