#include "RavlenSourceControlCore/Parsers/ByteSplitting.h"

namespace rsc {

QList<QByteArrayView> splitBytes(QByteArrayView text, char separator, qsizetype maxPieces)
{
    QList<QByteArrayView> pieces;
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
