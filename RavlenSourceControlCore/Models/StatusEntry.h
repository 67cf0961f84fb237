#pragma once

#include "RavlenSourceControlCore/Models/FileChange.h"

#include <QString>
#include <optional>

namespace rsc {

// One changed path of the working copy, as one record of git's status gives it.
struct StatusEntry
{
    // Relative to the work tree; for a rename or copy, the new path.
    QString path;
    // The path before a rename or copy; only rename and copy records carry one.
    std::optional<QString> originalPath;
    // The index against HEAD (git's X letter).
    FileChange index = FileChange::unmodified;
    // The work tree against the index (git's Y letter).
    FileChange workTree = FileChange::unmodified;
    // An unmerged path.
    bool isConflict = false;
    // False when the bytes of `path` or `originalPath` were not valid UTF-8: the text then
    // holds U+FFFD, names no file git knows, and the gateway refuses to read or change it.
    bool pathsAreValidUTF8 = true;

    const QString &id() const { return path; }
    bool isUntracked() const { return index == FileChange::untracked; }
    bool hasStagedChange() const
    {
        return !isConflict && index != FileChange::unmodified && index != FileChange::untracked;
    }
    // An untracked file has one; a conflict has none until it is resolved.
    bool hasUnstagedChange() const
    {
        return isUntracked() || (!isConflict && workTree != FileChange::unmodified);
    }

    friend bool operator==(const StatusEntry &, const StatusEntry &) = default;
};

} // namespace rsc
