#include "RavlenSourceControlCore/Process/GitEnvironment.h"

#include "RavlenSourceControlCore/Process/ProcessRunner.h"
#include "RavlenSourceControlCore/Text/TextDecoding.h"

#include <QDir>
#include <pwd.h>
#include <unistd.h>

namespace rsc {

namespace {

std::optional<QString> environmentValue(const char *name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name);
}

} // namespace

GitEnvironment::GitEnvironment(const QString &gitPath, const QString &path, PathSource pathSource,
                               const QString &home, std::optional<QString> sshAuthSock,
                               QMap<QString, QString> extraVariables)
    : gitURL(gitPath), path(path), pathSource(pathSource), home(home),
      sshAuthSock(std::move(sshAuthSock)), extraVariables(std::move(extraVariables))
{
}

std::optional<QString> GitEnvironment::readSshAuthSock()
{
    return environmentValue("SSH_AUTH_SOCK");
}

QString GitEnvironment::homeFolder()
{
    // git in a terminal, Qt and GLib all take HOME: a container or a second profile that points
    // it elsewhere must get the identity and configuration found there, not the account's.
    if (const QString home = qEnvironmentVariable("HOME"); QDir::isAbsolutePath(home))
        return home;
    if (const passwd *record = ::getpwuid(::getuid()); record && record->pw_dir)
        return QString::fromLocal8Bit(record->pw_dir);
    return QDir::rootPath();
}

QString GitEnvironment::userShell()
{
    const passwd *record = ::getpwuid(::getuid());
    if (!record || !record->pw_shell)
        return QStringLiteral("/bin/zsh");
    return QString::fromLocal8Bit(record->pw_shell);
}

GitEnvironment GitEnvironment::resolve(const QString &gitPath, const QString &shell,
                                       Duration timeout, std::stop_token stopToken)
{
    const std::optional<QString> probed = loginShellPath(shell, timeout, std::move(stopToken));
    return GitEnvironment(gitPath, probed.value_or(fallbackPath),
                          probed ? PathSource::loginShell : PathSource::fallback, homeFolder(),
                          readSshAuthSock());
}

std::optional<QString> GitEnvironment::loginShellPath(const QString &shell, Duration timeout,
                                                      std::stop_token stopToken)
{
    ProcessLaunch launch;
    launch.executable = shell;
    launch.arguments
        = { QStringLiteral("-l"), QStringLiteral("-i"), QStringLiteral("+m"), QStringLiteral("-c"),
            QStringLiteral("printf '__REZAZEVU_PATH__%s__REZAZEVU_PATH__' \"$PATH\"") };
    try {
        const ProcessOutput output
            = ProcessRunner::run(launch, std::nullopt, timeout, std::move(stopToken));
        if (output.exitCode != 0)
            return std::nullopt;
        return parseMarkedPath(decodeUtf8(output.stdout));
    } catch (const std::exception &) {
        // A shell that cannot start, hangs or is cancelled leaves the fallback PATH in place.
        return std::nullopt;
    }
}

std::optional<QString> GitEnvironment::parseMarkedPath(const QString &output)
{
    const QStringList pieces = output.split(pathMarker, Qt::KeepEmptyParts);
    if (pieces.size() < 3)
        return std::nullopt;
    const QString &marked = pieces.at(1);
    if (!marked.split(u':', Qt::SkipEmptyParts).contains(QStringLiteral("/usr/bin")))
        return std::nullopt;
    return marked;
}

QMap<QString, QString> GitEnvironment::variables(GitAccess access) const
{
    QMap<QString, QString> result;
    result.insert(QStringLiteral("HOME"), home);
    result.insert(QStringLiteral("PATH"), path);
    result.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    result.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    result.insert(QStringLiteral("GIT_EDITOR"), QStringLiteral("true"));
    // Into a pipe, git log flushes after every commit: a write and a wake-up of the reader per
    // commit, which slow both down on a long history. Every output is read whole once git ends.
    result.insert(QStringLiteral("GIT_FLUSH"), QStringLiteral("0"));
    if (access == GitAccess::readOnly)
        result.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    if (sshAuthSock)
        result.insert(QStringLiteral("SSH_AUTH_SOCK"), *sshAuthSock);
    // Linux credential helpers (libsecret) reach the keyring only through the session bus; git
    // reads its configuration from XDG_CONFIG_HOME too ("git/config" there) when it is set.
    for (const char *name : { "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME" }) {
        if (const std::optional<QString> value = environmentValue(name))
            result.insert(QString::fromLatin1(name), *value);
    }
    for (auto it = extraVariables.cbegin(); it != extraVariables.cend(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

} // namespace rsc
