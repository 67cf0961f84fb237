#pragma once

#include <chrono>
#include <sys/types.h>

namespace rsc {

// Ends what is left of a terminated child's process group when its grace period is over, so
// that a run can return as soon as the child itself has exited: a hook or an ssh that ignores
// SIGTERM must not outlive a time limit or a cancel, and no thread of the caller waits for it.
class ProcessGroupReaper
{
public:
    ProcessGroupReaper() = delete;

    // Sends SIGKILL to `group` at `when` (from a thread of its own), and only if the group still
    // has a member then; and to the processes of the session of that id in other groups
    // (ProcessSession). `group` must be a group the caller made (the id of a child that called
    // setsid()), checked while that child was not yet reaped, and reaped by the time of the
    // kill. Pending kills are sent at once when the program ends.
    static void killAt(pid_t group, std::chrono::steady_clock::time_point when);
};

} // namespace rsc
