#include "RavlenSourceControlCore/Parsers/DecimalInteger.h"

#include <limits>

namespace rsc {

std::optional<qint64> decimalInteger(QByteArrayView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulated as a negative number, whose range reaches the lowest 64-bit value.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == lowest)
            return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<std::int64_t> parseDecimalInteger(QStringView text)
{
    // A character other than an ASCII digit or sign stays outside the digits in UTF-8 too.
    return decimalInteger(text.toUtf8());
}

} // namespace rsc
