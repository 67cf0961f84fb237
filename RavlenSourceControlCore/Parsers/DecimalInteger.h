#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <optional>

namespace rsc {

// A whole decimal number as git prints one (line numbers, counts, seconds): an optional sign and
// at least one digit, nothing else. Anything else, or a value beyond 64 bits, gives nothing.
std::optional<qint64> decimalInteger(QByteArrayView text);

} // namespace rsc
