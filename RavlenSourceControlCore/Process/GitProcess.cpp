/*
 * Runs git through ProcessRunner with the fixed argument prefix and the environment's variables,
 * and finds git's version with one such run.
 */
#include "RavlenSourceControlCore/Process/GitProcess.h"

#include "RavlenSourceControlCore/Text/TextDecoding.h"

namespace rsc {

GitResult GitProcess::run(const QStringList &arguments, const QString &folder,
                          const std::optional<QByteArray> &stdin, GitAccess access,
                          Duration timeout, std::stop_token stopToken,
                          const OutputSink &stdoutSink) const
{
    ProcessLaunch launch;
    launch.executable = m_environment.gitURL;
    launch.arguments = argumentPrefix + arguments;
    launch.workingDirectory = folder;
    launch.environment = m_environment.variables(access);

    // Failures to start, time limits and cancellation leave ProcessRunner::run as exceptions; only
    // a completed run gets this far.
    const ProcessOutput output
        = ProcessRunner::run(launch, stdin, timeout, std::move(stopToken), stdoutSink);
    // stderr is decoded here; stdout stays raw bytes until stdoutText is called.
    return GitResult { output.exitCode, output.stdout, decodeUtf8(output.stderr) };
}

std::optional<GitVersion> GitProcess::version(std::stop_token stopToken) const
{
    const GitResult result
        = run({ QStringLiteral("--version") }, m_environment.home, std::nullopt,
              GitAccess::readOnly, std::chrono::seconds(30), std::move(stopToken));
    if (!result.succeeded())
        return std::nullopt;
    return GitVersion::parsing(result.stdoutText());
}

} // namespace rsc
