/*
 * Turns diff-tree name-status output into file changes, either streamed through NameStatusReader
 * or one entry at a time from fields already cut at NULs. Each path is decoded as UTF-8, and a
 * flag records whether its bytes were valid UTF-8.
 */
#include "RavlenSourceControlCore/Parsers/NameStatusParser.h"

#include "RavlenSourceControlCore/Parsers/NameStatusReader.h"
#include "RavlenSourceControlCore/Text/TextDecoding.h"

namespace rsc {

QList<CommitFileChange> NameStatusParser::parse(QByteArrayView output)
{
    // Sized once: a commit can change tens of thousands of files.
    NameStatusReader reader;
    // A file takes at least a status and a path, two NULs, so half the NUL count bounds the number
    // of files.
    reader.reserve(output.count('\0') / 2);
    reader.append(output);
    return reader.finish();
}

std::pair<CommitFileChange, qsizetype> NameStatusParser::entry(const QList<QByteArrayView> &fields,
                                                               qsizetype status, FileChange change)
{
    // Old path at status+1, new at status+2; without the new path the entry falls back to one path
    // over two fields.
    if (hasTwoPaths(change) && status + 2 < fields.size())
        return { file(change, fields[status + 2], fields[status + 1]), 3 };
    return { file(change, fields[status + 1]), 2 };
}

bool NameStatusParser::hasTwoPaths(FileChange change)
{
    return change == FileChange::renamed || change == FileChange::copied;
}

CommitFileChange NameStatusParser::file(FileChange change, QByteArrayView path,
                                        std::optional<QByteArrayView> source)
{
    // The flag holds only when both paths are valid UTF-8.
    if (source)
        return { decodeUtf8(path), decodeUtf8(*source), change,
                 path.isValidUtf8() && source->isValidUtf8() };
    return { decodeUtf8(path), std::nullopt, change, path.isValidUtf8() };
}

} // namespace rsc
