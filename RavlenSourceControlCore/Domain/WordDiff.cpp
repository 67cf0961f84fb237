/*
 * Computes word-level changes between two lines in three steps. tokens splits each line at
 * grapheme boundaries into word runs, white-space runs and single other characters. changes finds
 * a longest common subsequence over the tokens' canonically normalised texts. ranges turns the
 * tokens outside that subsequence into merged character ranges. Beforehand, pairs decides which
 * removed and added lines of a hunk are compared at all.
 */
#include "RavlenSourceControlCore/Domain/WordDiff.h"

#include "RavlenSourceControlCore/Text/GraphemeCount.h"
#include "RavlenSourceControlCore/Text/UnicodeProperties.h"

#include <QString>
#include <algorithm>
#include <vector>

namespace rsc {

namespace {

enum class CharacterClass { word, whiteSpace, other };

// Classifies a grapheme by its first code point, joining a leading surrogate pair into one scalar;
// callers pass a non-empty grapheme.
char32_t firstScalar(QStringView character)
{
    if (character.size() >= 2 && character.at(0).isHighSurrogate()
        && character.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(character.at(0), character.at(1));
    return character.at(0).unicode();
}

CharacterClass classOf(QStringView character)
{
    const char32_t scalar = firstScalar(character);
    // The underscore counts as a word character, so an identifier such as "max_size" stays one
    // token.
    if (scalar == U'_' || isAlphabetic(scalar) || hasNumericType(scalar))
        return CharacterClass::word;
    if (isWhiteSpace(scalar))
        return CharacterClass::whiteSpace;
    return CharacterClass::other;
}

// Tokens compare as text, under which canonically equivalent characters ("é" precomposed or
// combined) are equal: each token is brought to one normal form once, before the comparisons.
QList<QString> comparisonKeys(const QList<WordDiff::Token> &tokens)
{
    QList<QString> keys;
    keys.reserve(tokens.size());
    for (const WordDiff::Token &token : tokens)
        keys.append(token.text.toString().normalized(QString::NormalizationForm_C));
    return keys;
}

bool beginsWithWordCharacter(QStringView text)
{
    const QList<qsizetype> boundaries = graphemeBoundaries(text);
    // The size check covers text that holds no grapheme.
    return boundaries.size() > 1 && classOf(text.first(boundaries.at(1))) == CharacterClass::word;
}

} // namespace

QList<WordDiff::Token> WordDiff::tokens(QStringView text)
{
    QList<Token> result;
    const QList<qsizetype> boundaries = graphemeBoundaries(text);
    const qsizetype count = boundaries.size() - 1;
    const auto character = [&](qsizetype i) {
        return text.sliced(boundaries.at(i), boundaries.at(i + 1) - boundaries.at(i));
    };

    // Example: "foo  bar!!" gives "foo" (offset 0, length 3), "  " (3, 2), "bar" (5, 3), then "!"
    // at 8 and "!" at 9. Other characters never join a run.
    qsizetype start = 0;
    while (start < count) {
        const CharacterClass kind = classOf(character(start));
        qsizetype end = start + 1;
        if (kind != CharacterClass::other) {
            while (end < count && classOf(character(end)) == kind)
                ++end;
        }
        result.append(
            Token { text.sliced(boundaries.at(start), boundaries.at(end) - boundaries.at(start)),
                    start, end - start });
        start = end;
    }
    return result;
}

WordDiff::Ranges WordDiff::ranges(const QList<Token> &tokens, const QSet<qsizetype> &kept)
{
    Ranges result;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (kept.contains(i))
            continue;
        const Token &token = tokens.at(i);
        // Tokens that are not kept and touch end to start merge into one range. With foo (0–3), "
        // " (3–4) and bar (4–7), and only foo kept, the result is the single range [3, 7).
        if (!result.isEmpty() && result.last().second == token.offset)
            result.last().second = token.offset + token.length;
        else
            result.append({ token.offset, token.offset + token.length });
    }
    return result;
}

std::optional<std::pair<WordDiff::Ranges, WordDiff::Ranges>> WordDiff::changes(QStringView oldText,
                                                                               QStringView newText)
{
    const QList<Token> oldTokens = tokens(oldText);
    const QList<Token> newTokens = tokens(newText);
    const qsizetype n = oldTokens.size();
    const qsizetype m = newTokens.size();
    // Two 200-token lines need 40,000 comparisons and are still compared. Lines of 201 and 200
    // tokens need 40,200, which exceeds the limit, so nothing is returned.
    if (n == 0 || m == 0 || n * m > comparisonLimit)
        return std::nullopt;

    // Longest common subsequence, filled from the end: entry (i, j) is its length from i and j on.
    const qsizetype width = m + 1;
    // Row n and column m stay zero; they are the empty-suffix base case that the recurrence reads
    // from.
    std::vector<qsizetype> table(std::size_t((n + 1) * width), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> qsizetype & {
        return table[std::size_t(i * width + j)];
    };
    const QList<QString> oldKeys = comparisonKeys(oldTokens);
    const QList<QString> newKeys = comparisonKeys(newTokens);
    // Equality is cached during the fill so that the walk below need not compare strings again.
    std::vector<char> equal(std::size_t(n * m));
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j) {
            const bool same = oldKeys.at(i) == newKeys.at(j);
            equal[std::size_t(i * m + j)] = same;
            at(i, j) = same ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        }
    }

    QSet<qsizetype> keptOld;
    QSet<qsizetype> keptNew;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n && j < m) {
        if (equal[std::size_t(i * m + j)]) {
            keptOld.insert(i++);
            keptNew.insert(j++);
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }

    // Lines that share only spaces and punctuation are shown without word marks.
    const bool sharesAWord = std::any_of(keptOld.cbegin(), keptOld.cend(), [&](qsizetype index) {
        return beginsWithWordCharacter(oldTokens.at(index).text);
    });
    if (!sharesAWord)
        return std::nullopt;
    return std::pair { ranges(oldTokens, keptOld), ranges(newTokens, keptNew) };
}

QHash<qsizetype, qsizetype> WordDiff::pairs(const DiffHunk &hunk)
{
    QHash<qsizetype, qsizetype> result;
    QList<qsizetype> removed;
    QList<qsizetype> added;
    const auto flush = [&] {
        for (qsizetype k = 0; k < std::min(removed.size(), added.size()); ++k) {
            result.insert(removed.at(k), added.at(k));
            result.insert(added.at(k), removed.at(k));
        }
        removed.clear();
        added.clear();
    };

    for (qsizetype index = 0; index < hunk.lines.size(); ++index) {
        switch (hunk.lines.at(index).kind) {
        case DiffLine::Kind::context:
            flush();
            break;
        case DiffLine::Kind::added:
            added.append(index);
            break;
        case DiffLine::Kind::removed:
            // A removed line after added ones starts a new block. So removed, added, removed pairs
            // the first two lines only.
            if (!added.isEmpty())
                flush();
            removed.append(index);
            break;
        // The no-newline marker neither breaks a block nor joins one.
        case DiffLine::Kind::noNewlineMarker:
            break;
        }
    }
    flush();
    return result;
}

} // namespace rsc
