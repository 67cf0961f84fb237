#include "RavlenSourceControlCore/Parsers/LogRecord.h"

#include "RavlenSourceControlCore/Parsers/ByteSplitting.h"
#include "RavlenSourceControlCore/Parsers/IsoDateTime.h"
#include "RavlenSourceControlCore/Text/TextDecoding.h"

#include <array>

namespace rsc {

namespace {

// The id, the parents, the two dates, the decorations, and the rest: the author's name and
// e-mail, each ended by a line feed, and the message.
constexpr qsizetype fieldCount = 6;
constexpr char fieldSeparator = '\x1f';
constexpr char identityEnd = '\n';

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
    // Only the separators before the name count: the name, the e-mail and the message may
    // hold 0x1F themselves. Cut into a fixed array: a list allocated per commit cost as much as
    // the cutting.
    std::array<QByteArrayView, fieldCount> fields;
    if (splitBytesInto(record, fieldSeparator, fields) != fieldCount)
        return std::nullopt;
    const QByteArrayView rest = fields[5];
    const qsizetype nameEnd = indexOfByte(rest, identityEnd);
    const qsizetype emailEnd = nameEnd < 0 ? -1 : indexOfByte(rest, identityEnd, nameEnd + 1);
    if (emailEnd < 0)
        return std::nullopt;
    return LogRecord {
        .id = fields[0],
        .parents = fields[1],
        .author = rest.first(emailEnd),
        .authorName = rest.first(nameEnd),
        .authorEmail = rest.sliced(nameEnd + 1, emailEnd - nameEnd - 1),
        .authorDate = parseIsoSeconds(fields[2]),
        .commitDate = parseIsoSeconds(fields[3]),
        .decorations = fields[4],
        .message = withoutTrailingLineFeeds(rest.sliced(emailEnd + 1)),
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
