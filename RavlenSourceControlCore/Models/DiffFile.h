#pragma once

#include "RavlenSourceControlCore/Models/DiffHunk.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace rsc {

// The diff of one file: its paths, what happened to it, its header lines and its hunks.
struct DiffFile
{
    enum class Change { modified, added, deleted, renamed, copied };

    // Absent for an added file. A name git wrote in C-style quotes is unquoted.
    std::optional<QString> oldPath;
    // Absent for a deleted file.
    std::optional<QString> newPath;
    Change change = Change::modified;
    // git reported binary content instead of lines.
    bool isBinary = false;
    // The file had more hunk lines than the reader's limit; `hunks` is then empty.
    bool isTooLarge = false;
    // Every line before the first hunk, starting with the "diff --git " line, decoded.
    QStringList headerLines;
    QList<DiffHunk> hunks;
    // The header lines exactly as git wrote them, which patches repeat byte for byte.
    QList<QByteArray> headerBytes;
    // False when the bytes of a path were not valid UTF-8: the path then holds U+FFFD and names
    // no file git knows, and the gateway refuses to read or change it.
    bool pathsAreValidUTF8 = true;

    // The new path, else the old one, else empty.
    QString path() const { return newPath.value_or(oldPath.value_or(QString())); }

    friend bool operator==(const DiffFile &, const DiffFile &) = default;
    friend size_t qHash(Change change, size_t seed = 0) noexcept
    {
        return ::qHash(static_cast<int>(change), seed);
    }
};

} // namespace rsc
