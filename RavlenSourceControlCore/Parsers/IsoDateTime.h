#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QStringView>
#include <optional>

namespace rsc {

// Reads git's strict ISO 8601 date and time ("%cI", "creatordate:iso-strict"):
// "2024-03-05T14:07:09Z" or "2024-03-05T14:07:09+01:00", and gives the point in time in UTC.
// The date is read as git means it, also where it leaves ISO 8601: a year past 9999 takes more
// than four digits, and the offset is whatever hours and minutes the commit carries ("+00:99" is
// 99 minutes east, "+25:00" 25 hours). Any other text, the empty text included, and a point
// whose milliseconds do not fit 64 bits, give nothing. Written by hand because it runs once per
// record of output that can hold millions of them.
std::optional<QDateTime> parseIsoDateTime(QStringView text);
// The same, read straight from git's output bytes.
std::optional<QDateTime> parseIsoDateTime(QByteArrayView text);
// The same point in time as seconds since the epoch, without making a QDateTime of it.
std::optional<qint64> parseIsoSeconds(QByteArrayView text);

} // namespace rsc
