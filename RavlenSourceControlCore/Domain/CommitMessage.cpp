/*
 * Checks commit-message text against the outline format and its conventions, turns valid text into
 * a structured message and back, and converts messages to and from JSON. `gitLines` normalises the
 * text; `validate` classifies each line by shape, AI credit, letters and length; `parse` runs
 * `validate` first so it can build the message assuming no blocking issue exists.
 */
#include "RavlenSourceControlCore/Domain/CommitMessage.h"

#include "RavlenSourceControlCore/Domain/JSONDecodingError.h"
#include "RavlenSourceControlCore/Domain/JSONMembers.h"
#include "RavlenSourceControlCore/Text/GraphemeCount.h"
#include "RavlenSourceControlCore/Text/Trimming.h"
#include "RavlenSourceControlCore/Text/UnicodeProperties.h"

#include <QJsonArray>
#include <algorithm>
#include <array>

namespace rsc {

namespace {

constexpr QStringView headerOpening = u"+ ";
constexpr QStringView headerClosing = u" +";
// Counted in graphemes: "+ ", one character and " +" make five. The minimum also keeps opening and
// closing from overlapping, as in "+ +", which would leave `headerKeyword` a negative length to
// cut.
constexpr qsizetype shortestHeader = 5;
constexpr qsizetype longestLine = 200;

// Kept in lower case because `mentionsAITool` compares them with a lowercased line.
constexpr std::array<QStringView, 6> aiToolWords { u"claude", u"chatgpt", u"copilot",
                                                   u"openai", u"gemini",  u"anthropic" };
constexpr QStringView robotFace = u"\U0001F916";
constexpr QStringView aiVendorNoReplyAddress = u"noreply@anthropic.com";

enum class LineShape { blank, detail, subDetail, malformed };

// A prefix counts only when real text follows it: " -  x" or " - " alone is malformed.
bool beginsWithPrefixAndText(QStringView line, QStringView prefix)
{
    return line.size() > prefix.size() && line.startsWith(prefix)
        && !isWhiteSpace(line[prefix.size()]);
}

LineShape shapeOf(QStringView line)
{
    if (line.isEmpty())
        return LineShape::blank;
    if (beginsWithPrefixAndText(line, CommitMessage::detailPrefix))
        return LineShape::detail;
    if (beginsWithPrefixAndText(line, CommitMessage::subDetailPrefix))
        return LineShape::subDetail;
    return LineShape::malformed;
}

char32_t scalarAt(QStringView text, qsizetype index)
{
    const QChar c = text[index];
    // A high surrogate followed by a low one becomes one scalar; a lone surrogate is returned as
    // its own code unit.
    if (c.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[index + 1]);
    return c.unicode();
}

bool holdsNonEnglishLetter(QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        // Code units below 0x80 are never reported; of the rest only alphabetic scalars count, so
        // non-ASCII punctuation or an emoji does not raise the issue.
        if (line[i].unicode() < 0x80)
            continue;
        const char32_t scalar = scalarAt(line, i);
        if (isAlphabetic(scalar))
            return true;
        if (QChar::requiresSurrogates(scalar))
            ++i;
    }
    return false;
}

// A user-perceived character belongs to a word when its first scalar is a letter or a number.
bool isWordCharacter(QStringView text, qsizetype clusterStart)
{
    // Only the cluster's first scalar decides, so a letter carrying combining marks stays inside
    // its word.
    const char32_t scalar = scalarAt(text, clusterStart);
    return isAlphabetic(scalar) || hasNumericType(scalar);
}

bool isAIToolWord(QStringView word)
{
    return std::find(aiToolWords.begin(), aiToolWords.end(), word) != aiToolWords.end();
}

} // namespace

const QStringView CommitMessage::detailPrefix = u" - ";
const QStringView CommitMessage::subDetailPrefix = u"  + ";

QString CommitMessage::render() const
{
    QString text;
    text.append(headerOpening).append(keyword.raw()).append(headerClosing);
    for (const Detail &detail : details) {
        text.append(u'\n').append(detailPrefix).append(detail.text);
        for (const QString &sub : detail.subs)
            text.append(u'\n').append(subDetailPrefix).append(sub);
    }
    return text;
}

QStringList CommitMessage::gitLines(QStringView text)
{
    QStringList lines;
    // Only newline characters are trimmed from the text's ends, so leading spaces on the first
    // line survive and make its header invalid.
    for (QStringView line : trimmed(text, isNewline).tokenize(u'\n'))
        lines.append(trimmedEnd(line, [](QChar c) { return isWhiteSpace(c); }).toString());
    return lines;
}

std::optional<CommitKeyword> CommitMessage::headerKeyword(QStringView line)
{
    if (!line.startsWith(headerOpening) || !line.endsWith(headerClosing)
        || graphemeCount(line) < shortestHeader)
        return std::nullopt;
    // The keyword must fill the rest exactly: "+ Fix Bug +" gives `fixBug`, while "+  Fix Bug +"
    // passes the length test but `fromRaw` rejects " Fix Bug", since nothing is trimmed.
    return CommitKeyword::fromRaw(
        line.mid(headerOpening.size(), line.size() - headerOpening.size() - headerClosing.size()));
}

