/*
 * Serializes an account into the key=value lines that git's credential helper reads. Any value
 * holding a line break or NUL is refused, because it would let the value add lines.
 */
#include "RavlenSourceControlCore/Process/GitCredential.h"

#include <QList>
#include <utility>

namespace rsc {

bool GitCredential::isValid(const QString &text)
{
    for (QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar(0))
            return false;
    }
    return true;
}

QByteArray GitCredential::input(bool includingPassword) const
{
    QList<std::pair<QString, QString>> fields
        = { { QStringLiteral("url"), url }, { QStringLiteral("username"), username } };
    if (includingPassword)
        fields.append({ QStringLiteral("password"), password });

    QString text;
    for (const auto &[key, value] : fields) {
        // The URL and username are checked as well as the password. The throw happens before any
        // bytes are returned, so no partial request escapes.
        if (!isValid(value))
            throw GitCredentialError();
        text += key + u'=' + value + u'\n';
    }
    // The blank line ends the request for git.
    text += u'\n';
    return text.toUtf8();
}

} // namespace rsc
