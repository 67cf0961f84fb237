#include "RavlenSourceControlCore/Text/TextDecoding.h"

#include <QStringDecoder>

namespace rsc {

QString decodeUtf8(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) {
            lines.append(text.mid(start));
            break;
        }
        lines.append(text.mid(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace rsc
