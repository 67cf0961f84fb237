#include "RavlenSourceControlCore/Parsers/ByteSplitting.h"

namespace rsc {

namespace {

constexpr qsizetype fewPieces = 16;

} // namespace

QList<QByteArrayView> splitBytes(QByteArrayView text, char separator, qsizetype maxPieces)
{
    QList<QByteArrayView> pieces;
    // A record's few fields are cut once per record: growing the list piece by piece would cost
    // more than the cutting.
    if (maxPieces <= fewPieces)
        pieces.reserve(maxPieces);
    qsizetype start = 0;
    while (pieces.size() < maxPieces - 1) {
        const qsizetype end = text.indexOf(separator, start);
        if (end < 0)
            break;
        pieces.append(text.sliced(start, end - start));
        start = end + 1;
    }
    pieces.append(text.sliced(start));
    return pieces;
}

QList<QByteArrayView> nonEmptyPieces(QByteArrayView text, char separator, qsizetype maxPieces)
{
    QList<QByteArrayView> pieces;
    qsizetype start = 0;
    while (pieces.size() < maxPieces && start < text.size()) {
        qsizetype end = text.indexOf(separator, start);
        if (end < 0)
            end = text.size();
        if (end > start)
            pieces.append(text.sliced(start, end - start));
        start = end + 1;
    }
    return pieces;
}

} // namespace rsc
