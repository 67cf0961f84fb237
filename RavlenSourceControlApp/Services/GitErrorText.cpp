/*
 * Turns a caught exception into the two texts that the error banner shows: hint() gives
 * translatable advice, and output() gives the details. Both rethrow the std::exception_ptr and
 * catch it by type, so the order of the catch clauses decides which text a type gets. output()
 * calls itself on the failure kept inside StashedChangesError and ContinueRefusedError, and each
 * text it returns passes through withoutURLCredentials at the end. Hints are marked with
 * QT_TRANSLATE_NOOP and returned as LocalizableText carrying a context, a key and any arguments.
 */
#include "RavlenSourceControlApp/Services/GitErrorText.h"

#include "RavlenSourceControlApp/Services/ContinueRefusedError.h"
#include "RavlenSourceControlApp/Services/EmptyCherryPickError.h"
#include "RavlenSourceControlApp/Services/EmptyRebaseCommitError.h"
#include "RavlenSourceControlApp/Services/StashedChangesError.h"
#include "RavlenSourceControlApp/Services/TrashService.h"
#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"
#include "RavlenSourceControlCore/Error.h"
#include "RavlenSourceControlCore/Process/GitCommandError.h"
#include "RavlenSourceControlCore/Process/GitError.h"
#include "RavlenSourceControlCore/Text/URLCredentialRedaction.h"
#include "RavlenSourceControlCore/Text/VisibleControls.h"

#include <QtGlobal>
#include <system_error>

