/*
 * Implements the gateway. Reads call runIn at once in the root and accept only the exit codes they
 * list. Writes become PendingWrite entries, each with a promise; they are queued in
 * m_waitingWrites under m_chainMutex and drained one at a time by runChain on the write pool. Each
 * write is prepared inside its place, attempted, and retried once after an index lock when its
 * recheck allows. After a success its finish step runs, and the promise is then fulfilled or
 * failed. The git directory is cached under a mutex of its own.
 */
#include "RavlenSourceControlCore/Domain/GitRepository.h"

#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"
#include "RavlenSourceControlCore/Process/GitCommandError.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThreadPool>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <thread>

namespace rsc {

namespace {

// How long a write waits before its one retry when git found the index locked.
constexpr Duration indexLockedRetryDelay = std::chrono::milliseconds(300);

// The pool of the core's own, for callers that hand in none.
QThreadPool &corePool()
{
    // A function-local static, so it is built on first use, and that first use is safe from any
    // thread; every gateway created without a pool shares it.
    static QThreadPool pool;
    return pool;
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    // LF, VT, FF and CR (0x0A to 0x0D), NEL, and the Unicode line and paragraph separators.
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

// git ends a printed path with a line feed; spaces and tabs belong to the path.
QString trimmingLineBreaks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only line breaks are taken off at either end: " a b \n" gives " a b ". Text made only of
    // breaks gives an empty string.
    while (begin < end && isLineBreak(text.at(begin)))
        ++begin;
    while (end > begin && isLineBreak(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin);
}

// git cannot start in a folder that is gone; say so plainly instead of as a launch failure.
void requireFolder(const QString &folder)
{
    if (!QFileInfo::exists(folder)) {
        throw std::filesystem::filesystem_error(
            "The repository folder does not exist", std::filesystem::path(folder.toStdString()),
            std::make_error_code(std::errc::no_such_file_or_directory));
    }
}

GitResult runIn(const GitProcess &git, const QStringList &arguments, const QString &folder,
                const std::optional<QByteArray> &stdin, GitAccess access, Duration timeout,
                std::stop_token stopToken, const OutputSink &stdoutSink = {})
{
    // Checked on every run, so a folder removed after the gateway was made is reported as missing
    // rather than as a launch failure.
    requireFolder(folder);
    return git.run(arguments, folder, stdin, access, timeout, std::move(stopToken), stdoutSink);
}

OperationOutput operationOutput(const GitResult &result)
{
    // Standard output is decoded as text; standard error is passed on as the result holds it.
    return { result.stdoutText(), result.stderr };
}

} // namespace

std::shared_ptr<GitRepository> GitRepository::create(const QString &root, const GitProcess &git,
                                                     QThreadPool *writePool)
{
    // The standard time limits of a default TimeLimits.
    return create(root, git, writePool, TimeLimits());
}

std::shared_ptr<GitRepository> GitRepository::create(const QString &root, const GitProcess &git,
                                                     QThreadPool *writePool, TimeLimits timeLimits)
{
    // Passkey is private and its constructor explicit, so only create can make one; make_shared
    // still reaches the public constructor with it.
    return std::make_shared<GitRepository>(Passkey(), root, git, writePool, timeLimits);
}

GitRepository::GitRepository(Passkey, const QString &root, const GitProcess &git,
                             QThreadPool *writePool, TimeLimits timeLimits)
    : m_root(root), m_git(git), m_writePool(writePool ? writePool : &corePool()),
      m_timeLimits(timeLimits)
{
}

std::shared_ptr<GitRepository> GitRepository::open(const QString &folder, const GitProcess &git,
                                                   QThreadPool *writePool,
                                                   std::stop_token stopToken)
{
    // Prints the absolute top level of the working tree that holds `folder`, followed by a line
    // feed.
    const QStringList arguments { QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel") };
    // No gateway exists yet, so this read uses the default limits, and the new gateway gets the
    // same ones.
    const TimeLimits timeLimits;
    const GitResult result = runIn(git, arguments, folder, std::nullopt, GitAccess::readOnly,
                                   timeLimits.standard, std::move(stopToken));
    if (!result.succeeded())
        throw GitCommandError(arguments, result);
    // The line feed is trimmed; spaces in the path stay.
    return create(trimmingLineBreaks(result.stdoutText()), git, writePool, timeLimits);
}

OperationOutput GitRepository::clone(const QString &address, const QString &destination,
                                     const GitProcess &git, std::stop_token stopToken)
{
    // "--" keeps an address that begins with "-" from being read as an option.
    const QStringList arguments { QStringLiteral("clone"), QStringLiteral("--"), address,
                                  destination };
    // The folder above the destination's last component, also when the destination ends in "/".
    const QString parent = QFileInfo(QDir::cleanPath(destination)).path();
    // Run in the parent folder, since git creates the destination itself; the clone has its own
    // long limit.
    const GitResult result = runIn(git, arguments, parent, std::nullopt, GitAccess::readWrite,
                                   cloneTimeLimit, std::move(stopToken));
    if (!result.succeeded())
        throw GitCommandError(arguments, result);
    return operationOutput(result);
}

QString GitRepository::cloneFolderName(const QString &address)
{
    // "a/b/project.git/" loses its "/" and ".git" to give "a/b/project"; splitting on "/" and ":"
    // then gives "project", and "host:repo.git" gives "repo".
    QString text = address.trimmed();
    while (text.endsWith(u'/'))
        text.chop(1);
    if (text.endsWith(QStringLiteral(".git")))
        text.chop(4);
    // A second pass, for an address ending in "/.git": "a/project/.git" becomes "a/project/" and
    // then "a/project".
    while (text.endsWith(u'/'))
        text.chop(1);
    static const QRegularExpression separators(QStringLiteral("[/:]"));
    const QStringList pieces = text.split(separators, Qt::SkipEmptyParts);
    // An address of only separators or blanks gives no pieces and so an empty name.
    const QString name = pieces.isEmpty() ? QString() : pieces.last();
    // "." and ".." would name the parent folder or the one above it, not a new folder.
    if (name == u"." || name == u"..")
        return {};
    return name;
}

void GitRepository::guard(const QString &value)
{
    // Refuses a value git could take as an option, or an empty one that names nothing.
    if (value.isEmpty() || value.startsWith(u'-'))
        throw GitRepositoryError::invalidArgument(value);
}

void GitRepository::guardPath(const QString &path)
{
    // U+FFFD is the mark a path reader leaves where a file name's bytes were not UTF-8.
    if (path.contains(QChar::ReplacementCharacter))
        throw GitRepositoryError::pathNotValidUTF8(path);
}

void GitRepository::guardPaths(const QStringList &paths)
{
    for (const QString &path : paths)
        guardPath(path);
}

void GitRepository::guardPushName(const QString &value)
{
    guard(value);
    // Runs the common guard first, so an empty or "-" value is refused the same way.
    if (value.contains(u':') || value.contains(u'*'))
        throw GitRepositoryError::invalidArgument(value);
}

GitResult GitRepository::read(const QStringList &arguments, std::initializer_list<int> accepted,
                              std::stop_token stopToken, const OutputSink &stdoutSink) const
{
    GitResult result = runIn(m_git, arguments, m_root, std::nullopt, GitAccess::readOnly,
                             m_timeLimits.standard, std::move(stopToken), stdoutSink);
    // Any exit code outside `accepted` fails, 1 included, unless it is listed as in { 0, 1 }.
    if (std::find(accepted.begin(), accepted.end(), result.exitCode) == accepted.end())
        throw GitCommandError(arguments, result);
    return result;
}

void GitRepository::readWholeHistory(const QStringList &arguments, const QString &revision,
                                     std::stop_token stopToken, const OutputSink &stdoutSink) const
{
    // Duration::max() means no time limit. The stop token is copied, not moved, because
    // failedForLackOfHead needs it after the run.
    const GitResult result = runIn(m_git, arguments, m_root, std::nullopt, GitAccess::readOnly,
                                   Duration::max(), stopToken, stdoutSink);
    // A failure is forgiven only when the repository simply has no commits for the revision.
    if (result.exitCode != 0 && !failedForLackOfHead(revision, stopToken))
        throw GitCommandError(arguments, result);
}

bool GitRepository::hasHead(std::stop_token stopToken) const
{
    const GitResult result = read({ QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                    QStringLiteral("--quiet"), QStringLiteral("HEAD") },
                                  { 0, 1 }, std::move(stopToken));
    // With "--quiet", a HEAD that names no commit exits 1 without printing; any other code has
    // already thrown inside read.
    return result.exitCode == 0;
}

GitRepository::HeadPosition GitRepository::headPosition(std::stop_token stopToken) const
{
    // Both fields start absent and are filled only by a read that exited 0.
    HeadPosition position;
    // A detached HEAD names no branch: git exits 1, and "--quiet" keeps it from saying so.
    const GitResult branch = read(
        { QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("HEAD") },
        { 0, 1 }, stopToken);
    if (branch.exitCode == 0)
        position.symbolicRef = trimmingLineBreaks(branch.stdoutText());
    // The first read got a copy of the token, so it can still be moved into this last one.
    const GitResult commit = read({ QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                    QStringLiteral("--quiet"), QStringLiteral("HEAD") },
                                  { 0, 1 }, std::move(stopToken));
    if (commit.exitCode == 0)
        position.oid = trimmingLineBreaks(commit.stdoutText());
    return position;
}

QString GitRepository::gitDirectory(std::stop_token stopToken) const
{
    {
        const std::lock_guard lock(m_gitDirectoryMutex);
        // A cached directory is returned without running git.
        if (m_gitDirectory)
            return *m_gitDirectory;
    }
    // Not under the lock: two first calls at once may both ask git, and both store the same.
    const GitResult result
        = read({ QStringLiteral("rev-parse"), QStringLiteral("--absolute-git-dir") }, { 0 },
               std::move(stopToken));
    const QString folder = trimmingLineBreaks(result.stdoutText());
    const std::lock_guard lock(m_gitDirectoryMutex);
    // Whichever of two racing first calls stores last wins; both hold the same folder.
    m_gitDirectory = folder;
    return folder;
}

QFuture<OperationOutput> GitRepository::write(const QStringList &arguments,
                                              const std::optional<QByteArray> &stdin)
{
    // The preparation always gives the same list and no input of its own, so the `stdin` carried
    // in PendingWrite reaches git.
    return submit(
        [arguments](const GitRepository &) -> std::optional<PreparedWrite> { return arguments; },
        stdin, m_timeLimits.standard);
}

QFuture<OperationOutput> GitRepository::networkWrite(const QStringList &arguments)
{
    // No standard input, and the network time limit.
    return submit(
        [arguments](const GitRepository &) -> std::optional<PreparedWrite> { return arguments; },
        std::nullopt, m_timeLimits.network);
}

QFuture<OperationOutput> GitRepository::writeAfterRead(PrepareWrite prepare, FinishWrite finish,
                                                       RecheckWrite recheck)
{
    return submit(std::move(prepare), std::nullopt, m_timeLimits.standard, std::move(finish),
                  std::move(recheck));
}

QFuture<OperationOutput> GitRepository::rebaseWrite(PrepareWrite prepare, RecheckWrite recheck)
{
    // No finish step; the rebase limit applies, since git may replay many commits.
    return submit(std::move(prepare), std::nullopt, m_timeLimits.rebase, {}, std::move(recheck));
}

QFuture<OperationOutput> GitRepository::submit(PrepareWrite prepare,
                                               const std::optional<QByteArray> &stdin,
                                               Duration timeout, FinishWrite finish,
                                               RecheckWrite recheck)
{
    // Started before it is queued, so the future reports running at once. Shared, because the
    // PendingWrite that holds it is moved into the queue.
    auto promise = std::make_shared<QPromise<OperationOutput>>();
    promise->start();
    // Taken before enqueue, because the chain may fulfil the promise on another thread before this
    // call returns.
    QFuture<OperationOutput> future = promise->future();
    enqueue({ std::move(prepare), stdin, timeout, std::move(promise), std::move(finish),
              std::move(recheck) });
    return future;
}

void GitRepository::enqueue(PendingWrite write)
{
    // One lock covers the push and the running flag, so at most one runner drains the queue at a
    // time.
    const std::lock_guard lock(m_chainMutex);
    m_waitingWrites.push_back(std::move(write));
    if (m_chainRunning)
        return;
    // Set before the runner starts, so a concurrent enqueue only appends and leaves the draining
    // to this runner.
    m_chainRunning = true;
    // The runner holds the gateway, so the gateway lives until its last write has finished.
    m_writePool->start([self = shared_from_this()] { self->runChain(); });
}

void GitRepository::runChain()
{
    for (;;) {
        PendingWrite next;
        {
            const std::lock_guard lock(m_chainMutex);
            // The empty check and the flag reset share enqueue's lock. A write pushed just after
            // finds the flag false and starts a new runner, so none is left waiting.
            if (m_waitingWrites.empty()) {
                m_chainRunning = false;
                return;
            }
            next = std::move(m_waitingWrites.front());
            m_waitingWrites.pop_front();
        }
        // Run outside the lock, so callers can queue writes while git runs.
        runWrite(next);
    }
}

void GitRepository::runWrite(const PendingWrite &write) const
{
    try {
        // The preparation runs here, after every earlier write has finished, so its reads see
        // their outcome.
        const std::optional<PreparedWrite> prepared = write.prepare(*this);
        if (!prepared) {
            // No argument list: the write finishes with empty output and git is not run.
            write.promise->addResult(OperationOutput {});
        } else {
            GitResult result;
            try {
                result = attempt(*prepared, write);
            } catch (const GitCommandError &error) {
                // Only a locked index earns a retry; any other error goes straight to the catch
                // below.
                if (error.kind != GitCommandError::Kind::indexLocked)
                    throw;
                // Another git (an editor's, a hook's) holds the index for a moment. The locked
                // index is what is reported when the write's check no longer holds.
                std::this_thread::sleep_for(indexLockedRetryDelay);
                // When the recheck fails, the original index-locked error is what the caller gets.
                if (write.recheck && !write.recheck(*this))
                    throw;
                // The single retry: if it also fails, its own error fails the write.
                result = attempt(*prepared, write);
            }
            // Runs only after git has succeeded. If it throws, the write fails even though git's
            // change is made.
            if (write.finish)
                write.finish(*this);
            write.promise->addResult(operationOutput(result));
        }
    } catch (...) {
        // The failure belongs to the write's caller; the chain goes on with the next write.
        write.promise->setException(std::current_exception());
    }
    // Reached on every path, after the result or the exception, so the future always finishes.
    write.promise->finish();
}

GitResult GitRepository::attempt(const PreparedWrite &prepared, const PendingWrite &write) const
{
    // The preparation's own input takes precedence over the one given when the write was queued.
    const std::optional<QByteArray> &input = prepared.input ? prepared.input : write.input;
    const GitResult result
        = runIn(m_git, prepared.arguments, m_root, input, GitAccess::readWrite, write.timeout, {});
    if (!result.succeeded())
        throw GitCommandError(prepared.arguments, result);
    return result;
}

} // namespace rsc
