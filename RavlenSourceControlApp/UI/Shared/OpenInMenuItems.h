#pragma once

#include <QCoreApplication>
#include <QIcon>

class QMenu;

namespace rsc {

class RepositoryModel;
struct ExternalApp;

// The items that open a repository's folder elsewhere: "Show in File Manager", "Open in <app>"
// for each installed external application with its desktop entry's icon, and "Open on GitHub"
// while the model knows its GitHub address. Menus build them when they are about to show, so
// that the GitHub item follows the model. Opening is handed to the workspace and not awaited.
class OpenInMenuItems
{
    Q_DECLARE_TR_FUNCTIONS(rsc::OpenInMenuItems)

public:
    // Appends the items for `model` to `menu`, taking the applications from `apps`.
    static void add(QMenu *menu, RepositoryModel *model, const QList<ExternalApp> &apps);
    // The same with ExternalApp::installed().
    static void add(QMenu *menu, RepositoryModel *model);

    // An application's icon: its desktop entry's theme name, or the image file it names.
    static QIcon icon(const ExternalApp &app);
};

} // namespace rsc
