#pragma once

#include <QPromise>
#include <exception>
#include <utility>

namespace rsc {

// Runs a check inside a write's place in the write chain and hands what it found to whoever
// waits on the promise, the model on the main thread. The write goes ahead only when the check
// found nothing; a check that throws fails the write, and the waiter gets the same failure.
template<typename Findings, typename Check>
bool approveWhenNothingFound(QPromise<Findings> &verdict, Check check)
{
    try {
        Findings found = check();
        const bool clean = found.isEmpty();
        verdict.addResult(std::move(found));
        verdict.finish();
        return clean;
    } catch (...) {
        verdict.setException(std::current_exception());
        verdict.finish();
        throw;
    }
}

} // namespace rsc
