#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace rsc {

// One stash entry.
struct Stash
{
    // The reflog selector as git prints it ("stash@{0}"); the stash operations hand it back to git.
    QString ref;
    // The stash commit's full id. The reflog selector names another stash once an earlier one is
    // popped or dropped, so an action on the stash checks that the selector still names this
    // commit just before git runs.
    QString oid;
    // The subject of the stash commit.
    QString message;
    // The committer date of the stash commit; absent when git's date does not read, and the entry
    // is listed all the same.
    std::optional<QDateTime> date;

    const QString &id() const { return ref; }

    friend bool operator==(const Stash &, const Stash &) = default;
};

} // namespace rsc
