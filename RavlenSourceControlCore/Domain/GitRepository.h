#pragma once

#include "RavlenSourceControlCore/Domain/DiffArea.h"
#include "RavlenSourceControlCore/Domain/DiffOptions.h"
#include "RavlenSourceControlCore/Domain/OperationOutput.h"
#include "RavlenSourceControlCore/Domain/PatchMode.h"
#include "RavlenSourceControlCore/Domain/PullMode.h"
#include "RavlenSourceControlCore/Domain/RebaseStop.h"
#include "RavlenSourceControlCore/Domain/ResetMode.h"
#include "RavlenSourceControlCore/Models/BlameLine.h"
#include "RavlenSourceControlCore/Models/Branch.h"
#include "RavlenSourceControlCore/Models/Commit.h"
#include "RavlenSourceControlCore/Models/CommitFileChange.h"
#include "RavlenSourceControlCore/Models/DiffFile.h"
#include "RavlenSourceControlCore/Models/FileRevision.h"
#include "RavlenSourceControlCore/Models/RemoteURL.h"
#include "RavlenSourceControlCore/Models/RepositoryStatus.h"
#include "RavlenSourceControlCore/Models/Stash.h"
#include "RavlenSourceControlCore/Models/Tag.h"
#include "RavlenSourceControlCore/Parsers/LogRecord.h"
#include "RavlenSourceControlCore/Process/Duration.h"
#include "RavlenSourceControlCore/Process/GitProcess.h"
#include "RavlenSourceControlCore/Process/GitResult.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>

class QThreadPool;

namespace rsc {

// The one gateway through which the system reads and changes a working tree: every git command
// line for a repository is built and run here. Shared by std::shared_ptr and safe to call from
// any thread.
//
// Reads are synchronous: they run git at once on the caller's thread, never wait for a write,
// and throw GitRepositoryError (a refused name), GitCommandError (an exit code the read does not
// accept), GitError (launch failure, time-out) or Cancelled.
//
// A path whose file name is not valid UTF-8 cannot be named to git yet: the readers decode it
// with U+FFFD and mark its entry (StatusEntry, CommitFileChange, DiffFile: pathsAreValidUTF8),
// and every read and write that takes paths refuses a path holding U+FFFD with
// GitRepositoryError::pathNotValidUTF8 before git runs, instead of letting git find no such file
// and report an empty diff or history. A name that really holds U+FFFD cannot be told apart
// from one decoded that way and is refused too. A repository folder that is gone
// throws std::filesystem::filesystem_error with std::errc::no_such_file_or_directory.
//
// Writes go through the write chain: each takes its place when it is called, and the chain runs
// them one after another on a thread pool, in that order, so writes reach git in the order of the
// user's actions. A read that a write needs first (whether HEAD exists, the git directory) runs
// inside the write's place. A write runs to its end (success, failure or time limit) whatever its
// caller does; its future then holds the outcome or the error. A failed write does not stop the
// chain, and the gateway lives until its last write has finished. A refused name throws at the
// call, before the write takes a place.
class GitRepository : public std::enable_shared_from_this<GitRepository>
{
    struct Passkey
    {
        explicit Passkey() = default;
    };

public:
    // The time limits of the gateway's git runs.
    struct TimeLimits
    {
        // open, every read, every write but the network and rebase ones, hasHead and
        // gitDirectory.
        Duration standard = std::chrono::seconds(30);
        // fetch, pull, push and pushTag.
        Duration network = std::chrono::seconds(120);
        // Going on with a rebase (continue, skip): git replays every commit after the stop and
        // runs their hooks, as a pull with rebase does.
        Duration rebase = std::chrono::seconds(120);
    };
    static constexpr Duration cloneTimeLimit = std::chrono::seconds(3600);

    // Runs nothing. `writePool` runs the write chain; absent: a pool of the core's own.
    static std::shared_ptr<GitRepository> create(const QString &root, const GitProcess &git,
                                                 QThreadPool *writePool = nullptr);
    // Other limits than the standard ones only for tests that need a write to run out of time.
    static std::shared_ptr<GitRepository> create(const QString &root, const GitProcess &git,
                                                 QThreadPool *writePool, TimeLimits timeLimits);
    GitRepository(Passkey, const QString &root, const GitProcess &git, QThreadPool *writePool,
                  TimeLimits timeLimits);

