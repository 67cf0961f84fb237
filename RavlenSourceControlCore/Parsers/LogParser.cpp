#include "RavlenSourceControlCore/Parsers/LogParser.h"

#include "RavlenSourceControlCore/Parsers/ByteSplitting.h"
#include "RavlenSourceControlCore/Parsers/IsoDateTime.h"
#include "RavlenSourceControlCore/Parsers/NulFields.h"
#include "RavlenSourceControlCore/Text/TextDecoding.h"

#include <array>

namespace rsc {

namespace {

constexpr qsizetype fieldCount = 8;
constexpr char fieldSeparator = '\x1f';

QStringList parentsFrom(QByteArrayView field)
{
    QStringList parents;
    for (const QByteArrayView parent : nonEmptyPieces(field, ' '))
        parents.append(decodeUtf8(parent));
    return parents;
}

// git joins decorations with ", "; every piece is kept as printed.
QStringList refsFrom(QByteArrayView field)
{
    QStringList refs;
    if (field.isEmpty())
        return refs;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = field.indexOf(", ", start);
        if (end < 0) {
            refs.append(decodeUtf8(field.sliced(start)));
            return refs;
        }
        refs.append(decodeUtf8(field.sliced(start, end - start)));
        start = end + 2;
    }
}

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

const QString &LogParser::format()
{
    static const QString text
        = QStringLiteral("--format=%H%x1f%P%x1f%an%x1f%ae%x1f%aI%x1f%cI%x1f%D%x1f%B");
    return text;
}

QList<Commit> LogParser::parse(QByteArrayView output)
{
    const QList<QByteArrayView> records = nullSeparatedFieldViews(output);
    QList<Commit> commits;
    commits.reserve(records.size());
    for (const QByteArrayView record : records) {
        if (std::optional<Commit> parsed = commit(record))
            commits.append(std::move(*parsed));
    }
    return commits;
}

std::optional<Commit> LogParser::commit(QByteArrayView record)
{
    // The message, last, may itself hold 0x1F: only the first seven separators count.
    // Cut into a fixed array: a list allocated per commit cost as much as the cutting.
    std::array<QByteArrayView, fieldCount> fields;
    if (splitBytesInto(record, fieldSeparator, fields) != fieldCount)
        return std::nullopt;

    std::optional<QDateTime> authorDate = parseIsoDateTime(fields[4]);
    if (!authorDate)
        return std::nullopt;
    std::optional<QDateTime> commitDate = parseIsoDateTime(fields[5]);
    if (!commitDate)
        return std::nullopt;

    return Commit {
        .oid = decodeUtf8(fields[0]),
        .parents = parentsFrom(fields[1]),
        .authorName = decodeUtf8(fields[2]),
        .authorEmail = decodeUtf8(fields[3]),
        .authorDate = std::move(*authorDate),
        .commitDate = std::move(*commitDate),
        .refs = refsFrom(fields[6]),
        .message = decodeUtf8(withoutTrailingLineFeeds(fields[7])),
    };
}

} // namespace rsc
