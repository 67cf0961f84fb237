#pragma once

#include "RavlenSourceControlApp/Services/FileEventStream.h"

#include <QStringList>

namespace rsc::test {

// A file-event stream that watches nothing: the test hands its consumer batches and the limit
// flag, and reads what the consumer asked it to watch.
class HandFedStream final : public FileEventStream
{
    Q_OBJECT

public:
    HandFedStream(const QStringList &paths, const QStringList &excluded)
        : m_paths(paths), m_excluded(excluded)
    {
    }

    void setExcluded(const QStringList &excluded) override;
    bool limited() const override { return m_limited; }

    // Delivers one batch to the consumer, as the watcher thread's queued signal would.
    void feed(const QStringList &directories) { Q_EMIT batch(directories); }
    void setLimited(bool limited);

    const QStringList &paths() const { return m_paths; }
    // The exclusions the stream was started with, or the last ones the consumer set.
    const QStringList &excluded() const { return m_excluded; }
    // How many times the consumer changed the exclusions.
    int exclusionChanges() const { return m_exclusionChanges; }

private:
    QStringList m_paths;
    QStringList m_excluded;
    int m_exclusionChanges = 0;
    bool m_limited = false;
};

} // namespace rsc::test