    // A gateway whose root is the top level of the working tree that holds `folder`. Throws
    // GitCommandError (kind notARepository for a folder outside any repository).
    static std::shared_ptr<GitRepository> open(const QString &folder, const GitProcess &git,
                                               QThreadPool *writePool = nullptr,
                                               std::stop_token stopToken = {});
    // Clones `address` into `destination` (created by git). The address is not guarded: it
    // follows "--".
    static OperationOutput clone(const QString &address, const QString &destination,
                                 const GitProcess &git, std::stop_token stopToken = {});
    // The folder name proposed for a clone of `address`; empty when the address gives none.
    static QString cloneFolderName(const QString &address);

    const QString &root() const { return m_root; }
    const GitProcess &git() const { return m_git; }

    // The repository's absolute git directory, asked of git once and then served from a cache.
    QString gitDirectory(std::stop_token stopToken = {}) const;

    // Reads of the working tree's state and its references.
    struct CommitCounts
    {
        // Commits HEAD has that the revision has not: what a reset to the revision takes off.
        std::int64_t total = 0;
        // How many of them no remote-tracking branch contains.
        std::int64_t notOnRemote = 0;

        friend bool operator==(const CommitCounts &, const CommitCounts &) = default;
    };

    // The status with the operation in progress, read from the marker files after git's output,
    // and during a rebase the commit it stopped at.
    RepositoryStatus status(std::stop_token stopToken = {}) const;
    QList<Branch> branches(std::stop_token stopToken = {}) const;
    // Newest first.
    QList<Tag> tags(std::stop_token stopToken = {}) const;
    // Where HEAD stands: the branch it names in full ("refs/heads/main"), absent when it is
    // detached, and the commit, absent on a branch without commits.
    struct HeadPosition
    {
        std::optional<QString> symbolicRef;
        std::optional<QString> oid;

        friend bool operator==(const HeadPosition &, const HeadPosition &) = default;
    };
    HeadPosition headPosition(std::stop_token stopToken = {}) const;
    // Whether HEAD is an ancestor of `ref`.
    bool canFastForward(const QString &ref, std::stop_token stopToken = {}) const;
    CommitCounts commitsAfter(const QString &revision, std::stop_token stopToken = {}) const;
    // Whether a remote-tracking branch contains HEAD; false on a branch without commits.
    bool isHeadOnRemote(std::stop_token stopToken = {}) const;
    // The ignored folders, relative to the top level, each ending in "/", in git's order.
    QStringList ignoredDirectories(std::stop_token stopToken = {}) const;
    QList<Stash> stashes(std::stop_token stopToken = {}) const;
    struct StashFiles
    {
        QList<CommitFileChange> tracked;
        // Every file listed as added: the untracked files the stash holds.
        QList<CommitFileChange> untracked;

        friend bool operator==(const StashFiles &, const StashFiles &) = default;
    };
    // The stash reference is guarded like a name.
    StashFiles stashFiles(const Stash &stash, std::stop_token stopToken = {}) const;
    // The stash's third parent, which holds what was untracked when the stash was made.
    static QString untrackedRevision(const Stash &stash);
    // Absent for a remote that does not exist.
    std::optional<RemoteURL> remoteURL(const QString &name, std::stop_token stopToken = {}) const;
    // Every remote's fetch and push address, each once, in the order git lists them.
    QStringList remoteURLs(std::stop_token stopToken = {}) const;

    // Which history log reads, named at the call:
    // `log({ .revision = QStringLiteral("HEAD"), .limit = 1 })`.
    struct LogQuery
    {
        // Guarded, also when `allBranches` is set and the revision is not passed to git.
        QString revision;
        // Every branch, remote-tracking branch and tag, and HEAD, in place of the revision.
        bool allBranches = false;
        // Only commits that change this file.
        std::optional<QString> path = std::nullopt;
        // Words searched as typed, without regard to case, in the message and the author.
        std::optional<QString> grep = std::nullopt;
        std::optional<QString> author = std::nullopt;
        // The most commits log reads; readLog reads them all.
        std::int64_t limit = 0;

