#pragma once

#include <QList>
#include <optional>
#include <sys/types.h>

namespace rsc::test {

// What the system's process table (/proc) says about processes, for tests that check which of
// a run's processes are still there.
class ProcessTable
{
public:
    struct Entry
    {
        pid_t pid = 0;
        // The state letter: 'Z' for a zombie that has ended but is not yet reaped.
        char state = 0;
        pid_t group = 0;
        pid_t session = 0;
        // The controlling terminal's device number; 0 without one.
        int terminal = 0;
    };

    ProcessTable() = delete;

    // Absent when no process has that id.
    static std::optional<Entry> entry(pid_t pid);
    // The processes of the group that have not ended (zombies left unreaped by an init that
    // does not reap do not count).
    static QList<pid_t> liveMembers(pid_t group);
};

} // namespace rsc::test
