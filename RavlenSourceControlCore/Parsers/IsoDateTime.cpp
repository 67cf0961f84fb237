#include "RavlenSourceControlCore/Parsers/IsoDateTime.h"

#include "RavlenSourceControlCore/Parsers/AsciiUnit.h"

#include <QDate>

namespace rsc {

namespace {

// The value of `count` ASCII digits at `position`, or -1.
template<typename View> int digits(View text, qsizetype position, qsizetype count)
{
    int value = 0;
    for (qsizetype i = position; i < position + count; ++i) {
        const char32_t c = asciiUnit(text[i]);
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + int(c - '0');
    }
    return value;
}

constexpr qint64 unixEpochJulianDay = 2440588;
constexpr qint64 secondsPerDay = 86400;

// Seconds since the epoch.
template<typename View> std::optional<qint64> parse(View text)
{
    const auto at = [&](qsizetype i) { return asciiUnit(text[i]); };
    // yyyy-MM-ddTHH:mm:ss followed by "Z" or "+HH:mm" / "-HH:mm".
    constexpr qsizetype dateTimeLength = 19;
    const bool isUtc = text.size() == dateTimeLength + 1 && at(dateTimeLength) == 'Z';
    const bool hasOffset = text.size() == dateTimeLength + 6
        && (at(dateTimeLength) == '+' || at(dateTimeLength) == '-') && at(22) == ':';
    if (!isUtc && !hasOffset)
        return std::nullopt;
    if (at(4) != '-' || at(7) != '-' || at(10) != 'T' || at(13) != ':' || at(16) != ':')
        return std::nullopt;

    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59
        || second < 0 || second > 59)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;

    qint64 offsetSeconds = 0;
    if (hasOffset) {
        const int offsetHours = digits(text, 20, 2);
        const int offsetMinutes = digits(text, 23, 2);
        if (offsetHours < 0 || offsetHours > 23 || offsetMinutes < 0 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60;
        if (at(dateTimeLength) == '-')
            offsetSeconds = -offsetSeconds;
    }

    return (date.toJulianDay() - unixEpochJulianDay) * secondsPerDay + (hour * 60 + minute) * 60
        + second - offsetSeconds;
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
