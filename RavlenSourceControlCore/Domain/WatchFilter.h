#pragma once

#include <QString>
#include <QStringList>

namespace rsc {

// Decides whether a batch of file-system events concerns the working copy, so that a
// repository is refreshed only when something git would report has changed. Events inside
// git's object store and inside ignored folders do not count; everything else does, the index,
// HEAD and refs inside the git directory included, and so do paths outside the working tree.
struct WatchFilter
{
    // The working tree's absolute path, ending in "/".
    QString root;
    // The git directory's absolute path followed by "objects/".
    QString objects;
    // root + each ignored folder's repository-relative path, each ending in "/".
    QStringList ignored;

    // `ignoredDirectories` are repository-relative, as git prints them (normally ending in "/").
    WatchFilter(const QString &root, const QString &gitDirectory,
                const QStringList &ignoredDirectories);

    void update(const QStringList &ignoredDirectories);
    // True when at least one of the absolute event paths matters; an empty batch does not.
    bool isRelevant(const QStringList &paths) const;
    // The folders whose events never matter, so a file watcher need not enter them: the object
    // store, then the ignored folders.
    QStringList excludedFolders() const;

    friend bool operator==(const WatchFilter &, const WatchFilter &) = default;
};

} // namespace rsc
