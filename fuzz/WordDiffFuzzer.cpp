// Word marks for line pairs of any text, and line pairing for hunks of parsed diffs of any
// shape. Tokens tile their line; changed ranges are ascending, apart and inside their line;
// pairs join a removed line with an added line, in both directions.

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "RavlenSourceControlCore/Domain/WordDiff.h"
#include "RavlenSourceControlCore/Parsers/DiffParser.h"
#include "RavlenSourceControlCore/Text/GraphemeCount.h"

#include <cstdint>
#include <limits>

using rsc::fuzz::check;
using Kind = rsc::DiffLine::Kind;

namespace {

void checkTokens(QStringView text)
{
    qsizetype offset = 0;
    QString joined;
    for (const rsc::WordDiff::Token &token : rsc::WordDiff::tokens(text)) {
        // A token's length is counted in its line: Qt's boundaries depend on the script of the
        // run around them, so the token's text alone may count differently.
        check(token.offset == offset && token.length > 0 && !token.text.isEmpty(),
              "tokens tile their line");
        offset += token.length;
        joined += token.text;
    }
    check(offset == rsc::graphemeCount(text) && joined == text, "tokens cover their line");
}

void checkRanges(const rsc::WordDiff::Ranges &ranges, QStringView text)
{
    qsizetype end = -1;
    for (const rsc::WordDiff::Range &range : ranges) {
        check(range.first > end && range.first < range.second,
              "changed ranges are ascending, apart and not empty");
        end = range.second;
    }
    check(end <= rsc::graphemeCount(text), "changed ranges lie inside their line");
}

void checkPairs(const rsc::DiffHunk &hunk)
{
    const QHash<qsizetype, qsizetype> pairs = rsc::WordDiff::pairs(hunk);
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it) {
        check(it.key() >= 0 && it.key() < hunk.lines.size() && it.value() >= 0
                  && it.value() < hunk.lines.size(),
              "pairs name lines of the hunk");
        check(pairs.value(it.value(), -1) == it.key(), "pairs go both ways");
        const Kind kind = hunk.lines[it.key()].kind;
        const Kind partner = hunk.lines[it.value()].kind;
        check((kind == Kind::removed && partner == Kind::added)
                  || (kind == Kind::added && partner == Kind::removed),
              "a pair joins a removed and an added line");
        if (kind == Kind::removed) {
            const QString oldText = hunk.lines[it.key()].displayText().toString();
            const QString newText = hunk.lines[it.value()].displayText().toString();
            if (const auto changes = rsc::WordDiff::changes(oldText, newText)) {
                checkRanges(changes->first, oldText);
                checkRanges(changes->second, newText);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Two lines: the old one up to the first line feed, the new one after it.
    const qsizetype cut = bytes.indexOf('\n');
    const QString oldText = QString::fromUtf8(cut < 0 ? bytes : bytes.first(cut));
    const QString newText = cut < 0 ? QString() : QString::fromUtf8(bytes.sliced(cut + 1));
    checkTokens(oldText);
    checkTokens(newText);
    if (const auto changes = rsc::WordDiff::changes(oldText, newText)) {
        checkRanges(changes->first, oldText);
        checkRanges(changes->second, newText);
    }

    for (const rsc::DiffFile &file :
         rsc::DiffParser::parse(bytes, std::numeric_limits<qint64>::max())) {
        for (const rsc::DiffHunk &hunk : file.hunks)
            checkPairs(hunk);
    }
    return 0;
}
