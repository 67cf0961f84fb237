#include "RavlenSourceControlApp/Services/RepositoryWatcher.h"

#include "RavlenSourceControlApp/Services/RepositoryWatcherWorker.h"

#include <QCoreApplication>
#include <QThread>
#include <mutex>
#include <utility>

namespace rsc {

namespace {

std::mutex threadMutex;
QThread *runningThread = nullptr;

// Runs as the application object goes away: a QThread destroyed while it runs ends the process.
void stopWatcherThread()
{
    const std::lock_guard lock(threadMutex);
    if (!runningThread)
        return;
    runningThread->quit();
    runningThread->wait();
    delete std::exchange(runningThread, nullptr);
}

// One thread for the watches of every stream, started on first use and kept while the
// application object lives.
QThread *watcherThread()
{
    const std::lock_guard lock(threadMutex);
    if (!runningThread) {
        runningThread = new QThread;
        runningThread->setObjectName(RepositoryWatcher::queueLabel);
        runningThread->start();
        qAddPostRoutine(stopWatcherThread);
    }
    return runningThread;
}

} // namespace

std::unique_ptr<RepositoryWatcher> RepositoryWatcher::events(const QStringList &paths,
                                                             const QStringList &excluded)
{
    return events(paths, excluded, Options { defaultBatchWindow, std::nullopt });
}

std::unique_ptr<RepositoryWatcher>
RepositoryWatcher::events(const QStringList &paths, const QStringList &excluded, Options options)
{
    std::unique_ptr<RepositoryWatcher> stream(new RepositoryWatcher);
    auto *worker
        = new RepositoryWatcherWorker(paths, excluded, options, stream->m_stop.get_token());
    worker->moveToThread(watcherThread());
    stream->m_worker = worker;
    RepositoryWatcher *const consumer = stream.get();
    connect(worker, &RepositoryWatcherWorker::batch, consumer, &RepositoryWatcher::batch);
    connect(worker, &RepositoryWatcherWorker::started, consumer, [consumer](qsizetype watches) {
        consumer->m_watchesAtStart = watches;
        Q_EMIT consumer->started();
    });
    connect(worker, &RepositoryWatcherWorker::limited, consumer, [consumer] {
        consumer->m_limited = true;
        Q_EMIT consumer->limitedChanged(true);
    });
    QMetaObject::invokeMethod(worker, &RepositoryWatcherWorker::start, Qt::QueuedConnection);
    return stream;
}

RepositoryWatcher::~RepositoryWatcher()
{
    // Cuts a walk still running short; the worker goes with the next turn of its thread's loop.
    // Batches already queued for this object are dropped with it.
    m_stop.request_stop();
    m_worker->deleteLater();
}

void RepositoryWatcher::setExcluded(const QStringList &excluded)
{
    RepositoryWatcherWorker *const worker = m_worker;
    // Queued behind the first walk, which the worker runs before it takes any other call.
    QMetaObject::invokeMethod(
        worker, [worker, excluded] { worker->setExcluded(excluded); }, Qt::QueuedConnection);
}

} // namespace rsc
