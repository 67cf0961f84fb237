/*
 * Builds diff lines that view ranges of a shared buffer of raw bytes and decoded text, and slices
 * those ranges back out on demand. A line either owns a buffer holding only itself or points into
 * one that many lines share.
 */
#include "RavlenSourceControlCore/Models/DiffLine.h"

#include "RavlenSourceControlCore/Text/TextDecoding.h"

#include <utility>

namespace rsc {

DiffLine::DiffLine(Kind kind, QByteArrayView bytes, std::optional<qint64> oldLine,
                   std::optional<qint64> newLine)
    : kind(kind), oldLine(oldLine), newLine(newLine)
{
    // The buffer holds just this line, so both ranges start at 0 and cover all of it.
    auto buffer = std::make_shared<Buffer>(Buffer { bytes.toByteArray(), decodeUtf8(bytes) });
    m_bytesSize = buffer->bytes.size();
    m_textSize = buffer->text.size();
    m_buffer = std::move(buffer);
}

// The ranges are taken as given and must lie within the buffer, as the later slicing requires.
DiffLine::DiffLine(Kind kind, std::shared_ptr<const Buffer> buffer, qsizetype bytesStart,
                   qsizetype bytesSize, qsizetype textStart, qsizetype textSize,
                   std::optional<qint64> oldLine, std::optional<qint64> newLine)
    : kind(kind), oldLine(oldLine), newLine(newLine), m_buffer(std::move(buffer)),
      m_bytesStart(bytesStart), m_bytesSize(bytesSize), m_textStart(textStart), m_textSize(textSize)
{
}

QStringView DiffLine::text() const
{
    // A default-constructed line has no buffer and reads as empty.
    if (!m_buffer)
        return {};
    return QStringView(m_buffer->text).sliced(m_textStart, m_textSize);
}

QByteArrayView DiffLine::bytes() const
{
    if (!m_buffer)
        return {};
    return QByteArrayView(m_buffer->bytes).sliced(m_bytesStart, m_bytesSize);
}

QStringView DiffLine::displayText() const
{
    const QStringView shown = text();
    // Only one carriage return is removed: "a\r\r" is shown as "a\r".
    return shown.endsWith(u'\r') ? shown.chopped(1) : shown;
}

} // namespace rsc
