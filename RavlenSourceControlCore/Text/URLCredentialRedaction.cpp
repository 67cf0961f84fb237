#include "RavlenSourceControlCore/Text/URLCredentialRedaction.h"

#include <QRegularExpression>

namespace rsc {

QString withoutURLCredentials(const QString &text)
{
    static const QRegularExpression userInformation(
        QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://)[^\r\n]*@)"));
    // Most output names no URL at all: a plain search is far quicker on a long one.
    if (!text.contains(u"://"))
        return text;
    QString redacted = text;
    redacted.replace(userInformation, QStringLiteral("\\1***@"));
    return redacted;
}

} // namespace rsc
