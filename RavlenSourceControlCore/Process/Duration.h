#pragma once

#include <chrono>

namespace rsc {

// Time limits and delays of the core library. Any std::chrono duration converts to it.
using Duration = std::chrono::nanoseconds;

} // namespace rsc
