#include "RavlenSourceControlCore/Data/DatabaseValues.h"

#include "RavlenSourceControlCore/Data/DatabaseError.h"
#include "RavlenSourceControlCore/Text/TextDecoding.h"

#include <QTimeZone>
#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

namespace rsc::DatabaseValues {

namespace {

constexpr QStringView dateFormat = u"yyyy-MM-dd";
constexpr QStringView timeFormat = u"HH:mm:ss.zzz";

} // namespace

QString dateText(const QDateTime &date)
{
    return date.toUTC().toString(u"yyyy-MM-dd HH:mm:ss.zzz");
}

QDateTime dateFromText(const QString &text)
{
    // Date and time are read apart and joined in UTC: reading the whole text as local time
    // first would shift or reject instants that fall in a daylight-saving gap of the machine.
    const QDate day = text.size() == 23 && text.at(10) == u' '
        ? QDate::fromString(text.first(10), dateFormat)
        : QDate();
    const QTime time = day.isValid() ? QTime::fromString(text.sliced(11), timeFormat) : QTime();
    if (!time.isValid())
        throw DatabaseError(SQLITE_MISMATCH, SQLITE_MISMATCH,
                            QStringLiteral("Not a stored date: \"%1\"").arg(text));
    return QDateTime(day, time, QTimeZone::utc());
}

void bindText(SQLite::Statement &statement, int index, const QString &text)
{
    statement.bind(index, text.toStdString());
}

void bindText(SQLite::Statement &statement, int index, const std::optional<QString> &text)
{
    if (text)
        bindText(statement, index, *text);
    else
        statement.bind(index);
}

void bindBytes(SQLite::Statement &statement, int index, const std::optional<QByteArray> &bytes)
{
    // constData() of an empty array is never null, so an empty picture stays an empty BLOB.
    if (bytes)
        statement.bind(index, bytes->constData(), static_cast<int>(bytes->size()));
    else
        statement.bind(index);
}

void bindDate(SQLite::Statement &statement, int index, const QDateTime &date)
{
    bindText(statement, index, dateText(date));
}

QString text(const SQLite::Column &column)
{
    return decodeUtf8(QByteArrayView(column.getText(), column.getBytes()));
}

std::optional<QString> optionalText(const SQLite::Column &column)
{
    if (column.isNull())
        return std::nullopt;
    return text(column);
}

std::optional<QByteArray> optionalBytes(const SQLite::Column &column)
{
    if (column.isNull())
        return std::nullopt;
    return QByteArray(static_cast<const char *>(column.getBlob()), column.getBytes());
}

QDateTime date(const SQLite::Column &column)
{
    return dateFromText(text(column));
}

} // namespace rsc::DatabaseValues
