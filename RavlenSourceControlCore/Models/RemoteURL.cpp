#include "RavlenSourceControlCore/Models/RemoteURL.h"

namespace rsc {

namespace {

const QString gitHubHost = QStringLiteral("github.com");

struct HostAndPath
{
    QStringView host;
    QStringView path;
};

// The host and path of an address the way git reads it: "scheme://[user@]host[:port]/path", or,
// when a ":" comes before any "/", the scp-like "[user@]host:path". Anything else is a local
// path and names no host. A URL's authority ends at the first "/", "?" or "#": in
// "https://evil.example#@github.com/o/r" the host is evil.example, and what follows its "#" is
// a fragment that never leaves this computer. An address without a path names no repository.
std::optional<HostAndPath> hostAndPath(QStringView address)
{
    const qsizetype schemeEnd = address.indexOf(u"://");
    if (schemeEnd >= 0) {
        const QStringView rest = address.sliced(schemeEnd + 3);
        qsizetype pathStart = 0;
        while (pathStart < rest.size() && !QStringView(u"/?#").contains(rest[pathStart]))
            ++pathStart;
        if (pathStart == rest.size() || rest[pathStart] != u'/')
            return std::nullopt;
        QStringView authority = rest.first(pathStart);
        // A password may hold an "@" of its own; the host follows the last one.
        authority = authority.sliced(authority.lastIndexOf(u'@') + 1);
        const qsizetype portStart = authority.indexOf(u':');
        if (portStart >= 0) {
            for (QChar c : authority.sliced(portStart + 1)) {
                if (!c.isDigit())
                    return std::nullopt;
            }
            authority.truncate(portStart);
        }
        return HostAndPath { authority, rest.sliced(pathStart) };
    }
    const qsizetype colon = address.indexOf(u':');
    const qsizetype slash = address.indexOf(u'/');
    if (colon < 0 || (slash >= 0 && slash < colon))
        return std::nullopt;
    const QStringView userAndHost = address.first(colon);
    return HostAndPath { userAndHost.sliced(userAndHost.lastIndexOf(u'@') + 1),
                         address.sliced(colon + 1) };
}

// GitHub's owner and repository names are made of ASCII letters, digits, "-", "_" and ".";
// anything else ("?", "#", "%", a blank) would give the page a query, a fragment or another
// path.
bool isGitHubName(QStringView segment)
{
    if (segment == u"." || segment == u"..")
        return false;
    for (QChar c : segment) {
        const char16_t unit = c.unicode();
        const bool allowed = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')
            || (unit >= u'0' && unit <= u'9') || unit == u'-' || unit == u'_' || unit == u'.';
        if (!allowed)
            return false;
    }
    return true;
}

} // namespace

std::optional<QUrl> RemoteURL::gitHubWebURL() const
{
    // "https://github.com/owner/repo.git", "ssh://git@github.com/owner/repo" and the scp-like
    // "git@github.com:owner/repo.git" all name the same page. Only the host counts: a look-alike
    // host or a mirror whose path holds "github.com/" is not GitHub.
    const std::optional<HostAndPath> parts = hostAndPath(raw);
    if (!parts || parts->host.compare(gitHubHost, Qt::CaseInsensitive) != 0)
        return std::nullopt;

    QStringView path = parts->path;
    if (path.endsWith(u".git"))
        path.chop(4);
    const QList<QStringView> segments = path.split(u'/', Qt::SkipEmptyParts);
    if (segments.size() != 2 || !isGitHubName(segments[0]) || !isGitHubName(segments[1]))
        return std::nullopt;

    QString text = QStringLiteral("https://") + gitHubHost + u'/';
    text += segments[0];
    text += u'/';
    text += segments[1];
    return QUrl(text, QUrl::StrictMode);
}

} // namespace rsc
