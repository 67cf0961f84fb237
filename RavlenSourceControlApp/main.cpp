#include "RavlenSourceControlApp/App/AppServices.h"
#include "RavlenSourceControlApp/App/RavlenSourceControlApp.h"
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
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Ravlen Source Control"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RSC_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quendrel.ravlen-source-control"));

    rsc::RavlenSourceControlApp app(rsc::AppServices::shared(), rsc::AppUpdater::shared(),
                                    std::make_shared<rsc::QtDialogPresenter>());
    app.launch();
    return QApplication::exec();
}
