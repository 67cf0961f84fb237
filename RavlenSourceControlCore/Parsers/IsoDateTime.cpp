#include "RavlenSourceControlCore/Parsers/IsoDateTime.h"

#include "RavlenSourceControlCore/Parsers/AsciiUnit.h"

#include <QDate>
#include <limits>

namespace rsc {

namespace {

constexpr bool isDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

// How many ASCII digits stand from `position` on.
template<typename View> qsizetype digitRun(View text, qsizetype position)
{
    qsizetype end = position;
    while (end < text.size() && isDigit(asciiUnit(text[end])))
        ++end;
    return end - position;
}

// The value of `count` ASCII digits at `position`, or -1.
template<typename View> qint64 digits(View text, qsizetype position, qsizetype count)
{
    qint64 value = 0;
    for (qsizetype i = position; i < position + count; ++i) {
        const char32_t c = asciiUnit(text[i]);
        if (!isDigit(c))
            return -1;
        value = value * 10 + qint64(c - '0');
    }
    return value;
}

constexpr qint64 unixEpochJulianDay = 2440588;
constexpr qint64 secondsPerDay = 86400;
// git writes the year with four digits at least, and with as many as it takes past 9999. Nine
// keep it an int; a year that long lies far past the latest point below anyway.
constexpr qsizetype yearDigitsMost = 9;
// git keeps an offset as one number, hours × 100 + minutes, and prints the hours with two digits
// at least; an int's hours take eight at most.
constexpr qsizetype offsetHourDigitsMost = 8;
// QDateTime keeps milliseconds in 64 bits.
constexpr qint64 secondsMost = std::numeric_limits<qint64>::max() / 1000;

// The offset east of UTC that the text gives from `zone` to its end: "Z", or a sign, the hours,
// a colon and two digits of minutes. git counts the offset as hours × 60 + minutes, whatever
// each part holds.
template<typename View> std::optional<qint64> offsetSeconds(View text, qsizetype zone)
{
    const char32_t sign = asciiUnit(text[zone]);
    if (sign == 'Z') {
        if (text.size() != zone + 1)
            return std::nullopt;
        return 0;
    }
    if (sign != '+' && sign != '-')
        return std::nullopt;
    const qsizetype hourDigits = digitRun(text, zone + 1);
    const qsizetype colon = zone + 1 + hourDigits;
    if (hourDigits < 2 || hourDigits > offsetHourDigitsMost || text.size() != colon + 3
        || asciiUnit(text[colon]) != ':')
        return std::nullopt;
    const qint64 minutes = digits(text, colon + 1, 2);
    if (minutes < 0)
        return std::nullopt;
    const qint64 seconds = (digits(text, zone + 1, hourDigits) * 60 + minutes) * 60;
    return sign == '-' ? -seconds : seconds;
}

// Seconds since the epoch.
template<typename View> std::optional<qint64> parse(View text)
{
    const auto at = [&](qsizetype i) { return asciiUnit(text[i]); };
    // The year, then "-MM-ddTHH:mm:ss" (15 characters), then the zone.
    const qsizetype yearDigits = digitRun(text, 0);
    if (yearDigits < 4 || yearDigits > yearDigitsMost)
        return std::nullopt;
    const qsizetype rest = yearDigits;
    const qsizetype zone = rest + 15;
    if (text.size() <= zone)
        return std::nullopt;
    if (at(rest) != '-' || at(rest + 3) != '-' || at(rest + 6) != 'T' || at(rest + 9) != ':'
        || at(rest + 12) != ':')
        return std::nullopt;

    const qint64 year = digits(text, 0, yearDigits);
    const qint64 month = digits(text, rest + 1, 2);
    const qint64 day = digits(text, rest + 4, 2);
    const qint64 hour = digits(text, rest + 7, 2);
    const qint64 minute = digits(text, rest + 10, 2);
    const qint64 second = digits(text, rest + 13, 2);
    if (month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0
        || second > 59)
        return std::nullopt;
    const QDate date { int(year), int(month), int(day) };
    if (!date.isValid())
        return std::nullopt;
    const std::optional<qint64> offset = offsetSeconds(text, zone);
    if (!offset)
        return std::nullopt;

    const qint64 seconds = (date.toJulianDay() - unixEpochJulianDay) * secondsPerDay
        + (hour * 60 + minute) * 60 + second - *offset;
    if (seconds > secondsMost || seconds < -secondsMost)
        return std::nullopt;
    return seconds;
}

std::optional<QDateTime> utcDate(std::optional<qint64> seconds)
{
    if (!seconds)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC);
}

} // namespace

std::optional<QDateTime> parseIsoDateTime(QStringView text)
{
    return utcDate(parse(text));
}

std::optional<QDateTime> parseIsoDateTime(QByteArrayView text)
{
    return utcDate(parse(text));
}

std::optional<qint64> parseIsoSeconds(QByteArrayView text)
{
    return parse(text);
}

} // namespace rsc
