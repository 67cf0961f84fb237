#pragma once

#include "RavlenSourceControlCore/Domain/CommitKeyword.h"
#include "RavlenSourceControlCore/Domain/CommitMessageIssue.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace rsc {

// A commit message in the outline format every commit follows:
//
//   + Fix Bug +
//    - a detail
//     + a sub-detail of it
//
// The header names one keyword between "+ " and " +"; detail lines begin with " - " and
// sub-detail lines with "  + "; lines are joined by a line feed and none is blank.
struct CommitMessage
{
    struct Detail
    {
        QString text;
        QStringList subs;

        // {"text": …, "subs": […]}
        QJsonObject toJson() const;
        // Throws JSONDecodingError.
        static Detail fromJson(const QJsonValue &value);

        friend bool operator==(const Detail &, const Detail &) = default;
    };

    // The line prefixes of a detail and a sub-detail.
    static const QStringView detailPrefix;
    static const QStringView subDetailPrefix;

    CommitKeyword keyword;
    QList<Detail> details;

    // {"keyword": the display word, "details": […]}
    QJsonObject toJson() const;
    // Throws JSONDecodingError.
    static CommitMessage fromJson(const QJsonObject &object);

    // The message text, written as the values stand: nothing is trimmed or dropped.
    QString render() const;

    // The lines of a text as the check reads them: newline characters trimmed from both ends of
    // the text, cut at every line feed, white space trimmed from the end of each line. Never empty.
    static QStringList gitLines(QStringView text);
    // Everything in the text that breaks the format or the conventions, in the order raised.
    static QList<CommitMessageIssue> validate(QStringView text);
    // The message of a text that has no blocking finding (warnings do not matter).
    static std::optional<CommitMessage> parse(QStringView text);
    // The keyword of a valid header line: "+ ", one display word, " +", nothing else.
    static std::optional<CommitKeyword> headerKeyword(QStringView line);

    // Whether a line credits the change to an AI tool (a robot face, a vendor's no-reply
    // address, or a co-author trailer or "generated with/by" phrase that names an AI tool).
    static bool isAttribution(QStringView line);
    // Whether a line names an AI tool as a whole word.
    static bool mentionsAITool(QStringView line);

    friend bool operator==(const CommitMessage &, const CommitMessage &) = default;
};

} // namespace rsc
