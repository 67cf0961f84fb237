#include "RavlenSourceControlApp/App/RavlenSourceControlApp.h"
#include "RavlenSourceControlApp/Models/AppServices.h"
#include "RavlenSourceControlApp/Services/AppUpdater.h"
#include "RavlenSourceControlApp/Services/QtDialogPresenter.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The settings live in ~/.config/Ravlen/ravlen-source-control.conf.
    QCoreApplication::setOrganizationName(QStringLiteral("Ravlen"));
    QCoreApplication::setApplicationName(QStringLiteral("ravlen-source-control"));
    // No display name: Qt would append it to the title of every window, sheets included, and a
    // window manager cuts such a title short on a narrow sheet. The main and Settings windows
    // name the application in their own titles.
    QCoreApplication::setApplicationVersion(QStringLiteral(RSC_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quendrel.ravlen-source-control"));

    rsc::RavlenSourceControlApp app(rsc::AppServices::shared(), rsc::AppUpdater::shared(),
                                    std::make_shared<rsc::QtDialogPresenter>());
    app.launch();
    return QApplication::exec();
}
