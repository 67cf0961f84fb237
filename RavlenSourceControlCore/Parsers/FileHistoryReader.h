#pragma once

#include "RavlenSourceControlCore/Models/FileRevision.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace rsc {

// Reads the output FileHistoryParser describes piece by piece, as git writes it: field by field
// as each NUL arrives, in the parser's own order, since only that order tells a record from a
// path that begins with the same byte. A revision is given once the next record has been read,
// since the file's status follows the commit's own fields.
class FileHistoryReader
{
public:
    // Output cut anywhere, even inside a record or a UTF-8 sequence.
    void append(QByteArrayView bytes);
    // The revisions whose records have ended so far, each given once; the reader reads on.
    QList<FileRevision> take();
    // The revisions not given yet, the last record's included. The reader starts over empty.
    QList<FileRevision> finish();

private:
    // The output from the first field not read yet: a field whose NUL has not come, or a
    // status waiting for its paths.
    QByteArray m_pending;
    // The revisions not given yet. The last one stays until the next record is read, since its
    // file's status may still come; it also takes that status.
    QList<FileRevision> m_revisions;
};

} // namespace rsc
