#pragma once

#include <QByteArrayView>
#include <QSet>

namespace rsc {

// What "reset" would change in the index, against a set of chosen paths: every path whose entry
// differs from HEAD's (a file only marked to be added with "add -N" too, a rename as its two
// paths), as "diff-index --cached" lists them. Told from the index as "ls-files -s -z" prints it
// and HEAD's tree as "ls-tree -r -z" does, in a third of diff-index's time on a large index.
struct StagedPaths
{
    qsizetype count = 0;
    // How many of them are chosen.
    qsizetype chosen = 0;
    bool conflicts = false;

    // `chosen` holds the paths as the UTF-8 bytes git prints.
    static StagedPaths read(QByteArrayView index, QByteArrayView headTree,
                            const QSet<QByteArrayView> &chosen);
};

} // namespace rsc
