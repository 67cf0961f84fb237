#pragma once

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <optional>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>

namespace rsc {

// The application's own pool for blocking core calls (git runs, database reads). Separate from
// the global pool so that a long fetch never starves a diff read or a widget's own work.
QThreadPool &gitThreadPool();

namespace detail {

// What a background call gave: its value or the exception it threw, carried across threads.
template<typename R> struct BackgroundOutcome
{
    std::optional<R> value;
    std::exception_ptr error;

    R take()
    {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

template<> struct BackgroundOutcome<void>
{
    std::exception_ptr error;

    void take()
    {
        if (error)
            std::rethrow_exception(error);
    }
};

template<typename F, typename R = std::invoke_result_t<F &>>
BackgroundOutcome<R> runCapturing(F &work)
{
    BackgroundOutcome<R> outcome;
    try {
        if constexpr (std::is_void_v<R>)
            work();
        else
            outcome.value.emplace(work());
    } catch (...) {
        outcome.error = std::current_exception();
    }
    return outcome;
}

// Starts `work` on the git thread pool with a copy of it, so that the caller's may go away.
template<typename F, typename R = std::invoke_result_t<F &>>
QFuture<BackgroundOutcome<R>> startOnGitPool(const F &work)
{
    return QtConcurrent::run(&gitThreadPool(),
                             [copy = work]() mutable { return runCapturing(copy); });
}

} // namespace detail

// What a background call gave to a caller that keeps a failure beside the result: the value, or
// a default one and the exception `work` threw.
template<typename R> struct BackgroundResult
{
    R value {};
    std::exception_ptr error;
};

// Runs `work` (a blocking core call) on the git thread pool and resumes the awaiting coroutine
// on the thread that awaited it, the main thread for every model. An exception of `work` is
// rethrown there with its original type. Cancellation: `work` captures the token of a
// std::stop_source that the caller owns; a stop request ends the core call with rsc::Cancelled.
//
//     const auto readStatus = [repository, token] { return repository->status(token); };
//     RepositoryStatus status = co_await background(readStatus);
//
// `work` is a named local, never a lambda written inside the co_await: GCC 12 destroys the
// temporaries of a full-expression that contains a co_await twice (a captured shared_ptr or
// stop_token then loses a reference it never had). The constraint makes that a compile error.
// The same holds for every co_await in the application: its arguments are named variables.
//
// Lifetimes: after a co_await a model may be gone (the user closed the repository while git
// ran). A member coroutine holds a QPointer to `this` from before its first suspension and
// returns without touching the object when the pointer is null after a resume.
template<typename F>
requires std::is_lvalue_reference_v<F> QCoro::Task<std::invoke_result_t<F>> background(F &&work)
{
    using Result = std::invoke_result_t<F>;
    QFuture<detail::BackgroundOutcome<Result>> future = detail::startOnGitPool(work);
    detail::BackgroundOutcome<Result> outcome = co_await future;
    co_return outcome.take();
}

// Like background(), but an exception of `work` is handed back in the result instead of being
// rethrown, for the reads whose failure is kept and shown beside their result:
//
//     QCoro::Task<BackgroundResult<QList<DiffFile>>> reading = backgroundResult(read);
//     BackgroundResult<QList<DiffFile>> result = co_await reading;
//     auto &[sections, failure] = result;
template<typename F>
requires std::is_lvalue_reference_v<F> && std::is_default_constructible_v<std::invoke_result_t<F>>
    QCoro::Task<BackgroundResult<std::invoke_result_t<F>>> backgroundResult(F &&work)
{
    using Result = std::invoke_result_t<F>;
    QFuture<detail::BackgroundOutcome<Result>> future = detail::startOnGitPool(work);
    detail::BackgroundOutcome<Result> outcome = co_await future;
    co_return BackgroundResult<Result> { outcome.value ? std::move(*outcome.value) : Result(),
                                         outcome.error };
}

} // namespace rsc
