#include "RavlenSourceControlCore/Parsers/NulFields.h"

namespace rsc {

QList<QString> nullSeparatedFields(QByteArrayView bytes)
{
    const QList<QByteArrayView> views = nullSeparatedFieldViews(bytes);
    QList<QString> fields;
    fields.reserve(views.size());
    for (const QByteArrayView view : views)
        fields.append(QString::fromUtf8(view));
    return fields;
}

QList<QByteArrayView> nullSeparatedFieldViews(QByteArrayView bytes)
{
    QList<QByteArrayView> fields;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = bytes.indexOf('\0', start);
        if (end < 0) {
            fields.append(bytes.sliced(start));
            break;
        }
        fields.append(bytes.sliced(start, end - start));
        start = end + 1;
    }
    if (!fields.isEmpty() && fields.last().isEmpty())
        fields.removeLast();
    return fields;
}

} // namespace rsc
