/*
 * Builds a snapshot of the change list's context menu from the right-clicked rows. of() splits the
 * rows into their conflicted, unstaged and staged entries and lists the chosen entries in display
 * order. items() derives the offered actions from those lists, title() gives each action its
 * translated label, and historyPath() and chosenPaths() turn the chosen entries into the paths the
 * actions need.
 */
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeListMenu.h"

#include <QCoreApplication>

namespace rsc {

using Area = WorkingCopyModel::Area;

ChangeListMenu ChangeListMenu::of(const WorkingCopyModel &workingCopy,
                                  const QList<WorkingCopyModel::Row> &ordered)
{
    ChangeListMenu menu;
    // The set holds the rows for a discard request; the display order is kept separately in
    // chosen.
    menu.rows = QSet<WorkingCopyModel::Row>(ordered.cbegin(), ordered.cend());
    menu.conflicted = workingCopy.selectedEntries(Area::conflicted, menu.rows);
    menu.unstaged = workingCopy.selectedEntries(Area::unstaged, menu.rows);
    menu.staged = workingCopy.selectedEntries(Area::staged, menu.rows);
    for (const WorkingCopyModel::Row &row : ordered) {
        // A row whose entry the working copy no longer has is skipped, so chosen can be shorter
        // than ordered.
        if (const std::optional<StatusEntry> entry = workingCopy.entry(row))
            menu.chosen.append(*entry);
    }
    return menu;
}

QList<ChangeListMenu::Item> ChangeListMenu::items() const
{
    QList<Item> items;
    // Items are appended in a fixed order. With no rows every list is empty and so is the result,
    // and no menu opens.
    if (!conflicted.isEmpty())
        items.append(Item::markResolved);
    // A submodule changed only inside has nothing git can stage, and git discards nothing of a
    // submodule: neither is offered for it.
    if (std::any_of(unstaged.cbegin(), unstaged.cend(),
                    [](const StatusEntry &entry) { return entry.canStageWorkTree(); }))
        items.append(Item::stage);
    if (!staged.isEmpty())
        items.append(Item::unstage);
    const auto isFile = [](const StatusEntry &entry) { return !entry.submodule; };
    // Discard is offered when the staged or the unstaged list holds at least one entry that is not
    // a submodule.
    if (std::any_of(unstaged.cbegin(), unstaged.cend(), isFile)
        || std::any_of(staged.cbegin(), staged.cend(), isFile))
        items.append(Item::discard);
    // Open, Show in File Manager and Copy Path act on every chosen row. History and blame are
    // offered only when exactly one row is chosen, and are judged on that row's entry.
    if (!chosen.isEmpty()) {
        items.append({ Item::separator, Item::open, Item::showInFileManager, Item::copyPath });
        const StatusEntry &entry = chosen.constFirst();
        // A new file has no history yet.
        if (chosen.size() == 1 && entry.index != FileChange::added
            && entry.index != FileChange::untracked) {
            items.append(Item::showFileHistory);
            // Blame reads the working copy's lines: a deleted file has none, a renamed one's
            // history lives under its old name, and a submodule is no file git can blame.
            if (entry.workTree != FileChange::deleted && entry.index != FileChange::deleted
                && entry.index != FileChange::renamed && !entry.submodule)
                items.append(Item::blame);
        }
    }
    // Any untracked entry among the unstaged ones adds Add to .gitignore, in its own group after a
    // separator.
    if (std::any_of(unstaged.cbegin(), unstaged.cend(),
                    [](const StatusEntry &entry) { return entry.isUntracked(); }))
        items.append({ Item::separator, Item::addToGitignore });
    return items;
}

QString ChangeListMenu::title(Item item)
{
    // Not named tr(): lupdate reads a call to tr() as its own and skips the texts marked inside it.
    const auto translated
        = [](const char *text) { return QCoreApplication::translate("rsc::ChangeListMenu", text); };
    switch (item) {
    case Item::markResolved:
        // QT_TRANSLATE_NOOP only marks the text for lupdate under this context; the lambda looks
        // the text up in that same context at run time.
        return translated(QT_TRANSLATE_NOOP("rsc::ChangeListMenu", "Mark as Resolved"));
    case Item::stage:
        return translated(QT_TRANSLATE_NOOP("rsc::ChangeListMenu", "Stage"));
    case Item::unstage:
        return translated(QT_TRANSLATE_NOOP("rsc::ChangeListMenu", "Unstage"));
    case Item::discard:
        return translated(QT_TRANSLATE_NOOP("rsc::ChangeListMenu", "Discard Changes…"));
    case Item::separator:
        // A separator has no label.
        return QString();
    case Item::open:
        return translated(QT_TRANSLATE_NOOP("rsc::ChangeListMenu", "Open"));
    case Item::showInFileManager:
        return translated(QT_TRANSLATE_NOOP("rsc::ChangeListMenu", "Show in File Manager"));
    case Item::copyPath:
        return translated(QT_TRANSLATE_NOOP("rsc::ChangeListMenu", "Copy Path"));
    case Item::showFileHistory:
        return translated(QT_TRANSLATE_NOOP("rsc::ChangeListMenu", "Show File History"));
    case Item::blame:
        return translated(QT_TRANSLATE_NOOP("rsc::ChangeListMenu", "Blame"));
    case Item::addToGitignore:
        return translated(QT_TRANSLATE_NOOP("rsc::ChangeListMenu", "Add to .gitignore"));
    }
    // Reached only for a value outside the enum.
    return QString();
}

QString ChangeListMenu::historyPath() const
{
    if (chosen.isEmpty())
        return QString();
    const StatusEntry &entry = chosen.constFirst();
    // Empty when nothing is chosen; otherwise the first chosen entry's original path if it has
    // one, else its path.
    return entry.originalPath.value_or(entry.path);
}

QStringList ChangeListMenu::chosenPaths(const QString &root) const
{
    QStringList paths;
    paths.reserve(chosen.size());
    for (const StatusEntry &entry : chosen)
        paths.append(root + u'/' + entry.path);
    return paths;
}

} // namespace rsc
