/*
 * Implements the per-repository model: refresh() repeats load() until no further request arrived
 * during a pass, and load() reads the status and the last commit at once on background threads,
 * then the origin address the first time both succeed. write() is the path every change takes: it
 * opens or defers a log entry, awaits the body's future, closes the entry with git's output or
 * error, records the failure and then awaits refresh(). Loads are numbered as they start and
 * finish, so loadAfterWrites() can wait for the first load that began after the last write's body
 * ended. Each setter hands its field and change signal to setObserved or setNotifying.
 */
#include "RavlenSourceControlApp/Models/RepositoryModel.h"

#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Foundation/Observable.h"
#include "RavlenSourceControlApp/Models/BranchesModel.h"
#include "RavlenSourceControlApp/Models/CommitComposer.h"
#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"
#include "RavlenSourceControlApp/Services/GitErrorText.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlCore/Domain/RepositoryStateDetection.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <filesystem>
#include <stop_token>
#include <system_error>
#include <utility>

namespace rsc {

namespace {

// Absent bytes and bytes that QImage cannot decode both give no picture, so a broken avatar shows
// as none rather than as a null image.
std::optional<QImage> decodedPicture(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return std::nullopt;
    QImage image = QImage::fromData(*bytes);
    if (image.isNull())
        return std::nullopt;
    return image;
}

// The folder is gone (moved, deleted, an unplugged disk): the plain no-such-file error, with no
// path or other detail, which the view reads as "the folder is missing".
std::exception_ptr missingFolderError()
{
    // An empty path string and errc::no_such_file_or_directory.
    return std::make_exception_ptr(std::filesystem::filesystem_error(
        std::string(), std::make_error_code(std::errc::no_such_file_or_directory)));
}

// Seconds since 1970 as a decimal floating-point number that always shows its fraction
// ("1700000000.0", "1700000000.25"), so that two stashes made within one second differ.
QString secondsSince1970(const QDateTime &date)
{
    // Example: 1700000000250 ms gives "1700000000.25"; 1700000000000 ms gives "1700000000", which
    // then gets ".0" appended.
    const double seconds = static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
    QString text = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

// Each sheet kind gives its prefix and identifying fields: a working-tree blame has an empty oid
// ("blame " + "" + " " + path), and a stash without a date ends in a space.
QString RepositoryModel::Inspection::id() const
{
    struct Identify
    {
        QString operator()(const Blame &blame) const
        {
            const QString oid = blame.commit ? blame.commit->oid : QString();
            return QStringLiteral("blame ") + oid + u' ' + blame.path;
        }
        QString operator()(const Stash &stash) const
        {
            const std::optional<QDateTime> &date = stash.stash.date;
            return QStringLiteral("stash ") + stash.stash.ref + u' '
                + (date ? secondsSince1970(*date) : QString());
        }
        QString operator()(const Compare &compare) const
        {
            return QStringLiteral("compare ") + compare.commit.oid + u' ' + compare.change.path;
        }
    };
    return std::visit(Identify(), sheet);
}

// Only the avatar is decoded here; the repository object runs its git work on the shared git
// thread pool.
RepositoryModel::RepositoryModel(const RepositoryRecord &record, const GitProcess &git,
                                 OperationLog &log, const CommitDraftStore &drafts,
                                 RemoteSignIn *signIn, const PlatformServices &platform,
                                 QObject *parent)
    : QObject(parent), m_record(record), m_avatarImage(decodedPicture(record.avatar)),
      m_repository(GitRepository::create(record.path, git, &gitThreadPool())), m_signIn(signIn),
      m_log(log), m_drafts(drafts), m_platform(platform), m_id(record.id)
{
}

RepositoryModel::~RepositoryModel() = default;

// Made on first use; these models hold a reference to this one, which is why their members are
// declared last and destroyed first.
WorkingCopyModel &RepositoryModel::workingCopy()
{
    if (!m_workingCopy)
        m_workingCopy = std::make_unique<WorkingCopyModel>(*this);
    return *m_workingCopy;
}

HistoryModel &RepositoryModel::history()
{
    if (!m_history)
        m_history = std::make_unique<HistoryModel>(*this);
    return *m_history;
}

BranchesModel &RepositoryModel::branches()
{
    if (!m_branches)
        m_branches = std::make_unique<BranchesModel>(*this);
    return *m_branches;
}

CommitComposer &RepositoryModel::composer()
{
    if (!m_openedComposer)
        m_openedComposer = std::make_unique<CommitComposer>(*this);
    return *m_openedComposer;
}

void RepositoryModel::setPendingPublish(std::optional<QString> branch)
{
    setObserved(this, m_pendingPublish, std::move(branch), &RepositoryModel::pendingPublishChanged);
}

void RepositoryModel::setInspection(std::optional<Inspection> inspection)
{
    setNotifying(this, m_inspection, std::move(inspection), &RepositoryModel::inspectionChanged);
}

void RepositoryModel::setTab(Tab tab)
{
    setObserved(this, m_tab, tab, &RepositoryModel::tabChanged);
}

// tabChosen is emitted even when setTab changed nothing.
void RepositoryModel::chooseTab(Tab tab)
{
    setTab(tab);
    Q_EMIT tabChosen();
}

void RepositoryModel::setPendingSignIn(std::optional<RemoteSignIn::Request> request)
{
    setNotifying(this, m_pendingSignIn, std::move(request), &RepositoryModel::pendingSignInChanged);
}

void RepositoryModel::clearOperationError()
{
    setOperationError(nullptr);
}

void RepositoryModel::reportOperationError(std::exception_ptr error)
{
    setOperationError(std::move(error));
}

// Comparing the stored bytes first avoids decoding the picture again on every record update.
void RepositoryModel::update(const RepositoryRecord &record)
{
    if (record.avatar != m_record.avatar)
        setAvatarImage(decodedPicture(record.avatar));
    setRecord(record);
}

// A call made while a load runs only sets m_refreshAgain, so any number of such calls give exactly
// one more pass. Each pass is counted by m_loadsStarted before it and finishLoad() after it, while
// refreshCount grows once per refresh that ran. When the model goes away mid-load, it returns
// without clearing isRefreshing.
QCoro::Task<> RepositoryModel::refresh()
{
    if (m_isRefreshing) {
        m_refreshAgain = true;
        co_return;
    }
    QPointer<RepositoryModel> self(this);
    setIsRefreshing(true);
    // Set before the loop so that the first pass always runs.
    m_refreshAgain = true;
    while (m_refreshAgain) {
        m_refreshAgain = false;
        ++m_loadsStarted;
        QCoro::Task<> loading = load();
        co_await loading;
        if (!self)
            co_return;
        finishLoad();
    }
    setIsRefreshing(false);
    setRefreshCount(m_refreshCount + 1);
}

QCoro::Task<> RepositoryModel::load()
{
    // A missing folder clears the status and leaves the last commit as it was; refresh() still
    // counts this as a finished load.
    if (!QFileInfo::exists(m_record.path)) {
        setStatus(std::nullopt);
        setRefreshError(missingFolderError());
        co_return;
    }

    QPointer<RepositoryModel> self(this);
    const std::shared_ptr<GitRepository> repository = m_repository;
    // Lets a failed status read cancel the log read that is already running.
    std::stop_source stopLastCommit;
    const auto readStatus = [repository] { return repository->status(); };
    const auto readLastCommit = [repository, stop = stopLastCommit.get_token()] {
        return repository->log({ .revision = QStringLiteral("HEAD"), .limit = 1 }, stop);
    };
    // Both reads start here and run at once: a status read does not wait for the log.
    QCoro::Task<RepositoryStatus> statusRead = background(readStatus);
    QCoro::Task<QList<Commit>> lastCommitRead = background(readLastCommit);

    std::optional<RepositoryStatus> status;
    std::exception_ptr statusError;
    try {
        status = co_await statusRead;
    } catch (...) {
        statusError = std::current_exception();
    }
    // The previous status stays shown; the log read is stopped and awaited so it does not outlive
    // this load.
    if (statusError) {
        stopLastCommit.request_stop();
        try {
            co_await lastCommitRead;
        } catch (...) {
            // The read was stopped for the status read's failure, which is the one reported.
        }
        if (self)
            setRefreshError(statusError);
        co_return;
    }
    if (!self)
        co_return;
    // Called before setStatus, so the conflicted stop is already noted when statusChanged is
    // emitted.
    followConflictedStop(status);
    setStatus(std::move(status));

    std::optional<QList<Commit>> commits;
    std::exception_ptr lastCommitError;
    try {
        commits = co_await lastCommitRead;
    } catch (...) {
        lastCommitError = std::current_exception();
    }
    if (!self)
        co_return;
    if (lastCommitError) {
        setRefreshError(lastCommitError);
        co_return;
    }
    // An empty log (a branch with no commits yet) gives no last commit; the refresh error is
    // cleared only once both reads have succeeded.
    setLastCommit(commits->isEmpty() ? std::nullopt : std::optional<Commit>(commits->first()));
    setRefreshError(nullptr);

    // m_remoteLoaded is set only after loadGitHubURL completes, so the origin is read once per
    // model; after a failed read it is not tried again.
    if (!m_remoteLoaded) {
        QCoro::Task<> loadingURL = loadGitHubURL();
        co_await loadingURL;
    }
}

QCoro::Task<> RepositoryModel::loadGitHubURL()
{
    QPointer<RepositoryModel> self(this);
    const std::shared_ptr<GitRepository> repository = m_repository;
    const auto readOrigin
        = [repository] { return repository->remoteURL(QStringLiteral("origin")); };
    std::optional<QUrl> url;
    try {
        QCoro::Task<std::optional<RemoteURL>> originRead = background(readOrigin);
        const std::optional<RemoteURL> origin = co_await originRead;
        if (origin)
            url = origin->gitHubWebURL();
    } catch (...) {
        // Only the web-page button depends on the address: without it the button is not
        // shown, and the repository works as before.
    }
    if (!self)
        co_return;
    // A failed read still marks the address loaded, with no URL.
    setGitHubURL(std::move(url));
    m_remoteLoaded = true;
}

// A logged write opens its entry before the body runs; a quiet write opens one only on failure,
// using the same start time, so the log shows when the attempt began.
QCoro::Task<bool> RepositoryModel::write(QString displayCommand, bool logsSuccess, WriteBody body)
{
    QPointer<RepositoryModel> self(this);
    // The log and the entry's texts are kept apart from the model: when the repository leaves
    // the list while git runs, its entry is still closed with the outcome.
    QPointer<OperationLog> log(&m_log);
    const QString repositoryName = m_record.name;
    ++m_writesInFlight;
    const QDateTime started = QDateTime::currentDateTimeUtc();
    std::optional<QUuid> entry;
    if (logsSuccess)
        entry = m_log.start(repositoryName, displayCommand, started);

    std::optional<OperationOutput> output;
    std::exception_ptr failure;
    try {
        QFuture<OperationOutput> running = body();
        output = co_await running;
    } catch (...) {
        failure = std::current_exception();
    }

    if (log) {
        if (failure) {
            if (!entry)
                entry = log->start(repositoryName, displayCommand, started);
            log->update(*entry, false, { GitErrorText::output(failure) });
        } else if (entry) {
            // Moved, not copied: git's output may be long.
            log->update(*entry, true,
                        QStringList() << std::move(output->stderr) << std::move(output->stdout));
        }
    }
    // With the model gone, the outcome is still returned, and nothing of the model is touched.
    if (!self)
        co_return !failure;
    // Every load counted so far may have read before the change. Example: with m_loadsStarted at
    // 5, loadAfterWrites() waits for load 6.
    m_loadsBeforeLastWrite = m_loadsStarted;
    setOperationError(failure);
    // Decremented before the refresh, as writesInFlight promises.
    --m_writesInFlight;
    QCoro::Task<> refreshing = refresh();
    co_await refreshing;
    co_return !failure;
}

QCoro::Task<bool> RepositoryModel::abortInProgress(RepositoryState shown)
{
    // The banner shows "git am" as a rebase, as git marks both alike; the write itself tells them
    // apart again when its turn comes.
    const bool applyingMailbox = m_status && m_status->applyingMailbox;
    // Only the logged text depends on these arguments; the abort itself is
    // repository->abortInProgress().
    const QStringList arguments = abortArguments(shown, applyingMailbox).value_or(QStringList());
    const std::shared_ptr<GitRepository> repository = m_repository;
    const WriteBody abort = [repository] { return repository->abortInProgress(); };
    QCoro::Task<bool> writing = write(QStringLiteral("git ") + arguments.join(u' '), true, abort);
    co_return co_await writing;
}

QCoro::Task<> RepositoryModel::loadAfterWrites()
{
    // Example: if m_loadsBeforeLastWrite is 5, the target is load 6; when m_loadsFinished is
    // already 6 or more, it returns at once.
    const std::uint64_t load = m_loadsBeforeLastWrite + 1;
    if (m_loadsFinished >= load)
        co_return;
    // The promise is started and kept in m_loadWaits; finishLoad() finishes it, and destroying the
    // model drops it.
    LoadWait wait { load, std::make_shared<QPromise<void>>() };
    wait.reached->start();
    QFuture<void> reached = wait.reached->future();
    m_loadWaits.append(std::move(wait));
    co_await reached;
}

void RepositoryModel::finishLoad()
{
    ++m_loadsFinished;
    // Releases every wait whose load number has been reached, then removes exactly those from the
    // list.
    const auto due = [this](const LoadWait &wait) { return wait.load <= m_loadsFinished; };
    for (const LoadWait &wait : m_loadWaits) {
        if (due(wait))
            wait.reached->finish();
    }
    m_loadWaits.removeIf(due);
}

void RepositoryModel::setRecord(const RepositoryRecord &record)
{
    setObserved(this, m_record, record, &RepositoryModel::recordChanged);
}

void RepositoryModel::setAvatarImage(std::optional<QImage> image)
{
    setObserved(this, m_avatarImage, std::move(image), &RepositoryModel::avatarImageChanged);
}

void RepositoryModel::setStatus(std::optional<RepositoryStatus> status)
{
    setObserved(this, m_status, std::move(status), &RepositoryModel::statusChanged);
}

void RepositoryModel::setLastCommit(std::optional<Commit> commit)
{
    setObserved(this, m_lastCommit, std::move(commit), &RepositoryModel::lastCommitChanged);
}

void RepositoryModel::setGitHubURL(std::optional<QUrl> url)
{
    setObserved(this, m_gitHubURL, std::move(url), &RepositoryModel::gitHubURLChanged);
}

void RepositoryModel::setRefreshError(std::exception_ptr error)
{
    setNotifying(this, m_refreshError, std::move(error), &RepositoryModel::refreshErrorChanged);
}

void RepositoryModel::setIsRefreshing(bool refreshing)
{
    setObserved(this, m_isRefreshing, refreshing, &RepositoryModel::isRefreshingChanged);
}

void RepositoryModel::setOperationError(std::exception_ptr error)
{
    setNotifying(this, m_operationError, std::move(error), &RepositoryModel::operationErrorChanged);
}

void RepositoryModel::setRefreshCount(qint64 count)
{
    setObserved(this, m_refreshCount, count, &RepositoryModel::refreshCountChanged);
}

void RepositoryModel::setRunningOperation(std::optional<RemoteOperation> operation)
{
    setObserved(this, m_runningOperation, operation, &RepositoryModel::runningOperationChanged);
    // While an operation still runs, the waiters keep waiting.
    if (m_runningOperation)
        return;
    // The waiters resume from the event loop, not inside the run that is ending.
    for (const std::shared_ptr<QPromise<void>> &wait : std::exchange(m_operationWaits, {}))
        wait->finish();
}

} // namespace rsc
