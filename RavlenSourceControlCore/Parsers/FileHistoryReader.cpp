/*
 * Collects git output in m_pending. Each take cuts the output at the last NUL, lets
 * FileHistoryParser::read consume as many whole fields as it can, and drops exactly those bytes.
 * The revisions stay in m_revisions until the next one starts.
 */
#include "RavlenSourceControlCore/Parsers/FileHistoryReader.h"

#include "RavlenSourceControlCore/Parsers/ByteSplitting.h"
#include "RavlenSourceControlCore/Parsers/FileHistoryParser.h"
#include "RavlenSourceControlCore/Parsers/NulFields.h"

#include <utility>

namespace rsc {

void FileHistoryReader::append(QByteArrayView bytes)
{
    m_pending.append(bytes);
}

QList<FileRevision> FileHistoryReader::take()
{
    const qsizetype end = m_pending.lastIndexOf('\0');
    if (end < 0)
        return {};
    // The fields whose NUL has come; the bytes after the last NUL are the start of the next.
    const QList<QByteArrayView> fields = splitBytes(QByteArrayView(m_pending).first(end), '\0');
    const qsizetype read = FileHistoryParser::read(fields, m_revisions, true);
    qsizetype readBytes = 0;
    // Each field read took its own bytes plus its NUL.
    for (qsizetype i = 0; i < read; ++i)
        readBytes += fields[i].size() + 1;
    m_pending.remove(0, readBytes);

    // The newest revision is held back because its status may still come. With three revisions
    // read, the first two are given and one stays.
    if (m_revisions.size() < 2)
        return {};
    FileRevision last = m_revisions.takeLast();
    return std::exchange(m_revisions, { std::move(last) });
}

QList<FileRevision> FileHistoryReader::finish()
{
    // Reads without moreToCome, so a final field with no NUL is parsed too.
    FileHistoryParser::read(nullSeparatedFieldViews(m_pending), m_revisions, false);
    m_pending.clear();
    return std::exchange(m_revisions, {});
}

} // namespace rsc
