/*
 * Reads git blame's porcelain output into one BlameLine per content line, sorted by final line
 * number. A header line sets the current id and line number. The author, author-time and summary
 * lines fill the pending commit details. Each tab-prefixed content line records a line with the
 * details stored for its id.
 */
#include "RavlenSourceControlCore/Parsers/BlameParser.h"

#include "RavlenSourceControlCore/Parsers/ByteSplitting.h"
#include "RavlenSourceControlCore/Parsers/DecimalInteger.h"
#include "RavlenSourceControlCore/Text/TextDecoding.h"

#include <QHash>
#include <algorithm>

namespace rsc {

namespace {

struct CommitInfo
{
    QString author;
    QDateTime date;
    QString summary;
};

struct Header
{
    QByteArrayView oid;
    qint64 number = 0;
};

bool isHexadecimal(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// "<oid> <original line> <final line> [<group size>]": the id and the final line number.
std::optional<Header> header(QByteArrayView line)
{
    // An id of at least 40 hex digits marks a header, since the keyword lines begin with a word
    // instead.
    const QList<QByteArrayView> pieces = nonEmptyPieces(line, ' ', 3);
    if (pieces.size() < 3 || pieces[0].size() < 40 || !isHexadecimal(pieces[0]))
        return std::nullopt;
    const std::optional<qint64> number = parseDecimalInteger(pieces[2]);
    if (!number)
        return std::nullopt;
    return Header { pieces[0], *number };
}

} // namespace

QList<BlameLine> BlameParser::parse(QByteArrayView porcelain)
{
    QList<BlameLine> lines;
    QString oid;
    QByteArray oidBytes;
    qint64 number = 0;
    // Until an author-time line is read, the date is the start of the epoch in UTC.
    CommitInfo current { {}, QDateTime::fromSecsSinceEpoch(0, Qt::UTC), {} };
    // git prints a commit's author, time and summary only at its first line; the first content
    // line of a commit fixes them for all its later lines.
    QHash<QString, CommitInfo> commits;

    qsizetype position = 0;
    while (position < porcelain.size()) {
        qsizetype end = porcelain.indexOf('\n', position);
        if (end < 0)
            end = porcelain.size();
        const QByteArrayView line = porcelain.sliced(position, end - position);
        // After the last line, the position passes the end and stops the loop, so a trailing line
        // feed adds no empty line.
        position = end + 1;

        if (line.startsWith('\t')) {
            auto known = commits.constFind(oid);
            if (known == commits.cend())
                known = commits.insert(oid, current);
            // Only the leading tab is dropped; a trailing carriage return stays in the text.
            lines.append({ oid, number, known->author, known->date, known->summary,
                           decodeUtf8(line.sliced(1)) });
        } else if (line.startsWith("author ")) {
            current.author = decodeUtf8(line.sliced(7));
        } else if (line.startsWith("author-time ")) {
            // An author-time that does not read as a decimal number keeps the date read before.
            if (const std::optional<qint64> seconds = parseDecimalInteger(line.sliced(12)))
                current.date = QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC);
        } else if (line.startsWith("summary ")) {
            current.summary = decodeUtf8(line.sliced(8));
        } else if (const std::optional<Header> parsed = header(line)) {
            // Most header lines repeat the id before them: keep sharing one string.
            if (parsed->oid != oidBytes) {
                oidBytes = parsed->oid.toByteArray();
                // Latin-1 is enough because the id has passed the hex check.
                oid = QString::fromLatin1(oidBytes);
            }
            number = parsed->number;
        }
    }
    // The records need not come in line order. The stable sort keeps any repeated numbers in their
    // reading order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const BlameLine &a, const BlameLine &b) { return a.number < b.number; });
    return lines;
}

} // namespace rsc
