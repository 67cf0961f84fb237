/*
 * Reads one member of a JSON object by key and checks its type, throwing JSONDecodingError naming
 * the key when the member is absent or of another type. Each typed reader goes through
 * requiredMember first, so a missing member is reported as missing, not as having the wrong type.
 */
#include "RavlenSourceControlCore/Domain/JSONMembers.h"

#include "RavlenSourceControlCore/Domain/JSONDecodingError.h"

namespace rsc {

QJsonValue requiredMember(const QJsonObject &object, QLatin1StringView key)
{
    const auto member = object.constFind(key);
    if (member == object.constEnd())
        throw JSONDecodingError(QStringLiteral("the member \"%1\" is missing").arg(key));
    return *member;
}

QString requiredString(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = requiredMember(object, key);
    // A null or numeric value fails here; no conversion to text is attempted.
    if (!value.isString())
        throw JSONDecodingError(QStringLiteral("the member \"%1\" is not a string").arg(key));
    return value.toString();
}

bool requiredBool(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = requiredMember(object, key);
    if (!value.isBool())
        throw JSONDecodingError(QStringLiteral("the member \"%1\" is not a Boolean").arg(key));
    return value.toBool();
}

QJsonArray requiredArray(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = requiredMember(object, key);
    if (!value.isArray())
        throw JSONDecodingError(QStringLiteral("the member \"%1\" is not an array").arg(key));
    return value.toArray();
}

} // namespace rsc
