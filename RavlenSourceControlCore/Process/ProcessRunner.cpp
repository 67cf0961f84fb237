#include "RavlenSourceControlCore/Process/ProcessRunner.h"

#include "RavlenSourceControlCore/Process/Error.h"
#include "RavlenSourceControlCore/Process/GitError.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <limits>
#include <map>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

namespace rsc {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto killGracePeriod = std::chrono::seconds(2);

// Sends SIGKILL to process groups that are still there some time after they were asked to
// end. One thread serves the whole program; it lives until the program exits.
class ProcessGroupReaper
{
public:
    static ProcessGroupReaper &shared()
    {
        // Never destroyed: the thread may still be waiting when the program exits.
        static ProcessGroupReaper *reaper = new ProcessGroupReaper;
        return *reaper;
    }

    void killLater(pid_t group, Clock::time_point when)
    {
        {
            std::lock_guard guard(m_lock);
            m_pending.emplace(when, group);
            if (!m_started) {
                m_started = true;
                std::thread([this] { serve(); }).detach();
            }
        }
        m_wake.notify_one();
    }

private:
    void serve()
    {
        std::unique_lock guard(m_lock);
        while (true) {
            if (m_pending.empty()) {
                m_wake.wait(guard);
                continue;
            }
            const auto next = m_pending.begin();
            if (Clock::now() < next->first) {
                m_wake.wait_until(guard, next->first);
                continue;
            }
            const pid_t group = next->second;
            m_pending.erase(next);
            // A group that has gone (every member ended) answers ESRCH; nothing to do then.
            if (::kill(-group, 0) == 0)
                ::kill(-group, SIGKILL);
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::multimap<Clock::time_point, pid_t> m_pending;
    bool m_started = false;
};

// Shared by the waiting thread and the thread that requests a stop.
struct RunState
{
    std::mutex lock;
    pid_t pid = 0;
    bool isRunning = false;
    bool finished = false;
    bool cancelled = false;
    bool timedOut = false;

    // Called with `lock` held, so that a child already reaped is never signalled.
    void terminateLocked()
    {
        if (!isRunning || finished)
            return;
        ::kill(-pid, SIGTERM);
        ProcessGroupReaper::shared().killLater(pid, Clock::now() + killGracePeriod);
    }
};

QProcessEnvironment processEnvironment(const QMap<QString, QString> &variables)
{
    QProcessEnvironment environment;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}

int waitSliceMilliseconds(Clock::duration remaining)
{
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(remaining).count();
    return int(std::clamp<std::chrono::milliseconds::rep>(ms, 0, std::numeric_limits<int>::max()));
}

// Waits for the child to end, terminating it once the deadline has passed.
void waitForExit(QProcess &process, RunState &state, Clock::time_point deadline)
{
    bool deadlinePassed = false;
    while (process.state() != QProcess::NotRunning) {
        const int slice = deadlinePassed ? -1 : waitSliceMilliseconds(deadline - Clock::now());
        if (process.waitForFinished(slice))
            break;
        if (!deadlinePassed && Clock::now() >= deadline) {
            deadlinePassed = true;
            std::lock_guard guard(state.lock);
            state.timedOut = true;
            state.terminateLocked();
        }
    }
}

} // namespace

void ProcessRunner::ignoreBrokenPipeSignal()
{
    static const bool ignored = [] {
        ::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)ignored;
}

ProcessOutput ProcessRunner::run(const ProcessLaunch &launch,
                                 const std::optional<QByteArray> &stdin, Duration timeout,
                                 std::stop_token stopToken)
{
    ignoreBrokenPipeSignal();

    QProcess process;
    process.setProgram(launch.executable);
    process.setArguments(launch.arguments);
    if (!launch.workingDirectory.isEmpty())
        process.setWorkingDirectory(launch.workingDirectory);
    if (launch.environment)
        process.setProcessEnvironment(processEnvironment(*launch.environment));
    if (!stdin)
        process.setStandardInputFile(QProcess::nullDevice());
    process.setChildProcessModifier([] {
        // A group of its own lets termination reach every descendant of the child
        // (an ssh master, a credential daemon) that could hold an output pipe open.
        ::setpgid(0, 0);
        ::signal(SIGPIPE, SIG_DFL);
    });

    RunState state;
    // Runs at once when a stop was requested before the launch; the launch then ends the child.
    std::stop_callback onStop(stopToken, [&state] {
        std::lock_guard guard(state.lock);
        state.cancelled = true;
        state.terminateLocked();
    });

    const auto deadline = Clock::now() + timeout;
    process.start();
    if (!process.waitForStarted(-1))
        throw GitError::launchFailed(launch.executable, process.errorString());

    {
        std::lock_guard guard(state.lock);
        state.pid = pid_t(process.processId());
        state.isRunning = true;
        if (state.cancelled)
            state.terminateLocked();
    }

    if (stdin) {
        // A child that exits without reading makes the write fail with EPIPE; that is ignored.
        process.write(*stdin);
        process.closeWriteChannel();
    }

    waitForExit(process, state, deadline);

    std::lock_guard guard(state.lock);
    state.finished = true;
    if (state.cancelled)
        throw Cancelled();
    if (state.timedOut)
        throw GitError::timedOut(timeout);
    return ProcessOutput { std::int32_t(process.exitCode()), process.readAllStandardOutput(),
                           process.readAllStandardError() };
}

} // namespace rsc
