/*
 * Writes a bash script that saves its arguments, each ended by a NUL byte, to the record file and
 * then runs /usr/bin/git with them; record() clears the file, runs the call and splits the file
 * back into a list.
 */
#include "ArgumentRecorder.h"

#include <QFile>

namespace rsc::bench {

ArgumentRecorder::ArgumentRecorder(const QString &folder)
    : m_script(folder + QStringLiteral("/recording-git")),
      m_record(folder + QStringLiteral("/arguments"))
{
    QFile script(m_script);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/bash\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '"
                 + m_record.toUtf8() + "'\nexec /usr/bin/git \"$@\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList ArgumentRecorder::record(const std::function<void()> &call) const
{
    QFile::remove(m_record);
    call();
    QFile file(m_record);
    file.open(QIODevice::ReadOnly);
    QStringList arguments;
    for (const QByteArray &argument : file.readAll().split('\0'))
        arguments.append(QString::fromUtf8(argument));
    // The split leaves an empty piece after the last NUL, and it is dropped here.
    arguments.removeLast();
    return arguments;
}

} // namespace rsc::bench
