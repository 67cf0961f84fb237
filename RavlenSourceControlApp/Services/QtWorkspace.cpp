#include "RavlenSourceControlApp/Services/QtWorkspace.h"

#include "RavlenSourceControlApp/Services/ExternalApp.h"

#include <QDesktopServices>
#include <QUrl>

namespace rsc {

void QtWorkspace::open(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtWorkspace::open(const QString &path, const ExternalApp &app)
{
    app.open(path);
}

} // namespace rsc
