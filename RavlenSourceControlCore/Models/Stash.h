#pragma once

#include <QDateTime>
#include <QString>

namespace rsc {

// One stash entry.
struct Stash
{
    // The reflog selector as git prints it ("stash@{0}"); the stash operations hand it back to git.
    QString ref;
    // The subject of the stash commit.
    QString message;
    // The committer date of the stash commit.
    QDateTime date;

    const QString &id() const { return ref; }

    friend bool operator==(const Stash &, const Stash &) = default;
};

} // namespace rsc
