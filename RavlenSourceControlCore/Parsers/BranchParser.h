#pragma once

#include "RavlenSourceControlCore/Models/Branch.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <QStringView>
#include <cstdint>

namespace rsc {

// Reads the local and remote-tracking branches: one line per ref, five NUL-separated fields.
struct BranchParser
{
    static inline const QStringList arguments = {
        QStringLiteral("for-each-ref"),
        QStringLiteral("--format=%(refname)%00%(objectname)%00%(upstream:short)%00%(upstream:track)"
                       "%00%(HEAD)"),
        QStringLiteral("refs/heads"),
        QStringLiteral("refs/remotes"),
    };

    struct Track
    {
        std::int64_t ahead = 0;
        std::int64_t behind = 0;
        bool gone = false;

        friend bool operator==(const Track &, const Track &) = default;
    };

    // Takes the standard output of a run of `arguments`; gives the branches in git's order. A
    // line of the wrong shape and a remote's HEAD pointer are left out.
    static QList<Branch> parse(QByteArrayView output);

    // git's upstream track text: "[gone]", "[ahead 2, behind 3]", "[behind 3]" or empty. A count
    // that does not read is 0.
    static Track parseTrack(QStringView text);
};

} // namespace rsc
