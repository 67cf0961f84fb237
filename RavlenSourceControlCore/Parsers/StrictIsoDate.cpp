/*
 * Reads git's strict ISO date-time by hand. It checks the fixed separator positions, reads each
 * digit group, and validates the calendar date and clock ranges. It then converts the zone suffix
 * to an offset and computes seconds since the Unix epoch from the Julian day number.
 */
#include "RavlenSourceControlCore/Parsers/StrictIsoDate.h"

#include <QDate>

namespace rsc {

namespace {

// The digits at [position, position + count) as a number, or -1 when one is not a digit.
int digitsAt(QByteArrayView text, qsizetype position, qsizetype count)
{
    int value = 0;
    for (qsizetype i = position; i < position + count; ++i) {
        const char c = text[i];
        // There is no bounds check: callers only pass ranges that their own length checks have
        // already covered.
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Seconds east of UTC of "Z" or "+HH:MM"/"-HH:MM".
std::optional<int> offsetSeconds(QByteArrayView zone)
{
    if (zone == "Z")
        return 0;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':')
        return std::nullopt;
    const int hours = digitsAt(zone, 1, 2);
    const int minutes = digitsAt(zone, 4, 2);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
        return std::nullopt;
    // For example, "+01:30" gives (1 * 60 + 30) * 60 = 5400, and "-01:30" gives -5400.
    const int seconds = (hours * 60 + minutes) * 60;
    return zone[0] == '-' ? -seconds : seconds;
}

} // namespace

std::optional<QDateTime> strictIsoDate(QByteArrayView text)
{
    // "YYYY-MM-DDTHH:MM:SS" is 19 characters, then the zone.
    constexpr qsizetype dateTimeLength = 19;
    // The length check keeps every index used below inside the text.
    if (text.size() < dateTimeLength || text[4] != '-' || text[7] != '-' || text[10] != 'T'
        || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    // The year is checked explicitly because a non-digit yields -1, which QDate may accept as a
    // year. A -1 month or day fails isValid.
    if (year < 0 || !QDate::isValid(year, month, day) || hour < 0 || hour > 23 || minute < 0
        || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    // Everything after the seconds must be exactly the zone, so fractional seconds fail here.
    const std::optional<int> offset = offsetSeconds(text.sliced(dateTimeLength));
    if (!offset)
        return std::nullopt;
    // This is the Julian day of 1970-01-01.
    constexpr qint64 unixEpochJulianDay = 2440588;
    const qint64 days = QDate(year, month, day).toJulianDay() - unixEpochJulianDay;
    const qint64 local = days * 86400 + hour * 3600 + minute * 60 + second;
    // For example, "1970-01-02T01:00:00+01:00" gives days = 1 and local = 90000. Subtracting 3600
    // yields 86400 seconds UTC.
    return QDateTime::fromSecsSinceEpoch(local - *offset, Qt::UTC);
}

} // namespace rsc
