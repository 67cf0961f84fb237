#pragma once

#include "RavlenSourceControlCore/Models/FileChange.h"

#include <QString>
#include <optional>

namespace rsc {

// One changed path of the working copy, as one record of git's status gives it.
struct StatusEntry
{
    // git's state of a submodule, from its status record's "S<c><m><u>" field. Each flag compares
    // the submodule's own checkout with the commit the index records for it.
    struct Submodule
    {
        // Another commit is checked out in it ("C"): staging records that commit.
        bool commitChanged = false;
        // Its tracked files have changes ("M").
        bool hasTrackedChanges = false;
        // It holds untracked files ("U").
        bool hasUntrackedChanges = false;

        friend bool operator==(const Submodule &, const Submodule &) = default;
    };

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
    // Present when the path is a submodule. git stages and unstages the commit a submodule has
    // checked out, never the changes inside it, and restores no submodule's checkout.
    std::optional<Submodule> submodule = std::nullopt;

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
    // Whether "git add" of the path records its working-tree change. A submodule whose only
    // change is inside it (its files, not its commit) shows as modified, yet adding it changes
    // nothing: those changes are committed in the submodule itself.
    bool canStageWorkTree() const
    {
        return !submodule || workTree != FileChange::modified || submodule->commitChanged;
    }

    friend bool operator==(const StatusEntry &, const StatusEntry &) = default;
};

} // namespace rsc
