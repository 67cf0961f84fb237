/*
 * Builds and runs the context menu for one file of one commit. entries decides which actions a
 * file gets; addTo turns them into QActions that call perform; perform sends each action to the
 * history model or its repository model. restore asks the platform's dialogs for confirmation
 * before the model restores anything. The model is held through QPointer and checked again at each
 * later step, because a menu action or a suspended coroutine can outlive it.
 */
#include "RavlenSourceControlApp/UI/History/CommitFileMenuItems.h"

#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"

#include <QCoreApplication>
#include <QMenu>

namespace rsc {

namespace {

// Not named tr(): lupdate reads a call to tr() as its own and skips the texts marked inside it.
QString translated(const char *text)
{
    return QCoreApplication::translate("rsc::CommitFileMenuItems", text);
}

CommitFileMenuItems::Entry entry(CommitFileMenuItems::Item item, const QString &title = {},
                                 bool enabled = true, const QString &toolTip = {})
{
    return { item, title, enabled, toolTip };
}

} // namespace

// With no status known, the file counts as not clean. Otherwise it is clean when no status entry
// has exactly its path.
bool CommitFileMenuItems::isClean(const CommitFileChange &file,
                                  const std::optional<RepositoryStatus> &status)
{
    if (!status)
        return false;
    return std::none_of(status->entries.cbegin(), status->entries.cend(),
                        [&file](const StatusEntry &entry) { return entry.path == file.path; });
}

QList<CommitFileMenuItems::Entry>
CommitFileMenuItems::entries(const CommitFileChange &file,
                             const std::optional<RepositoryStatus> &status)
{
    QList<Entry> entries;
    entries.append(
        entry(Item::showFileHistory,
              translated(QT_TRANSLATE_NOOP("rsc::CommitFileMenuItems", "Show File History"))));
    // A file the commit deleted gets only Show File History.
    if (file.change == FileChange::deleted)
        return entries;
    entries.append(
        entry(Item::blame, translated(QT_TRANSLATE_NOOP("rsc::CommitFileMenuItems", "Blame"))));
    entries.append(entry(
        Item::compareWithWorkingCopy,
        translated(QT_TRANSLATE_NOOP("rsc::CommitFileMenuItems", "Compare with Working Copy"))));
    // The separator entry has no title; addTo turns it into a menu separator.
    entries.append(entry(Item::separator));
    entries.append(
        entry(Item::openThisVersion,
              translated(QT_TRANSLATE_NOOP("rsc::CommitFileMenuItems", "Open This Version"))));
    entries.append(
        entry(Item::saveThisVersionAs,
              translated(QT_TRANSLATE_NOOP("rsc::CommitFileMenuItems", "Save This Version As…"))));
    // Restore is listed for every file that was not deleted, but it is enabled only when the file
    // is clean. Its tool tip tells the user either what the action does or why it is disabled.
    const bool clean = isClean(file, status);
    entries.append(entry(
        Item::restoreThisVersion,
        translated(QT_TRANSLATE_NOOP("rsc::CommitFileMenuItems", "Restore This Version")), clean,
        clean ? translated(
            QT_TRANSLATE_NOOP("rsc::CommitFileMenuItems",
                              "Put this version of the file in the working copy, not staged"))
              : translated(QT_TRANSLATE_NOOP(
                  "rsc::CommitFileMenuItems",
                  "The file has uncommitted changes. Commit, stash or discard them first."))));
    return entries;
}

DialogPresenter::Confirmation CommitFileMenuItems::restoreConfirmation(const CommitFileChange &file,
                                                                       const Commit &commit)
{
    DialogPresenter::Confirmation confirmation;
    // %1 is the file's path and %2 the commit's short id.
    confirmation.message = translated(QT_TRANSLATE_NOOP("rsc::CommitFileMenuItems",
                                                        "Replace “%1” with its version at %2?"))
                               .arg(file.path, commit.shortOID());
    confirmation.informativeText = translated(
        QT_TRANSLATE_NOOP("rsc::CommitFileMenuItems",
                          "The file in the working copy is overwritten. It stays unstaged."));
    confirmation.confirmTitle
        = translated(QT_TRANSLATE_NOOP("rsc::CommitFileMenuItems", "Restore"));
    return confirmation;
}

void CommitFileMenuItems::addTo(QMenu *menu, HistoryModel &history, const Commit &commit,
                                const CommitFileChange &file)
{
    // The menu must show tool tips, or the reason a disabled Restore gives would not be seen.
    menu->setToolTipsVisible(true);
    const QPointer<HistoryModel> model = &history;
    for (const Entry &entry : entries(file, history.model().status())) {
        if (entry.item == Item::separator) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(entry.title);
        action->setEnabled(entry.enabled);
        action->setToolTip(entry.toolTip);
        const Item item = entry.item;
        // The commit and the file are captured by value, so the action keeps its own copies. The
        // menu is the connection's context, so the connection ends when the menu is destroyed.
        QObject::connect(action, &QAction::triggered, menu, [model, item, commit, file] {
            // If the model is gone by the time the action fires, the action does nothing.
            if (model)
                perform(item, *model, commit, file);
        });
    }
}

void CommitFileMenuItems::perform(Item item, HistoryModel &history, const Commit &commit,
                                  const CommitFileChange &file)
{
    switch (item) {
    case Item::showFileHistory:
        history.showHistory(file.path);
        return;
    case Item::blame:
        history.model().setInspection(RepositoryModel::Inspection {
            RepositoryModel::Inspection::Blame { file.path, commit } });
        return;
    case Item::compareWithWorkingCopy:
        history.model().setInspection(
            RepositoryModel::Inspection { RepositoryModel::Inspection::Compare { file, commit } });
        return;
    // The separator has no action of its own.
    case Item::separator:
        return;
    case Item::openThisVersion: {
        // The operations belong to the model: they run to their end when the menu is gone.
        QCoro::Task<> opening = history.open(file, commit);
        return;
    }
    case Item::saveThisVersionAs: {
        QCoro::Task<> saving = history.save(file, commit);
        return;
    }
    case Item::restoreThisVersion: {
        // restore takes the model through a QPointer, so it can see whether the model is gone
        // after the dialog closes.
        QCoro::Task<> restoring = restore(&history, commit, file);
        return;
    }
    }
}

QCoro::Task<> CommitFileMenuItems::restore(QPointer<HistoryModel> history, Commit commit,
                                           CommitFileChange file)
{
    if (!history)
        co_return;
    // The shared_ptr keeps the dialog presenter alive across the await, even if the model is not.
    const std::shared_ptr<DialogPresenter> dialogs = history->model().platform().dialogs;
    auto asking = dialogs->confirmDestructive(restoreConfirmation(file, commit));
    // The model is checked again after the dialog, since it may have been destroyed while the
    // dialog was open. A declined confirmation ends the restore with nothing changed.
    const bool confirmed = co_await asking;
    if (!confirmed || !history)
        co_return;
    auto restoring = history->restore(file, commit);
    // The restore is awaited so that it runs inside this coroutine.
    co_await restoring;
}

} // namespace rsc
