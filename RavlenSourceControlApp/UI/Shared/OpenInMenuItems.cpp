/*
 * Appends the open-elsewhere actions to a menu. Each action's handler holds a QPointer to the
 * model, so choosing an item after the model is gone does nothing. The menu is the context of
 * every connection, so the handlers go with it.
 */
#include "RavlenSourceControlApp/UI/Shared/OpenInMenuItems.h"

#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/ExternalApp.h"

#include <QDir>
#include <QMenu>
#include <QPointer>

namespace rsc {

namespace {

// Menus read '&' as the mark of a keyboard accelerator.
QString menuText(QString text)
{
    // "R&D" becomes "R&&D", which the menu shows as "R&D" instead of underlining "D".
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace

QIcon OpenInMenuItems::icon(const ExternalApp &app)
{
    // An empty name gives a null icon, so the item shows without one.
    if (app.icon.isEmpty())
        return QIcon();
    // An absolute path is loaded as an image file; anything else is looked up as a theme icon
    // name.
    if (QDir::isAbsolutePath(app.icon))
        return QIcon(app.icon);
    return QIcon::fromTheme(app.icon);
}

void OpenInMenuItems::add(QMenu *menu, RepositoryModel *model)
{
    add(menu, model, ExternalApp::installed());
}

void OpenInMenuItems::add(QMenu *menu, RepositoryModel *model, const QList<ExternalApp> &apps)
{
    const QPointer<RepositoryModel> guarded(model);
    // The folder is read when the item is chosen, from the record held then.
    QObject::connect(menu->addAction(tr("Show in File Manager")), &QAction::triggered, menu,
                     [guarded] {
                         if (guarded)
                             guarded->platform().workspace->reveal(guarded->record().path);
                     });
    for (const ExternalApp &app : apps) {
        QAction *open = menu->addAction(icon(app), menuText(tr("Open in %1").arg(app.name)));
        // `app` is captured by value, so the handler keeps its own copy after `apps` is gone.
        QObject::connect(open, &QAction::triggered, menu, [guarded, app] {
            if (guarded)
                guarded->platform().workspace->open(guarded->record().path, app);
        });
    }
    // The model is used directly here, not through the guard, so `model` must be live while the
    // menu is built; the address is read now and copied into the handler.
    if (const std::optional<QUrl> &gitHub = model->gitHubURL()) {
        QObject::connect(menu->addAction(tr("Open on GitHub")), &QAction::triggered, menu,
                         [guarded, url = *gitHub] {
                             if (guarded)
                                 guarded->platform().workspace->openURL(url);
                         });
    }
}

} // namespace rsc
