#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <sys/resource.h>
#include <unistd.h>

namespace rsc::bench {

// The process's resident size now, in KiB.
inline qlonglong residentKibibytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) / 1024 : 0;
}

// The process's own peak resident size, in KiB. What the parent measures of a finished child
// is the largest of the child and the children it waited for: git, whose log of a whole history
// can hold more than the process that reads it.
inline qlonglong peakResidentKibibytes()
{
    rusage self {};
    ::getrusage(RUSAGE_SELF, &self);
    return self.ru_maxrss;
}

// Starts the peak that peakResidentKibibytesSinceReset() reports again from the resident size
// now; false where the system does not let the process do so.
inline bool resetPeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// The process's peak resident size since the last resetPeakResident(), in KiB; 0 when unknown.
inline qlonglong peakResidentKibibytesSinceReset()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

} // namespace rsc::bench
