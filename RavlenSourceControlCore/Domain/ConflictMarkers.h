#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace rsc {

// The lines git writes into a file where a merge, a rebase, a cherry-pick or a stash left both
// sides of a conflict, looked for before a file is marked resolved. Only git's default marker
// size of seven characters is known: a "conflict-marker-size" attribute that asks for longer
// markers is not read, so such markers go unseen.
class ConflictMarkers
{
public:
    // git reads this many bytes to tell a binary file, and writes no markers into one.
    static constexpr qsizetype binaryProbeSize = 8000;

    // Whether a line of `text` begins with "<<<<<<< " or ">>>>>>> ", or is "=======" once a
    // trailing CR is taken off. The last line needs no line feed.
    static bool hasMarkers(QByteArrayView text);
    // Whether git takes the file for binary: a NUL among its first 8,000 bytes.
    static bool looksBinary(QByteArrayView text);

    // The paths, relative to `root`, whose file in the working tree still holds markers, in the
    // order given. Read are plain files of at most `sizeLimit` bytes that are not binary; what is
    // absent, a symbolic link, a folder (a submodule) or any other kind of file is passed over.
    // No symbolic link is followed on the way, a folder on the path included, so nothing outside
    // the working tree is read. A file that cannot be read is passed over too: git then says why
    // when it stages it.
    static QStringList filesWithMarkers(const QString &root, const QStringList &paths,
                                        qint64 sizeLimit);
};

} // namespace rsc
