/*
 * Derives a repository's folder URL and up to two initials from its name. The name is cut into
 * user-perceived characters, which are grouped into words of alphabetic or numeric characters. A
 * name with a single word is split again wherever a lowercase character is followed by an
 * uppercase one. initials() uppercases the first character of the first two words.
 */
#include "RavlenSourceControlCore/Data/RepositoryRecord.h"

#include "RavlenSourceControlCore/Text/GraphemeCount.h"

#include <QList>
#include <QStringList>
#include <unicode/uchar.h>

namespace rsc {

namespace {

using Word = QStringList; // user-perceived characters

char32_t firstCodePoint(const QString &character)
{
    // value(0) gives 0 for an empty string.
    return character.toUcs4().value(0);
}

bool hasProperty(const QString &character, UProperty property)
{
    const QList<uint> codePoints = character.toUcs4();
    // Only characters of a single code point are looked up; one with combining marks falls through
    // to the case comparisons of the callers.
    return codePoints.size() == 1
        && u_hasBinaryProperty(static_cast<UChar32>(codePoints[0]), property);
}

bool isWordCharacter(const QString &character)
{
    // Decided by the first code point alone, so an "e" with a combining accent counts because "e"
    // is alphabetic.
    const auto codePoint = static_cast<UChar32>(firstCodePoint(character));
    return u_hasBinaryProperty(codePoint, UCHAR_ALPHABETIC)
        || u_getIntPropertyValue(codePoint, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isCased(const QString &character)
{
    // The case mappings catch cased characters of several code points, which the property test
    // skips.
    return hasProperty(character, UCHAR_CASED) || character.toLower() != character
        || character.toUpper() != character;
}

bool isLowercase(const QString &character)
{
    return hasProperty(character, UCHAR_LOWERCASE)
        || (character.toLower() == character && isCased(character));
}

bool isUppercase(const QString &character)
{
    return hasProperty(character, UCHAR_UPPERCASE)
        || (character.toUpper() == character && isCased(character));
}

QList<Word> words(const QString &name)
{
    // Starts with one empty word; a separator starts a new word only after a non-empty one, so
    // "my--repo 2" gives "my", "repo" and "2".
    QList<Word> result(1);
    const QList<qsizetype> boundaries = graphemeBoundaries(name);
    for (qsizetype index = 0; index + 1 < boundaries.size(); ++index) {
        const QString character
            = name.sliced(boundaries[index], boundaries[index + 1] - boundaries[index]);
        if (isWordCharacter(character))
            result.last().append(character);
        else if (!result.last().isEmpty())
            result.append(Word());
    }
    // Drops the empty word that a trailing separator leaves; a name without word characters gives
    // no words.
    if (result.last().isEmpty())
        result.removeLast();
    return result;
}

QList<Word> camelCaseWords(const Word &word)
{
    QList<Word> result(1);
    for (qsizetype index = 0; index < word.size(); ++index) {
        // "RavlenSource" splits into "Ravlen" and "Source", while "HTTPServer" stays one word
        // because no capital follows a lowercase character.
        if (index > 0 && isLowercase(word[index - 1]) && isUppercase(word[index]))
            result.append(Word());
        result.last().append(word[index]);
    }
    return result;
}

} // namespace

QUrl RepositoryRecord::url() const
{
    // The trailing slash makes the URL name a folder.
    return QUrl::fromLocalFile(path.endsWith(u'/') ? path : path + u'/');
}

QString RepositoryRecord::initials() const
{
    // An empty name gives no parts, and then the result is empty.
    QList<Word> parts = words(name);
    if (parts.size() == 1)
        parts = camelCaseWords(parts.first());
    QString result;
    // At most two words count: "my repo tools" gives "MR", "RavlenSource" gives "RS" and "docs"
    // gives "D".
    for (const Word &word : parts.first(std::min<qsizetype>(parts.size(), 2)))
        result += word.first().toUpper();
    return result;
}

} // namespace rsc