namespace rsc {

namespace {

// Must match the literal context in every QT_TRANSLATE_NOOP below, since each returned
// LocalizableText pairs this context with a key that was marked under "GitErrorText".
constexpr const char *context = "GitErrorText";

// Pairs a key with the shared context, for hints that take no arguments.
LocalizableText text(const char *key)
{
    return { context, key };
}

// One hint for each kind that git's failure was classified as; Kind::other breaks out of the
// switch to the generic text.
LocalizableText commandHint(const GitCommandError &error)
{
    using Kind = GitCommandError::Kind;
    switch (error.kind) {
    case Kind::authenticationFailed:
        // When credentialURL is set, the hint asks the user to sign in; otherwise it points at
        // stored credentials or the SSH key, naming Keychain only on macOS.
        return error.credentialURL
            ? text(QT_TRANSLATE_NOOP("GitErrorText",
                                     "git needs an account for this remote. Sign in to continue."))
#ifdef Q_OS_MACOS
            : text(QT_TRANSLATE_NOOP("GitErrorText",
                                     "git couldn't sign in to the remote. Check the credentials "
                                     "saved in Keychain or your SSH key."));
#else
            : text(QT_TRANSLATE_NOOP("GitErrorText",
                                     "git couldn't sign in to the remote. Check the credentials "
                                     "saved in git's credential helper or your SSH key."));
#endif
    case Kind::networkUnreachable:
        return text(QT_TRANSLATE_NOOP("GitErrorText",
                                      "The remote's server can't be reached. Check the network "
                                      "connection, then try again."));
    case Kind::remoteNotFound:
        return text(QT_TRANSLATE_NOOP("GitErrorText",
                                      "The remote can't be reached: there is no remote named "
                                      "origin, or its address is wrong."));
    case Kind::repositoryNotFound:
        return text(QT_TRANSLATE_NOOP("GitErrorText",
                                      "There is no repository at this address, or your account "
                                      "can't see it. Check the URL and your access."));
    // The advice differs by platform only in naming the machine and its terminal.
    case Kind::hostKeyUnverified:
#ifdef Q_OS_MACOS
        return text(QT_TRANSLATE_NOOP("GitErrorText",
                                      "This Mac doesn't trust the server's SSH key yet. Run "
                                      "“ssh -T git@github.com” once in Terminal and answer yes, "
                                      "or use the HTTPS URL."));
#else
        return text(QT_TRANSLATE_NOOP("GitErrorText",
                                      "This computer doesn't trust the server's SSH key yet. Run "
                                      "“ssh -T git@github.com” once in a terminal and answer "
                                      "yes, or use the HTTPS URL."));
#endif
    case Kind::noUpstream:
        return text(QT_TRANSLATE_NOOP("GitErrorText",
                                      "This branch has no upstream yet. Push it once to publish "
                                      "it."));
    case Kind::detachedHead:
        return text(QT_TRANSLATE_NOOP("GitErrorText",
                                      "HEAD isn't on a branch. Switch to a branch in Branches "
                                      "first."));
    case Kind::indexLocked:
        return text(QT_TRANSLATE_NOOP("GitErrorText",
                                      "Another git process is using this repository. Wait for it "
                                      "to finish, then try again."));
    case Kind::nonFastForward:
        return text(QT_TRANSLATE_NOOP("GitErrorText",
                                      "The remote has commits you don't have yet. Pull first, "
                                      "then push."));
    case Kind::remoteRejected:
        return text(QT_TRANSLATE_NOOP("GitErrorText",
                                      "The server refused the push, for example a protected "
                                      "branch."));
    case Kind::diverged:
#ifdef Q_OS_MACOS
        return text(QT_TRANSLATE_NOOP("GitErrorText",
                                      "Your branch and the remote both have new commits. Pull "
                                      "with rebase (Settings › Remote) or resolve it in "
                                      "Sourcetree."));
#else
        // Sourcetree has no Linux build: the advice names no client.
        return text(QT_TRANSLATE_NOOP("GitErrorText",
                                      "Your branch and the remote both have new commits. Pull "
                                      "with rebase (Settings › Remote) or resolve it with git in "
                                      "a terminal."));
#endif
    case Kind::localChangesWouldBeOverwritten:
        return text(QT_TRANSLATE_NOOP("GitErrorText",
                                      "Your local changes would be overwritten. Commit or stash "
                                      "them first."));
    case Kind::conflict:
        return text(QT_TRANSLATE_NOOP("GitErrorText",
                                      "There are conflicts to resolve before you can continue."));
    case Kind::patchDoesNotApply:
        return text(QT_TRANSLATE_NOOP("GitErrorText",
                                      "The change no longer matches the file. Refresh and try "
                                      "again."));
    case Kind::branchNotFullyMerged:
        return text(QT_TRANSLATE_NOOP("GitErrorText",
                                      "This branch has commits that aren't merged anywhere else, "
                                      "so it was kept."));
    case Kind::notARepository:
        return text(
            QT_TRANSLATE_NOOP("GitErrorText", "This folder is not a git repository any more."));
    case Kind::other:
        break;
    }
    // The generic hint, reached from Kind::other.
    return text(QT_TRANSLATE_NOOP("GitErrorText", "git reported an error."));
}

// unstagedChanges breaks out of the switch to the text at the end; notApplied names the commit
// when its short id is known.
LocalizableText continueRefusedHint(const ContinueRefusedError &refused)
{
    switch (refused.reason) {
    case ContinueRefusedError::Reason::unstagedChanges:
        break;
    case ContinueRefusedError::Reason::notApplied:
        // Without a short id the commit cannot be named, so this text has no placeholders.
        if (refused.shortOID.isEmpty())
            return text(QT_TRANSLATE_NOOP("GitErrorText",
                                          "git stopped before applying the commit, so Continue "
                                          "can't go on. Abort the rebase and run it again, or "
                                          "apply the commit in a terminal."));
        // %1 is the commit title with control characters made visible, %2 its short id.
        return { context,
                 QT_TRANSLATE_NOOP("GitErrorText",
                                   "git stopped before applying “%1” (%2), so Continue can't go "
                                   "on. Abort the rebase and run it again, or apply the commit in "
                                   "a terminal."),
                 { withVisibleControls(refused.title), refused.shortOID } };
    }
    return text(QT_TRANSLATE_NOOP("GitErrorText",
                                  "Some changes aren't staged. Stage them to put them in this "
                                  "commit, or discard them, then continue."));
}

// The platform's description of an error that has no text of its own in the table.
QString description(const std::exception &error)
{
    // The error code's message is in the locale's encoding, hence fromLocal8Bit; any other
    // exception's what() is read as UTF-8.
    if (const auto *system = dynamic_cast<const std::system_error *>(&error))
        return QString::fromLocal8Bit(system->code().message());
    return QString::fromUtf8(error.what());
}

} // namespace

// The first catch clause whose type matches wins, so a type derived from one caught further down
// must stay above that clause.
LocalizableText GitErrorText::hint(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const GitCommandError &commandError) {
        return commandHint(commandError);
    } catch (const TrashService::Failure &) {
        return text(QT_TRANSLATE_NOOP("GitErrorText",
                                      "A file couldn't be moved to the Trash, so the discard "
                                      "stopped there."));
    } catch (const GitError &processError) {
        // Only timedOut has advice of its own; every other process error kind is described as git
        // failing to start.
        return processError.kind() == GitError::Kind::timedOut
            ? text(QT_TRANSLATE_NOOP("GitErrorText", "git didn't finish in time and was stopped."))
            : text(QT_TRANSLATE_NOOP("GitErrorText", "git couldn't be started."));
    } catch (const Cancelled &) {
        return text(QT_TRANSLATE_NOOP("GitErrorText", "Stopped before it finished."));
    } catch (const StashedChangesError &kept) {
        // switched means the switch happened and git failed after it; any other reason means the
        // switch and the restore both failed, and the stash holds the changes.
        if (kept.reason == StashedChangesError::Reason::switched)
            return text(QT_TRANSLATE_NOOP("GitErrorText",
                                          "The switch took place, but git reported a failure "
                                          "after it. Your changes are in the stash named below."));
        return text(QT_TRANSLATE_NOOP("GitErrorText",
                                      "Your changes are in the stash named below: the switch "
                                      "failed, and bringing them back failed too."));
    } catch (const EmptyCherryPickError &) {
        return text(QT_TRANSLATE_NOOP("GitErrorText",
                                      "The commit's changes are already on the current branch, "
                                      "so there was nothing to cherry-pick."));
    } catch (const EmptyRebaseCommitError &skipped) {
        // %1 is the skipped commit's title with control characters made visible, %2 its short id.
        return { context,
                 QT_TRANSLATE_NOOP("GitErrorText",
                                   "“%1” (%2) made no change once its conflicts were resolved, so "
                                   "the rebase skipped it."),
                 { withVisibleControls(skipped.title), skipped.shortOID } };
    } catch (const ContinueRefusedError &refused) {
        return continueRefusedHint(refused);
    } catch (const GitRepositoryError &refusal) {
        // Kinds without advice of their own break out of the switch to the generic text.
        switch (refusal.kind()) {
        case GitRepositoryError::Kind::pathNotValidUTF8:
            return text(QT_TRANSLATE_NOOP("GitErrorText",
                                          "This file's name isn't valid UTF-8, so it can't be "
                                          "read or changed here."));
        case GitRepositoryError::Kind::stashListChanged:
            return text(QT_TRANSLATE_NOOP("GitErrorText",
                                          "The stash list changed since you chose this stash, so "
                                          "nothing was done. Choose it again in the new list."));
        case GitRepositoryError::Kind::uncommittedChanges:
            return text(QT_TRANSLATE_NOOP("GitErrorText",
                                          "The file has uncommitted changes now, so it was left "
                                          "as it is. Commit, stash or discard them first."));
        case GitRepositoryError::Kind::submoduleChange:
            return text(QT_TRANSLATE_NOOP("GitErrorText",
                                          "A submodule is changed in its own repository: here "
                                          "only the commit it has checked out can be staged or "
                                          "unstaged."));
        case GitRepositoryError::Kind::cherryPickNotEmpty:
            return text(QT_TRANSLATE_NOOP("GitErrorText",
                                          "The cherry-pick has changes to commit now, so it was "
                                          "left in progress. Commit or abort it."));
        case GitRepositoryError::Kind::rebaseStopChanged:
            return text(QT_TRANSLATE_NOOP("GitErrorText",
                                          "The rebase changed before its empty commit could be "
                                          "skipped, so it was left in progress. Continue or "
                                          "abort it."));
        case GitRepositoryError::Kind::invalidArgument:
        case GitRepositoryError::Kind::notARegularFile:
        // Only the pop after a failed switch meets it, and that shows the kept stash instead.
        case GitRepositoryError::Kind::headMoved:
            break;
        }
        return text(QT_TRANSLATE_NOOP("GitErrorText", "Something went wrong."));
    } catch (...) {
        // Any type not caught above gets the generic hint.
        return text(QT_TRANSLATE_NOOP("GitErrorText", "Something went wrong."));
    }
}

