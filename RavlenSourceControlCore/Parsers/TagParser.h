#pragma once

#include "RavlenSourceControlCore/Models/Tag.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>

namespace rsc {

// Reads the tags, newest first: one line per tag, six NUL-separated fields.
struct TagParser
{
    static inline const QStringList arguments = {
        QStringLiteral("for-each-ref"),
        QStringLiteral("--sort=-creatordate"),
        QStringLiteral("--format=%(refname:strip=2)%00%(objectname)%00%(*objectname)%00"
                       "%(creatordate:iso-strict)%00%(contents:subject)%00%(*objecttype)"),
        QStringLiteral("refs/tags"),
    };

    struct Listing
    {
        QList<Tag> tags;
        // The places in `tags` of tags whose tag object names another tag object: git peels a
        // tag once, so their `oid` is the inner tag's until peel() reads what it stands for.
        QList<qsizetype> tagsOfTags;
    };

    // Takes the standard output of a run of `arguments`; gives the tags in git's order. A line
    // of the wrong shape is left out; a tag whose date does not read is listed without one.
    static Listing parse(QByteArrayView output);

    // Every tag, and for an annotated one the object it stands for once all its tag objects are
    // peeled ("<id> refs/tags/<name>^{}"). Run only when a tag names another tag.
    static inline const QStringList peeledArguments = {
        QStringLiteral("show-ref"),
        QStringLiteral("--tags"),
        QStringLiteral("--dereference"),
    };

    // Gives each tag of a tag in `listing` the object that a run of `peeledArguments` names for
    // it; one that run does not name keeps the inner tag's id.
    static void peel(Listing &listing, QByteArrayView peeledOutput);
};

} // namespace rsc
