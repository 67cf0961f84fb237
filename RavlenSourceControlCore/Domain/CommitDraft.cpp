/*
 * Converts a commit draft between its two modes and into text. message() renders the outline or
 * returns the raw text, and outline() parses raw text back into lines. The JSON functions store
 * whole drafts and bare outlines. Whenever an outline is built from a message, its line ids are
 * new random UUIDs. JSON keeps these ids as canonical text, which uuidFromCanonicalText checks
 * when reading back.
 */
#include "RavlenSourceControlCore/Domain/CommitDraft.h"

#include "RavlenSourceControlCore/Domain/JSONDecodingError.h"
#include "RavlenSourceControlCore/Domain/JSONMembers.h"
#include "RavlenSourceControlCore/Text/Trimming.h"
#include "RavlenSourceControlCore/Text/UnicodeProperties.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>

namespace rsc {

namespace {

bool isBlankOrTabs(QStringView text)
{
    // An empty text counts as blank, since all_of is true on an empty range.
    return std::all_of(text.begin(), text.end(), isHorizontalWhiteSpace);
}

// A line break typed inside a line's text becomes a blank, and blanks and tabs around the
// text go, so that every outline line renders to exactly one message line.
QString flattened(QStringView text)
{
    QStringList pieces;
    qsizetype start = 0;
    // i runs one past the end so the last piece is closed as well, and adjacent breaks give empty
    // ranges that are skipped. Example: "fix\n\nbug " gives "fix" and "bug ", which join to "fix
    // bug " and trim to "fix bug".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isNewline(text[i]))
            continue;
        if (i > start)
            pieces.append(text.sliced(start, i - start).toString());
        start = i + 1;
    }
    return trimmed(pieces.join(u' '), isHorizontalWhiteSpace).toString();
}

QUuid uuidFromCanonicalText(const QString &text)
{
    const QUuid id = QUuid::fromString(text);
    // fromString also accepts braces and reads a malformed text as the nil UUID: only the
    // canonical 36-character form reads back as itself.
    if (id.toString(QUuid::WithoutBraces).compare(text, Qt::CaseInsensitive) != 0)
        throw JSONDecodingError(QStringLiteral("\"%1\" is not a UUID").arg(text));
    return id;
}

QList<CommitDraft::Line> linesFromArray(const QJsonArray &array)
{
    QList<CommitDraft::Line> lines;
    lines.reserve(array.size());
    // A bad element throws, so the whole list is lost and no partial outline is returned.
    for (const QJsonValue &element : array)
        lines.append(CommitDraft::Line::fromJson(element));
    return lines;
}

QJsonArray arrayOfLines(const QList<CommitDraft::Line> &lines)
{
    QJsonArray array;
    for (const CommitDraft::Line &line : lines)
        array.append(line.toJson());
    return array;
}

} // namespace

CommitDraft::Line CommitDraft::Line::fresh(bool isSub, const QString &text)
{
    return { QUuid::createUuid(), isSub, text };
}

QJsonObject CommitDraft::Line::toJson() const
{
    return { { QLatin1StringView("id"), id.toString(QUuid::WithoutBraces).toUpper() },
             { QLatin1StringView("isSub"), isSub },
             { QLatin1StringView("text"), text } };
}

CommitDraft::Line CommitDraft::Line::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        throw JSONDecodingError(QStringLiteral("an outline line is not an object"));
    const QJsonObject object = value.toObject();
    return { uuidFromCanonicalText(requiredString(object, QLatin1StringView("id"))),
             requiredBool(object, QLatin1StringView("isSub")),
             requiredString(object, QLatin1StringView("text")) };
}

CommitDraft::CommitDraft(CommitKeyword keyword, QList<Line> lines, std::optional<QString> rawText,
                         bool pushAfterCommit)
    : keyword(keyword), lines(std::move(lines)), rawText(std::move(rawText)),
      pushAfterCommit(pushAfterCommit)
{
}

CommitDraft::CommitDraft(const CommitMessage &message, bool pushAfterCommit)
    : keyword(message.keyword), pushAfterCommit(pushAfterCommit)
{
    // Each detail is followed by its sub-details, and every line gets a new id, so two drafts
    // built from one message differ under operator==. Example: detail "a" with subs "b" and "c",
    // then detail "d", gives the lines a, b, c, d, with b and c marked isSub.
    for (const CommitMessage::Detail &detail : message.details) {
        lines.append(Line::fresh(false, detail.text));
        for (const QString &sub : detail.subs)
            lines.append(Line::fresh(true, sub));
    }
    if (lines.isEmpty())
        lines.append(Line::fresh(false, QString()));
}

