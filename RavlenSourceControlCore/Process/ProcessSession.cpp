#include "RavlenSourceControlCore/Process/ProcessSession.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace rsc {

namespace {

struct SessionPlace
{
    pid_t group = 0;
    pid_t session = 0;
};

// The process group and session of `pid` from /proc/<pid>/stat; absent when there is no such
// process (or no /proc). The fields follow "pid (command) ", where the command may hold blanks
// and parentheses, so they are counted from the last ')'.
std::optional<SessionPlace> placeOf(pid_t pid)
{
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return std::nullopt;
    std::array<char, 1024> buffer {};
    const ssize_t length = ::read(file, buffer.data(), buffer.size() - 1);
    ::close(file);
    if (length <= 0)
        return std::nullopt;
    const char *end = std::strrchr(buffer.data(), ')');
    if (!end)
        return std::nullopt;
    // " state ppid pgrp session"
    char state = 0;
    int parent = 0;
    int group = 0;
    int session = 0;
    if (std::sscanf(end + 1, " %c %d %d %d", &state, &parent, &group, &session) != 4)
        return std::nullopt;
    return SessionPlace { pid_t(group), pid_t(session) };
}

std::vector<pid_t> processIds()
{
    std::vector<pid_t> ids;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return ids;
    while (const dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && id > 0)
            ids.push_back(pid_t(id));
    }
    ::closedir(proc);
    return ids;
}

bool isOutsideGroupIn(const std::optional<SessionPlace> &place, pid_t session)
{
    return place && place->session == session && place->group != session;
}

} // namespace

void ProcessSession::signalMembers(pid_t session, int signal)
{
    std::vector<pid_t> members;
    for (const pid_t pid : processIds()) {
        if (isOutsideGroupIn(placeOf(pid), session))
            members.push_back(pid);
    }
    // Reading the whole table takes a while; a member may have ended meanwhile and its id been
    // handed to another process. The window left is the one between this read and the kill.
    for (const pid_t pid : members) {
        if (isOutsideGroupIn(placeOf(pid), session))
            ::kill(pid, signal);
    }
}

} // namespace rsc
