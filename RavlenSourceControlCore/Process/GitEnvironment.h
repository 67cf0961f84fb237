#pragma once

#include "RavlenSourceControlCore/Process/Duration.h"
#include "RavlenSourceControlCore/Process/GitAccess.h"

#include <QMap>
#include <QString>
#include <optional>
#include <stop_token>

namespace rsc {

// Which git executable runs, and the whole environment it runs with. Made once at start-up.
struct GitEnvironment
{
    enum class PathSource { loginShell, fallback };

    static inline const QString defaultGitPath = QStringLiteral("/usr/bin/git");
    static inline const QString fallbackPath
        = QStringLiteral("/usr/bin:/bin:/usr/sbin:/sbin:/usr/local/bin:/opt/homebrew/bin");
    static inline const QString pathMarker = QStringLiteral("__REZAZEVU_PATH__");

    // The git executable's file path, taken as given (no check that the file exists).
    QString gitURL;
    QString path;
    PathSource pathSource = PathSource::fallback;
    QString home;
    std::optional<QString> sshAuthSock;
    // Further variables for git; they replace fixed ones of the same name.
    QMap<QString, QString> extraVariables;

    GitEnvironment() = default;
    // `sshAuthSock` absent: SSH_AUTH_SOCK of the program's own environment, when it has one.
    GitEnvironment(const QString &gitPath, const QString &path, PathSource pathSource,
                   const QString &home, std::optional<QString> sshAuthSock = readSshAuthSock(),
                   QMap<QString, QString> extraVariables = {});

    // The login shell of the user running the program, from the account database;
    // "/bin/zsh" when the account has no record.
    static QString userShell();

    // The environment for `gitPath`, with PATH learnt from the login shell (fallbackPath when
    // the probe fails). Never fails.
    static GitEnvironment resolve(const QString &gitPath, const QString &shell, Duration timeout,
                                  std::stop_token stopToken = {});

    // Runs the login shell once and reads its PATH between two markers; absent on any failure.
    static std::optional<QString> loginShellPath(const QString &shell, Duration timeout,
                                                 std::stop_token stopToken = {});
    static std::optional<QString> parseMarkedPath(const QString &output);

    // The complete environment of a git child: nothing else of the program's own reaches git.
    QMap<QString, QString> variables(GitAccess access) const;

    static std::optional<QString> readSshAuthSock();
    // The program's home folder: HOME when it is an absolute path, else the folder of the
    // account record (HOME unset, empty or relative).
    static QString homeFolder();

    friend bool operator==(const GitEnvironment &, const GitEnvironment &) = default;
};

} // namespace rsc
