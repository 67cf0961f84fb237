/*
 * Turns for-each-ref output into Branch values. parseLineRecords hands each line to
 * branchFromLine, which splits it at NUL into the five fields that `arguments` asks for, cuts the
 * ref prefix, drops a remote's HEAD pointer and reads the upstream track text through parseTrack.
 * parseTrack strips the brackets and reads the "ahead N" and "behind N" pieces with
 * parseDecimalInteger.
 */
#include "RavlenSourceControlCore/Parsers/BranchParser.h"

#include "RavlenSourceControlCore/Parsers/DecimalInteger.h"
#include "RavlenSourceControlCore/Parsers/LineRecords.h"

namespace rsc {

namespace {

constexpr qsizetype fieldCount = 5;
constexpr QStringView remotePrefix = u"refs/remotes/";
constexpr QStringView localPrefix = u"refs/heads/";

std::optional<Branch> branchFromLine(QStringView line)
{
    // The fields come in the order of the --format: ref name, object, upstream, track text, HEAD
    // marker. A line with any other count is dropped.
    const QList<QStringView> fields = line.split(QChar(u'\0'));
    if (fields.size() != fieldCount)
        return std::nullopt;
    const QStringView refName = fields[0];
    const bool isRemote = refName.startsWith(remotePrefix);
    // The local prefix is only cut, not compared: the argument list asks for nothing else.
    const QStringView name = refName.mid(isRemote ? remotePrefix.size() : localPrefix.size());
    // A remote's pointer to its default branch ("origin/HEAD") is not a branch of its own.
    if (isRemote && name.endsWith(u"/HEAD"))
        return std::nullopt;
    const BranchParser::Track track = BranchParser::parseTrack(fields[3]);
    return Branch {
        name.toString(),
        isRemote,
        fields[1].toString(),
        fields[2].isEmpty() ? std::nullopt : std::optional(fields[2].toString()),
        track.ahead,
        track.behind,
        track.gone,
        fields[4] == u"*",
    };
}

bool isBracket(QChar c)
{
    return c == u'[' || c == u']';
}

} // namespace

QList<Branch> BranchParser::parse(QByteArrayView output)
{
    return parseLineRecords<Branch>(output, branchFromLine);
}

BranchParser::Track BranchParser::parseTrack(QStringView text)
{
    // Strips any run of brackets at either end, so "[ahead 2, behind 3]" becomes "ahead 2, behind
    // 3".
    while (!text.isEmpty() && isBracket(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBracket(text.back()))
        text.chop(1);
    if (text == u"gone")
        return { 0, 0, true };

    Track track;
    // That text splits into "ahead 2" and "behind 3", which give ahead = 2 and behind = 3.
    for (const QStringView piece : text.split(u", ")) {
        const QList<QStringView> words = piece.split(u' ', Qt::SkipEmptyParts);
        // A piece that is not exactly two words, has a count that does not read, or starts with an
        // unknown word leaves the counts as they are, so a missing count stays 0.
        if (words.size() != 2)
            continue;
        const std::optional<std::int64_t> count = parseDecimalInteger(words[1]);
        if (!count)
            continue;
        if (words[0] == u"ahead")
            track.ahead = *count;
        else if (words[0] == u"behind")
            track.behind = *count;
    }
    return track;
}

} // namespace rsc
