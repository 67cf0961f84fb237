#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace rsc {

// One line of a diff hunk.
struct DiffLine
{
    enum class Kind { context, added, removed, noNewlineMarker };

    Kind kind = Kind::context;
    // The line without its marker character, decoded for display and for the scanners (bytes
    // that are not UTF-8 become U+FFFD); a CRLF file's carriage return stays here.
    QString text;
    // Present for context and removed lines.
    std::optional<qint64> oldLine;
    // Present for context and added lines.
    std::optional<qint64> newLine;
    // The same line exactly as git wrote it, without its marker: patches are built from these
    // bytes, so a file in Latin-1 or any other encoding gets back exactly what it had.
    QByteArray bytes;

    // `text` without one trailing carriage return, as the line is shown.
    QString displayText() const { return text.endsWith(u'\r') ? text.chopped(1) : text; }

    friend bool operator==(const DiffLine &, const DiffLine &) = default;
    friend size_t qHash(Kind kind, size_t seed = 0) noexcept
    {
        return ::qHash(static_cast<int>(kind), seed);
    }
};

} // namespace rsc
