/*
 * Turns the distance from now to a date into a signed amount and a unit, then has ICU's relative
 * formatter word it in Vietnamese or English. choose is pure and works from seconds below a day
 * and from local calendar dates above that. format builds the locale and formatter on each call.
 */
#include "RavlenSourceControlApp/UI/Dashboard/RelativeDate.h"

#include <cstdlib>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

namespace rsc {

namespace {

URelativeDateTimeUnit icuUnit(RelativeDate::Unit unit)
{
    switch (unit) {
    case RelativeDate::Unit::second:
        return UDAT_REL_UNIT_SECOND;
    case RelativeDate::Unit::minute:
        return UDAT_REL_UNIT_MINUTE;
    case RelativeDate::Unit::hour:
        return UDAT_REL_UNIT_HOUR;
    case RelativeDate::Unit::day:
        return UDAT_REL_UNIT_DAY;
    case RelativeDate::Unit::week:
        return UDAT_REL_UNIT_WEEK;
    case RelativeDate::Unit::month:
        return UDAT_REL_UNIT_MONTH;
    case RelativeDate::Unit::year:
        // Year falls out of the switch to the final return, so every path returns a unit.
        break;
    }
    return UDAT_REL_UNIT_YEAR;
}

} // namespace

RelativeDate::Choice RelativeDate::choose(const QDateTime &date, const QDateTime &now)
{
    // secsTo is positive for a future date and negative for a past one. For example, 90 seconds
    // ago gives −90 / 60 = −1 minute.
    const std::int64_t seconds = now.secsTo(date);
    const std::int64_t distance = std::llabs(seconds);
    if (distance < 60)
        return { seconds, Unit::second };
    if (distance < 60 * 60)
        return { seconds / 60, Unit::minute };
    if (distance < 24 * 60 * 60)
        return { seconds / (60 * 60), Unit::hour };
    const QDate day = date.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    const std::int64_t days = today.daysTo(day);
    if (std::llabs(days) < 7)
        return { days, Unit::day };
    // Division truncates toward zero, so 13 days back gives −1 week.
    if (std::llabs(days) < 28)
        return { days / 7, Unit::week };
    std::int64_t months = (day.year() - today.year()) * 12 + (day.month() - today.month());
    // A month counts once its day of the month is reached.
    if (months < 0 && day.day() > today.day())
        ++months;
    else if (months > 0 && day.day() < today.day())
        --months;
    if (std::llabs(months) < 12)
        return { months, Unit::month };
    // Truncates too: −23 months gives −1 year.
    return { months / 12, Unit::year };
}

QString RelativeDate::format(Choice choice, AppLocale language)
{
    UErrorCode status = U_ZERO_ERROR;
    // Any language other than Vietnamese is worded in English.
    const icu::Locale locale(language == AppLocale::vi ? "vi" : "en");
    const icu::RelativeDateTimeFormatter formatter(locale, nullptr, UDAT_STYLE_LONG,
                                                   UDISPCTX_CAPITALIZATION_NONE, status);
    icu::UnicodeString text;
    formatter.format(double(choice.value), icuUnit(choice.unit), text, status);
    // If ICU reports a failure while building the formatter or formatting, the result is an empty
    // string.
    if (U_FAILURE(status))
        return QString();
    // ICU and QString both hold UTF-16, so the buffer is copied as QChars.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

QString RelativeDate::text(const QDateTime &date, const QDateTime &now, AppLocale language)
{
    if (!date.isValid())
        return QString();
    return format(choose(date, now), language);
}

} // namespace rsc
