#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace rsc {

// Splits git's NUL-separated output into UTF-8 text fields (invalid sequences become U+FFFD).
// Empty pieces count as fields; one trailing empty field (after a final NUL) is removed, so
// empty input gives an empty list.
QList<QString> nullSeparatedFields(QByteArrayView bytes);

// The same fields, undecoded: views into `bytes`, for readers that decode only the parts they
// keep (a long history is read without copying every record first).
QList<QByteArrayView> nullSeparatedFieldViews(QByteArrayView bytes);

} // namespace rsc
