#pragma once

#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlCore/Models/RepositoryStatus.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

namespace rsc {

class BranchesModel;
class CommitList;

// What the History list was last loaded for; a new value reloads it. Besides HEAD's commit, its
// upstream and counts and the query, it holds the checked-out branch's name and where every
// branch and tag points: a branch or tag made, moved or deleted, or a commit on another branch,
// changes nothing else that a refresh reads, and the list would show the refs where they were.
struct HistoryReloadKey
{
    // A branch's or tag's full name ("refs/tags/v1.0") and the commit it points at.
    using Ref = std::pair<QString, QString>;

    // Whether the repository's status had been read.
    bool hasStatus = false;
    std::optional<QString> head;
    std::optional<QString> upstream;
    std::int64_t ahead = 0;
    std::int64_t behind = 0;
    QString search;
    HistoryModel::SearchScope scope = HistoryModel::SearchScope::message;
    std::optional<QString> file;
    HistoryModel::Revision revision;
    std::optional<QString> branch;
    // Whether the repository's branches and tags had been read.
    bool hasRefs = false;
    QList<Ref> refs;

    // The key of the history's query now. The refs count only when `refsAreCurrent`: lists read
    // while the screen was away may be older than the status.
    static HistoryReloadKey of(const std::optional<RepositoryStatus> &status,
                               const HistoryModel &history, const BranchesModel &branches,
                               bool refsAreCurrent);

    // This key without what `earlier` had not read yet (the status, the refs).
    HistoryReloadKey knownTo(const HistoryReloadKey &earlier) const;
    // Whether this key only fills in what a listing started for `earlier` lacked.
    bool fillsIn(const HistoryReloadKey &earlier) const { return knownTo(earlier) == earlier; }
    // Whether `commits`, as git listed them, show what this key knows: a listing of HEAD starts
    // at HEAD's commit, and the listed commits carry the branches and tags that point at them,
    // and no other. An empty listing shows anything.
    bool isShownBy(const CommitList &commits) const;

    friend bool operator==(const HistoryReloadKey &, const HistoryReloadKey &) = default;
};

} // namespace rsc
