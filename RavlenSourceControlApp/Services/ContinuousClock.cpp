#include "RavlenSourceControlApp/Services/ContinuousClock.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <algorithm>
#include <qcoro/qcorofuture.h>

namespace rsc {

QCoro::Task<bool> ContinuousClock::sleep(std::chrono::milliseconds duration, std::stop_token stop)
{
    if (stop.stop_requested())
        co_return false;
    const std::chrono::milliseconds wait
        = std::clamp(duration, std::chrono::milliseconds::zero(), maximumSleep);
    if (wait == std::chrono::milliseconds::zero())
        co_return true;

    QPromise<bool> promise;
    promise.start();
    QFuture<bool> woken = promise.future();
    bool ended = false;
    // The alarm and the stop request both end the wait on the main thread; the first one wins.
    const auto end = [&promise, &ended](bool passed) {
        if (ended)
            return;
        ended = true;
        promise.addResult(passed);
        promise.finish();
    };
    QObject mainThread;
    const std::unique_ptr<Alarm> alarm = arm(now() + wait, [&end] { end(true); });
    // A stop may be requested on any thread: the callback only posts the end to the main thread.
    // The post is dropped if the wait has already ended and `mainThread` is gone.
    const std::stop_callback onStop(stop, [&mainThread, &end] {
        QMetaObject::invokeMethod(
            &mainThread, [&end] { end(false); }, Qt::QueuedConnection);
    });
    const bool passed = co_await woken;
    co_return passed;
}

} // namespace rsc
