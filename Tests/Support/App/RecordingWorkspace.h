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

        friend bool operator==(const Request &, const Request &) = default;
    };

    void open(const QString &path) override;
    void open(const QString &path, const ExternalApp &app) override;

    const QList<Request> &requests() const { return m_requests; }

private:
    QList<Request> m_requests;
};

} // namespace rsc::test
