#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Foundation/Observable.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"

#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <algorithm>
#include <qcoro/qcorofuture.h>

namespace rsc {

namespace {

// Bursts of events (a build, a checkout touching many files) fold into one refresh this long
// after the batch that scheduled it.
constexpr std::chrono::milliseconds minimumDelay { 400 };
// Watch-triggered refreshes start at least this far apart.
constexpr std::chrono::milliseconds spacing { 1000 };

// Resumes the awaiting main-thread coroutine once `stop` is requested, from any thread.
QCoro::Task<> stopRequested(std::stop_token stop)
{
    if (stop.stop_requested())
        co_return;
    QPromise<void> promise;
    promise.start();
    QFuture<void> stopped = promise.future();
    QObject mainThread;
    const std::stop_callback onStop(stop, [&mainThread, &promise] {
        QMetaObject::invokeMethod(
            &mainThread, [&promise] { promise.finish(); }, Qt::QueuedConnection);
    });
    co_await stopped;
}

// git names its directory by its real path, while inotify names each event by the path the
// watch was given: the working tree's path as stored, which may pass through a symbolic link.
// The git directory is said under that same path, so that one inside the working tree is
// watched once and its object store is recognised in the events' names.
QString underStoredPath(const QString &gitDirectory, const QString &root)
{
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    if (realRoot.isEmpty() || realRoot == root || !gitDirectory.startsWith(realRoot + u'/'))
        return gitDirectory;
    return root + gitDirectory.mid(realRoot.size());
}

} // namespace

QCoro::Task<> RepositoryModel::watchFileSystem(std::stop_token stop)
{
    QPointer<RepositoryModel> self(this);
    const std::shared_ptr<GitRepository> repository = m_repository;
    const auto readGitDirectory = [repository, stop] { return repository->gitDirectory(stop); };
    const auto readIgnored = [repository, stop] { return repository->ignoredDirectories(stop); };

    QString gitDirectory;
    try {
        QCoro::Task<QString> reading = background(readGitDirectory);
        gitDirectory = co_await reading;
    } catch (...) {
        // The folder is no repository any more, or git fails: there is nothing to watch, and
        // the refresh reports the folder's state.
        co_return;
    }
    QStringList ignored;
    try {
        QCoro::Task<QStringList> reading = background(readIgnored);
        ignored = co_await reading;
    } catch (...) {
        // Events in ignored folders then refresh too, until a watch refresh reads them again.
    }
    if (!self || stop.stop_requested())
        co_return;

    const QString root = m_record.path;
    gitDirectory = underStoredPath(gitDirectory, root);
    // From here to the refresh's start nothing is awaited: a set filter with no refresh under way
    // then means that this watch's start has ended, which the tests wait for before they count
    // git runs (test::watchStartEnded).
    m_watchFilter.emplace(root, gitDirectory, ignored);
    // A git directory outside the working tree (a linked worktree's, a separate git folder) is
    // watched too: commits and staging change it alone.
    QStringList paths { root };
    if (!gitDirectory.startsWith(root + u'/'))
        paths.append(gitDirectory);
    m_watchStream = m_platform.fileEvents(paths, m_watchFilter->excludedFolders());
    const QPointer<FileEventStream> stream = m_watchStream.get();
    connect(stream, &FileEventStream::batch, this, &RepositoryModel::receiveWatchBatch);
    connect(stream, &FileEventStream::limitedChanged, this, &RepositoryModel::setWatchIsLimited);
    setWatchIsLimited(stream->limited());

    // Changes made while the repository was off screen were seen by no watch. Read once the
    // stream is set up, so that a change between this read and the first event is not missed.
    QCoro::Task<> refreshing = refresh();
    co_await refreshing;
    if (!self)
        co_return;

    QCoro::Task<> stopping = stopRequested(stop);
    co_await stopping;
    // A watch started since has replaced this one's stream and owns the fields now.
    if (!self || !stream)
        co_return;
    if (m_watchRefresh)
        m_watchRefresh->request_stop();
    m_watchRefresh.reset();
    m_watchFilter.reset();
    m_watchStream.reset();
    setWatchIsLimited(false);
}

void RepositoryModel::receiveWatchBatch(const QStringList &directories)
{
    if (!m_watchFilter || !m_watchFilter->isRelevant(directories))
        return;
    scheduleWatchRefresh();
}

void RepositoryModel::scheduleWatchRefresh()
{
    // The scheduled refresh will see this batch's change too.
    if (m_watchRefresh)
        return;
    const std::chrono::milliseconds wait = std::chrono::ceil<std::chrono::milliseconds>(
        m_lastWatchRefresh + spacing - m_platform.clock->now());
    m_watchRefresh.emplace();
    // Runs on by itself; the stop source above is its only handle.
    QCoro::Task<> scheduled
        = watchRefresh(std::max(minimumDelay, wait), m_watchRefresh->get_token());
}

QCoro::Task<> RepositoryModel::watchRefresh(std::chrono::milliseconds delay,
                                            std::stop_token cancelled)
{
    QPointer<RepositoryModel> self(this);
    const std::shared_ptr<ContinuousClock> clock = m_platform.clock;
    const std::shared_ptr<GitRepository> repository = m_repository;
    QCoro::Task<bool> sleeping = clock->sleep(delay, cancelled);
    co_await sleeping;
    if (!self || cancelled.stop_requested())
        co_return;
    // From now on a new batch schedules the next refresh.
    m_watchRefresh.reset();
    // The write refreshes the repository when it ends.
    if (m_writesInFlight != 0)
        co_return;
    m_lastWatchRefresh = clock->now();
    ++m_watchRefreshesWorking;
    QCoro::Task<> refreshing = refresh();
    co_await refreshing;
    if (!self)
        co_return;

    // A new ".gitignore" line may have made a folder ignored, or taken one back.
    const auto readIgnored = [repository] { return repository->ignoredDirectories(); };
    std::optional<QStringList> ignored;
    try {
        QCoro::Task<QStringList> reading = background(readIgnored);
        ignored = co_await reading;
    } catch (...) {
        // The filter keeps the folders it has; the next watch refresh reads them again.
    }
    if (!self)
        co_return;
    --m_watchRefreshesWorking;
    if (!ignored || !m_watchFilter)
        co_return;
    const QStringList before = m_watchFilter->excludedFolders();
    m_watchFilter->update(*ignored);
    const QStringList after = m_watchFilter->excludedFolders();
    if (m_watchStream && after != before)
        m_watchStream->setExcluded(after);
}

void RepositoryModel::setWatchIsLimited(bool limited)
{
    setObserved(this, m_watchIsLimited, limited, &RepositoryModel::watchIsLimitedChanged);
}

} // namespace rsc