        friend bool operator==(const LogQuery &, const LogQuery &) = default;
    };

    // Reads of history and content. `limit` is non-negative. With the revision "HEAD" in a
    // repository without commits, the history reads give no commit.
    QList<Commit> log(const LogQuery &query, std::stop_token stopToken = {}) const;
    // The whole history the query lists, from one git run, handed to `take` in batches, in git's
    // order, as soon as git has written them, so that the first rows show while git still
    // writes the rest. The run has no time limit: a long history takes as long as git needs,
    // and `stopToken` ends it (Cancelled). `take` runs on the calling thread and must not throw.
    void readLog(const LogQuery &query, const std::function<void(QList<Commit>)> &take,
                 std::stop_token stopToken = {}) const;
    // The same run, its commits handed over as records of git's output, undecoded: for a reader
    // that keeps them in their bytes. The records of a batch are valid while `take` runs.
    void readLogRecords(const LogQuery &query,
                        const std::function<void(std::span<const LogRecord>)> &take,
                        std::stop_token stopToken = {}) const;
    // The file's whole history across renames from one git run, handed to `take` as readLog
    // hands commits.
    void readFileHistory(const QString &path, const QString &revision,
                         const std::function<void(QList<FileRevision>)> &take,
                         std::stop_token stopToken = {}) const;
    // Without a revision, the working-tree file.
    QList<BlameLine> blame(const QString &path, const std::optional<QString> &revision,
                           std::stop_token stopToken = {}) const;
    // The file's bytes at the revision, unchanged; `path` is from the top level.
    QByteArray fileContents(const QString &path, const QString &revision,
                            std::stop_token stopToken = {}) const;
    // A merge commit's changes against its first parent; a root commit lists every file as added.
    QList<CommitFileChange> commitFiles(const QString &oid, std::stop_token stopToken = {}) const;
    // The diff of one file (of both paths of a rename when `originalPath` is given): one DiffFile
    // per section git printed, in git's order (two for a path whose type changed, as from a
    // symbolic link to a file); empty when git prints none. A file longer than 20000 diff lines
    // comes back too large, without hunks. The context must be at least one line, as patches
    // are built from these diffs; less is refused as "-U<context>" (invalidArgument).
    QList<DiffFile> diff(const QString &path, const std::optional<QString> &originalPath,
                         const DiffArea &area, const DiffOptions &options,
                         std::stop_token stopToken = {}) const;
    // Every staged file in full, in git's order.
    QList<DiffFile> stagedDiff(std::stop_token stopToken = {}) const;

    // Writes of the working copy and the commit. Paths reach git on its standard input, so a
    // list of any length fits, and only the listed paths change. A write of no paths runs no
    // git, takes no place in the chain and returns empty output.
    QFuture<OperationOutput> stage(const QStringList &paths);
    // Decides, inside the stage's place and so after every earlier write, whether the paths may
    // be staged; it may read their files. What it throws is the write's failure.
    using StageApproval = std::function<bool(const GitRepository &)>;
    // Stages only what `approve` accepted; when it declines, runs no git and gives empty output.
    QFuture<OperationOutput> stage(const QStringList &paths, StageApproval approve);
    QFuture<OperationOutput> unstage(const QStringList &paths);
    QFuture<OperationOutput> unstageAll();
    // The patch's bytes go to git unchanged (PatchBuilder makes them of the bytes git wrote).
    QFuture<OperationOutput> applyPatch(const QByteArray &patch, PatchMode mode);
    // Work on the working tree's files that keeps its place among the writes (a move to the
    // Trash): it runs on the chain's thread inside the write's place, after every earlier write
    // and before any later one. What it throws is the write's failure.
    using FileWork = std::function<void()>;
    // With `first`, the discard takes its place even for no paths, runs `first` there and runs
    // git only when `first` returned.
    QFuture<OperationOutput> discard(const QStringList &paths, bool includingStaged,
                                     FileWork first = {});
    // Adds the paths to the top-level ".gitignore" in one rewrite of the file (GitIgnore), inside
    // the write's place; runs no git. A refused path or a failed write leaves the file as it was.
    QFuture<OperationOutput> ignore(const QStringList &paths);
    QFuture<OperationOutput> commit(const QString &message, bool amend);
    // Decides, inside the commit's place and so after every earlier write, whether what is staged
    // then may be committed; it may read it (stagedDiff). What it throws is the write's failure.
    using CommitApproval = std::function<bool(const GitRepository &)>;
    // Commits only what `approve` accepted; when it declines, runs no git and gives empty output.
    QFuture<OperationOutput> commit(const QString &message, bool amend, CommitApproval approve);

