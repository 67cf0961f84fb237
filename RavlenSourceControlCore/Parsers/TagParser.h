#pragma once

#include "RavlenSourceControlCore/Models/Tag.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>

namespace rsc {

// Reads the tags, newest first: one line per tag, five NUL-separated fields.
struct TagParser
{
    static inline const QStringList arguments = {
        QStringLiteral("for-each-ref"),
        QStringLiteral("--sort=-creatordate"),
        QStringLiteral("--format=%(refname:strip=2)%00%(objectname)%00%(*objectname)%00"
                       "%(creatordate:iso-strict)%00%(contents:subject)"),
        QStringLiteral("refs/tags"),
    };

    // Takes the standard output of a run of `arguments`; gives the tags in git's order. A line
    // of the wrong shape is left out; a tag whose date does not read is listed without one.
    static QList<Tag> parse(QByteArrayView output);
};

} // namespace rsc
