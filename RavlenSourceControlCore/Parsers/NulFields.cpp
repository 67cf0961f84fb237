#include "RavlenSourceControlCore/Parsers/NulFields.h"

namespace rsc {

QList<QString> nullSeparatedFields(QByteArrayView bytes)
{
    QList<QString> fields;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = bytes.indexOf('\0', start);
        if (end < 0) {
            fields.append(QString::fromUtf8(bytes.sliced(start)));
            break;
        }
        fields.append(QString::fromUtf8(bytes.sliced(start, end - start)));
        start = end + 1;
    }
    if (!fields.isEmpty() && fields.last().isEmpty())
        fields.removeLast();
    return fields;
}

} // namespace rsc
