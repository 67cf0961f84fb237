#pragma once

#include "RavlenSourceControlApp/Services/FileEventStream.h"

#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>

namespace rsc {

class RepositoryWatcherWorker;

// A stream of file-system changes below a list of folders, delivered as batches of the
// directories that changed. Made by events(); it belongs to its consumer, which receives every
// batch by queued signal on its own thread (none is dropped, however slowly it reads), and
// destroying it stops delivery at once. The watches of every stream live on one thread of their
// own, so that walking a large tree never holds up the interface.
class RepositoryWatcher final : public FileEventStream
{
    Q_OBJECT

public:
    // The name of the one thread on which the watches of every stream are made and read.
    static inline const QString queueLabel
        = QStringLiteral("RavlenSourceControl.RepositoryWatcher");
    static constexpr std::chrono::milliseconds defaultBatchWindow { 300 };

    struct Options
    {
        // Changes after the first of a burst are gathered for this long into one batch.
        std::chrono::milliseconds batchWindow;
        // Tests only: the watches the stream may make before it acts as though the system's
        // limit were reached.
        std::optional<qsizetype> watchBudget;
    };

    // Watches every folder below `paths` except those inside `excluded` (absolute folder
    // paths: git's object store, ignored folders).
    static std::unique_ptr<RepositoryWatcher> events(const QStringList &paths,
                                                     const QStringList &excluded);
    static std::unique_ptr<RepositoryWatcher> events(const QStringList &paths,
                                                     const QStringList &excluded, Options options);
    ~RepositoryWatcher() override;

    void setExcluded(const QStringList &excluded) override;

    // The stream keeps the folders nearest the roots and adds no more once the limit is reached.
    bool limited() const override { return m_limited; }
    // The watches the first walk made (known from started() on).
    qsizetype watchesAtStart() const { return m_watchesAtStart; }

Q_SIGNALS:
    // The first walk has ended: changes below every watched folder are now reported.
    void started();

private:
    RepositoryWatcher() = default;

    // Lives on the watcher thread; deleted only through this object's destructor.
    RepositoryWatcherWorker *m_worker = nullptr;
    std::stop_source m_stop;
    bool m_limited = false;
    qsizetype m_watchesAtStart = 0;
};

} // namespace rsc
