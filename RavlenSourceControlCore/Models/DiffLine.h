#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <memory>
#include <optional>

namespace rsc {

// One line of a diff hunk.
struct DiffLine
{
    enum class Kind { context, added, removed, noNewlineMarker };

    // The bytes and the decoded text of many lines of a diff, which the lines view into: a diff
    // costs two allocations per few hundred lines, not two per line.
    struct Buffer
    {
        QByteArray bytes;
        QString text;
    };

    DiffLine() = default;
    // A line with its own buffer; `bytes` are decoded for its text.
    DiffLine(Kind kind, QByteArrayView bytes, std::optional<qint64> oldLine,
             std::optional<qint64> newLine);
    // A line whose bytes and text were appended to `buffer` at the given places.
    DiffLine(Kind kind, std::shared_ptr<const Buffer> buffer, qsizetype bytesStart,
             qsizetype bytesSize, qsizetype textStart, qsizetype textSize,
             std::optional<qint64> oldLine, std::optional<qint64> newLine);

    Kind kind = Kind::context;
    // Present for context and removed lines.
    std::optional<qint64> oldLine;
    // Present for context and added lines.
    std::optional<qint64> newLine;

    // The line without its marker character, decoded for display and for the scanners (bytes
    // that are not UTF-8 become U+FFFD); a CRLF file's carriage return stays here.
    QStringView text() const;
    // The same line exactly as git wrote it, without its marker: patches are built from these
    // bytes, so a file in Latin-1 or any other encoding gets back exactly what it had.
    QByteArrayView bytes() const;
    // `text()` without one trailing carriage return, as the line is shown.
    QStringView displayText() const;

    friend bool operator==(const DiffLine &a, const DiffLine &b)
    {
        return a.kind == b.kind && a.oldLine == b.oldLine && a.newLine == b.newLine
            && a.bytes() == b.bytes();
    }
    friend size_t qHash(Kind kind, size_t seed = 0) noexcept
    {
        return ::qHash(static_cast<int>(kind), seed);
    }

private:
    std::shared_ptr<const Buffer> m_buffer;
    qsizetype m_bytesStart = 0;
    qsizetype m_bytesSize = 0;
    qsizetype m_textStart = 0;
    qsizetype m_textSize = 0;
};

} // namespace rsc