QList<CommitMessageIssue> CommitMessage::validate(QStringView text)
{
    const QStringList lines = gitLines(text);
    QList<CommitMessageIssue> issues;
    // `gitLines` never returns an empty list, so `first()` has a line to read even for empty text.
    if (!headerKeyword(lines.first()))
        issues.append(CommitMessageIssue::invalidHeader());
    // A lone header line also reports `noDetails`; the loop below still checks it for AI credits,
    // letters and length.
    if (lines.size() == 1)
        issues.append(CommitMessageIssue::noDetails());

    bool sawDetail = false;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString &line = lines[index];
        const int number = static_cast<int>(index + 1);
        if (index > 0) {
            switch (shapeOf(line)) {
            case LineShape::blank:
                issues.append(CommitMessageIssue::blankLine(number));
                break;
            case LineShape::detail:
                sawDetail = true;
                break;
            case LineShape::subDetail:
                if (!sawDetail)
                    issues.append(CommitMessageIssue::subDetailBeforeDetail(number));
                break;
            case LineShape::malformed:
                issues.append(CommitMessageIssue::malformedLine(number));
                break;
            }
        }
        // The `else` reports a line under at most one of the two AI kinds, with the blocking
        // attribution taking precedence.
        if (isAttribution(line))
            issues.append(CommitMessageIssue::aiAttribution(number));
        else if (mentionsAITool(line))
            issues.append(CommitMessageIssue::mentionsAITool(number));
        if (holdsNonEnglishLetter(line))
            issues.append(CommitMessageIssue::nonEnglishText(number));
        if (graphemeCount(line) > longestLine)
            issues.append(CommitMessageIssue::longLine(number));
    }
    return issues;
}

std::optional<CommitMessage> CommitMessage::parse(QStringView text)
{
    const QList<CommitMessageIssue> issues = validate(text);
    if (std::any_of(issues.begin(), issues.end(),
                    [](const CommitMessageIssue &issue) { return issue.isBlocking(); }))
        return std::nullopt;

    const QStringList lines = gitLines(text);
    CommitMessage message { *headerKeyword(lines.first()), {} };
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QString &line = lines[index];
        // Blocking issues leave only detail and sub-detail lines after the header, and
        // `subDetailBeforeDetail` blocks, so `details.last()` exists whenever a sub-detail
        // arrives. Example: "+ Fix Bug +\n - a\n  + b" gives `fixBug` with one detail "a" holding
        // the sub-detail "b".
        if (line.startsWith(detailPrefix))
            message.details.append({ line.mid(detailPrefix.size()), {} });
        else
            message.details.last().subs.append(line.mid(subDetailPrefix.size()));
    }
    return message;
}

bool CommitMessage::isAttribution(QStringView line)
{
    if (line.contains(robotFace))
        return true;
    const QString lower = line.toString().toLower();
    if (lower.contains(aiVendorNoReplyAddress))
        return true;
    // A co-author trailer or a generated-with/by phrase counts only when the same line names a
    // listed tool; a trailer for a human co-author passes.
    if (lower.startsWith(u"co-authored-by:") || lower.contains(u"generated with")
        || lower.contains(u"generated by"))
        return mentionsAITool(line);
    return false;
}

bool CommitMessage::mentionsAITool(QStringView line)
{
    const QString lower = line.toString().toLower();
    // Words are cut on grapheme clusters. Each boundary except the last is read as the start of a
    // cluster, so the final boundary marks the end of the text.
    const QList<qsizetype> boundaries = graphemeBoundaries(lower);
    qsizetype wordStart = -1;
    for (qsizetype i = 0; i + 1 < boundaries.size(); ++i) {
        const qsizetype clusterStart = boundaries[i];
        if (isWordCharacter(lower, clusterStart)) {
            if (wordStart < 0)
                wordStart = clusterStart;
            continue;
        }
        // A non-word cluster ends the current run, which matches only as a whole word. A listed
        // word with a letter or digit appended is a different word and does not match; a listed
        // word followed by a hyphen does match.
        if (wordStart >= 0
            && isAIToolWord(QStringView(lower).sliced(wordStart, clusterStart - wordStart)))
            return true;
        wordStart = -1;
    }
    // A word that runs to the end of the line has no closing non-word cluster, so it is checked
    // here.
    return wordStart >= 0 && isAIToolWord(QStringView(lower).sliced(wordStart));
}

QJsonObject CommitMessage::Detail::toJson() const
{
    return { { QLatin1StringView("text"), text },
             { QLatin1StringView("subs"), QJsonArray::fromStringList(subs) } };
}

CommitMessage::Detail CommitMessage::Detail::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        throw JSONDecodingError(QStringLiteral("a detail is not an object"));
    const QJsonObject object = value.toObject();
    Detail detail { requiredString(object, QLatin1StringView("text")), {} };
    for (const QJsonValue &sub : requiredArray(object, QLatin1StringView("subs"))) {
        if (!sub.isString())
            throw JSONDecodingError(QStringLiteral("a sub-detail is not a string"));
        detail.subs.append(sub.toString());
    }
    return detail;
}

QJsonObject CommitMessage::toJson() const
{
    QJsonArray encodedDetails;
    for (const Detail &detail : details)
        encodedDetails.append(detail.toJson());
    return { { QLatin1StringView("keyword"), keyword.raw() },
             { QLatin1StringView("details"), encodedDetails } };
}

CommitMessage CommitMessage::fromJson(const QJsonObject &object)
{
    // Decoding checks only the JSON types and the keyword word; details are not held to the
    // outline rules that `validate` applies to text.
    CommitMessage message {
        CommitKeyword::decoded(requiredString(object, QLatin1StringView("keyword"))), {}
    };
    for (const QJsonValue &detail : requiredArray(object, QLatin1StringView("details")))
        message.details.append(Detail::fromJson(detail));
    return message;
}

} // namespace rsc
