/*
 * Creates the QApplication first, installs the style, names the application and sets its version
 * from RSC_VERSION. It then launches the app with the shared services, the shared updater and a Qt
 * dialog presenter, and runs the event loop.
 */
#include "RavlenSourceControlApp/App/RavlenSourceControlApp.h"
#include "RavlenSourceControlApp/Models/AppServices.h"
#include "RavlenSourceControlApp/Services/AppUpdater.h"
#include "RavlenSourceControlApp/Services/QtDialogPresenter.h"
#include "RavlenSourceControlApp/UI/Shared/AppStyle.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    rsc::AppStyle::install();
    rsc::RavlenSourceControlApp::nameApplication();
    QCoreApplication::setApplicationVersion(QStringLiteral(RSC_VERSION));

    rsc::RavlenSourceControlApp app(rsc::AppServices::shared(), rsc::AppUpdater::shared(),
                                    std::make_shared<rsc::QtDialogPresenter>());
    app.launch();
    return QApplication::exec();
}
