#pragma once

#include "RavlenSourceControlApp/Services/InotifyTree.h"
#include "RavlenSourceControlApp/Services/RepositoryWatcher.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace rsc {

// The watcher thread's half of one RepositoryWatcher: its inotify tree, read when the descriptor
// has events, and the batch window. The first change after a quiet spell goes out at once, so
// a single save shows without delay; the changes that follow within the window go out together
// when it ends, and the window starts again while changes keep coming.
class RepositoryWatcherWorker final : public QObject
{
    Q_OBJECT

public:
    RepositoryWatcherWorker(QStringList paths, QStringList excluded,
                            RepositoryWatcher::Options options, std::stop_token stopToken);
    ~RepositoryWatcherWorker() override;

    // On the watcher thread: the first walk, then reading.
    void start();
    void setExcluded(const QStringList &excluded);

Q_SIGNALS:
    void batch(const QStringList &directories);
    void started(qsizetype watches);
    void limited();

private:
    void readEvents();
    void add(const QStringList &directories);
    void endWindow();
    void reportLimit();

    QStringList m_paths;
    QStringList m_excluded;
    RepositoryWatcher::Options m_options;
    std::stop_token m_stopToken;
    std::unique_ptr<InotifyTree> m_tree;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_window = nullptr;
    QStringList m_pending;
    QSet<QString> m_pendingSet;
    bool m_limitReported = false;
};

} // namespace rsc
