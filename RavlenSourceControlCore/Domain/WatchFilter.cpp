#include "RavlenSourceControlCore/Domain/WatchFilter.h"

#include <algorithm>

namespace rsc {

namespace {

// A folder with a trailing "/" matches itself and everything below it, and no sibling whose
// name merely begins with its own ("build2/" does not begin with "build/").
QString asFolder(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

} // namespace

WatchFilter::WatchFilter(const QString &root, const QString &gitDirectory,
                         const QStringList &ignoredDirectories)
    : root(asFolder(root)), objects(asFolder(gitDirectory) + QStringLiteral("objects/"))
{
    update(ignoredDirectories);
}

void WatchFilter::update(const QStringList &ignoredDirectories)
{
    ignored.clear();
    ignored.reserve(ignoredDirectories.size());
    for (const QString &folder : ignoredDirectories)
        ignored.append(root + asFolder(folder));
}

bool WatchFilter::isRelevant(const QStringList &paths) const
{
    return std::any_of(paths.begin(), paths.end(), [this](const QString &path) {
        const QString folder = asFolder(path);
        if (folder.startsWith(objects))
            return false;
        return std::none_of(ignored.begin(), ignored.end(),
                            [&folder](const QString &prefix) { return folder.startsWith(prefix); });
    });
}

QStringList WatchFilter::excludedFolders() const
{
    QStringList folders { objects };
    folders.append(ignored);
    return folders;
}

} // namespace rsc
