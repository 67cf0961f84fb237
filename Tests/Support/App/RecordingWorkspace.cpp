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

} // namespace rsc::test
