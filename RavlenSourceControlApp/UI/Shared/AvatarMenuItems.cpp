/*
 * Adds "Choose Image…" to a repository's menu, and "Remove Image" when the repository already has
 * a picture. Choosing asks for an image through the dialog presenter, converts it to PNG in the
 * background and stores it. Removing stores no picture. Both actions hold the list and model
 * through QPointer and stop if either is destroyed before or during the work. Store failures are
 * reported through StoreFailureAlert.
 */
#include "RavlenSourceControlApp/UI/Shared/AvatarMenuItems.h"

#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/UI/Shared/RepositoryAvatar.h"
#include "RavlenSourceControlApp/UI/Shared/StoreFailureAlert.h"

#include <QFileInfo>
#include <QMenu>

namespace rsc {

void AvatarMenuItems::add(QMenu *menu, RepositoryList *list, RepositoryModel *model)
{
    const QPointer<RepositoryList> guardedList(list);
    const QPointer<RepositoryModel> guardedModel(model);
    // Using the menu as the context drops the connection when the menu is destroyed.
    QObject::connect(menu->addAction(tr("Choose Image…")), &QAction::triggered, menu,
                     [guardedList, guardedModel] { choose(guardedList, guardedModel); });
    // The remove action depends on the record as it is when the menu is built.
    if (!model->record().avatar)
        return;
    QObject::connect(menu->addAction(tr("Remove Image")), &QAction::triggered, menu,
                     [guardedList, guardedModel] {
                         if (!guardedList || !guardedModel)
                             return;
                         try {
                             guardedList->store().setAvatar(guardedModel->id(), std::nullopt);
                         } catch (...) {
                             // The stored picture stays; the table's observation shows it.
                             QCoro::Task<> alerting = StoreFailureAlert::show(
                                 guardedList->platform().dialogs, std::current_exception());
                         }
                     });
}

QCoro::Task<> AvatarMenuItems::choose(QPointer<RepositoryList> list,
                                      QPointer<RepositoryModel> model)
{
    // Each co_await can outlive the list or model, so both are checked again after every
    // suspension.
    if (!list || !model)
        co_return;
    // The shared_ptr is copied so that the presenter outlives the list for the rest of this
    // coroutine.
    const std::shared_ptr<DialogPresenter> dialogs = list->platform().dialogs;
    const QString message = tr("Choose a picture or logo for “%1”").arg(model->record().name);
    auto chosen = dialogs->chooseImage(message);
    const std::optional<QUrl> url = co_await chosen;
    if (!url || !list || !model)
        co_return;
    const QString path = url->toLocalFile();
    const auto convert = [path] { return RepositoryAvatar::png(path); };
    // The path is captured by value because the conversion runs away from this frame's thread.
    const std::optional<QByteArray> bytes = co_await background(convert);
    if (!list || !model)
        co_return;
    // A missing result means the file couldn't be turned into a PNG; the alert names only the
    // file, not its folder.
    if (!bytes) {
        DialogPresenter::Alert unreadable { tr("The image couldn't be read"),
                                            QFileInfo(path).fileName(),
                                            {} };
        auto alert = dialogs->alert(unreadable);
        co_await alert;
        co_return;
    }
    // The exception is kept and reported after the try block, because C++ does not allow co_await
    // inside a catch handler.
    std::exception_ptr failure;
    try {
        list->store().setAvatar(model->id(), bytes);
    } catch (...) {
        // The previous picture stays; the table's observation shows whatever is stored.
        failure = std::current_exception();
    }
    if (failure) {
        QCoro::Task<> alerting = StoreFailureAlert::show(dialogs, failure);
        co_await alerting;
    }
}

} // namespace rsc
