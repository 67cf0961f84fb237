#pragma once

#include "RavlenSourceControlCore/Process/Duration.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>

namespace rsc {

// The exit code and both streams of a finished child, as raw bytes.
struct ProcessOutput
{
    // The termination status as the platform reports it (the signal number when a signal ended it).
    std::int32_t exitCode = 0;
    QByteArray stdout;
    QByteArray stderr;

    friend bool operator==(const ProcessOutput &, const ProcessOutput &) = default;
};

// What to start; the caller chooses all of it, the runner attaches the pipes.
struct ProcessLaunch
{
    QString executable;
    QStringList arguments;
    // Empty: the program's own current folder.
    QString workingDirectory;
    // Absent: the child inherits the program's own environment; present: exactly these variables.
    std::optional<QMap<QString, QString>> environment;
};

// Takes a child's standard output piece by piece as it arrives, in order; the pieces are cut
// wherever the pipe was read, not at any boundary of the output's own.
using OutputSink = std::function<void(QByteArrayView)>;

// The one place that starts a child process and waits for it.
class ProcessRunner
{
public:
    ProcessRunner() = delete;

    // Starts the child, writes `stdin` to it (the null device when absent; a pipe closed at
    // once when empty), drains both output streams and returns when the child has ended.
    // Never judges the exit code.
    //
    // Throws GitError::launchFailed when the child cannot start, GitError::timedOut (carrying
    // `timeout`) when it does not end in time, and Cancelled when `stopToken` is triggered;
    // cancellation wins over a time-out. The child runs in a session and process group of its
    // own; a run whose token is stopped before it starts throws Cancelled without starting
    // any. Ending a child sends SIGTERM to its group and to the processes of its session in
    // other groups, and SIGKILL two seconds later to whatever of them is still there; a
    // descendant that started a session of its own is left alone. The run returns as soon as the
    // child itself has exited.
    //
    // With `stdoutSink`, the output goes to it while the child runs (so a reader can work while
    // the child still writes) and the returned stdout is empty. The sink must not throw: it is
    // called from within the wait for the child.
    static ProcessOutput run(const ProcessLaunch &launch, const std::optional<QByteArray> &stdin,
                             Duration timeout, std::stop_token stopToken = {},
                             const OutputSink &stdoutSink = {});

    // Makes a write to a closed pipe fail with EPIPE instead of killing the program. Called by
    // run() on first use and by the application at start; children get the default back.
    static void ignoreBrokenPipeSignal();
};

} // namespace rsc
