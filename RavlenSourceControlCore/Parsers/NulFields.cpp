/*
 * Splits NUL-separated bytes into fields, either as views into the input or decoded as UTF-8 text;
 * the decoding variant builds on the view variant.
 */
#include "RavlenSourceControlCore/Parsers/NulFields.h"

#include "RavlenSourceControlCore/Parsers/ByteSplitting.h"
#include "RavlenSourceControlCore/Text/TextDecoding.h"

namespace rsc {

QList<QString> nullSeparatedFields(QByteArrayView bytes)
{
    const QList<QByteArrayView> views = nullSeparatedFieldViews(bytes);
    QList<QString> fields;
    fields.reserve(views.size());
    for (const QByteArrayView view : views)
        fields.append(decodeUtf8(view));
    return fields;
}

QList<QByteArrayView> nullSeparatedFieldViews(QByteArrayView bytes)
{
    QList<QByteArrayView> fields = splitBytes(bytes, '\0');
    // Output that ends in NUL, such as "a\0b\0", leaves one empty last piece, and only that piece
    // is dropped. Output without a final NUL keeps its last field.
    if (fields.last().isEmpty())
        fields.removeLast();
    return fields;
}

} // namespace rsc
