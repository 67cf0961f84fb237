/*
 * Carries out the workspace's requests on the desktop. Plain opening goes to QDesktopServices as a
 * local-file URL, and opening in a chosen application is left to the ExternalApp. Revealing asks
 * the session bus's file manager to show the items, and opens their folders instead when the bus
 * is not connected or the call returns an error. The bus call is asynchronous, so reveal() returns
 * before the file manager answers.
 */
#include "RavlenSourceControlApp/Services/QtWorkspace.h"

#include "RavlenSourceControlApp/Services/ExternalApp.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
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

void QtWorkspace::reveal(const QString &path)
{
    reveal(QStringList { path });
}

void QtWorkspace::reveal(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    // Without a file manager to select them in, the folders are opened: a folder itself, a
    // file's parent folder, each once.
    const auto openFolders = [paths] {
        // The lambda holds its own copy of `paths`, so it can still run from the bus reply after
        // reveal() has returned.
        QStringList folders;
        for (const QString &path : paths) {
            const QFileInfo info(path);
            // For /repo/src/a.c the folder is /repo/src, and a second file in that folder adds
            // nothing because the contains check drops the repeat.
            const QString folder = info.isDir() ? path : info.path();
            if (!folders.contains(folder))
                folders.append(folder);
        }
        for (const QString &folder : folders)
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    };
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolders();
        return;
    }
    QStringList urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path).toString());
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes the list of file URLs and a startup id, and here the id is left empty.
    call << urls << QString();
    // The watcher has no parent and deletes itself in its finished handler, so it lives only until
    // the reply arrives.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [openFolders](QDBusPendingCallWatcher *finished) {
                         if (finished->isError())
                             openFolders();
                         finished->deleteLater();
                     });
}

void QtWorkspace::openURL(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

} // namespace rsc
