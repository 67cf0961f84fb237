#pragma once

#include <QByteArrayView>
#include <QList>
#include <limits>
#include <span>

namespace rsc {

// Where `byte` is in `text` from `from` on, or -1. QByteArrayView::indexOf(char) goes through
// Qt's general substring search; memchr is what a single byte needs, and parsers run it once per
// field of every record.
qsizetype indexOfByte(QByteArrayView text, char byte, qsizetype from = 0);

// `text` cut at every `separator` into at most `maxPieces` views, empty pieces kept: the last
// piece runs to the end of `text` and may hold further separators.
QList<QByteArrayView> splitBytes(QByteArrayView text, char separator,
                                 qsizetype maxPieces = std::numeric_limits<qsizetype>::max());

// `text` cut like splitBytes with `pieces.size()` as the most pieces, written into `pieces`
// without allocating; gives how many were written. For the fixed fields of a record.
qsizetype splitBytesInto(QByteArrayView text, char separator, std::span<QByteArrayView> pieces);

// The first `maxPieces` non-empty pieces of `text` cut at every `separator`.
QList<QByteArrayView> nonEmptyPieces(QByteArrayView text, char separator,
                                     qsizetype maxPieces = std::numeric_limits<qsizetype>::max());

} // namespace rsc
