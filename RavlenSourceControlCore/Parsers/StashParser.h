#pragma once

#include "RavlenSourceControlCore/Models/Stash.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>

namespace rsc {

// Reads the stash list: one NUL-terminated record per entry, four fields separated by 0x1F (the
// selector, the commit id, the committer date and the subject). The subject comes last, since it
// may hold 0x1F itself; it runs to the NUL, which git never prints inside it.
struct StashParser
{
    static inline const QStringList arguments = {
        QStringLiteral("stash"),
        QStringLiteral("list"),
        QStringLiteral("-z"),
        QStringLiteral("--format=%gd%x1f%H%x1f%cI%x1f%s"),
    };

    // Takes the standard output of a run of `arguments`; gives the entries in git's order. A
    // record of the wrong shape is left out; an entry whose date does not read is listed without
    // one.
    static QList<Stash> parse(QByteArrayView output);
};

} // namespace rsc
