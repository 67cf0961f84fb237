/*
 * Builds each refusal as a GitRepositoryError through a private constructor that only the named
 * factories call. Each message quotes the refused text, and value keeps that text unchanged for
 * callers to read back. isRefusal lets code that holds only a std::exception_ptr test for one kind
 * by rethrowing it and catching by type.
 */
#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"

namespace rsc {

// The message goes to the Error base; kind and value are kept for kind(), value() and operator==,
// which ignores the message.
GitRepositoryError::GitRepositoryError(Kind kind, const QString &message, const QString &value)
    : Error(message), m_kind(kind), m_value(value)
{
}

bool GitRepositoryError::isRefusal(const std::exception_ptr &error, Kind kind)
{
    // Calling std::rethrow_exception with a null pointer is undefined, so having no error is
    // checked first and is not a refusal.
    if (!error)
        return false;
    try {
        // Rethrowing is the only way to look inside a std::exception_ptr; the handler below
        // catches this type by reference, so it reads the stored object's kind.
        std::rethrow_exception(error);
    } catch (const GitRepositoryError &refusal) {
        return refusal.kind() == kind;
    } catch (...) {
        return false;
    }
}

GitRepositoryError GitRepositoryError::invalidArgument(const QString &value)
{
    // For example, value -x gives the message Invalid argument: "-x" and keeps -x as the value.
    return GitRepositoryError(Kind::invalidArgument,
                              QStringLiteral("Invalid argument: \"%1\"").arg(value), value);
}

GitRepositoryError GitRepositoryError::notARegularFile(const QString &path)
{
    return GitRepositoryError(
        Kind::notARegularFile,
        QStringLiteral("\"%1\" is not a regular file (a symbolic link, a folder or a special "
                       "file), so it was left as it is")
            .arg(path),
        path);
}

GitRepositoryError GitRepositoryError::pathNotValidUTF8(const QString &path)
{
    return GitRepositoryError(
        Kind::pathNotValidUTF8,
        QStringLiteral("The file name \"%1\" is not valid UTF-8: it cannot be read or changed")
            .arg(path),
        path);
}

GitRepositoryError GitRepositoryError::stashListChanged(const QString &ref)
{
    return GitRepositoryError(
        Kind::stashListChanged,
        QStringLiteral("The stash list changed: \"%1\" names another stash now, so nothing was "
                       "done")
            .arg(ref),
        ref);
}

GitRepositoryError GitRepositoryError::headMoved(const QString &ref)
{
    return GitRepositoryError(
        Kind::headMoved,
        QStringLiteral("HEAD moved: the switch took place, so \"%1\" was kept and not popped")
            .arg(ref),
        ref);
}

GitRepositoryError GitRepositoryError::uncommittedChanges(const QString &path)
{
    return GitRepositoryError(
        Kind::uncommittedChanges,
        QStringLiteral("\"%1\" has uncommitted changes, so it was left as it is").arg(path), path);
}

GitRepositoryError GitRepositoryError::cherryPickNotEmpty()
{
    // There is no input to name, so value is empty and any two such errors compare equal.
    return GitRepositoryError(Kind::cherryPickNotEmpty,
                              QStringLiteral("The cherry-pick in progress has changes to commit "
                                             "now, so it was not skipped"),
                              QString());
}

GitRepositoryError GitRepositoryError::rebaseStopChanged()
{
    return GitRepositoryError(Kind::rebaseStopChanged,
                              QStringLiteral("The rebase in progress has changes to commit now or "
                                             "stopped elsewhere, so no commit was skipped"),
                              QString());
}

GitRepositoryError GitRepositoryError::submoduleContentNotStaged(const QString &paths)
{
    // This shares Kind::submoduleChange with submoduleNotDiscarded, so isRefusal and operator==
    // cannot tell the two apart for the same paths.
    return GitRepositoryError(Kind::submoduleChange,
                              QStringLiteral("%1: a submodule's changes inside it are committed in "
                                             "the submodule itself; nothing was staged")
                                  .arg(paths),
                              paths);
}

GitRepositoryError GitRepositoryError::submoduleNotDiscarded(const QString &paths)
{
    return GitRepositoryError(Kind::submoduleChange,
                              QStringLiteral("%1: git does not discard the commit checked out in a "
                                             "submodule or the changes inside it; nothing was "
                                             "discarded")
                                  .arg(paths),
                              paths);
}

} // namespace rsc
