#pragma once

#include "RavlenSourceControlCore/Error.h"

#include <QString>
#include <exception>

namespace rsc {

// A value refused before any git process starts: a user-given name that git could read as an
// option (or that is empty), or a path whose file name is not valid UTF-8; or a repository file
// the program would write that is not a plain file (a clone can make it a link to any file of
// the user's); or a change of a submodule that git would not make, though it would report
// success. Also a write that its own first read stopped, inside its place in the write
// chain, because what the user chose is no longer there: a stash whose selector now names
// another stash, or a file that has changes of its own now, or a cherry-pick or a rebase's
// commit to skip that has changes to commit now; or a stash not popped back after a failed switch
// because HEAD moved all the same.
class GitRepositoryError final : public Error
{
public:
    enum class Kind {
        invalidArgument,
        notARegularFile,
        pathNotValidUTF8,
        stashListChanged,
        uncommittedChanges,
        submoduleChange,
        headMoved,
        cherryPickNotEmpty,
        rebaseStopChanged
    };

    static GitRepositoryError invalidArgument(const QString &value);
    // `path` is the absolute path of the refused file.
    static GitRepositoryError notARegularFile(const QString &path);
    // A path that was decoded from bytes that are not UTF-8 (it holds U+FFFD): git would not
    // find the file it names.
    static GitRepositoryError pathNotValidUTF8(const QString &path);
    // `ref` ("stash@{1}") no longer names the stash commit the user chose: an earlier stash was
    // popped or dropped, or a new one made, since the list was read.
    static GitRepositoryError stashListChanged(const QString &ref);
    // A switch that failed had moved HEAD all the same, so the stash `ref` it left the changes in
    // is kept rather than popped onto where HEAD is now.
    static GitRepositoryError headMoved(const QString &ref);
    // The cherry-pick that git stopped as empty has staged or conflicted entries now, which
    // skipping it would throw away.
    static GitRepositoryError cherryPickNotEmpty();
    // The rebase whose commit was to be skipped as empty has something to commit now, or stands
    // elsewhere: skipping would throw away changes or pass over another commit.
    static GitRepositoryError rebaseStopChanged();
    // The working-tree file at `path` has changes that a write would overwrite.
    static GitRepositoryError uncommittedChanges(const QString &path);
    // The submodules (a path list) have changes only inside them: "git add" records a
    // submodule's checked-out commit, never the changes of its files.
    static GitRepositoryError submoduleContentNotStaged(const QString &paths);
    // git restores files, not the commit checked out in a submodule or the changes inside it.
    static GitRepositoryError submoduleNotDiscarded(const QString &paths);

    Kind kind() const { return m_kind; }
    // Whether `error` is a refusal of this kind (false for no error or any other one).
    static bool isRefusal(const std::exception_ptr &error, Kind kind);
    // The refused text (the name, the path or the stash selector), exactly as the caller passed
    // it, or the refused file's path.
    const QString &value() const { return m_value; }

    friend bool operator==(const GitRepositoryError &a, const GitRepositoryError &b)
    {
        return a.m_kind == b.m_kind && a.m_value == b.m_value;
    }

private:
    GitRepositoryError(Kind kind, const QString &message, const QString &value);

    Kind m_kind;
    QString m_value;
};

} // namespace rsc
