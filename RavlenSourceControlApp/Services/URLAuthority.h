#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace rsc {

// The scheme and authority of a URL as the text writes them (RFC 3986). QUrl lower-cases the
// host, but an account is keyed and shown by its host as the remote's address spells it, so the
// parts are read here without normalising them. The password part is skipped, never kept.
struct URLAuthority
{
    // As written, case kept.
    std::optional<QString> scheme;
    // Percent-decoded.
    std::optional<QString> user;
    // As written; absent when the text has no "//" authority, empty for "file:///path".
    std::optional<QString> host;
    std::optional<quint16> port;

    // Absent when the text is not a URL reference: a character that URLs never hold, a scheme-less
    // first segment holding ":" (the scp-like "git@host:path"), a user part or host that breaks
    // the grammar, or a port that is not a number up to 65535.
    static std::optional<URLAuthority> parse(QStringView text);

    friend bool operator==(const URLAuthority &, const URLAuthority &) = default;
};

} // namespace rsc
