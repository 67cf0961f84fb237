#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

namespace rsc {

// git's output is read as UTF-8; an invalid sequence becomes U+FFFD, so decoding never fails.
QString decodeUtf8(QByteArrayView bytes);

// A decoder that reads each piece of git's output as decodeUtf8 does, into a buffer of the
// caller's (`appendToBuffer`, with room for as many characters as the piece has bytes).
QStringDecoder utf8Decoder();

// Cuts text into lines at every line feed. A carriage return before a line feed stays
// at the end of its line; text after the last line feed is the last line (none when empty).
QList<QStringView> splitLines(QStringView text);

} // namespace rsc
