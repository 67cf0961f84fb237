#include "RavlenSourceControlCore/Process/ProcessRunner.h"

#include "RavlenSourceControlCore/Error.h"
#include "RavlenSourceControlCore/Process/GitError.h"
#include "RavlenSourceControlCore/Process/ProcessGroupReaper.h"
#include "RavlenSourceControlCore/Process/ProcessSession.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace rsc {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto killGracePeriod = std::chrono::seconds(2);
// How soon a run notices a stop request while its child runs.
constexpr auto stopPollInterval = std::chrono::milliseconds(20);
// The most an unprivileged process may give a pipe by default.
constexpr int streamedPipeSize = 1024 * 1024;

QProcessEnvironment processEnvironment(const QMap<QString, QString> &variables)
{
    QProcessEnvironment environment;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}

Clock::time_point deadlineAfter(Duration limit)
{
    const auto now = Clock::now();
    if (limit > Clock::time_point::max() - now)
        return Clock::time_point::max();
    return now + std::chrono::duration_cast<Clock::duration>(limit);
}

int waitSliceMilliseconds(Clock::duration remaining)
{
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(remaining).count();
    return int(std::clamp<std::chrono::milliseconds::rep>(ms, 0, std::numeric_limits<int>::max()));
}

// The reason a file cannot be executed, or nothing when it looks executable. QProcess leaks a
// pipe for every launch that fails in the child, so the common failures (no such file, not
// executable) are caught before it starts.
std::optional<QString> notExecutableReason(const QString &executable)
{
    if (!executable.contains(u'/'))
        return std::nullopt;
    const QByteArray path = QFile::encodeName(executable);
    struct stat status
    {
    };
    if (::stat(path.constData(), &status) != 0)
        return qt_error_string(errno);
    if (!S_ISREG(status.st_mode) || ::access(path.constData(), X_OK) != 0)
        return qt_error_string(EACCES);
    return std::nullopt;
}

// Ends what the child leads: its group, and the processes of its session that moved to a
// group of their own (a hook's `timeout 600 sleep …`).
void signalGroupAndSession(pid_t child, int signal, bool leadsItsSession)
{
    ::kill(-child, signal);
    if (leadsItsSession)
        ProcessSession::signalMembers(child, signal);
}

// Waits for the child to end, ending it when the deadline passes or a stop is requested:
// SIGTERM to its group and session, SIGKILL two seconds later. Signals are sent only from here,
// between waits, while QProcess still reports the child running: QProcess reaps the child only
// inside its waits on this thread, so the child's pid (its group's and session's id) cannot have
// been freed or reused. Returns when the child has exited, also within the grace period; the
// SIGKILL is then still due, at the time returned.
std::optional<Clock::time_point> waitForExit(QProcess &process, const std::atomic<bool> &cancelled,
                                             Clock::time_point deadline, bool cancellable,
                                             bool leadsItsSession)
{
    const pid_t group = pid_t(process.processId());
    std::optional<Clock::time_point> killAt;
    bool killed = false;
    while (process.state() != QProcess::NotRunning) {
        const auto now = Clock::now();
        if (!killAt && (now >= deadline || (cancellable && cancelled))) {
            signalGroupAndSession(group, SIGTERM, leadsItsSession);
            killAt = now + killGracePeriod;
        } else if (killAt && !killed && now >= *killAt) {
            signalGroupAndSession(group, SIGKILL, leadsItsSession);
            killed = true;
        }

        Clock::time_point wake = Clock::time_point::max();
        if (!killAt) {
            wake = deadline;
            if (cancellable)
                wake = std::min(wake, now + stopPollInterval);
        } else if (!killed) {
            wake = *killAt;
        }
        if (process.waitForFinished(waitSliceMilliseconds(wake - now)))
            break;
    }
    if (killAt && !killed)
        return killAt;
    return std::nullopt;
}

