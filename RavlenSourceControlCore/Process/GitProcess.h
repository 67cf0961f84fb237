#pragma once

#include "RavlenSourceControlCore/Process/Duration.h"
#include "RavlenSourceControlCore/Process/GitAccess.h"
#include "RavlenSourceControlCore/Process/GitEnvironment.h"
#include "RavlenSourceControlCore/Process/GitResult.h"
#include "RavlenSourceControlCore/Process/GitVersion.h"
#include "RavlenSourceControlCore/Process/ProcessRunner.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <stop_token>

namespace rsc {

struct GitCredential;

// The one door through which the system runs git. Holds no mutable state: any number of
// runs may go on at once from any thread.
class GitProcess
{
public:
    // Put in front of every command: no colours, and paths printed as they are.
    static inline const QStringList argumentPrefix
        = { QStringLiteral("-c"), QStringLiteral("color.ui=never"), QStringLiteral("-c"),
            QStringLiteral("core.quotepath=false") };

    explicit GitProcess(GitEnvironment environment) : m_environment(std::move(environment)) { }

    const GitEnvironment &environment() const { return m_environment; }

    // Runs git with the prefix, in `folder`, with exactly the environment's variables.
    // Never judges the exit code. Throws GitError or Cancelled (see ProcessRunner::run).
    // With `stdoutSink`, the output goes to it as git writes it and the result's stdout is empty.
    GitResult run(const QStringList &arguments, const QString &folder,
                  const std::optional<QByteArray> &stdin, GitAccess access, Duration timeout,
                  std::stop_token stopToken = {}, const OutputSink &stdoutSink = {}) const;

    // git's version, absent when git exits with a non-zero code or prints no version.
    std::optional<GitVersion> version(std::stop_token stopToken = {}) const;

    // The credential helper, reached only through git.
    void approve(const GitCredential &credential, const QString &folder,
                 std::stop_token stopToken = {}) const;
    void reject(const GitCredential &credential, const QString &folder,
                std::stop_token stopToken = {}) const;
    std::optional<QString> savedUsername(const QString &url, const QString &folder,
                                         std::stop_token stopToken = {}) const;
    bool hasCredentialHelper(const QString &url, const QString &folder,
                             std::stop_token stopToken = {}) const;

    friend bool operator==(const GitProcess &, const GitProcess &) = default;

private:
    GitEnvironment m_environment;
};

} // namespace rsc
