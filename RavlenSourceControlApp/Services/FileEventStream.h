#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace rsc {

// What a repository model reads of a stream of file-system changes: batches of the directories
// that changed, the folders it need not enter, and whether the system's limit of watches left
// some folders unwatched. RepositoryWatcher is the real one; tests feed batches by hand.
class FileEventStream : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool limited READ limited NOTIFY limitedChanged)

public:
    // Starts a stream below `paths` that does not enter the folders in `excluded`.
    using Maker = std::function<std::unique_ptr<FileEventStream>(const QStringList &paths,
                                                                 const QStringList &excluded)>;

    // Stops watching below newly excluded folders and starts again below those no longer
    // excluded.
    virtual void setExcluded(const QStringList &excluded) = 0;
    // True once some folders are left unwatched for the system's limit of watches.
    virtual bool limited() const = 0;

Q_SIGNALS:
    // The directories in which something changed, each named once.
    void batch(const QStringList &directories);
    void limitedChanged(bool limited);
};

} // namespace rsc