    // Writes of remotes, branches, tags and history. A name given for a push must not hold ":"
    // or "*", which git would read as a refspec or a pattern; a stash reference is guarded like
    // a name.
    QFuture<OperationOutput> fetch();
    QFuture<OperationOutput> pull(PullMode mode);
    QFuture<OperationOutput> push(const std::optional<QString> &setUpstream);
    // Receives, inside a switch's place and just before git runs, where HEAD stood. A switch
    // that fails may still have moved HEAD: git runs the post-checkout hook after switching and
    // exits with the hook's status, and a time limit may stop it after the switch.
    using HeadRecord = std::shared_ptr<std::optional<HeadPosition>>;
    QFuture<OperationOutput> switchBranch(const QString &name, HeadRecord before = nullptr);
    QFuture<OperationOutput> createBranch(const QString &name,
                                          const std::optional<QString> &startRevision);
    QFuture<OperationOutput> checkout(const QString &revision, HeadRecord before = nullptr);
    QFuture<OperationOutput> createTag(const QString &name, const QString &revision,
                                       const QString &message);
    // Commits at once; a merge commit is picked against its first parent.
    QFuture<OperationOutput> cherryPick(const Commit &commit);
    // Ends a cherry-pick that git stopped because the branch has the commit's changes already
    // ("git cherry-pick --skip"); unstaged changes and untracked files stay. git's skip resets
    // the index, and the files staged in it, to HEAD: inside the write's place a staged or
    // conflicted entry stops it with GitRepositoryError::cherryPickNotEmpty. With no cherry-pick
    // in progress any more, runs no git and returns empty output.
    QFuture<OperationOutput> skipEmptyCherryPick();
    // Leaves the reverting change uncommitted for the user to commit.
    QFuture<OperationOutput> revert(const Commit &commit);
    QFuture<OperationOutput> merge(const QString &revision, bool fastForward);
    QFuture<OperationOutput> renameBranch(const QString &oldName, const QString &newName);
    QFuture<OperationOutput> deleteTag(const QString &name);
    QFuture<OperationOutput> pushTag(const std::optional<QString> &name);
    QFuture<OperationOutput> deleteBranch(const QString &name);
    // Stashes every change, new files included. `made`, when given, receives the stash this
    // write made, read inside its place so that no later write can have moved it; it stays
    // empty when git found nothing to stash.
    QFuture<OperationOutput> stashPush(const QString &message,
                                       std::shared_ptr<std::optional<Stash>> made = nullptr);
    // A stash is named to git by its selector, which names another stash once an earlier one
    // was popped or dropped: inside the write's place, the selector must still name the stash's
    // commit, else nothing runs and the write fails with GitRepositoryError::stashListChanged.
    // The selector and the commit id are guarded like names.
    QFuture<OperationOutput> stashApply(const Stash &stash);
    QFuture<OperationOutput> stashPop(const Stash &stash);
    QFuture<OperationOutput> stashDrop(const Stash &stash);
    // Brings back the stash a failed switch made, its staged changes staged again: a pop with
    // "--index", checked like stashPop. Only while HEAD is still at `before` (where the switch
    // found it): when it moved, the switch took place, and the write fails with
    // GitRepositoryError::headMoved without running git. Absent: the switch ran no git.
    QFuture<OperationOutput> stashPopBack(const Stash &stash,
                                          const std::optional<HeadPosition> &before);
    QFuture<OperationOutput> reset(const QString &revision, ResetMode mode);
    // Replaces the working-tree file with its version at `revision`, index untouched. Only a
    // file without changes of its own is replaced: inside the write's place, a status entry at
    // the path stops it with GitRepositoryError::uncommittedChanges, so an edit saved after the
    // user chose to restore is never overwritten.
    QFuture<OperationOutput> restore(const QString &path, const QString &revision);
    // Ends the merge, rebase, cherry-pick, revert or bisect in progress, as found once the
    // earlier writes have finished. With none, runs no git and returns empty output.
    QFuture<OperationOutput> abortInProgress();
    // Receives, inside a write's place and just before git runs, where the rebase stood.
    using RebaseStopRecord = std::shared_ptr<std::optional<RebaseStop>>;
    // Goes on with the rebase in progress ("git rebase --continue"): commits what is staged with
    // the stopped commit's own message (git's editor is "true" here) and replays the commits
    // after it, which may take long and run hooks, within the rebase time limit. With no rebase
    // in progress once the earlier writes have finished (none, or "git am" applying mail, which
    // looks alike), runs no git and returns empty output. Retried after git found the index
    // locked only while the rebase still stands where it stood, with the same steps left to do:
    // git does not run again an exec step that failed, and would go on past it.
    QFuture<OperationOutput> continueRebase(RebaseStopRecord before = nullptr);
    // Skips the commit a rebase stopped at whose resolution left nothing to commit ("git rebase
    // --skip"), which git's apply backend waits for instead of dropping it; the commits after it
    // are replayed within the rebase time limit, as by continueRebase. git's skip resets the
    // index and the work tree to HEAD: inside the write's place, the status must show the rebase
    // still at `stop` with nothing to commit (RebaseStop::isLeftEmptyIn), else nothing runs and
    // the write fails with GitRepositoryError::rebaseStopChanged. That check is the last read
    // before git runs, so that an edit saved meanwhile has the least time to slip past it.
    // `skipped`, when given, receives the commit skipped, read in the same place. With no rebase
    // in progress any more, runs no git and returns empty output. Retried after git found the
    // index locked only while the check still holds: git may have gone on to the next commit.
    QFuture<OperationOutput> skipEmptyRebaseCommit(const RebaseStop &stop,
                                                   std::shared_ptr<std::optional<Commit>> skipped
                                                   = nullptr);

private:
    // A write's argument list and, when it has its own, what git reads on its standard input.
    struct PreparedWrite
    {
        // Not explicit: a preparation may give the argument list alone.
        PreparedWrite(QStringList arguments, std::optional<QByteArray> input = std::nullopt)
            : arguments(std::move(arguments)), input(std::move(input))
        {
        }

