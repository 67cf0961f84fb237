#pragma once

#include <stop_token>

namespace rsc {

// The latest run of a load that a newer call supersedes (the diff of the chosen file, a page of
// history): starting a run stops the one before it. A run hands its token to the gateway read,
// whose git run then ends with Cancelled, and checks the token when it resumes, so a stale
// result is dropped even when git had already answered. Main thread only.
class SupersedingLoad
{
public:
    SupersedingLoad() = default;
    SupersedingLoad(const SupersedingLoad &) = delete;
    SupersedingLoad &operator=(const SupersedingLoad &) = delete;
    // The owner is gone: its last run must not touch it.
    ~SupersedingLoad();

    // Stops the previous run and gives the new run its token.
    std::stop_token start();
    // Stops the running run without starting another (its screen went away).
    void stop();

private:
    std::stop_source m_source;
};

} // namespace rsc
