/*
 * Reads the scheme, user, host and port of a URL reference from its text, keeping case and
 * spelling. parse first rejects any character outside RFC 3986's sets and any broken percent
 * escape. It then splits off a scheme. Only when "//" follows does it walk the authority: the user
 * part up to the last "@", then a bracketed or plain host, then an optional port that portOf
 * checks. The file-local helpers are the character-class tests these steps share.
 */
#include "RavlenSourceControlApp/Services/URLAuthority.h"

#include <QByteArray>

namespace rsc {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isUnreserved(QChar c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'-' || c == u'.' || c == u'_' || c == u'~';
}

bool isSubDelimiter(QChar c)
{
    return QStringView(u"!$&'()*+,;=").contains(c);
}

bool isGeneralDelimiter(QChar c)
{
    return QStringView(u":/?#[]@").contains(c);
}

// Every character is one a URL may hold, and every "%" starts an escape of two hex digits.
bool holdsOnlyURLCharacters(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'%') {
            // An escape needs two more characters. For "a%4" (size 3) the "%" sits at i = 1, and 1
            // + 2 >= 3 rejects it; for "%41", 0 + 2 < 3 and both digits are tested.
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
                return false;
            // Resumes after the two hex digits, so the next pass starts on the character that
            // follows the escape.
            i += 2;
        } else if (!isUnreserved(c) && !isSubDelimiter(c) && !isGeneralDelimiter(c)) {
            return false;
        }
    }
    return true;
}

// Letters, digits, sub-delimiters, escapes and the characters in `extra`.
bool holdsOnly(QStringView text, QStringView extra)
{
    // A bare "%" is let through here because holdsOnlyURLCharacters has already checked every
    // escape in the whole text.
    for (QChar c : text) {
        if (!isUnreserved(c) && !isSubDelimiter(c) && c != u'%' && !extra.contains(c))
            return false;
    }
    return true;
}

std::optional<QString> schemeOf(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    // A colon at 0 (no scheme name) or none at all (-1) means there is no scheme.
    if (colon <= 0 || !isAsciiLetter(text[0]))
        return std::nullopt;
    for (QChar c : text.first(colon)) {
        // "git@host:owner/repo" gets no scheme here: the "@" before its colon is not a scheme
        // character.
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != u'+' && c != u'-' && c != u'.')
            return std::nullopt;
    }
    return text.first(colon).toString();
}

std::optional<quint16> portOf(QStringView digits, bool *valid)
{
    *valid = true;
    // An empty port, as in "host:", is no port, but the text still parses (`valid` stays true).
    if (digits.isEmpty())
        return std::nullopt;
    quint32 value = 0;
    for (QChar c : digits) {
        if (!isAsciiDigit(c)) {
            *valid = false;
            return std::nullopt;
        }
        value = value * 10 + static_cast<quint32>(c.unicode() - u'0');
        // Checked after each digit, so the value never grows past 65535 × 10 + 9. "65536" fails on
        // its last digit, and a longer run of digits stops at its sixth.
        if (value > 65535) {
            *valid = false;
            return std::nullopt;
        }
    }
    return static_cast<quint16>(value);
}

} // namespace

std::optional<URLAuthority> URLAuthority::parse(QStringView text)
{
    if (!holdsOnlyURLCharacters(text))
        return std::nullopt;

    URLAuthority parts;
    parts.scheme = schemeOf(text);
    // Skips the scheme and its colon.
    QStringView rest = parts.scheme ? text.sliced(parts.scheme->size() + 1) : text;

    if (!rest.startsWith(u"//")) {
        // Without a scheme, a colon in the first segment is no URL at all (RFC 3986's
        // path-noscheme): that is how "git@host:owner/repo" is told apart.
        const QStringView firstSegment
            = rest.first(rest.indexOf(u'/') < 0 ? rest.size() : rest.indexOf(u'/'));
        if (!parts.scheme && firstSegment.contains(u':'))
            return std::nullopt;
        // Brackets may appear only around a host in an authority, so any bracket here rejects the
        // text.
        if (rest.contains(u'[') || rest.contains(u']'))
            return std::nullopt;
        return parts;
    }

    rest = rest.sliced(2);
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != u'/' && rest[end] != u'?' && rest[end] != u'#')
        ++end;
    QStringView authority = rest.first(end);
    // A bracket in the path, query or fragment rejects the text.
    if (rest.sliced(end).contains(u'[') || rest.sliced(end).contains(u']'))
        return std::nullopt;

    // The last "@" ends the user part. An earlier "@" then fails holdsOnly, so "a@b@host" is
    // rejected.
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0) {
        const QStringView userInfo = authority.first(at);
        if (!holdsOnly(userInfo, u":"))
            return std::nullopt;
        const qsizetype colon = userInfo.indexOf(u':');
        // Everything after the first colon is the password; it is read past and never stored.
        const QStringView user = colon < 0 ? userInfo : userInfo.first(colon);
        // toLatin1 loses nothing because every character was already checked to be ASCII; the
        // decoded bytes are read as UTF-8.
        parts.user = QString::fromUtf8(QByteArray::fromPercentEncoding(user.toLatin1()));
        authority = authority.sliced(at + 1);
    }

    QStringView host;
    QStringView afterHost;
    // An IP literal keeps its brackets in the host. "[::1]:22" gives host "[::1]" and leaves
    // ":22".
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0 || !holdsOnly(authority.sliced(1, close - 1), u":"))
            return std::nullopt;
        host = authority.first(close + 1);
        afterHost = authority.sliced(close + 1);
    } else {
        const qsizetype colon = authority.indexOf(u':');
        host = colon < 0 ? authority : authority.first(colon);
        afterHost = colon < 0 ? QStringView() : authority.sliced(colon);
        if (!holdsOnly(host, u""))
            return std::nullopt;
    }
    // Only a port may follow the host, so "[::1]x" is rejected.
    if (!afterHost.isEmpty() && !afterHost.startsWith(u':'))
        return std::nullopt;

    bool validPort = true;
    // Drops the ":" before handing the digits to portOf.
    parts.port = portOf(afterHost.isEmpty() ? afterHost : afterHost.sliced(1), &validPort);
    if (!validPort)
        return std::nullopt;
    parts.host = host.toString();
    return parts;
}

} // namespace rsc
