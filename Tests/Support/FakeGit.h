#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace rsc::test {

// A shell script that stands in for git where a test needs git to misbehave. Each run records
// its arguments, environment, working folder and (unless told not to) its standard input,
// then runs `body`: any /bin/sh commands (print chosen bytes, sleep, exit with a code, leave a
// descendant holding a pipe). Commands outside the shell need absolute paths: the child's PATH
// is whatever the test's environment says.
class FakeGit
{
public:
    enum class Stdin { record, leaveUnread };

    explicit FakeGit(const QString &body = {}, Stdin stdinMode = Stdin::record);

    // The executable to hand to GitEnvironment as the git path.
    QString path() const;
    // A folder the body may use ($FAKE_DIR inside the script).
    QString folder() const { return m_folder.path(); }

    bool ran() const;
    QStringList arguments() const;
    QByteArray stdin() const;
    QMap<QString, QString> environment() const;
    QString workingDirectory() const;

private:
    QByteArray recorded(const QString &name) const;

    QTemporaryDir m_folder;
};

} // namespace rsc::test