// The details shown under the hint: git's own output, a path with a reason, or a description. The
// result is empty for Cancelled and for a refused continue that holds no failure.
QString GitErrorText::output(const std::exception_ptr &error)
{
    QString output;
    try {
        std::rethrow_exception(error);
    } catch (const GitCommandError &commandError) {
        // git's output is used as it is; credentials are removed only at the end.
        output = commandError.output;
    } catch (const GitError &processError) {
        // A launch failure names the program path and its reason; other process errors, such as a
        // timeout, use the exception's description.
        output = processError.kind() == GitError::Kind::launchFailed
            ? processError.path() + QStringLiteral(": ") + processError.reason()
            : description(processError);
    } catch (const TrashService::Failure &failure) {
        output = failure.path + QStringLiteral(": ") + failure.underlying;
    } catch (const StashedChangesError &kept) {
        // The stash as the stash list shows it, then why the switch failed.
        output = kept.stash.ref + QStringLiteral(": ") + withVisibleControls(kept.stash.message);
        // The kept failure is rendered by this same function, and the newline is added only when
        // that gives text, so an empty reason adds no blank line.
        if (kept.failure) {
            if (const QString reason = GitErrorText::output(kept.failure); !reason.isEmpty())
                output += u'\n' + reason;
        }
    } catch (const EmptyCherryPickError &empty) {
        // Commit titles may hold control characters, so they are made visible.
        output = withVisibleControls(empty.commit);
    } catch (const EmptyRebaseCommitError &empty) {
        output = withVisibleControls(empty.commit);
    } catch (const ContinueRefusedError &refused) {
        // git's own words, under the advice.
        if (refused.failure)
            output = GitErrorText::output(refused.failure);
    } catch (const Cancelled &) {
    } catch (const std::exception &other) {
        // Any other standard exception gets its platform description.
        output = description(other);
    } catch (...) {
        // Only a thrown object that is not a std::exception reaches this fixed text.
        output = QStringLiteral("An unknown error occurred.");
    }
    // Every branch above falls through to here, so credentials written into URLs are removed from
    // git's output, paths and messages alike.
    return withoutURLCredentials(output);
}

} // namespace rsc
