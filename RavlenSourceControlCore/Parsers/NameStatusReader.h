#pragma once

#include "RavlenSourceControlCore/Models/CommitFileChange.h"
#include "RavlenSourceControlCore/Parsers/NulRecordReader.h"

#include <QByteArrayView>
#include <QList>
#include <optional>

namespace rsc {

// Reads the output NameStatusParser describes piece by piece, as git writes it, so that a commit
// of tens of thousands of files is read while git still writes them rather than after.
class NameStatusReader
{
public:
    // Room for `files` files, when their number is known ahead.
    void reserve(qsizetype files) { m_files.reserve(files); }
    // Output cut anywhere, even inside a path or a UTF-8 sequence.
    void append(QByteArrayView bytes);
    // Every file read; the reader starts over.
    QList<CommitFileChange> finish();

private:
    void read(QByteArrayView field);

    NulRecordReader m_fields;
    // A status read whose path has not come yet.
    std::optional<FileChange> m_change;
    // The old path of a rename or copy whose new path has not come yet.
    std::optional<CommitFileChange> m_source;
    QList<CommitFileChange> m_files;
};

} // namespace rsc
