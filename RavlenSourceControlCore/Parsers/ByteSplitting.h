#pragma once

#include <QByteArrayView>
#include <QList>
#include <limits>

namespace rsc {

// `text` cut at every `separator` into at most `maxPieces` views, empty pieces kept: the last
// piece runs to the end of `text` and may hold further separators.
QList<QByteArrayView> splitBytes(QByteArrayView text, char separator,
                                 qsizetype maxPieces = std::numeric_limits<qsizetype>::max());

// The first `maxPieces` non-empty pieces of `text` cut at every `separator`.
QList<QByteArrayView> nonEmptyPieces(QByteArrayView text, char separator,
                                     qsizetype maxPieces = std::numeric_limits<qsizetype>::max());

} // namespace rsc
