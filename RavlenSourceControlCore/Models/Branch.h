#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace rsc {

// One local or remote-tracking branch.
struct Branch
{
    // Without "refs/heads/", or for a remote branch without "refs/remotes/" (so it begins with
    // the remote's name and a slash).
    QString name;
    bool isRemote = false;
    QString oid;
    // The upstream's short name; absent when git gives none.
    std::optional<QString> upstream;
    // Commits the branch has that its upstream lacks, and the other way round; 0 when git gives
    // no count.
    std::int64_t ahead = 0;
    std::int64_t behind = 0;
    // An upstream is configured but no longer exists.
    bool upstreamGone = false;
    bool isHead = false;

    // The full ref name, the branch's identity in lists.
    QString id() const
    {
        return (isRemote ? QStringLiteral("refs/remotes/") : QStringLiteral("refs/heads/")) + name;
    }

    friend bool operator==(const Branch &, const Branch &) = default;
};

} // namespace rsc
