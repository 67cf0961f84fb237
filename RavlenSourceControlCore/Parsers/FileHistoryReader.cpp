#include "RavlenSourceControlCore/Parsers/FileHistoryReader.h"

#include "RavlenSourceControlCore/Parsers/FileHistoryParser.h"

#include <utility>

namespace rsc {

namespace {

// A record begins with 0x1E at the start of a NUL-separated field, as the parser reads it.
constexpr char recordStart[] = { '\0', '\x1e' };

} // namespace

void FileHistoryReader::append(QByteArrayView bytes)
{
    m_pending.append(bytes);
}

QList<FileRevision> FileHistoryReader::take()
{
    // Everything before the last record's start is whole: that record's status may still come.
    const qsizetype last = m_pending.lastIndexOf(QByteArrayView(recordStart, 2));
    if (last <= 0)
        return {};
    QList<FileRevision> revisions = FileHistoryParser::parse(QByteArrayView(m_pending).first(last));
    m_pending.remove(0, last + 1);
    return revisions;
}

QList<FileRevision> FileHistoryReader::finish()
{
    QList<FileRevision> revisions = FileHistoryParser::parse(m_pending);
    m_pending.clear();
    return revisions;
}

} // namespace rsc
