#pragma once

#include <QByteArray>
#include <QString>
#include <utility>

namespace rsc {

// The private folder that holds the copies of files at one commit, made for the user to open:
// "Ravlen Source Control/<short id>" in the user's runtime folder ($XDG_RUNTIME_DIR), else in
// the user's cache folder; never the shared temporary folder, where another user could plant a
// link or the folder itself. Each of the two levels is made 0700 and opened without following a
// link, and must be a directory the user owns. Copies are created afresh, read-only, never
// executable. Failures throw std::system_error. Any thread.
class VersionCopyFolder
{
public:
    // Opens the folder for the commit, making the levels that are missing.
    static VersionCopyFolder open(const QString &shortOID);

    VersionCopyFolder(VersionCopyFolder &&other) noexcept;
    VersionCopyFolder(const VersionCopyFolder &) = delete;
    VersionCopyFolder &operator=(const VersionCopyFolder &) = delete;
    VersionCopyFolder &operator=(VersionCopyFolder &&) = delete;
    ~VersionCopyFolder();

    // The folder that holds both levels: the runtime folder, else the cache folder.
    static QString base();
    const QString &path() const { return m_path; }

    // Removes the entry `name` (a file, or a link without touching its target); a failure, as
    // for no such entry, is ignored.
    void remove(const QString &name) const;
    // Writes `bytes` as the file `name`, mode 0444: first to an exclusive temporary name in the
    // folder, then renamed over `name`, replacing what is there (a link itself, not its target).
    // The file's path.
    QString create(const QString &name, const QByteArray &bytes) const;

private:
    // Creates a new file under an unused hidden name; its descriptor and its name. `path` names
    // the copy in a failure.
    std::pair<int, QByteArray> createTemporary(const QString &path) const;

    VersionCopyFolder(int descriptor, QString path);

    int m_descriptor = -1;
    QString m_path;
};

} // namespace rsc
