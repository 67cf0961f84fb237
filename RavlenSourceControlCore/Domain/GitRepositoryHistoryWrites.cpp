// The writes of remotes, branches, tags, stashes and history. Every user-given name and stash
// reference is guarded before the write takes its place in the chain, so git can only read it as
// a name.

#include "RavlenSourceControlCore/Domain/GitRepository.h"
#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"
#include "RavlenSourceControlCore/Domain/RepositoryStateDetection.h"

#include <algorithm>

namespace rsc {

namespace {

// The remote that every push and tag push in this file names outright, rather than letting git
// pick one.
const QString origin = QStringLiteral("origin");

} // namespace

QFuture<OperationOutput> GitRepository::fetch()
{
    // --prune also drops remote-tracking branches whose branch is gone on the remote, so branch
    // lists read afterwards match it.
    return networkWrite({ QStringLiteral("fetch"), QStringLiteral("--prune") });
}

QFuture<OperationOutput> GitRepository::pull(PullMode mode)
{
    // Any mode other than rebase pulls with --ff-only, so git refuses instead of making a merge
    // commit when the branches have diverged.
    const QString how
        = mode == PullMode::rebase ? QStringLiteral("--rebase") : QStringLiteral("--ff-only");
    return networkWrite({ QStringLiteral("pull"), how });
}

QFuture<OperationOutput> GitRepository::push(const std::optional<QString> &setUpstream)
{
    const QStringList command { QStringLiteral("push"), QStringLiteral("--porcelain") };
    // Without a name, HEAD is pushed to origin under the current branch's own name; --porcelain
    // keeps git's report in a fixed, machine-readable form.
    if (!setUpstream)
        return networkWrite(command + QStringList { origin, QStringLiteral("HEAD") });
    guardPushName(*setUpstream);
    // The full ref name pushes the branch as it is and still sets its upstream: push would read
    // "+main" as a forced push of main.
    return networkWrite(command
                        + QStringList { QStringLiteral("-u"), origin,
                                        QStringLiteral("refs/heads/") + *setUpstream });
}

QFuture<OperationOutput> GitRepository::switchBranch(const QString &name, HeadRecord before)
{
    guard(name);
    // The head position is taken only when the caller passes a record; switchWrite decides.
    return switchWrite({ QStringLiteral("switch"), name }, std::move(before));
}

QFuture<OperationOutput> GitRepository::createBranch(const QString &name,
                                                     const std::optional<QString> &startRevision)
{
    guard(name);
    // With no start revision git starts the new branch at HEAD; switch -c creates it and moves to
    // it in one command.
    QStringList arguments { QStringLiteral("switch"), QStringLiteral("-c"), name };
    if (startRevision) {
        guard(*startRevision);
        arguments << *startRevision;
    }
    return write(arguments);
}

QFuture<OperationOutput> GitRepository::checkout(const QString &revision, HeadRecord before)
{
    guard(revision);
    // --detach lets switch take any revision, not only a branch, and leaves HEAD detached on it.
    return switchWrite({ QStringLiteral("switch"), QStringLiteral("--detach"), revision },
                       std::move(before));
}

QFuture<OperationOutput> GitRepository::switchWrite(const QStringList &arguments, HeadRecord before)
{
    // Without a record this is a plain write; with one, HEAD's position is read inside
    // writeAfterRead just before the switch and stored through before.
    if (!before)
        return write(arguments);
    return writeAfterRead(
        [arguments, before](const GitRepository &repository) -> std::optional<PreparedWrite> {
            *before = repository.headPosition();
            return arguments;
        });
}

QFuture<OperationOutput> GitRepository::createTag(const QString &name, const QString &revision,
                                                  const QString &message)
{
    guard(name);
    guard(revision);
    // An empty message makes a lightweight tag; otherwise -a with -F - makes an annotated tag
    // whose message git reads from standard input as UTF-8 bytes, never from the command line.
    if (message.isEmpty())
        return write({ QStringLiteral("tag"), name, revision });
    return write({ QStringLiteral("tag"), QStringLiteral("-a"), name, QStringLiteral("-F"),
                   QStringLiteral("-"), revision },
                 message.toUtf8());
}

QFuture<OperationOutput> GitRepository::cherryPick(const Commit &commit)
{
    guard(commit.oid);
    QStringList arguments { QStringLiteral("cherry-pick") };
    // git refuses a merge commit unless told which parent is the mainline.
    if (commit.parents.size() >= 2)
        arguments << QStringLiteral("-m") << QStringLiteral("1");
    // Example: a merge with parents A and B is picked as its change against A; a commit with one
    // parent gets no -m.
    return write(arguments << commit.oid);
}

QFuture<OperationOutput> GitRepository::skipEmptyCherryPick()
{
    // The status is read inside writeAfterRead; with no cherry-pick in progress no write is
    // prepared.
    return writeAfterRead([](const GitRepository &repository) -> std::optional<PreparedWrite> {
        const RepositoryStatus status = repository.status();
        if (status.state != RepositoryState::cherryPicking)
            return std::nullopt;
        // Conflicts or staged changes mean the pick is not empty, and skipping would drop them, so
        // this throws instead.
        if (status.hasConflicts() || status.stagedCount() > 0)
            throw GitRepositoryError::cherryPickNotEmpty();
        return QStringList { QStringLiteral("cherry-pick"), QStringLiteral("--skip") };
    });
}

QFuture<OperationOutput> GitRepository::revert(const Commit &commit)
{
    guard(commit.oid);
    // --no-commit leaves the reverted change in the index and working tree for the user to commit;
    // a merge commit again gets -m 1.
    QStringList arguments { QStringLiteral("revert"), QStringLiteral("--no-commit") };
    if (commit.parents.size() >= 2)
        arguments << QStringLiteral("-m") << QStringLiteral("1");
    return write(arguments << commit.oid);
}

QFuture<OperationOutput> GitRepository::merge(const QString &revision, bool fastForward)
{
    guard(revision);
    QStringList arguments { QStringLiteral("merge") };
    // Without a fast-forward the merge always stops before committing, even where a fast-forward
    // would be possible.
    if (fastForward)
        arguments << QStringLiteral("--ff-only");
    else
        arguments << QStringLiteral("--no-commit") << QStringLiteral("--no-ff");
    return write(arguments << revision);
}

QFuture<OperationOutput> GitRepository::renameBranch(const QString &oldName, const QString &newName)
{
    guard(oldName);
    guard(newName);
    return write({ QStringLiteral("branch"), QStringLiteral("-m"), oldName, newName });
}

QFuture<OperationOutput> GitRepository::deleteTag(const QString &name)
{
    guard(name);
    return write({ QStringLiteral("tag"), QStringLiteral("-d"), name });
}

QFuture<OperationOutput> GitRepository::pushTag(const std::optional<QString> &name)
{
    if (!name)
        return networkWrite({ QStringLiteral("push"), origin, QStringLiteral("--tags") });
    guardPushName(*name);
    // Without a name, --tags pushes every local tag; with one, the full ref name is pushed, as in
    // push.
    return networkWrite({ QStringLiteral("push"), origin, QStringLiteral("refs/tags/") + *name });
}

QFuture<OperationOutput> GitRepository::deleteBranch(const QString &name)
{
    guard(name);
    // -d, unlike -D, makes git refuse to delete a branch that is not merged.
    return write({ QStringLiteral("branch"), QStringLiteral("-d"), name });
}

QFuture<OperationOutput> GitRepository::stashPush(const QString &message,
                                                  std::shared_ptr<std::optional<Stash>> made)
{
    // --include-untracked puts untracked files in the stash as well.
    QStringList arguments { QStringLiteral("stash"), QStringLiteral("push"),
                            QStringLiteral("--include-untracked") };
    if (!message.isEmpty())
        arguments << QStringLiteral("--message=") + message;
    if (!made)
        return write(arguments);
    // git says "No local changes to save" and succeeds without a stash: only a newest stash
    // that was not there before the push is this write's own.
    const auto before = std::make_shared<QString>();
    // Example: the newest stash is X before the push; afterwards it is Y, which differs from X, so
    // made gets Y's entry. If git saved nothing, the newest is still X and made is left untouched.
    return writeAfterRead(
        [arguments, before](const GitRepository &repository) -> std::optional<QStringList> {
            const QList<Stash> stashes = repository.stashes();
            if (!stashes.isEmpty())
                *before = stashes.first().oid;
            return arguments;
        },
        [before, made](const GitRepository &repository) {
            const QList<Stash> stashes = repository.stashes();
            if (!stashes.isEmpty() && stashes.first().oid != *before)
                *made = stashes.first();
        });
}

QFuture<OperationOutput> GitRepository::stashApply(const Stash &stash)
{
    return stashWrite(QStringLiteral("apply"), stash);
}

QFuture<OperationOutput> GitRepository::stashPop(const Stash &stash)
{
    return stashWrite(QStringLiteral("pop"), stash);
}

QFuture<OperationOutput> GitRepository::stashDrop(const Stash &stash)
{
    return stashWrite(QStringLiteral("drop"), stash);
}

QFuture<OperationOutput> GitRepository::stashPopBack(const Stash &stash,
                                                     const std::optional<HeadPosition> &before)
{
    // Both the ref and the oid are guarded, since the pop names the ref and the later checks
    // compare the oid.
    guard(stash.ref);
    guard(stash.oid);
    return writeAfterRead(
        [stash, before](const GitRepository &repository) -> std::optional<PreparedWrite> {
            // A pop back onto a HEAD that moved since before is refused; --index then restores the
            // staged state as well as the working tree.
            if (before && repository.headPosition() != *before)
                throw GitRepositoryError::headMoved(stash.ref);
            repository.requireStash(stash);
            return QStringList { QStringLiteral("stash"), QStringLiteral("pop"),
                                 QStringLiteral("--index"), stash.ref };
        },
        {},
        [stash, before](const GitRepository &repository) {
            // True while HEAD is still at before (or none was given) and the same stash is still
            // listed.
            return (!before || repository.headPosition() == *before)
                && repository.listsStash(stash);
        });
}

QFuture<OperationOutput> GitRepository::stashWrite(const QString &action, const Stash &stash)
{
    guard(stash.ref);
    guard(stash.oid);
    // Every apply, pop and drop goes through here, so each first checks that its ref still names
    // the stash the caller chose.
    return writeAfterRead(
        [action, stash](const GitRepository &repository) -> std::optional<QStringList> {
            repository.requireStash(stash);
            return QStringList { QStringLiteral("stash"), action, stash.ref };
        },
        {}, [stash](const GitRepository &repository) { return repository.listsStash(stash); });
}

void GitRepository::requireStash(const Stash &stash) const
{
    if (!listsStash(stash))
        throw GitRepositoryError::stashListChanged(stash.ref);
}

bool GitRepository::listsStash(const Stash &stash) const
{
    const QList<Stash> listed = stashes();
    // The ref is found by name, and the oid must match too, because refs like stash@{1} shift when
    // stashes are added or dropped. Example: the user chose stash@{1} with oid X, a push then
    // makes stash@{1} an older stash with oid Z, and requireStash throws stashListChanged.
    const auto entry = std::ranges::find(listed, stash.ref, &Stash::ref);
    return entry != listed.end() && entry->oid == stash.oid;
}

QFuture<OperationOutput> GitRepository::reset(const QString &revision, ResetMode mode)
{
    guard(revision);
    // Without "--" git reads a revision that names no commit but a file as that path, and
    // resets the file's index entry instead.
    return write({ QStringLiteral("reset"), QStringLiteral("--") + mode.raw(), revision,
                   QStringLiteral("--") });
}

QFuture<OperationOutput> GitRepository::restore(const QString &path, const QString &revision)
{
    guard(revision);
    guardPath(path);
    return writeAfterRead(
        [path, revision](const GitRepository &repository) -> std::optional<QStringList> {
            // Any status entry at the path is an uncommitted change that restore --worktree would
            // overwrite, so the write is refused.
            if (repository.hasEntryAt(path))
                throw GitRepositoryError::uncommittedChanges(path);
            return QStringList { QStringLiteral("--literal-pathspecs"),
                                 QStringLiteral("restore"),
                                 QStringLiteral("--source=") + revision,
                                 QStringLiteral("--worktree"),
                                 QStringLiteral("--"),
                                 path };
        },
        {}, [path](const GitRepository &repository) { return !repository.hasEntryAt(path); });
}

QFuture<OperationOutput> GitRepository::abortInProgress()
{
    // The state markers are read from the git directory just before the write, and abortArguments
    // picks the command from them.
    return writeAfterRead([](const GitRepository &repository) {
        const QString directory = repository.gitDirectory();
        return abortArguments(RepositoryStateDetection::detect(directory),
                              RepositoryStateDetection::isApplyingMailbox(directory));
    });
}

QFuture<OperationOutput> GitRepository::continueRebase(RebaseStopRecord before)
{
    // A fresh record when the caller gives none, so the reads below always have a place to go.
    if (!before)
        before = std::make_shared<std::optional<RebaseStop>>();
    const auto stepsLeft = std::make_shared<QList<QByteArray>>();
    return rebaseWrite(
        [before, stepsLeft](const GitRepository &repository) -> std::optional<PreparedWrite> {
            if (!RepositoryStateDetection::isRebase(repository.gitDirectory()))
                return std::nullopt;
            *before = repository.rebaseStop();
            *stepsLeft = repository.rebaseStepsLeft();
            return QStringList { QStringLiteral("rebase"), QStringLiteral("--continue") };
        },
        [before, stepsLeft](const GitRepository &repository) {
            // True when the rebase is still stopped at the same commits with the same steps left.
            return RepositoryStateDetection::isRebase(repository.gitDirectory())
                && repository.rebaseStop() == *before && repository.rebaseStepsLeft() == *stepsLeft;
        });
}

QFuture<OperationOutput>
GitRepository::skipEmptyRebaseCommit(const RebaseStop &stop,
                                     std::shared_ptr<std::optional<Commit>> skipped)
{
    return rebaseWrite(
        [stop, skipped](const GitRepository &repository) -> std::optional<PreparedWrite> {
            // Read first: the status check is the last read before git resets the tree.
            std::optional<Commit> commit;
            // The commit is read only when the caller wants it and the stop names one. A limit of
            // 1 with no filters leaves --date-order out of logArguments, so git prints that commit
            // without sorting the history.
            if (skipped && stop.commit) {
                const QList<Commit> commits
                    = repository.log({ .revision = *stop.commit, .limit = 1 });
                if (!commits.isEmpty())
                    commit = commits.first();
            }
            const RepositoryStatus status = repository.status();
            // With no rebase in progress no write is prepared.
            if (!status.rebaseInProgress)
                return std::nullopt;
            if (!stop.isLeftEmptyIn(status))
                throw GitRepositoryError::rebaseStopChanged();
            // skipped is set only after both checks pass, so a refused skip leaves it as it was.
            if (skipped)
                *skipped = std::move(commit);
            return QStringList { QStringLiteral("rebase"), QStringLiteral("--skip") };
        },
        [stop](const GitRepository &repository) {
            return stop.isLeftEmptyIn(repository.status());
        });
}

} // namespace rsc