        QStringList arguments;
        // The paths, the index entries or the message the command reads.
        std::optional<QByteArray> input;
    };

    // Builds a write's argument list inside its place in the chain, after every earlier write.
    // No list: the write has nothing to do and returns empty output without running git.
    using PrepareWrite = std::function<std::optional<PreparedWrite>(const GitRepository &)>;
    // A read that a write needs once git has succeeded, still inside its place; it may throw,
    // which fails the write.
    using FinishWrite = std::function<void(const GitRepository &)>;
    // Whether a write whose git found the index locked may run once more: its check, made again
    // without recording anything. git may have got past the point that the first check saw
    // before it needed the index (a rebase goes on to the next commit), and running the same
    // command there would do something else.
    using RecheckWrite = std::function<bool(const GitRepository &)>;

    struct PendingWrite
    {
        PrepareWrite prepare;
        // What git reads on its standard input when the preparation gives nothing of its own.
        std::optional<QByteArray> input;
        Duration timeout;
        std::shared_ptr<QPromise<OperationOutput>> promise;
        FinishWrite finish;
        // Absent: the write is retried as it is.
        RecheckWrite recheck;
    };

    // Throws GitRepositoryError::invalidArgument for an empty value or one that begins with "-",
    // which git would read as an option.
    static void guard(const QString &value);
    // Throws GitRepositoryError::pathNotValidUTF8 for a path holding U+FFFD (see above).
    static void guardPath(const QString &path);
    static void guardPaths(const QStringList &paths);
    // The guard, and also refuses ":" and "*": push reads a name holding them as a refspec or a
    // pattern, which could delete or overwrite other refs on the remote.
    static void guardPushName(const QString &value);

