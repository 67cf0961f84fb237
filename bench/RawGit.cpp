/*
 * Each RawGit turns its command into UTF-8 once, when it is built: the executable, which is also
 * argv[0], then the arguments, then "key=value" environment entries. Each run copies these lists,
 * spawns git in the repository folder with its output on a pipe, reads the pipe to its end, and
 * then waits for the child.
 */
#include "RawGit.h"

#include <algorithm>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace rsc::bench {

namespace {

// Builds the null-terminated char* array that posix_spawn takes; the pointers point into
// `strings`, so that list must stay alive and unchanged until the spawn returns.
std::vector<char *> pointers(QList<QByteArray> &strings)
{
    std::vector<char *> result;
    for (QByteArray &s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

RawGit::RawGit(const QString &executable, const QStringList &arguments, const QString &folder,
               const QMap<QString, QString> &environment)
    : m_executable(executable.toUtf8()), m_folder(folder.toUtf8())
{
    m_arguments.append(m_executable);
    for (const QString &argument : arguments)
        m_arguments.append(argument.toUtf8());
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        m_environment.append((it.key() + u'=' + it.value()).toUtf8());
}

QByteArray RawGit::run() const
{
    int pipeEnds[2];
    // O_CLOEXEC keeps both pipe ends out of the child; dup2 onto descriptor 1 does not copy the
    // flag, so only the child's stdout stays open across exec.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, m_folder.constData());

    // run is const, but pointers needs writable strings, so it works on copies of the stored
    // lists.
    QList<QByteArray> arguments = m_arguments;
    QList<QByteArray> environment = m_environment;
    std::vector<char *> argv = pointers(arguments);
    std::vector<char *> envp = pointers(environment);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, m_executable.constData(), &actions, nullptr,
                                      argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        throw std::runtime_error("git could not start");
    }

    QByteArray output;
    constexpr qsizetype chunk = 1 << 16;
    for (;;) {
        const qsizetype used = output.size();
        // The capacity at least doubles, so a long output is copied a linear amount of times in
        // total, and every read gets a full 64 KiB of room.
        if (output.capacity() - used < chunk)
            output.reserve(std::max(2 * output.capacity(), used + chunk));
        output.resize(used + chunk);
        const ssize_t n = ::read(pipeEnds[0], output.data() + used, chunk);
        // A read of 0 means end of file once every writer has closed, which is why the parent
        // closed its own write end right after the spawn; the unused room is cut off before a
        // retry or the end.
        if (n <= 0) {
            output.resize(used);
            if (n < 0 && errno == EINTR)
                continue;
            break;
        }
        output.resize(used + n);
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status))
        throw std::runtime_error("git ended with a signal");
    return output;
}

} // namespace rsc::bench
