#include "RavlenSourceControlApp/Services/PasswordRedaction.h"

#include <QRegularExpression>

namespace rsc {

QString withoutURLPasswords(const QString &text)
{
    // The user information runs to the last "@" before the path; its password part starts at
    // the first ":" in it.
    static const QRegularExpression userInfo(
        QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://[^/\s:@]*):[^/\s]*@)"));
    QString redacted = text;
    redacted.replace(userInfo, QStringLiteral("\\1@"));
    return redacted;
}

} // namespace rsc
