#include "RavlenSourceControlApp/Foundation/FreedMemory.h"

#include "RavlenSourceControlApp/Foundation/Background.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rsc {

namespace {

// A trim holds each arena while it gives its pages back, tens of milliseconds on a whole
// history, and a main thread that allocates meanwhile waits for it: the hand-back waits until
// the work that let the memory go (a reload, a listing paged in) has been quiet for this long.
constexpr std::chrono::seconds quietPeriod(1);

std::atomic<std::uint64_t> requested { 0 };
std::atomic<std::uint64_t> handedBack { 0 };

#if defined(__GLIBC__)
// glibc gives every thread that allocates an arena of its own, up to eight per core. A listing
// read on one git thread and the next one read on another take pages of two arenas, and what a
// trim leaves resident then depends on which threads happened to run: ten listings read on
// synthetic history kept 1.0 to 1.7 times the first one's resident size. Two arenas, set before
// any thread starts, keep that at 1.0.
[[maybe_unused]] const bool arenasLimited = mallopt(M_ARENA_MAX, 2) == 1;
#endif

void handBack()
{
    const std::uint64_t upTo = requested.load();
    gitThreadPool().start([upTo] {
#if defined(__GLIBC__)
        // glibc keeps what is freed in its arenas and gives back to the system only the free top
        // of each: a listing read on the git threads stays resident after it goes, and each
        // listing read again takes new pages beside it. A trim gives back every free page of
        // every arena. Fewer arenas alone only slow the growth: on git's history, ten listings
        // still left four times the first's resident size.
        malloc_trim(0);
#endif
        std::uint64_t done = handedBack.load();
        while (done < upTo && !handedBack.compare_exchange_weak(done, upTo)) { }
    });
}

// Starts the quiet period again; main thread.
void scheduleHandBack()
{
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(quietPeriod);
        QObject::connect(timer, &QTimer::timeout, timer, &handBack);
    }
    timer->start();
}

} // namespace

void returnFreedMemory()
{
    ++requested;
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        handBack();
        return;
    }
    QMetaObject::invokeMethod(application, &scheduleHandBack, Qt::QueuedConnection);
}

bool isReturningFreedMemory()
{
    return handedBack.load() < requested.load();
}

} // namespace rsc
