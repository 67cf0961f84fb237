#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

namespace rsc {

// One decoration of a commit in the history: a branch, a tag or HEAD.
struct CommitRef
{
    enum class Kind { head, detachedHead, local, remote, tag };

    Kind kind = Kind::local;
    // The short name ("main", "origin/main", "v1.0"); "HEAD" for a detached HEAD.
    QString name;

    // `ref` without the first of "refs/heads/", "refs/remotes/", "refs/tags/" it begins with.
    static QString shortName(QStringView ref);

    friend bool operator==(const CommitRef &, const CommitRef &) = default;
    friend size_t qHash(Kind kind, size_t seed = 0) noexcept
    {
        return ::qHash(static_cast<int>(kind), seed);
    }
    friend size_t qHash(const CommitRef &ref, size_t seed = 0)
    {
        return qHashMulti(seed, ref.kind, ref.name);
    }
};

} // namespace rsc
