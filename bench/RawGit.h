#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace rsc::bench {

// Runs git the plainest way there is: posix_spawn, stdin from the null device, stdout read
// through a pipe into one buffer, stderr discarded. What it costs is git's own time, the
// floor under every gateway read.
class RawGit
{
public:
    RawGit(const QString &executable, const QStringList &arguments, const QString &folder,
           const QMap<QString, QString> &environment);

    // Throws when git cannot start or ends with a signal; the exit code is not judged.
    QByteArray run() const;

private:
    QByteArray m_executable;
    QList<QByteArray> m_arguments;
    QByteArray m_folder;
    QList<QByteArray> m_environment;
};

} // namespace rsc::bench
