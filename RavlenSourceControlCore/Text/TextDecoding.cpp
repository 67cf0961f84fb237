#include "RavlenSourceControlCore/Text/TextDecoding.h"

#include <QStringDecoder>

namespace rsc {

QString decodeUtf8(QByteArrayView bytes)
{
    // QString::fromUtf8 drops a byte-order mark at the start, but in git's output it is part of
    // the text: a name that begins with one, the first line of a file saved with one. A diff line
    // that lost it would make a patch built from it change the file.
    constexpr QByteArrayView byteOrderMark = "\xEF\xBB\xBF";
    if (!bytes.startsWith(byteOrderMark))
        return QString::fromUtf8(bytes);
    return utf8Decoder().decode(bytes);
}

QStringDecoder utf8Decoder()
{
    return QStringDecoder(QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless
                              | QStringDecoder::Flag::ConvertInitialBom);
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
