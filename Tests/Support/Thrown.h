#pragma once

#include <optional>

namespace rsc::test {

// The exception of type E that `call` throws, or nothing when it returns normally. Any other
// exception passes through and fails the test.
template<typename E, typename F> std::optional<E> thrownBy(F &&call)
{
    try {
        call();
    } catch (const E &error) {
        return error;
    }
    return std::nullopt;
}

} // namespace rsc::test
