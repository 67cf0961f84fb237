#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <optional>

namespace rsc {

// git's strict ISO 8601 date-time ("%aI", "%cI"): "2023-11-14T22:13:20+01:00", or with "Z"
// for UTC, without fractional seconds. Returned in UTC; anything else gives nothing. Read by
// hand because a long history has millions of them.
std::optional<QDateTime> strictIsoDate(QByteArrayView text);

} // namespace rsc
