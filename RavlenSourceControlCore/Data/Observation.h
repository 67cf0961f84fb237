#pragma once

#include <functional>

namespace rsc {

// The handle of a running observation: cancel() or the handle's destruction stops the
// deliveries. Once cancel() has returned, no delivery runs any more (cancelling from another
// thread waits for a delivery that is running; cancelling inside a delivery is allowed).
class Observation
{
public:
    Observation() = default;
    explicit Observation(std::function<void()> cancel) : m_cancel(std::move(cancel)) { }
    ~Observation() { cancel(); }

    Observation(Observation &&other) noexcept : m_cancel(std::exchange(other.m_cancel, {})) { }
    Observation &operator=(Observation &&other) noexcept
    {
        if (this != &other) {
            cancel();
            m_cancel = std::exchange(other.m_cancel, {});
        }
        return *this;
    }
    Observation(const Observation &) = delete;
    Observation &operator=(const Observation &) = delete;

    void cancel()
    {
        if (m_cancel)
            std::exchange(m_cancel, {})();
    }

private:
    std::function<void()> m_cancel;
};

} // namespace rsc