    // Runs a read in `root` and throws GitCommandError for an exit code outside `accepted`.
    // With `stdoutSink`, the output goes to it as git writes it and the result's stdout is empty.
    GitResult read(const QStringList &arguments, std::initializer_list<int> accepted,
                   std::stop_token stopToken, const OutputSink &stdoutSink = {}) const;
    // Runs a history read without a time limit, its output going to `stdoutSink`; when it fails
    // for the revision "HEAD" in a repository without commits, it reads nothing.
    void readWholeHistory(const QStringList &arguments, const QString &revision,
                          std::stop_token stopToken, const OutputSink &stdoutSink) const;
    bool hasHead(std::stop_token stopToken = {}) const;
    // The commit a name such as HEAD names; absent when it names none.
    std::optional<QString> commitNamed(const QString &name, std::stop_token stopToken = {}) const;
    // Where the rebase in progress stands.
    RebaseStop rebaseStop() const;
    // What the rebase in progress has left to do, as git's files list it: the steps of the merge
    // backend's todo list, without its blank lines and comments, or the apply backend's next
    // and last patch numbers. Two stops can look alike where git has gone on between them: at a
    // failed exec step (or a break) git has no REBASE_HEAD, and a Continue whose next step is an
    // exec that fails too stops again at the same HEAD. What git has done ("rebase-merge/done")
    // does not tell them apart: it grows also when git puts a refused commit back on the list.
    QList<QByteArray> rebaseStepsLeft() const;
    // Whether a log read of `revision` failed only because the repository has no commits yet.
    bool failedForLackOfHead(const QString &revision, std::stop_token stopToken) const;

    // A write with the standard time limit, and one of fetch, pull and push with the network
    // limit.
    QFuture<OperationOutput> write(const QStringList &arguments,
                                   const std::optional<QByteArray> &stdin = std::nullopt);
    QFuture<OperationOutput> networkWrite(const QStringList &arguments);
    // A write whose argument list needs a read first, with the standard time limit.
    QFuture<OperationOutput> writeAfterRead(PrepareWrite prepare, FinishWrite finish = {},
                                            RecheckWrite recheck = {});
    // A write that goes on with a rebase: it may replay many commits and run their hooks, so it
    // has the rebase time limit.
    QFuture<OperationOutput> rebaseWrite(PrepareWrite prepare, RecheckWrite recheck);
    QFuture<OperationOutput> submit(PrepareWrite prepare, const std::optional<QByteArray> &stdin,
                                    Duration timeout, FinishWrite finish = {},
                                    RecheckWrite recheck = {});
    // A stash write ("apply", "pop", "drop") that first checks the selector (see stashApply).
    QFuture<OperationOutput> stashWrite(const QString &action, const Stash &stash);
    // A switch that first records HEAD into `before`, when given.
    QFuture<OperationOutput> switchWrite(const QStringList &arguments, HeadRecord before);
    // Throws GitRepositoryError::stashListChanged unless the stash list has an entry with the
    // stash's selector and commit id.
    void requireStash(const Stash &stash) const;
    // Whether the stash list has an entry with the stash's selector and commit id.
    bool listsStash(const Stash &stash) const;
    // Whether git's status has an entry at exactly `path`, in any area, untracked included.
    bool hasEntryAt(const QString &path) const;
    // Takes the write's place in the chain; the chain fulfils the write's promise.
    void enqueue(PendingWrite write);
    void runChain();
    void runWrite(const PendingWrite &write) const;
    GitResult attempt(const PreparedWrite &prepared, const PendingWrite &write) const;

    const QString m_root;
    const GitProcess m_git;
    QThreadPool *const m_writePool;
    const TimeLimits m_timeLimits;

    mutable std::mutex m_gitDirectoryMutex;
    mutable std::optional<QString> m_gitDirectory;

    std::mutex m_chainMutex;
    std::deque<PendingWrite> m_waitingWrites;
    bool m_chainRunning = false;
};

} // namespace rsc
