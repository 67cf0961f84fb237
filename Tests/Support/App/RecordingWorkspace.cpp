/*
 * Turns each open or reveal into a Request in call order: the desktop id is empty for the default
 * application, and the reveal flag is set only for reveals. URLs go to a list of their own.
 */
#include "Support/App/RecordingWorkspace.h"

#include "RavlenSourceControlApp/Services/ExternalApp.h"

namespace rsc::test {

void RecordingWorkspace::open(const QString &path)
{
    m_requests.append({ path, {} });
}

void RecordingWorkspace::open(const QString &path, const ExternalApp &app)
{
    m_requests.append({ path, app.desktopID });
}

void RecordingWorkspace::reveal(const QString &path)
{
    m_requests.append({ path, {}, true });
}

void RecordingWorkspace::reveal(const QStringList &paths)
{
    // Each path becomes its own request, in order; an empty list records nothing.
    for (const QString &path : paths)
        m_requests.append({ path, {}, true });
}

void RecordingWorkspace::openURL(const QUrl &url)
{
    m_urls.append(url);
}

} // namespace rsc::test