// Whether the child leads a session and a group of its own, both named by its pid, as setsid()
// makes it. Asked while the child is not yet reaped, so the pid is still the child's.
bool leadsItsOwnSessionAndGroup(pid_t child)
{
    return ::getpgid(child) == child && ::getsid(child) == child;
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
                                 std::stop_token stopToken, const OutputSink &stdoutSink)
{
    ignoreBrokenPipeSignal();
    // A read stopped while it waited for its turn (the selection moved on) starts nothing: on a
    // busy machine a child started only to be ended costs as much as one that runs.
    if (stopToken.stop_requested())
        throw Cancelled();

    QProcess process;
    process.setProgram(launch.executable);
    process.setArguments(launch.arguments);
    if (!launch.workingDirectory.isEmpty())
        process.setWorkingDirectory(launch.workingDirectory);
    if (launch.environment)
        process.setProcessEnvironment(processEnvironment(*launch.environment));
    if (!stdin)
        process.setStandardInputFile(QProcess::nullDevice());
    const bool streamsOutput = bool(stdoutSink);
    process.setChildProcessModifier([streamsOutput] {
        // A group of its own lets termination reach every descendant of the child
        // (an ssh master, a credential daemon, a hook) that could hold an output pipe open. A
        // session of its own leaves them without a controlling terminal: none of them can read
        // from or write to the terminal the program was started from.
        ::setsid();
        ::signal(SIGPIPE, SIG_DFL);
        // A reader working on the output as it comes holds the pipe for a moment at every
        // piece; a deeper pipe lets the child write on meanwhile instead of waiting. Where the
        // system refuses the size, the pipe keeps its own.
        if (streamsOutput)
            ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, streamedPipeSize);
    });

    // Set by the thread that requests a stop, which sends no signal itself: signals go from the
    // waiting thread alone (see waitForExit). Set at once when a stop is requested between the
    // check above and the launch; the child is then ended as soon as it has started.
    std::atomic<bool> cancelled = false;
    std::stop_callback onStop(stopToken, [&cancelled] { cancelled = true; });

    // QProcess reads the pipes inside its waits and says so before it waits again: the piece
    // read leaves its buffer at once instead of growing it to the size of the whole output. It
    // is read into one buffer kept for the whole run, not into a new one for every piece, whose
    // pages would all be faulted in afresh.
    QByteArray piece;
    if (stdoutSink) {
        QObject::connect(
            &process, &QProcess::readyReadStandardOutput, [&process, &stdoutSink, &piece] {
                piece.resize(process.bytesAvailable());
                const qint64 read = process.read(piece.data(), piece.size());
                stdoutSink(QByteArrayView(piece.constData(), std::max<qint64>(read, 0)));
            });
    }

    if (const std::optional<QString> reason = notExecutableReason(launch.executable))
        throw GitError::launchFailed(launch.executable, *reason);
    process.start();
    if (!process.waitForStarted(-1))
        throw GitError::launchFailed(launch.executable, process.errorString());
    const auto deadline = deadlineAfter(timeout);
    const pid_t child = pid_t(process.processId());
    const bool ownGroup = leadsItsOwnSessionAndGroup(child);

    if (stdin) {
        // A child that exits without reading makes the write fail with EPIPE; that is ignored.
        process.write(*stdin);
        process.closeWriteChannel();
    }

    // The run ends with the child; what of its group outlives it after a termination (a hook
    // that ignores SIGTERM) is killed when the grace period is over, without this thread.
    if (const auto groupKillAt
        = waitForExit(process, cancelled, deadline, stopToken.stop_possible(), ownGroup);
        groupKillAt && ownGroup)
        ProcessGroupReaper::killAt(child, *groupKillAt);

    // Cancellation wins over the time limit; the limit counts until the run is complete,
    // so a child that ended just before it but was collected after it has timed out too.
    if (cancelled)
        throw Cancelled();
    if (Clock::now() >= deadline)
        throw GitError::timedOut(timeout);
    // What QProcess read after its last signal, when the child ended.
    QByteArray output = process.readAllStandardOutput();
    if (stdoutSink) {
        if (!output.isEmpty())
            stdoutSink(output);
        output.clear();
    }
    return ProcessOutput { std::int32_t(process.exitCode()), std::move(output),
                           process.readAllStandardError() };
}

} // namespace rsc
