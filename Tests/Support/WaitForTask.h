#pragma once

#include "RavlenSourceControlApp/Foundation/Background.h"

#include <qcoro/qcorotask.h>

namespace rsc::test {

namespace detail {

template<typename T> QCoro::Task<rsc::detail::BackgroundOutcome<T>> capture(QCoro::Task<T> task)
{
    rsc::detail::BackgroundOutcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            outcome.value.emplace(co_await task);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

} // namespace detail

// Runs the task to its end in a nested event loop. QCoro::waitFor drops an exception of the task
// and then waits for ever; this rethrows it with its original type.
template<typename T> T waitForTask(QCoro::Task<T> task)
{
    return QCoro::waitFor(detail::capture(std::move(task))).take();
}

} // namespace rsc::test
