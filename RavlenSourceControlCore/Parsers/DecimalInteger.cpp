/*
 * Reads a signed 64-bit decimal from either UTF-16 or byte views through one template, with
 * asciiUnit giving each element's code. A lone sign, an empty view or any non-digit gives nothing.
 */
#include "RavlenSourceControlCore/Parsers/DecimalInteger.h"

#include "RavlenSourceControlCore/Parsers/AsciiUnit.h"

#include <limits>

namespace rsc {

namespace {

template<typename View> std::optional<std::int64_t> parse(View text)
{
    bool negative = false;
    if (!text.isEmpty() && (asciiUnit(text.front()) == '+' || asciiUnit(text.front()) == '-')) {
        negative = asciiUnit(text.front()) == '-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulate the magnitude unsigned, so that the most negative value still fits.
    const std::uint64_t limit = negative
        ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
        : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    std::uint64_t magnitude = 0;
    for (const auto c : text) {
        const char32_t unit = asciiUnit(c);
        if (unit < '0' || unit > '9')
            return std::nullopt;
        const unsigned digit = unit - '0';
        // Rejects the digit when magnitude * 10 + digit would pass limit. For
        // "9223372036854775808", (limit - 8) / 10 is 922337203685477579 without a sign, so the
        // value is refused, and 922337203685477580 with "-", so the value is kept.
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    // The unsigned negation wraps, and the conversion back to int64 gives the negative value, the
    // minimum included.
    return negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
}

} // namespace

std::optional<std::int64_t> parseDecimalInteger(QStringView text)
{
    return parse(text);
}

std::optional<std::int64_t> parseDecimalInteger(QByteArrayView text)
{
    return parse(text);
}

} // namespace rsc
