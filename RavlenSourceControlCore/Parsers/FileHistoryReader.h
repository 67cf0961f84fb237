#pragma once

#include "RavlenSourceControlCore/Models/FileRevision.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace rsc {

// Reads the output FileHistoryParser describes piece by piece, as git writes it: a record is
// read once the next one has begun, since the file's status follows the commit's own fields.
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
    // The output from the start of the first record not read yet.
    QByteArray m_pending;
};

} // namespace rsc
