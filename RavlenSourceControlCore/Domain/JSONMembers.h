#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

namespace rsc {

// Readers of a JSON object's members that throw JSONDecodingError when the member is missing
// or of another type, for the values the system encodes with fixed keys.
QJsonValue requiredMember(const QJsonObject &object, QLatin1StringView key);
QString requiredString(const QJsonObject &object, QLatin1StringView key);
bool requiredBool(const QJsonObject &object, QLatin1StringView key);
QJsonArray requiredArray(const QJsonObject &object, QLatin1StringView key);

} // namespace rsc
