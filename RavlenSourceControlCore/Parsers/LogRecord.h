#pragma once

#include <QByteArrayView>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace rsc {

// One record of the output LogParser describes, as git wrote it: its fields cut apart and its
// dates read, no text decoded. A reader that keeps commits in their bytes takes them from here
// without decoding what it would encode again. The views point into the output.
struct LogRecord
{
    // The id as git printed it.
    QByteArrayView id;
    // The parents' ids, each followed by a space but the last.
    QByteArrayView parents;
    // The author's name, a line feed and the e-mail: a key for the author as a whole, since
    // neither holds a line feed.
    QByteArrayView author;
    QByteArrayView authorName;
    QByteArrayView authorEmail;
    // Seconds since the epoch; nothing where git printed a date that does not read, and the
    // commit is listed without it.
    std::optional<qint64> authorDate;
    std::optional<qint64> commitDate;
    // git's decorations, joined with ", ".
    QByteArrayView decorations;
    // The message, without the line feeds git ends it with.
    QByteArrayView message;

    // Nothing when the record lacks a field.
    static std::optional<LogRecord> read(QByteArrayView record);
    // The decorations, each piece as Commit::refs keeps it.
    QStringList refs() const;
};

} // namespace rsc
