/*
 * Carries out the history view's actions on a commit or one of its file changes: restoring,
 * opening or saving a file version, checking out, cherry-picking, reverting and resetting. Each
 * action builds a body that does the git work through a shared repository handle, along with a
 * command line for display, and passes both to the repository model's write. The write's bool
 * result says whether the body succeeded. Bodies that read file contents run through offMainThread
 * on the git thread pool. Most actions hold a QPointer to the model and check it after each await
 * before touching the model again.
 */
#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Models/CommitComposer.h"
#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/EmptyCherryPickError.h"
#include "RavlenSourceControlApp/Services/VersionCopyFolder.h"
#include "RavlenSourceControlCore/Files/WriteAll.h"

#include <QFile>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace rsc {

namespace {

// Shown as the command for the stash a hard reset takes first; the stash itself is done by
// stashPush.
const QString stashCommand = QStringLiteral("git stash push --include-untracked");

// Runs `work` on the git thread pool as the future a write's body gives; its exception reaches
// the write path with its own type, as a gateway write's does.
template<typename Work> QFuture<OperationOutput> offMainThread(Work work)
{
    // The promise is shared so the task on the pool keeps it alive after this function has
    // returned its future.
    const auto promise = std::make_shared<QPromise<OperationOutput>>();
    QFuture<OperationOutput> future = promise->future();
    // Started before the task is queued, so the future returned is already running.
    promise->start();
    gitThreadPool().start([promise, work = std::move(work)]() mutable {
        try {
            promise->addResult(work());
        } catch (...) {
            // The exception is stored as it was thrown, so the caller of the future rethrows the
            // same type.
            promise->setException(std::current_exception());
        }
        // Reached after either a result or an exception, so the future always completes.
        promise->finish();
    });
    return future;
}

QString fileName(const QString &path)
{
    // Takes the text after the last '/': "src/app/main.cpp" gives "main.cpp", and a path with no
    // '/' is returned whole.
    return path.section(u'/', -1);
}

// A plain write of the whole file: an existing one is replaced, and a link the user chose is
// followed, as any program saving there would.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // O_TRUNC empties an existing file before writing; O_CLOEXEC keeps the descriptor out of
    // processes started later. The 0666 mode is narrowed by the umask.
    const int file = ::open(QFile::encodeName(path).constData(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    // Throws with the errno value and the path as the message, which leaves the future on the
    // write path.
    const auto fail = [&path](int error) {
        throw std::system_error(error, std::generic_category(), path.toStdString());
    };
    if (file < 0)
        fail(errno);
    // writeAll returns a nonzero error code on failure; the descriptor is closed before the throw,
    // and that close's own result is ignored in favour of the write error.
    if (const int error = writeAll(file, bytes)) {
        ::close(file);
        fail(error);
    }
    // A failed close is reported too, since an error from an earlier write may only show here.
    if (::close(file) != 0)
        fail(errno);
}

QString displayWord(ResetMode mode)
{
    // The mode's raw word follows "--" in the displayed command.
    return mode.raw();
}

QString mergeOption(const Commit &commit)
{
    // For a merge commit, " -m 1" names the first parent as the mainline in the displayed command.
    return commit.isMerge() ? QStringLiteral(" -m 1") : QString();
}

} // namespace

QCoro::Task<> HistoryModel::restore(CommitFileChange change, Commit commit)
{
    // The model may be destroyed while the write is awaited; the pointer becomes null then.
    QPointer<HistoryModel> self(this);
    // The body captures the repository handle and plain values, never this, so it can run after
    // the model has gone.
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const QString path = change.path;
    const QString oid = commit.oid;
    const RepositoryModel::WriteBody body
        = [repository, path, oid] { return repository->restore(path, oid); };
    const QString command = QStringLiteral("git restore --source=") + commit.shortOID()
        + QStringLiteral(" --worktree -- ") + path;
    QCoro::Task<bool> writing = m_model.write(command, true, body);
    const bool restored = co_await writing;
    // The working copy tab opens only when the restore succeeded and the model still exists.
    if (self && restored)
        m_model.setTab(RepositoryModel::Tab::workingCopy);
}

QCoro::Task<> HistoryModel::open(CommitFileChange change, Commit commit)
{
    QPointer<HistoryModel> self(this);
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const QString path = change.path;
    const QString oid = commit.oid;
    const QString shortOID = commit.shortOID();
    // Filled with the new copy's path on the pool thread and read on the main thread once the
    // write has finished.
    const auto copy = std::make_shared<QString>();
    // The old copy goes before the read, so a failed read leaves no copy of another version.
    const RepositoryModel::WriteBody body = [repository, path, oid, shortOID, copy] {
        return offMainThread([repository, path, oid, shortOID, copy] {
            const VersionCopyFolder folder = VersionCopyFolder::open(shortOID);
            const QString name = fileName(path);
            folder.remove(name);
            const QByteArray bytes = repository->fileContents(path, oid);
            *copy = folder.create(name, bytes);
            return OperationOutput {};
        });
    };
    const QString command = QStringLiteral("git cat-file blob ") + shortOID + u':' + change.path;
    QCoro::Task<bool> writing = m_model.write(command, false, body);
    const bool written = co_await writing;
    // Opened on the main thread, as the desktop's services expect; a refusal is not reported.
    if (self && written)
        m_model.platform().workspace->open(*copy);
}

QCoro::Task<> HistoryModel::save(CommitFileChange change, Commit commit)
{
    QPointer<HistoryModel> self(this);
    const std::shared_ptr<DialogPresenter> dialogs = m_model.platform().dialogs;
    // The dialog suggests the file's own name.
    QCoro::Task<std::optional<QUrl>> choosing = dialogs->chooseSavePath(fileName(change.path));
    const std::optional<QUrl> chosen = co_await choosing;
    // A cancelled dialog, a location that is not a local file, or a model that has gone ends the
    // action without reading anything.
    if (!self || !chosen || !chosen->isLocalFile())
        co_return;
    const QString destination = chosen->toLocalFile();
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const QString path = change.path;
    const QString oid = commit.oid;
    const RepositoryModel::WriteBody body = [repository, path, oid, destination] {
        return offMainThread([repository, path, oid, destination] {
            // A failure in reading the contents or in writing the file propagates through the
            // future to the write path.
            writeFile(destination, repository->fileContents(path, oid));
            return OperationOutput {};
        });
    };
    const QString command
        = QStringLiteral("git cat-file blob ") + commit.shortOID() + u':' + change.path;
    QCoro::Task<bool> writing = m_model.write(command, false, body);
    co_await writing;
}

QCoro::Task<> HistoryModel::requestCheckout(Commit commit)
{
    const std::optional<RepositoryStatus> &status = m_model.status();
    // Untracked files and conflicts do not count: a checkout carries the former along and
    // refuses the latter itself.
    if (status && status->stagedCount() + status->unstagedCount() > 0) {
        // With any staged or unstaged change, for example 0 staged and 2 unstaged, the commit
        // waits as pending instead of being checked out; an unknown status lets the checkout go
        // ahead.
        setPendingCheckout(std::move(commit));
        co_return;
    }
    QCoro::Task<> checkingOut = checkout(std::move(commit), false);
    co_await checkingOut;
}

QCoro::Task<> HistoryModel::checkout(Commit commit, bool stashingFirst)
{
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const QString oid = commit.oid;
    // The switch body is given the head record from before the switch.
    const RepositoryModel::SwitchBody body = [repository, oid](GitRepository::HeadRecord before) {
        return repository->checkout(oid, std::move(before));
    };
    const QString display = QStringLiteral("git switch --detach ") + commit.shortOID();
    if (stashingFirst) {
        // Stashes with this message, then runs the switch.
        QCoro::Task<bool> writing = m_model.writeAfterStashing(
            QStringLiteral("Before checking out ") + commit.shortOID(), display, body);
        co_await writing;
        co_return;
    }
    // A plain write has no earlier head record, so the body is wrapped and called with nullptr for
    // it.
    QCoro::Task<bool> writing = m_model.write(display, true, [body] { return body(nullptr); });
    co_await writing;
}

QCoro::Task<> HistoryModel::cherryPick(Commit commit)
{
    QPointer<HistoryModel> self(this);
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const RepositoryModel::WriteBody body
        = [repository, commit] { return repository->cherryPick(commit); };
    const QString command
        = QStringLiteral("git cherry-pick") + mergeOption(commit) + u' ' + commit.shortOID();
    QCoro::Task<bool> writing = m_model.write(command, true, body);
    const bool picked = co_await writing;
    // Only a failed pick goes on; a success, or a model that has gone, ends here.
    if (!self || picked)
        co_return;
    // The write's own refresh may have folded into one that began before git stopped: only a
    // load that began after it shows the conflict.
    QCoro::Task<> loading = m_model.loadAfterWrites();
    co_await loading;
    if (!self)
        co_return;
    const std::optional<RepositoryStatus> &status = m_model.status();
    // A failure that left the repository in no cherry-pick state needs nothing more from here.
    if (!status || status->state != RepositoryState::cherryPicking)
        co_return;
    if (!status->hasConflicts() && status->stagedCount() == 0) {
        // git stops a pick whose changes the branch has already, and waits for an empty commit
        // that Commit cannot make: the pick is ended, and the banner says why nothing came.
        const RepositoryModel::WriteBody skipping
            = [repository] { return repository->skipEmptyCherryPick(); };
        QCoro::Task<bool> skippingWrite
            = m_model.write(QStringLiteral("git cherry-pick --skip"), true, skipping);
        const bool skipped = co_await skippingWrite;
        // The explanation is reported only once the skip itself has succeeded.
        if (self && skipped)
            m_model.reportOperationError(std::make_exception_ptr(EmptyCherryPickError(commit)));
        co_return;
    }
    // With conflicts or staged changes, the composer gets the picked commit's message and the
    // working copy tab opens.
    m_model.composer().useOperationMessage(commit.message);
    m_model.setTab(RepositoryModel::Tab::workingCopy);
}

QCoro::Task<> HistoryModel::revert(Commit commit)
{
    QPointer<HistoryModel> self(this);
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const RepositoryModel::WriteBody body
        = [repository, commit] { return repository->revert(commit); };
    const QString command
        = QStringLiteral("git revert --no-commit") + mergeOption(commit) + u' ' + commit.shortOID();
    QCoro::Task<bool> writing = m_model.write(command, true, body);
    const bool reverted = co_await writing;
    if (!self)
        co_return;
    // The composer keeps the user's draft aside until the status shows the revert ended, so
    // even a revert that succeeded hands its message over only on a status read after it.
    QCoro::Task<> loading = m_model.loadAfterWrites();
    co_await loading;
    if (!self)
        co_return;
    // A successful revert always hands its message over; a failed one does so only if the
    // repository is still in the middle of the revert.
    if (!reverted) {
        const std::optional<RepositoryStatus> &status = m_model.status();
        if (!status || status->state != RepositoryState::reverting)
            co_return;
    }
    // For short id abc1234 and title "Fix x", the message is "+ Update +\n - Revert abc1234: Fix
    // x".
    m_model.composer().useOperationMessage(QStringLiteral("+ Update +\n - Revert ")
                                           + commit.shortOID() + QStringLiteral(": ")
                                           + commit.title());
    m_model.setTab(RepositoryModel::Tab::workingCopy);
}

QCoro::Task<> HistoryModel::reset(Commit commit, ResetMode mode)
{
    QPointer<HistoryModel> self(this);
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    // A hard reset stashes the working copy first, and a failed stash cancels the reset.
    if (mode == ResetMode::hard) {
        const QString message = QStringLiteral("Before resetting to ") + commit.shortOID();
        const RepositoryModel::WriteBody stash
            = [repository, message] { return repository->stashPush(message); };
        QCoro::Task<bool> stashing = m_model.write(stashCommand, true, stash);
        const bool stashed = co_await stashing;
        if (!self || !stashed)
            co_return;
    }
    QString suffix;
    // The status read here already follows the stash. The suffix keeps the first 7 characters of
    // the previous HEAD, giving " (HEAD was 1a2b3c4)", and stays empty when the head id is
    // unknown.
    if (const std::optional<RepositoryStatus> &status = m_model.status();
        status && status->head.oid)
        suffix = QStringLiteral(" (HEAD was ") + status->head.oid->left(7) + u')';
    const QString oid = commit.oid;
    const RepositoryModel::WriteBody body
        = [repository, oid, mode] { return repository->reset(oid, mode); };
    const QString command
        = QStringLiteral("git reset --") + displayWord(mode) + u' ' + commit.shortOID() + suffix;
    QCoro::Task<bool> writing = m_model.write(command, true, body);
    co_await writing;
}

std::optional<QUrl> HistoryModel::webURL(const Commit &commit) const
{
    const std::optional<QUrl> &base = m_model.gitHubURL();
    // With no GitHub address for the repository, there is no web link.
    if (!base)
        return std::nullopt;
    QUrl url = *base;
    QString path = url.path();
    // Both "/o/r" and "/o/r/" become "/o/r/commit/<oid>".
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + QStringLiteral("commit/") + commit.oid);
    return url;
}

} // namespace rsc
