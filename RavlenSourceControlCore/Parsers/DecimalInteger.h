#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>
#include <cstdint>
#include <optional>

namespace rsc {

// A whole decimal number as git prints one (line numbers, counts, seconds): an optional sign and
// at least one digit, nothing else. Anything else, or a value beyond 64 bits, gives nothing.
std::optional<qint64> decimalInteger(QByteArrayView text);

// The same rule on text: an optional "+" or "-" followed by ASCII digits, nothing else
// (no spaces), within 64 bits; anything else gives nothing.
std::optional<std::int64_t> parseDecimalInteger(QStringView text);

} // namespace rsc
