#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace rsc {

struct Tag
{
    // Without "refs/tags/".
    QString name;
    // The commit the tag stands for: for an annotated tag the object its tag object names, not
    // the tag object itself.
    QString oid;
    // The tagger date of an annotated tag, the commit date of a lightweight one; absent when git's
    // date does not read.
    std::optional<QDateTime> date;
    // The first line of the tag message, or of the commit message for a lightweight tag.
    QString subject;

    QString id() const { return QStringLiteral("refs/tags/") + name; }

    friend bool operator==(const Tag &, const Tag &) = default;
};

} // namespace rsc
