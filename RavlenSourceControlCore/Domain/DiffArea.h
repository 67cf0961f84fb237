#pragma once

#include <QString>

namespace rsc {

// Which diff of a file the gateway reads: one commit's change, the working tree against a
// revision, the unstaged or the staged change, or a new untracked file.
struct DiffArea
{
    enum class Kind { commit, workingCopy, unstaged, staged, untracked };

    Kind kind = Kind::unstaged;
    // The commit's object id for `commit`, the revision for `workingCopy`; empty otherwise.
    QString text;

    static DiffArea commit(const QString &oid) { return { Kind::commit, oid }; }
    static DiffArea workingCopy(const QString &since) { return { Kind::workingCopy, since }; }
    static DiffArea unstaged() { return { Kind::unstaged, {} }; }
    static DiffArea staged() { return { Kind::staged, {} }; }
    static DiffArea untracked() { return { Kind::untracked, {} }; }

    friend bool operator==(const DiffArea &, const DiffArea &) = default;
};

} // namespace rsc
