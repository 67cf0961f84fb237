/*
 * Finds git working copies under a folder by listing it breadth-first, one level of subfolders per
 * round, up to a depth. A folder holding a .git entry, file or folder, is reported and not
 * descended into; any other folder joins the next round's frontier. Some bulky folder names are
 * skipped at every level, and when the search starts at the home directory certain top-level home
 * folders are skipped too. The results are sorted in localized standard order.
 */
#include "RavlenSourceControlCore/Domain/RepositoryDiscovery.h"

#include "RavlenSourceControlCore/Text/LocalizedCompare.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace rsc {

namespace {

bool holdsGitEntry(const QString &folder)
{
    return QFileInfo::exists(folder + QStringLiteral("/.git"));
}

} // namespace

const QSet<QString> &RepositoryDiscovery::skippedNames()
{
    static const QSet<QString> names { QStringLiteral("node_modules"), QStringLiteral("Library"),
                                       QStringLiteral("DerivedData"), QStringLiteral("Pods"),
                                       QStringLiteral("Carthage") };
    return names;
}

const QSet<QString> &RepositoryDiscovery::protectedHomeFolders()
{
    static const QSet<QString> names {
        QStringLiteral("Desktop"),  QStringLiteral("Documents"),    QStringLiteral("Downloads"),
        QStringLiteral("Pictures"), QStringLiteral("Movies"),       QStringLiteral("Music"),
        QStringLiteral("Public"),   QStringLiteral("Applications"),
    };
    return names;
}

QList<QString> RepositoryDiscovery::discover(const QString &folder, int maxDepth,
                                             const QString &homeDirectory)
{
    const QString root = QDir::cleanPath(folder);
    const bool startsAtHome = root == QDir::cleanPath(homeDirectory);
    // A folder that is itself a working copy is returned alone, without looking inside it.
    if (holdsGitEntry(root))
        return { root };

    // A depth below one still searches the direct children: a maxDepth of 0 or -3 gives one level.
    const int depth = std::max(maxDepth, 1);
    QList<QString> frontier { root };
    QList<QString> found;
    for (int level = 1; level <= depth && !frontier.isEmpty(); ++level) {
        QList<QString> nextFrontier;
        for (const QString &parent : std::as_const(frontier)) {
            // Hidden entries are left out by the listing; an unreadable folder lists as empty.
            const QFileInfoList entries = QDir(parent).entryInfoList(
                QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
            for (const QFileInfo &entry : entries) {
                const QString name = entry.fileName();
                if (skippedNames().contains(name))
                    continue;
                if (level == 1 && startsAtHome && protectedHomeFolders().contains(name))
                    continue;
                // Symbolic links to folders are not followed, and plain files are skipped.
                if (entry.isSymLink() || !entry.isDir())
                    continue;
                const QString path = QDir::cleanPath(entry.filePath());
                if (holdsGitEntry(path))
                    found.append(path);
                else
                    nextFrontier.append(path);
            }
        }
        frontier = std::move(nextFrontier);
    }

    // stable_sort keeps the listing order between paths that the localized compare ranks equal.
    std::stable_sort(found.begin(), found.end(), [](const QString &a, const QString &b) {
        return localizedStandardCompare(a, b) < 0;
    });
    return found;
}

} // namespace rsc