QString CommitDraft::message() const
{
    // Raw text is returned exactly as stored, with no trimming or flattening.
    if (rawText)
        return *rawText;
    // Rendering the outline as a message gives exactly the header and line prefixes of the format.
    CommitMessage outlineMessage { keyword, {} };
    QStringList messageLines { outlineMessage.render() };
    for (const Line &line : lines) {
        const QString text = flattened(line.text);
        // A line that flattens to nothing is skipped, so it leaves no bare prefix in the message.
        if (text.isEmpty())
            continue;
        const QStringView prefix
            = line.isSub ? CommitMessage::subDetailPrefix : CommitMessage::detailPrefix;
        messageLines.append(prefix.toString() + text);
    }
    return messageLines.join(u'\n');
}

bool CommitDraft::isEmpty() const
{
    // Raw mode tests every character with isWhiteSpace, while outline mode tests every line with
    // isBlankOrTabs. An empty list of lines counts as empty.
    if (rawText) {
        return std::all_of(rawText->begin(), rawText->end(),
                           [](QChar c) { return isWhiteSpace(c); });
    }
    return std::all_of(lines.begin(), lines.end(),
                       [](const Line &line) { return isBlankOrTabs(line.text); });
}

std::optional<CommitDraft> CommitDraft::outline() const
{
    // A draft already in outline mode is returned as a copy.
    if (!rawText)
        return *this;
    // A text that parses becomes a new outline with fresh line ids, and the raw text is dropped.
    if (const std::optional<CommitMessage> message = CommitMessage::parse(*rawText))
        return CommitDraft(*message, pushAfterCommit);

    // An empty text or a header alone is the start of an outline, though not yet a message.
    const QStringList rawLines = CommitMessage::gitLines(*rawText);
    // A text that did not parse can only become an outline if it is a single line.
    if (rawLines.size() != 1)
        return std::nullopt;
    std::optional<CommitKeyword> outlineKeyword = keyword;
    // An empty line keeps the draft's current keyword; otherwise the line must be a header that
    // names a keyword, or there is no outline.
    if (!rawLines.first().isEmpty())
        outlineKeyword = CommitMessage::headerKeyword(rawLines.first());
    if (!outlineKeyword)
        return std::nullopt;
    return CommitDraft(*outlineKeyword, { Line::fresh(false, QString()) }, std::nullopt,
                       pushAfterCommit);
}

QJsonObject CommitDraft::toJson() const
{
    QJsonObject object { { QLatin1StringView("keyword"), keyword.raw() },
                         { QLatin1StringView("lines"), arrayOfLines(lines) },
                         { QLatin1StringView("pushAfterCommit"), pushAfterCommit } };
    // When there is no raw text the member is left out. fromJson reads a missing or null member as
    // no raw text, so both forms round-trip.
    if (rawText)
        object.insert(QLatin1StringView("rawText"), *rawText);
    return object;
}

CommitDraft CommitDraft::fromJson(const QJsonObject &object)
{
    const CommitKeyword keyword
        = CommitKeyword::decoded(requiredString(object, QLatin1StringView("keyword")));
    const QJsonArray lines = requiredArray(object, QLatin1StringView("lines"));
    std::optional<QString> rawText;
    const QJsonValue raw = object.value(QLatin1StringView("rawText"));
    if (raw.isString())
        rawText = raw.toString();
    else if (!raw.isUndefined() && !raw.isNull())
        throw JSONDecodingError(QStringLiteral("the member \"rawText\" is not a string"));
    return CommitDraft(keyword, linesFromArray(lines), rawText,
                       requiredBool(object, QLatin1StringView("pushAfterCommit")));
}

QByteArray CommitDraft::outlineJSON(const QList<Line> &lines)
{
    return QJsonDocument(arrayOfLines(lines)).toJson(QJsonDocument::Compact);
}

QList<CommitDraft::Line> CommitDraft::linesFromOutlineJSON(QByteArrayView json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &error);
    // Qt's parse error text becomes the message of the JSONDecodingError.
    if (error.error != QJsonParseError::NoError)
        throw JSONDecodingError(error.errorString());
    if (!document.isArray())
        throw JSONDecodingError(QStringLiteral("the outline is not an array"));
    // Each element must then read as a line object, or Line::fromJson throws.
    return linesFromArray(document.array());
}

} // namespace rsc
