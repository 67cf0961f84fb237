/*
 * Builds a shell script that stands in for git inside a temporary folder, then reads back what
 * each run left there. The constructor writes a preamble that saves the arguments, the environment
 * and the working folder into files of that folder, and the standard input too unless told not to,
 * followed by the test's body. The readers parse those files afterwards. Every run overwrites
 * them, so they describe the latest run only.
 */
#include "FakeGit.h"

#include <QFile>

namespace rsc::test {

FakeGit::FakeGit(const QString &body, Stdin stdinMode)
{
    // Each argument is written followed by a NUL, and env -0 ends each variable with a NUL as
    // well, so values holding spaces or newlines come back whole.
    QString script
        = QStringLiteral("#!/bin/sh\n"
                         "FAKE_DIR='%1'\n"
                         "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$FAKE_DIR/argv\"\n"
                         "/usr/bin/env -0 > \"$FAKE_DIR/env\"\n"
                         "pwd > \"$FAKE_DIR/pwd\"\n")
              .arg(m_folder.path());
    // With leaveUnread nothing reads standard input and no stdin file is written, so stdin()
    // returns empty bytes.
    if (stdinMode == Stdin::record)
        script += QStringLiteral("/bin/cat > \"$FAKE_DIR/stdin\"\n");
    script += body + u'\n';

    QFile file(path());
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(script.toUtf8());
    file.close();
    // Only the owner may read, write or run it, and the execute bit is what lets a caller start it
    // as git.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString FakeGit::path() const
{
    return m_folder.filePath(QStringLiteral("git"));
}

QByteArray FakeGit::recorded(const QString &name) const
{
    QFile file(m_folder.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool FakeGit::ran() const
{
    // The redirection creates argv even when a run has no arguments, so the file's presence marks
    // that the script ran at all.
    return QFile::exists(m_folder.filePath(QStringLiteral("argv")));
}

QStringList FakeGit::arguments() const
{
    QStringList result;
    QByteArray bytes = recorded(QStringLiteral("argv"));
    // Covers both no run and a run with no arguments, giving an empty list rather than one empty
    // string. For example, "a\0b\0" becomes ["a", "b"].
    if (bytes.isEmpty())
        return result;
    bytes.chop(1); // the NUL after the last argument
    for (const QByteArray &field : bytes.split('\0'))
        result.append(QString::fromUtf8(field));
    return result;
}

QByteArray FakeGit::stdin() const
{
    return recorded(QStringLiteral("stdin"));
}

QMap<QString, QString> FakeGit::environment() const
{
    QMap<QString, QString> result;
    const QByteArray bytes = recorded(QStringLiteral("env"));
    // The last NUL leaves a trailing empty piece, and equals > 0 drops it along with any entry
    // lacking a name before '='. The split is at the first '=', so "A=x=y" gives A → "x=y".
    for (const QByteArray &entry : bytes.split('\0')) {
        const qsizetype equals = entry.indexOf('=');
        if (equals > 0)
            result.insert(QString::fromUtf8(entry.left(equals)),
                          QString::fromUtf8(entry.mid(equals + 1)));
    }
    return result;
}

QString FakeGit::workingDirectory() const
{
    // trimmed drops the newline that pwd prints.
    return QString::fromUtf8(recorded(QStringLiteral("pwd"))).trimmed();
}

} // namespace rsc::test
