#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <qcoro/qcorotask.h>

class QMenu;

namespace rsc {

class RepositoryList;
class RepositoryModel;

// The two picture items of a repository's context menu: "Choose Image…", and "Remove Image"
// while a picture is stored. Choosing opens the image panel through the dialog presenter,
// converts the file off the main thread and stores the picture; a file that is no image gets
// the alert "The image couldn't be read" with its name.
class AvatarMenuItems
{
    Q_DECLARE_TR_FUNCTIONS(rsc::AvatarMenuItems)

public:
    static void add(QMenu *menu, RepositoryList *list, RepositoryModel *model);

    // "Choose Image…"'s action; ends when the panel (and any alert) has closed and the picture
    // is stored.
    static QCoro::Task<> choose(QPointer<RepositoryList> list, QPointer<RepositoryModel> model);
};

} // namespace rsc
