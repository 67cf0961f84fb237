/*
 * Reads process facts directly from /proc. entry() parses one /proc/<pid>/stat line into state,
 * group, session and terminal. liveMembers() walks every numeric /proc folder and keeps the
 * processes of the group whose state is neither 'Z' nor 'X'.
 */
#include "ProcessTable.h"

#include <QDir>
#include <QFile>

namespace rsc::test {

std::optional<ProcessTable::Entry> ProcessTable::entry(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "pid (command) state ppid pgrp session tty_nr …"; the command may hold spaces and
    // parentheses, so the fields are counted from the last ')'.
    const QByteArray line = file.readAll();
    const qsizetype commandEnd = line.lastIndexOf(')');
    if (commandEnd < 0)
        return std::nullopt;
    // Skips ") " so that fields[0] is the state. For example, "1 (a) b) S 0 7 7 0" gives state S,
    // parent 0, group 7, session 7 and terminal 0.
    const QList<QByteArray> fields = line.mid(commandEnd + 2).split(' ');
    if (fields.size() < 5 || fields[0].isEmpty())
        return std::nullopt;
    return Entry { pid, fields[0][0], pid_t(fields[2].toLongLong()), pid_t(fields[3].toLongLong()),
                   fields[4].toInt() };
}

QList<pid_t> ProcessTable::liveMembers(pid_t group)
{
    QList<pid_t> members;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &name : pids) {
        bool isPid = false;
        const pid_t pid = pid_t(name.toLongLong(&isPid));
        // Entries such as "self" are not numbers and are skipped. A process that ended between the
        // listing and the read has no stat file left, so entry() skips it.
        if (!isPid)
            continue;
        const std::optional<Entry> found = entry(pid);
        if (found && found->group == group && found->state != 'Z' && found->state != 'X')
            members.append(pid);
    }
    return members;
}

} // namespace rsc::test
