#include "RavlenSourceControlCore/Models/RemoteURL.h"

namespace rsc {

std::optional<QUrl> RemoteURL::gitHubWebURL() const
{
    // "https://github.com/owner/repo.git", "ssh://git@github.com/owner/repo" and the scp-like
    // "git@github.com:owner/repo.git" all name the same page.
    static const QString host = QStringLiteral("github.com");
    const QStringView address(raw);
    qsizetype found = address.indexOf(QString(host + u'/'));
    if (found < 0)
        found = address.indexOf(QString(host + u':'));
    if (found < 0)
        return std::nullopt;

    QStringView path = address.sliced(found + host.size() + 1);
    if (path.endsWith(u".git"))
        path.chop(4);
    const QList<QStringView> parts = path.split(u'/', Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return std::nullopt;

    QString text = QStringLiteral("https://") + host + u'/';
    text += parts[0];
    text += u'/';
    text += parts[1];
    const QUrl page(text, QUrl::StrictMode);
    if (!page.isValid())
        return std::nullopt;
    return page;
}

} // namespace rsc
