#pragma once

#include "RavlenSourceControlCore/Domain/CommitKeyword.h"
#include "RavlenSourceControlCore/Domain/CommitMessage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace rsc {

// The commit message being composed, with the choice to push after committing. In outline mode
// (no raw text) the message is built from the keyword and the lines; in raw-text mode the raw
// text alone is the message and the outline is carried along unchanged.
struct CommitDraft
{
    // One row of the outline editor: a detail, or a sub-detail of the detail above it.
    struct Line
    {
        QUuid id;
        bool isSub = false;
        // The text as typed, without any line prefix.
        QString text;

        // A line with a fresh random id.
        static Line fresh(bool isSub, const QString &text);

        // {"id": canonical upper-case UUID, "isSub": Boolean, "text": string}.
        QJsonObject toJson() const;
        // Reads all three members (any order, either case of UUID digits); throws
        // JSONDecodingError when one is missing, of the wrong type or not a UUID.
        static Line fromJson(const QJsonValue &value);

        friend bool operator==(const Line &, const Line &) = default;
    };

    CommitKeyword keyword;
    QList<Line> lines;
    std::optional<QString> rawText;
    bool pushAfterCommit = false;

    CommitDraft(CommitKeyword keyword, QList<Line> lines, std::optional<QString> rawText,
                bool pushAfterCommit);
    // The outline of a parsed message; a message without details gets one empty detail line so
    // that the editor always has a row to type in.
    CommitDraft(const CommitMessage &message, bool pushAfterCommit);

    // The text to commit.
    QString message() const;
    // Whether nothing has been written (the keyword plays no part).
    bool isEmpty() const;
    // This draft in outline mode, or nothing when its raw text cannot be read as an outline.
    std::optional<CommitDraft> outline() const;

    // {"keyword", "lines", "rawText" (only when present), "pushAfterCommit"}.
    QJsonObject toJson() const;
    // Throws JSONDecodingError when a required member is missing or cannot be read.
    static CommitDraft fromJson(const QJsonObject &object);

    // The outline as the database keeps it: the compact UTF-8 JSON array of the line objects.
    static QByteArray outlineJSON(const QList<Line> &lines);
    // Throws JSONDecodingError unless the bytes are a JSON array of line objects.
    static QList<Line> linesFromOutlineJSON(QByteArrayView json);

    friend bool operator==(const CommitDraft &, const CommitDraft &) = default;
};

} // namespace rsc
