// Remote addresses of any shape. A web address is only ever made for an address whose host is
// github.com itself, never for a look-alike host or a path that merely holds the name, and it
// is always a bare "https://github.com/<owner>/<repository>" page.

#include "FuzzCheck.h"
#include "RavlenSourceControlCore/Models/RemoteURL.h"

#include <cstdint>

using rsc::fuzz::check;

namespace {

// Whether "github.com" stands in `address` where a host stands: after the start, an "@" or the
// "//" of a scheme, and before a ":" or a "/"; in a URL, inside its authority, which no "/", "?"
// or "#" comes before (what follows them is a path, a query or a fragment, never the host).
bool namesGitHubAsHost(const QString &address)
{
    static const QString host = QStringLiteral("github.com");
    for (qsizetype at = address.indexOf(host, 0, Qt::CaseInsensitive); at >= 0;
         at = address.indexOf(host, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + host.size();
        const QStringView before = QStringView(address).first(at);
        const bool startsHost = at == 0 || address[at - 1] == u'@' || before.endsWith(u"//");
        const bool endsHost
            = end < address.size() && (address[end] == u':' || address[end] == u'/');
        const qsizetype scheme = before.indexOf(u"://");
        const QStringView authority = scheme < 0 ? QStringView() : before.sliced(scheme + 3);
        const bool inAuthority
            = !authority.contains(u'/') && !authority.contains(u'?') && !authority.contains(u'#');
        if (startsHost && endsHost && inAuthority)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString raw = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QUrl> page = rsc::RemoteURL { raw }.gitHubWebURL();
    if (!page)
        return 0;
    check(namesGitHubAsHost(raw), "a web address comes only from an address with host github.com");
    check(page->isValid() && page->scheme() == QStringLiteral("https")
              && page->host() == QStringLiteral("github.com") && page->userInfo().isEmpty()
              && page->port() == -1 && !page->hasQuery() && !page->hasFragment(),
          "a web address is a bare https page on github.com");
    const QStringList segments = page->path().split(u'/');
    check(segments.size() == 3 && segments[0].isEmpty() && !segments[1].isEmpty()
              && !segments[2].isEmpty(),
          "a web address names exactly an owner and a repository");
    return 0;
}
