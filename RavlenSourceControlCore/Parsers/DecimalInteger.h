#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace rsc {

// A count in git's output: an optional "+" or "-" followed by ASCII digits, nothing else
// (no spaces), within 64 bits; anything else gives nothing.
std::optional<std::int64_t> parseDecimalInteger(QStringView text);
// The same, read straight from git's output bytes.
std::optional<std::int64_t> parseDecimalInteger(QByteArrayView text);

} // namespace rsc
