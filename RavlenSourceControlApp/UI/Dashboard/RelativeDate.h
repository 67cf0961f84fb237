#pragma once

#include "RavlenSourceControlApp/Services/AppLocale.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace rsc {

// A date in words relative to now ("yesterday", "3 hours ago", "Hôm qua"), as the dashboard
// shows a last commit's date. Qt has no relative formatter: a pure chooser picks the unit and
// the signed amount, and ICU's relative date formatter words it in the interface language with
// named forms where the language has them.
class RelativeDate
{
public:
    enum class Unit { second, minute, hour, day, week, month, year };

    struct Choice
    {
        // Negative in the past.
        std::int64_t value = 0;
        Unit unit = Unit::second;

        friend bool operator==(const Choice &, const Choice &) = default;
    };

    // Seconds, minutes and hours below a day; then calendar days (in local time) below a week,
    // weeks below four, calendar months below twelve, and years.
    static Choice choose(const QDateTime &date, const QDateTime &now);
    static QString format(Choice choice, AppLocale language);
    // Empty for an invalid date: a commit whose date git printed unreadably shows none.
    static QString text(const QDateTime &date, const QDateTime &now, AppLocale language);
};

} // namespace rsc
