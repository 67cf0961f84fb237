#pragma once

#include "RavlenSourceControlApp/Services/Workspace.h"

#include <QList>
#include <QString>

namespace rsc::test {

// Opens nothing; records every request in order.
class RecordingWorkspace final : public Workspace
{
public:
    struct Request
    {
        QString path;
        // The external application's desktop entry id; empty for the default application.
        QString desktopID;
        // A reveal in the file manager rather than an open.
        bool reveal = false;

        friend bool operator==(const Request &, const Request &) = default;
    };

    void open(const QString &path) override;
    void open(const QString &path, const ExternalApp &app) override;
    void reveal(const QString &path) override;
    // One request per path.
    void reveal(const QStringList &paths) override;
    void openURL(const QUrl &url) override;

    const QList<Request> &requests() const { return m_requests; }
    const QList<QUrl> &openedURLs() const { return m_urls; }

private:
    QList<Request> m_requests;
    QList<QUrl> m_urls;
};

} // namespace rsc::test
