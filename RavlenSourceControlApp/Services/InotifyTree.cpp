#include "RavlenSourceControlApp/Services/InotifyTree.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rsc {

namespace {

// What changes git's view of a folder: entries made, removed, written or renamed, and attribute
// changes (a chmod changes the executable bit that git records). The *_SELF events tell a root
// that it went away.
constexpr std::uint32_t watchedEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB
    | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

QString asPrefix(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString withoutTrailingSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString parentOf(const QString &folder)
{
    const qsizetype slash = folder.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : folder.left(slash);
}

// Keeps each directory once, in the order first seen.
class DirectoryList
{
public:
    void add(const QString &folder)
    {
        if (!m_seen.contains(folder)) {
            m_seen.insert(folder);
            m_list.append(folder);
        }
    }
    void add(const QStringList &folders)
    {
        for (const QString &folder : folders)
            add(folder);
    }
    QStringList take() { return std::exchange(m_list, {}); }

private:
    QSet<QString> m_seen;
    QStringList m_list;
};

} // namespace

InotifyTree::InotifyTree(QStringList roots, const QStringList &excluded,
                         std::optional<qsizetype> watchBudget, std::stop_token stopToken)
    : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_watchBudget(watchBudget),
      m_stopToken(std::move(stopToken))
{
    for (const QString &root : roots)
        m_roots.append(withoutTrailingSlash(root));
    for (const QString &folder : excluded) {
        m_excluded.insert(withoutTrailingSlash(folder));
        m_excludedPrefixes.append(asPrefix(folder));
    }
    if (m_fd < 0)
        qWarning("Changes on disk are not followed: inotify gave no descriptor (%s)",
                 std::strerror(errno));
}

InotifyTree::~InotifyTree()
{
    // Closing the descriptor removes every watch it holds.
    if (m_fd >= 0)
        ::close(m_fd);
}

void InotifyTree::walkRoots()
{
    QStringList roots;
    for (const QString &root : std::as_const(m_roots)) {
        if (!isExcluded(root))
            roots.append(root);
    }
    walk(roots, true);
}

bool InotifyTree::isExcluded(const QString &folder) const
{
    const QString prefix = asPrefix(folder);
    return std::any_of(m_excludedPrefixes.begin(), m_excludedPrefixes.end(),
                       [&prefix](const QString &excluded) { return prefix.startsWith(excluded); });
}

void InotifyTree::reachLimit()
{
    if (m_limited)
        return;
    m_limited = true;
    qWarning("Changes on disk are followed in only %lld folders of %s: the system's limit of "
             "inotify watches is reached. Raise fs.inotify.max_user_watches (sysctl) to follow "
             "every folder.",
             qlonglong(m_watches.size()), qPrintable(m_roots.join(QStringLiteral(", "))));
}

InotifyTree::Added InotifyTree::addWatch(const QString &folder, bool followLink)
{
    if (m_fd < 0)
        return Added::failed;
    if (m_limited)
        return Added::limitReached;
    if (m_watchBudget && qsizetype(m_watches.size()) >= *m_watchBudget) {
        reachLimit();
        return Added::limitReached;
    }
    const std::uint32_t mask = watchedEvents | IN_ONLYDIR | (followLink ? 0 : IN_DONT_FOLLOW);
    const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), mask);
    if (wd < 0) {
        if (errno == ENOSPC) {
            reachLimit();
            return Added::limitReached;
        }
        // Gone already, not a directory (a link, with IN_DONT_FOLLOW), or not readable.
        return Added::failed;
    }
    // The kernel gives a directory already watched its old descriptor back.
    const auto known = m_paths.constFind(wd);
    if (known != m_paths.cend()) {
        if (*known == folder)
            return Added::already;
        m_watches.erase(*known);
    }
    m_paths.insert(wd, folder);
    m_watches[folder] = wd;
    return Added::newly;
}

