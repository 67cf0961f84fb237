#pragma once

#include "RavlenSourceControlCore/Error.h"

#include <QByteArray>
#include <QString>

namespace rsc {

// A value for git's credential helper would hold a line break or a NUL, which would let it
// add lines of its own to the request.
class GitCredentialError final : public Error
{
public:
    enum class Kind { lineBreakInValue };

    explicit GitCredentialError(Kind kind = Kind::lineBreakInValue)
        : Error(QStringLiteral("A credential value contains a line break")), kind(kind)
    {
    }

    Kind kind;

    friend bool operator==(const GitCredentialError &a, const GitCredentialError &b)
    {
        return a.kind == b.kind;
    }
};

// An account for a remote, in git's credential-helper format.
struct GitCredential
{
    QString url;
    QString username;
    QString password;

    // True when `text` holds no line feed, carriage return or NUL.
    static bool isValid(const QString &text);

    // "url=…\nusername=…\n[password=…\n]\n" in UTF-8. Throws GitCredentialError.
    QByteArray input(bool includingPassword) const;

    friend bool operator==(const GitCredential &, const GitCredential &) = default;
};

} // namespace rsc
