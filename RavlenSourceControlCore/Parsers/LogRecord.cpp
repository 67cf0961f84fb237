#include "RavlenSourceControlCore/Parsers/LogRecord.h"

#include "RavlenSourceControlCore/Parsers/ByteSplitting.h"
#include "RavlenSourceControlCore/Parsers/IsoDateTime.h"
#include "RavlenSourceControlCore/Text/TextDecoding.h"

#include <array>

namespace rsc {

namespace {

constexpr qsizetype fieldCount = 8;
constexpr char fieldSeparator = '\x1f';

// %B ends with the message's own line feeds; a carriage return before each goes with it.
QByteArrayView withoutTrailingLineFeeds(QByteArrayView message)
{
    while (message.endsWith('\n')) {
        message.chop(1);
        if (message.endsWith('\r'))
            message.chop(1);
    }
    return message;
}

} // namespace

std::optional<LogRecord> LogRecord::read(QByteArrayView record)
{
    // The message, last, may itself hold 0x1F: only the first seven separators count.
    // Cut into a fixed array: a list allocated per commit cost as much as the cutting.
    std::array<QByteArrayView, fieldCount> fields;
    if (splitBytesInto(record, fieldSeparator, fields) != fieldCount)
        return std::nullopt;
    return LogRecord {
        .id = fields[0],
        .parents = fields[1],
        .author = QByteArrayView(fields[2].data(), fields[3].end() - fields[2].data()),
        .authorName = fields[2],
        .authorEmail = fields[3],
        .authorDate = parseIsoSeconds(fields[4]),
        .commitDate = parseIsoSeconds(fields[5]),
        .decorations = fields[6],
        .message = withoutTrailingLineFeeds(fields[7]),
    };
}

QStringList LogRecord::refs() const
{
    // git joins decorations with ", "; every piece is kept as printed.
    QStringList refs;
    if (decorations.isEmpty())
        return refs;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = decorations.indexOf(", ", start);
        if (end < 0) {
            refs.append(decodeUtf8(decorations.sliced(start)));
            return refs;
        }
        refs.append(decodeUtf8(decorations.sliced(start, end - start)));
        start = end + 2;
    }
}

} // namespace rsc
