#include "RavlenSourceControlCore/Text/URLCredentialRedaction.h"

#include <QRegularExpression>

namespace rsc {

QString withoutURLCredentials(const QString &text)
{
    static const QRegularExpression userInformation(
        QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://)[^\r\n]*@)"));
    QString redacted = text;
    redacted.replace(userInformation, QStringLiteral("\\1***@"));
    return redacted;
}

} // namespace rsc
