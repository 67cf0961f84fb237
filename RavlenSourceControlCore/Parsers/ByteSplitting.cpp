#include "RavlenSourceControlCore/Parsers/ByteSplitting.h"

#include <cstring>

namespace rsc {

namespace {

constexpr qsizetype fewPieces = 16;

} // namespace

qsizetype indexOfByte(QByteArrayView text, char byte, qsizetype from)
{
    // memchr must not see the null pointer of an empty view, even for no bytes.
    if (from >= text.size())
        return -1;
    const void *found = std::memchr(text.data() + from, byte, size_t(text.size() - from));
    return found ? static_cast<const char *>(found) - text.data() : -1;
}

QList<QByteArrayView> splitBytes(QByteArrayView text, char separator, qsizetype maxPieces)
{
    QList<QByteArrayView> pieces;
    // A record's few fields are cut once per record: growing the list piece by piece would cost
    // more than the cutting.
    if (maxPieces <= fewPieces)
        pieces.reserve(maxPieces);
    qsizetype start = 0;
    while (pieces.size() < maxPieces - 1) {
        const qsizetype end = indexOfByte(text, separator, start);
        if (end < 0)
            break;
        pieces.append(text.sliced(start, end - start));
        start = end + 1;
    }
    pieces.append(text.sliced(start));
    return pieces;
}

qsizetype splitBytesInto(QByteArrayView text, char separator, std::span<QByteArrayView> pieces)
{
    if (pieces.empty())
        return 0;
    qsizetype count = 0;
    qsizetype start = 0;
    while (count < qsizetype(pieces.size()) - 1) {
        const qsizetype end = indexOfByte(text, separator, start);
        if (end < 0)
            break;
        pieces[count++] = text.sliced(start, end - start);
        start = end + 1;
    }
    pieces[count++] = text.sliced(start);
    return count;
}

QList<QByteArrayView> nonEmptyPieces(QByteArrayView text, char separator, qsizetype maxPieces)
{
    QList<QByteArrayView> pieces;
    qsizetype start = 0;
    while (pieces.size() < maxPieces && start < text.size()) {
        qsizetype end = indexOfByte(text, separator, start);
        if (end < 0)
            end = text.size();
        if (end > start)
            pieces.append(text.sliced(start, end - start));
        start = end + 1;
    }
    return pieces;
}

} // namespace rsc