QStringList InotifyTree::subdirectories(const QString &folder, bool followLink) const
{
    // Opened without following a link, so a folder swapped for a link after its watch was added
    // is not listed either.
    const int fd = ::open(QFile::encodeName(folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return {};
    DIR *directory = ::fdopendir(fd);
    if (!directory) {
        ::close(fd);
        return {};
    }
    QStringList folders;
    while (const dirent *entry = ::readdir(directory)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        bool isDirectory = entry->d_type == DT_DIR;
        // Some file systems do not fill in the type; lstat's answer never follows a link.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status
            {
            };
            isDirectory = ::fstatat(::dirfd(directory), name, &status, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISDIR(status.st_mode);
        }
        if (isDirectory)
            folders.append(folder + u'/' + QFile::decodeName(name));
    }
    ::closedir(directory);
    return folders;
}

QStringList InotifyTree::walk(const QStringList &starts, bool followStartLinks)
{
    std::deque<std::pair<QString, bool>> queue;
    for (const QString &start : starts)
        queue.emplace_back(start, followStartLinks);
    QStringList added;
    while (!queue.empty() && !m_stopToken.stop_requested()) {
        const auto [folder, followLink] = std::move(queue.front());
        queue.pop_front();
        const Added outcome = addWatch(folder, followLink);
        if (outcome == Added::limitReached)
            break;
        if (outcome == Added::failed)
            continue;
        if (outcome == Added::newly)
            added.append(folder);
        for (QString &child : subdirectories(folder, followLink)) {
            if (!m_excluded.contains(child))
                queue.emplace_back(std::move(child), false);
        }
    }
    return added;
}

void InotifyTree::forget(int wd)
{
    const auto path = m_paths.find(wd);
    if (path == m_paths.end())
        return;
    const auto watch = m_watches.find(*path);
    if (watch != m_watches.end() && watch->second == wd)
        m_watches.erase(watch);
    m_paths.erase(path);
}

void InotifyTree::dropTree(const QString &folder)
{
    std::vector<int> dropped;
    if (const auto own = m_watches.find(folder); own != m_watches.end())
        dropped.push_back(own->second);
    // Every path below the folder begins with folder + "/", so they sort together.
    const QString prefix = folder + u'/';
    for (auto it = m_watches.lower_bound(prefix);
         it != m_watches.end() && it->first.startsWith(prefix); ++it)
        dropped.push_back(it->second);
    for (const int wd : dropped) {
        ::inotify_rm_watch(m_fd, wd);
        forget(wd);
    }
}

QStringList InotifyTree::readEvents()
{
    DirectoryList changed;
    alignas(inotify_event) char buffer[64 * 1024];
    bool overflowed = false;
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            offset += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                overflowed = true;
                continue;
            }
            const auto path = m_paths.constFind(event->wd);
            if (path == m_paths.cend())
                continue;
            if (event->mask & IN_IGNORED) {
                forget(event->wd);
                continue;
            }
            const QString folder = *path;
            changed.add(folder);
            if (!(event->mask & IN_ISDIR) || event->len == 0)
                continue;
            const QString child = folder + u'/' + QFile::decodeName(event->name);
            // A folder moved away keeps its watches, which would go on reporting its old paths:
            // they are removed, and watched again under the new name if it stays in the tree.
            if (event->mask & IN_MOVED_FROM)
                dropTree(child);
            // Files made in a new folder before its watch was added send no event: the walk
            // reports every folder it watches.
            if ((event->mask & (IN_CREATE | IN_MOVED_TO)) && !m_excluded.contains(child))
                changed.add(walk({ child }, false));
        }
    }
    if (overflowed) {
        // The kernel dropped events: any folder may have changed, and folders made meanwhile
        // have no watch yet.
        changed.add(m_roots);
        walkRoots();
    }
    return changed.take();
}

void InotifyTree::setExcluded(const QStringList &excluded)
{
    QSet<QString> folders;
    for (const QString &folder : excluded)
        folders.insert(withoutTrailingSlash(folder));
    const QSet<QString> before = std::exchange(m_excluded, folders);
    m_excludedPrefixes.clear();
    for (const QString &folder : std::as_const(m_excluded))
        m_excludedPrefixes.append(asPrefix(folder));
    for (const QString &folder : std::as_const(m_excluded)) {
        if (!before.contains(folder))
            dropTree(folder);
    }
    QStringList releasedRoots;
    QStringList released;
    for (const QString &folder : before) {
        if (m_excluded.contains(folder) || isExcluded(folder))
            continue;
        if (m_roots.contains(folder))
            releasedRoots.append(folder);
        else if (m_watches.count(parentOf(folder)))
            released.append(folder);
    }
    walk(releasedRoots, true);
    walk(released, false);
}

} // namespace rsc
