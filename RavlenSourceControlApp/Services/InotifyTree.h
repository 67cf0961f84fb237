#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <stop_token>

namespace rsc {

// The inotify descriptor of one watcher stream and one watch per directory of its trees. inotify
// watches one directory, not a tree, so every directory gets its own watch, added breadth-first
// (the folders nearest the roots first) and kept up to date as directories come, go and move.
// Symbolic links inside the trees are never followed: a link to a folder could lead out of the
// repository or round in a loop. Synchronous; used by one thread at a time.
class InotifyTree
{
public:
    // `roots` and `excluded` are absolute folder paths; an excluded folder and everything below it
    // get no watch. `watchBudget` stands in for the system's limit in tests. A stop request on
    // `stopToken` cuts a walk short.
    InotifyTree(QStringList roots, const QStringList &excluded,
                std::optional<qsizetype> watchBudget, std::stop_token stopToken);
    ~InotifyTree();
    InotifyTree(const InotifyTree &) = delete;
    InotifyTree &operator=(const InotifyTree &) = delete;

    // The descriptor to wait on for reading; -1 when the system gave none.
    int descriptor() const { return m_fd; }
    // The first walk of every root.
    void walkRoots();
    // Reads every event waiting and returns the directories they happened in, each once, in the
    // order first seen, after watching (and walking) the directories that came with them.
    QStringList readEvents();
    // Drops the watches below newly excluded folders and walks the folders no longer excluded.
    void setExcluded(const QStringList &excluded);

    // True once the system's limit of watches (or the budget) stopped a watch being added.
    bool limited() const { return m_limited; }
    qsizetype watchCount() const { return qsizetype(m_watches.size()); }

private:
    enum class Added { newly, already, failed, limitReached };

    bool isExcluded(const QString &folder) const;
    Added addWatch(const QString &folder, bool followLink);
    void reachLimit();
    // Watches `starts` and the directories below them; returns the directories newly watched.
    QStringList walk(const QStringList &starts, bool followStartLinks);
    QStringList subdirectories(const QString &folder, bool followLink) const;
    // Removes the watches of `folder` and of every directory below it.
    void dropTree(const QString &folder);
    void forget(int wd);

    int m_fd = -1;
    QStringList m_roots;
    // Each excluded folder without and with its trailing "/": a walk meets a folder before
    // anything below it, so it needs only the exact names; a walk's start needs the prefixes.
    QSet<QString> m_excluded;
    QStringList m_excludedPrefixes;
    std::optional<qsizetype> m_watchBudget;
    std::stop_token m_stopToken;
    bool m_limited = false;
    // Sorted by path, so that a folder's subtree is one range of keys.
    std::map<QString, int> m_watches;
    QHash<int, QString> m_paths;
};

} // namespace rsc
