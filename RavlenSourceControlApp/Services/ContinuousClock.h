#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <stop_token>

namespace rsc {

// A clock that keeps counting while the computer sleeps. QTimer's clock stops during a suspend,
// so an interval measured with it ends late by however long the lid was closed; waits the user
// sets in minutes (the automatic fetch) are measured on this clock instead. Main thread only.
class ContinuousClock
{
public:
    // Time since an arbitrary start of this clock.
    using Instant = std::chrono::nanoseconds;

    // Longer waits are cut to this, so that no deadline overflows the clock's range.
    static constexpr std::chrono::milliseconds maximumSleep
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::hours(24 * 365 * 100));

    virtual ~ContinuousClock() = default;

    virtual Instant now() const = 0;

    // Resumes the awaiting main-thread coroutine once `duration` has passed on this clock (at
    // once for zero or less), or sooner when `stop` is requested, from any thread. True when the
    // whole duration passed, false when the stop request ended it.
    QCoro::Task<bool> sleep(std::chrono::milliseconds duration, std::stop_token stop);

    // An armed deadline; destroying it disarms it.
    class Alarm
    {
    public:
        virtual ~Alarm() = default;
    };

protected:
    // Calls `ring` once on the main thread when `deadline` has come on this clock.
    virtual std::unique_ptr<Alarm> arm(Instant deadline, std::function<void()> ring) = 0;
};

} // namespace rsc
