#pragma once

#include <QList>
#include <QSet>
#include <QString>

namespace rsc {

// Finds the git working trees inside a folder the user picked, by looking at the file system
// only: a folder that holds a ".git" entry (a folder, or the file of a linked worktree or a
// submodule checkout) is a working tree. Runs no git command and checks no ".git" entry.
class RepositoryDiscovery
{
public:
    // Folder names that are never entered or reported, at any depth (case matters).
    static const QSet<QString> &skippedNames();
    // Folder names skipped directly inside the home folder when the scan starts there.
    static const QSet<QString> &protectedHomeFolders();

    // The working trees up to `maxDepth` levels below `folder` (a depth below 1 counts as 1),
    // breadth first, as clean absolute paths sorted as the file manager sorts names. A folder
    // that is itself a working tree gives itself alone. Hidden entries and symbolic links are
    // never entered, nor is a working tree (so nested ones are not reported). Unreadable
    // folders count as empty; nothing is thrown. May take long: call it off the main thread.
    static QList<QString> discover(const QString &folder, int maxDepth,
                                   const QString &homeDirectory);
};

} // namespace rsc
