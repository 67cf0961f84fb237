/*
 * The watcher thread's side of one RepositoryWatcher. start() builds the inotify tree and walks
 * the roots, then sets up a single-shot batch timer and, when the tree has a descriptor, a socket
 * notifier whose readiness calls readEvents(). The directories read pass through add(), which
 * sends the first change at once and gathers later ones without duplicates until endWindow() sends
 * them. reportLimit() runs after each step that may make watches and emits limited() once at most.
 */
#include "RavlenSourceControlApp/Services/RepositoryWatcherWorker.h"

#include <QSocketNotifier>
#include <QTimer>
#include <utility>

namespace rsc {

RepositoryWatcherWorker::RepositoryWatcherWorker(QStringList paths, QStringList excluded,
                                                 RepositoryWatcher::Options options,
                                                 std::stop_token stopToken)
    : m_paths(std::move(paths)), m_excluded(std::move(excluded)), m_options(options),
      m_stopToken(std::move(stopToken))
{
}

RepositoryWatcherWorker::~RepositoryWatcherWorker() = default;

void RepositoryWatcherWorker::start()
{
    m_tree = std::make_unique<InotifyTree>(m_paths, m_excluded, m_options.watchBudget, m_stopToken);
    m_tree->walkRoots();
    m_window = new QTimer(this);
    m_window->setSingleShot(true);
    m_window->setInterval(m_options.batchWindow);
    connect(m_window, &QTimer::timeout, this, &RepositoryWatcherWorker::endWindow);
    // A negative descriptor gets no notifier: started() is still emitted, but no change is ever
    // read.
    if (m_tree->descriptor() >= 0) {
        m_notifier = new QSocketNotifier(m_tree->descriptor(), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this,
                &RepositoryWatcherWorker::readEvents);
    }
    Q_EMIT started(m_tree->watchCount());
    reportLimit();
}

void RepositoryWatcherWorker::setExcluded(const QStringList &excluded)
{
    m_excluded = excluded;
    // Before start() there is no tree; the stored list is what start() hands to the tree instead.
    if (!m_tree)
        return;
    m_tree->setExcluded(excluded);
    reportLimit();
}

void RepositoryWatcherWorker::readEvents()
{
    add(m_tree->readEvents());
    reportLimit();
}

void RepositoryWatcherWorker::add(const QStringList &directories)
{
    if (directories.isEmpty())
        return;
    if (!m_window->isActive()) {
        Q_EMIT batch(directories);
        m_window->start();
        return;
    }
    for (const QString &directory : directories) {
        // The set answers the membership check quickly, while the list keeps the order in which
        // directories first came.
        if (!m_pendingSet.contains(directory)) {
            m_pendingSet.insert(directory);
            m_pending.append(directory);
        }
    }
}

void RepositoryWatcherWorker::endWindow()
{
    // An empty window is not restarted, so the next change goes out at once. Example with 300 ms:
    // a change at 0 ms is sent, changes at 100 and 200 ms are sent together at 300 ms, and the
    // window runs again until 600 ms.
    if (m_pending.isEmpty())
        return;
    m_pendingSet.clear();
    Q_EMIT batch(std::exchange(m_pending, {}));
    m_window->start();
}

void RepositoryWatcherWorker::reportLimit()
{
    if (m_limitReported || !m_tree->limited())
        return;
    m_limitReported = true;
    Q_EMIT limited();
}

} // namespace rsc
