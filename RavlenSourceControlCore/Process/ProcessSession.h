#pragma once

#include <sys/types.h>

namespace rsc {

// The processes of a session, as the system's process table (/proc) lists them. A child that
// leads a session of its own can still have descendants outside its process group: a hook's job
// run in a group of its own (`timeout 600 sleep …` does that), or a shell's background job with
// job control. Ending the group alone would leave them running.
class ProcessSession
{
public:
    ProcessSession() = delete;

    // Sends `signal` to every process of the session `session` outside the process group of the
    // same id (the caller signals that group as a whole). Each process is checked again just
    // before its signal, so one that has ended since the table was read, and whose id may name
    // another process by now, is not signalled. A process that started a session of its own (a
    // credential daemon, an ssh control master) is not a member and is left alone. `session`
    // must be a session the caller made (the id of a child that called setsid()) whose leader
    // is either not yet reaped or known to have been reaped with no process now holding its id.
    static void signalMembers(pid_t session, int signal);
};

} // namespace rsc
