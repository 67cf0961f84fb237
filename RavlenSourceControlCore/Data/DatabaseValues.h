#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace SQLite {
class Column;
class Statement;
} // namespace SQLite

namespace rsc {

// How field values become column values and back: text as UTF-8 TEXT, bytes as BLOB, absent
// optionals as NULL, and dates as UTC text "yyyy-MM-dd HH:mm:ss.SSS" (milliseconds kept,
// anything finer lost), so the same text reads back into the same instant in every time zone.
namespace DatabaseValues {

QString dateText(const QDateTime &date);
// Throws DatabaseError when the text is not a date in that form.
QDateTime dateFromText(const QString &text);

void bindText(SQLite::Statement &statement, int index, const QString &text);
void bindText(SQLite::Statement &statement, int index, const std::optional<QString> &text);
void bindBytes(SQLite::Statement &statement, int index, const std::optional<QByteArray> &bytes);
void bindDate(SQLite::Statement &statement, int index, const QDateTime &date);

QString text(const SQLite::Column &column);
std::optional<QString> optionalText(const SQLite::Column &column);
std::optional<QByteArray> optionalBytes(const SQLite::Column &column);
QDateTime date(const SQLite::Column &column);

} // namespace DatabaseValues

} // namespace rsc
