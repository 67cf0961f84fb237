#pragma once

#include <QByteArrayView>
#include <QList>
#include <limits>
#include <span>

namespace rsc {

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
