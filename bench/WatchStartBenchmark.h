#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>

namespace rsc::bench {

// The start of a file-event stream on a working tree: the time from asking for the stream to the
// end of its first walk, the watches it made and the memory the stream holds.
struct WatchStart
{
    double medianMilliseconds = 0;
    double slowestMilliseconds = 0;
    int runs = 0;
    qsizetype watches = 0;
    qsizetype folders = 0;
    qsizetype files = 0;
    std::size_t heldBytes = 0;

    // `excluded`: the folders the repository model leaves out (object store, ignored folders).
    static WatchStart measure(const QString &root, const QStringList &excluded, int runs);
    void print() const;
};

} // namespace rsc::bench
