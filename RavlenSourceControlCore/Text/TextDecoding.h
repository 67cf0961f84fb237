#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

namespace rsc {

// git's output is read as UTF-8; an invalid sequence becomes U+FFFD, so decoding never fails.
QString decodeUtf8(QByteArrayView bytes);

// Cuts text into lines at every line feed. A carriage return before a line feed stays
// at the end of its line; text after the last line feed is the last line (none when empty).
QList<QStringView> splitLines(QStringView text);

} // namespace rsc
