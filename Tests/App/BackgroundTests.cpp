/*
 * Checks background(), which runs a callable on a worker thread and resumes the awaiting coroutine
 * on the calling thread. It also checks that an exception thrown by the work reaches the awaiting
 * code with its own type, and that stopping a std::stop_token ends the work with Cancelled. Each
 * helper in the anonymous namespace is a coroutine that awaits one background call, and the test
 * slots drive these helpers to completion with QCoro::waitFor or test::waitForTask. A concept
 * checked with static_assert confirms at compile time that background takes a named (lvalue)
 * callable but refuses a temporary one. Holder stands for a model object deleted while its
 * coroutine is still suspended.
 */
#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlCore/Error.h"
#include "RavlenSourceControlCore/Process/GitCommandError.h"
#include "RavlenSourceControlCore/Process/GitError.h"
#include "Support/WaitForTask.h"

#include <QPointer>
#include <QTest>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <qcoro/qcorotask.h>
#include <stop_token>

using namespace rsc;

namespace {

// A lambda written inside the co_await is refused at compile time; a named one is taken.
constexpr auto answer = [] { return 42; };
// The concept holds exactly when background(std::forward<F>(work)) compiles; with F as T& the
// argument is an lvalue, and with a plain T it is an rvalue.
template<typename F>
concept acceptedByBackground = requires(F &&work)
{
    background(std::forward<F>(work));
};
// A reference type passes the callable as an lvalue, which must compile; the plain type passes a
// temporary, which must not.
static_assert(acceptedByBackground<decltype(answer) &>);
static_assert(!acceptedByBackground<decltype(answer)>);

QCoro::Task<QThread *> threadOfWork(QThread **resumedOn)
{
    const auto currentThread = [] { return QThread::currentThread(); };
    // currentThread runs on the worker and reports that thread; reading QThread::currentThread()
    // again after the co_await shows where the coroutine resumed.
    QThread *worker = co_await background(currentThread);
    *resumedOn = QThread::currentThread();
    co_return worker;
}

QCoro::Task<int> failingWithCommandError()
{
    const auto push = []() -> int {
        // Exit status 1 with "fatal: Authentication failed" on stderr is what the test later
        // expects to be classified as Kind::authenticationFailed.
        throw GitCommandError({ QStringLiteral("push") },
                              GitResult { 1, {}, QStringLiteral("fatal: Authentication failed") });
    };
    // The lambda is declared to return int so that background has a value type to hand back, even
    // though this lambda only throws.
    co_return co_await background(push);
}

QCoro::Task<> failingWithProcessError()
{
    const auto launch
        = [] { throw GitError::launchFailed(QStringLiteral("/x/git"), QStringLiteral("gone")); };
    co_await background(launch);
}

QCoro::Task<> waitingUntilStopped(std::stop_token token)
{
    // The token is captured by value, so the worker holds its own copy of the stop state and does
    // not reach back into the coroutine's frame.
    const auto waitForStop = [token] {
        std::mutex mutex;
        std::condition_variable_any stopped;
        std::unique_lock lock(mutex);
        // condition_variable_any's stop-aware wait returns once stop is requested or the predicate
        // is true; the predicate is always false, so only a stop ends the wait, and a stop
        // requested before the wait began makes it return at once.
        stopped.wait(lock, token, [] { return false; });
        throw Cancelled();
    };
    co_await background(waitForStop);
}

// A model-shaped object whose coroutine outlives it: after the await it must not touch itself.
class Holder : public QObject
{
public:
    // Counts loads that finished while the object was still alive; a load that resumes after
    // deletion never reaches the increment.
    int loads = 0;

    QCoro::Task<bool> load(std::stop_token token, bool *resumed)
    {
        // QPointer becomes null when the Holder is deleted, which is the only way the coroutine
        // can tell after resuming whether `this` still exists.
        QPointer<Holder> self(this);
        try {
            // Cancelled is swallowed so that a stopped wait still falls through to the liveness
            // check below instead of ending the coroutine with an exception.
            co_await waitingUntilStopped(token);
        } catch (const Cancelled &) {
        }
        *resumed = true;
        if (!self)
            co_return false;
        ++loads;
        co_return true;
    }
};

} // namespace

class BackgroundTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsOnThePoolAndResumesOnTheMainThread();
    void rethrowsTheOriginalExceptionTypeOnTheMainThread();
    void stopSourceEndsTheWorkWithCancellation();
    void coroutineOfADestroyedObjectDoesNotTouchIt();
};

void BackgroundTests::runsOnThePoolAndResumesOnTheMainThread()
{
    QThread *resumedOn = nullptr;
    // QCoro::waitFor spins an event loop until the task finishes, which lets the coroutine resume
    // on this thread.
    QThread *worker = QCoro::waitFor(threadOfWork(&resumedOn));
    QVERIFY(worker != QThread::currentThread());
    QCOMPARE(resumedOn, QThread::currentThread());
}

void BackgroundTests::rethrowsTheOriginalExceptionTypeOnTheMainThread()
{
    try {
        test::waitForTask(failingWithCommandError());
        QFAIL("no exception");
    } catch (const GitCommandError &error) {
        QCOMPARE(error.kind, GitCommandError::Kind::authenticationFailed);
        QCOMPARE(error.arguments, QStringList { QStringLiteral("push") });
    }
    try {
        test::waitForTask(failingWithProcessError());
        QFAIL("no exception");
    } catch (const GitError &error) {
        QCOMPARE(error.kind(), GitError::Kind::launchFailed);
        QCOMPARE(error.reason(), QStringLiteral("gone"));
    }
}

void BackgroundTests::stopSourceEndsTheWorkWithCancellation()
{
    std::stop_source stop;
    // Whether or not the worker has reached its wait when the stop arrives, the stop-aware wait
    // sees the request and returns, so the task always ends with Cancelled.
    QCoro::Task<> task = waitingUntilStopped(stop.get_token());
    stop.request_stop();
    QVERIFY_THROWS_EXCEPTION(Cancelled, test::waitForTask(std::move(task)));
}

void BackgroundTests::coroutineOfADestroyedObjectDoesNotTouchIt()
{
    std::stop_source stop;
    bool resumed = false;
    auto *holder = new Holder;
    // The coroutine is suspended at its co_await when load returns, so the object can be deleted
    // before the coroutine resumes.
    QCoro::Task<bool> task = holder->load(stop.get_token(), &resumed);
    delete holder;
    stop.request_stop();
    // false means the coroutine took the early return after seeing the null QPointer; together
    // with `resumed` it shows the coroutine ran on after the deletion without touching the deleted
    // object.
    QCOMPARE(QCoro::waitFor(std::move(task)), false);
    QVERIFY(resumed);
}

QTEST_GUILESS_MAIN(BackgroundTests)
#include "BackgroundTests.moc"
