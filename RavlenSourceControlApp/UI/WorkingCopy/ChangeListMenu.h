#pragma once

#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"
#include "RavlenSourceControlCore/Models/StatusEntry.h"

#include <QList>
#include <QString>

namespace rsc {

// What the change list's context menu offers for the rows it was opened on, worked out when it
// opens: the actions keep these lists, not the selection at the time of the click.
struct ChangeListMenu
{
    enum class Item {
        markResolved,
        stage,
        unstage,
        discard,
        separator,
        open,
        showInFileManager,
        copyPath,
        showFileHistory,
        blame,
        addToGitignore
    };

    QSet<WorkingCopyModel::Row> rows;
    // The entries of the rows in the Conflicts, the Changes and the Staged section, sorted by
    // path.
    QList<StatusEntry> conflicted;
    QList<StatusEntry> unstaged;
    QList<StatusEntry> staged;
    // One entry per row in the list's display order, whatever its section; a file listed in
    // two sections counts twice.
    QList<StatusEntry> chosen;

    // `ordered` holds the rows in the order the list shows them.
    static ChangeListMenu of(const WorkingCopyModel &workingCopy,
                             const QList<WorkingCopyModel::Row> &ordered);

    QList<Item> items() const;
    static QString title(Item item);
    // The path whose history "Show File History" shows: a staged rename's old path, whose
    // history the new path does not have yet.
    QString historyPath() const;
    // The absolute paths of the chosen files under `root`, in order.
    QStringList chosenPaths(const QString &root) const;
};

} // namespace rsc
