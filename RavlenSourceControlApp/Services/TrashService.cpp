#include "RavlenSourceControlApp/Services/TrashService.h"

#include "RavlenSourceControlCore/Files/WriteAll.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// The freedesktop.org Trash layout: a Trash folder holds "files/<name>", the item itself, and
// "info/<name>.trashinfo", its original path and the time it was trashed. The home Trash takes
// items of its own file system; an item on another file system goes to the Trash at the top of
// that file system, since moving it home would mean copying and deleting it.

namespace rsc {

namespace {

// Thrown inside this file with the platform's description; moveOne adds the item's path.
class MoveError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The Trash at the top of another file system can't be made there by this user: the top folder
// is not theirs to write, or the file system is read-only for new folders.
class TopTrashRefused final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void throwErrno(int code)
{
    throw MoveError(std::strerror(code));
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

std::optional<struct stat> statusWithoutFollowing(const QByteArray &path)
{
    struct stat status = {};
    if (::lstat(path.constData(), &status) != 0)
        return std::nullopt;
    return status;
}

// A folder of a Trash, made when missing; anything but a real folder of ours in its place is
// refused, so nobody can point our items somewhere else with a link.
void ensureOwnFolder(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throwErrno(errno);
    const std::optional<struct stat> status = statusWithoutFollowing(path);
    if (!status)
        throwErrno(errno);
    if (!S_ISDIR(status->st_mode) || status->st_uid != ::getuid())
        throw MoveError("The Trash folder " + path.toStdString()
                        + " is not a folder of the current user");
}

struct Trash
{
    // The Trash folder, holding "files" and "info".
    QByteArray folder;
    // The folder that relative paths in its info files start from; empty for absolute paths.
    QByteArray base;
};

// The top folder of the file system that holds `folder`: the last folder on the way up that
// is still on that file system.
QByteArray topFolder(QByteArray folder, dev_t device)
{
    while (folder != "/") {
        const qsizetype slash = folder.lastIndexOf('/');
        const QByteArray parent = slash == 0 ? QByteArray("/") : folder.first(slash);
        struct stat status = {};
        if (::stat(parent.constData(), &status) != 0 || status.st_dev != device)
            break;
        folder = parent;
    }
    return folder;
}

// Makes a Trash folder at the top of a file system; a refusal for lack of rights is told apart
// from every other failure, since the item may then still go to the home Trash.
void ensureTopFolder(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0700) != 0
        && (errno == EACCES || errno == EPERM || errno == EROFS))
        throw TopTrashRefused(std::strerror(errno));
    ensureOwnFolder(path);
}

// "$top/.Trash/$uid" when the administrator made "$top/.Trash" (a real folder with the sticky
// bit, so users cannot take each other's items); otherwise "$top/.Trash-$uid".
Trash topTrash(const QByteArray &top)
{
    const QByteArray prefix = top == "/" ? QByteArray() : top;
    const QByteArray uid = QByteArray::number(::getuid());
    const QByteArray shared = prefix + "/.Trash";
    const std::optional<struct stat> status = statusWithoutFollowing(shared);
    if (status && S_ISDIR(status->st_mode) && (status->st_mode & S_ISVTX) != 0) {
        ensureTopFolder(shared + '/' + uid);
        return { shared + '/' + uid, top };
    }
    ensureTopFolder(prefix + "/.Trash-" + uid);
    return { prefix + "/.Trash-" + uid, top };
}

struct ChosenTrash
{
    Trash trash;
    // The item is on another file system than the Trash: it is copied there, not renamed.
    bool copies = false;
};

// The home Trash may itself be a link (to a larger disk, say): it is the user's own choice.
// An item on another file system goes to the Trash at that file system's top; when the user may
// not make one there (a shared disk whose top folder is the administrator's), it goes home as a
// copy, as desktop file managers do, rather than not at all.
ChosenTrash trashFor(const QByteArray &parent, dev_t device)
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Trash");
    if (!QDir().mkpath(home))
        throw MoveError("The Trash folder " + home.toStdString() + " can't be created");
    const QByteArray homePath = encoded(home);
    struct stat status = {};
    if (::stat(homePath.constData(), &status) != 0)
        throwErrno(errno);
    if (status.st_dev == device)
        return { { homePath, {} }, false };
    try {
        return { topTrash(topFolder(parent, device)), false };
    } catch (const TopTrashRefused &) {
        return { { homePath, {} }, true };
    }
}

// The item's path as an info file keeps it: the file system's bytes, escaped as in a URL so
// that a line feed or "%" in a name cannot change what a restore reads back.
QByteArray recordedPath(const QByteArray &path, const QByteArray &base)
{
    QByteArray kept = path;
    if (!base.isEmpty())
        kept = path.sliced(base == "/" ? 1 : base.size() + 1);
    return kept.toPercentEncoding("/");
}

QByteArray infoContents(const QByteArray &path, const QByteArray &base)
{
    return QByteArrayLiteral("[Trash Info]\nPath=") + recordedPath(path, base)
        + QByteArrayLiteral("\nDeletionDate=")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1()
        + '\n';
}

// The longest start of `text` that fits in `size` bytes without splitting a UTF-8 character.
QByteArray shortenedTo(const QByteArray &text, qsizetype size)
{
    qsizetype end = std::min(size, text.size());
    while (end > 0 && end < text.size() && (uchar(text[end]) & 0xC0) == 0x80)
        --end;
    return text.first(end);
}

// The name under "files" for the given attempt: the item's own name, then "name.2", "name.3"
// and so on, shortened where needed so that the info file's name stays within NAME_MAX, keeping
// a short extension.
QByteArray candidateName(const QByteArray &name, int attempt)
{
    static const qsizetype infoSuffix = qsizetype(std::strlen(".trashinfo"));
    const QByteArray counter = attempt == 1 ? QByteArray() : '.' + QByteArray::number(attempt);
    const qsizetype room = NAME_MAX - infoSuffix - counter.size();
    if (name.size() <= room)
        return name + counter;
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray extension
        = dot > 0 && name.size() - dot <= 16 ? name.sliced(dot) : QByteArray();
    const QByteArray stem = name.first(name.size() - extension.size());
    return shortenedTo(stem, room - extension.size()) + counter + extension;
}

// Claims the info file of `name`: false when the name is taken.
bool claimInfoFile(const QByteArray &infoPath, const QByteArray &contents)
{
    const int descriptor
        = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        if (errno == EEXIST)
            return false;
        throwErrno(errno);
    }
    try {
        if (const int error = writeAll(descriptor, contents))
            throwErrno(error);
    } catch (const MoveError &) {
        ::close(descriptor);
        ::unlink(infoPath.constData());
        throw;
    }
    if (::close(descriptor) != 0) {
        const int reason = errno;
        ::unlink(infoPath.constData());
        throwErrno(reason);
    }
    return true;
}

// A Trash holding this many items of one name is not worth searching further.
constexpr int maximumAttempts = 10000;

std::filesystem::path filesystemPath(const QByteArray &path)
{
    return std::filesystem::path(path.toStdString());
}

// Copies a file's contents and permissions to `target`, which must not exist, and returns the
// errno of the call that failed (0 when all is copied). Not std::filesystem::copy_file: libstdc++
// reports a copy that fails partway (a full disk, a quota) as an input/output error, and errno
// need not say why either; the user must learn why the item is still where it was.
int copyFile(const char *source, const char *target, mode_t mode)
{
    const int input = ::open(source, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (input < 0)
        return errno;
    const int output
        = ::open(target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (output < 0) {
        const int reason = errno;
        ::close(input);
        return reason;
    }
    int failure = ::fchmod(output, mode & 07777) == 0 ? 0 : errno;
    QByteArray buffer(128 * 1024, Qt::Uninitialized);
    while (failure == 0) {
        const ssize_t count = ::read(input, buffer.data(), size_t(buffer.size()));
        if (count == 0)
            break;
        if (count > 0)
            failure = writeAll(output, QByteArrayView(buffer.constData(), count));
        else if (errno != EINTR)
            failure = errno;
    }
    if (::close(output) != 0 && failure == 0)
        failure = errno;
    ::close(input);
    return failure;
}

// Copies the item to `target`, which must not exist: a folder with everything in it, a file by
// copyFile, anything else as std::filesystem copies it (a link as a link). Returns the errno of
// the step that failed, 0 when all is copied.
int copyItem(const std::filesystem::path &source, const std::filesystem::path &target)
{
    namespace fs = std::filesystem;
    struct stat status = {};
    if (::lstat(source.c_str(), &status) != 0)
        return errno;
    if (S_ISREG(status.st_mode))
        return copyFile(source.c_str(), target.c_str(), status.st_mode);
    std::error_code error;
    if (!S_ISDIR(status.st_mode)) {
        fs::copy(source, target, fs::copy_options::copy_symlinks, error);
        return error.value();
    }
    if (!fs::create_directory(target, source, error))
        return error ? error.value() : EEXIST;
    for (fs::directory_iterator entry(source, error), end; !error && entry != end;
         entry.increment(error)) {
        if (const int failure = copyItem(entry->path(), target / entry->path().filename()))
            return failure;
    }
    return error.value();
}

// Copies the item to `target`, which must not exist, and makes the copy and its info file
// durable. Only then is the original removed: a failure before that leaves the original as it
// was and no partial copy behind.
void copyThenRemove(const QByteArray &path, const QByteArray &target, const QByteArray &folder)
{
    namespace fs = std::filesystem;
    int failure = copyItem(filesystemPath(path), filesystemPath(target));
    if (failure == 0) {
        const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0 || ::syncfs(descriptor) != 0)
            failure = errno;
        if (descriptor >= 0)
            ::close(descriptor);
    }
    std::error_code error;
    if (failure != 0) {
        fs::remove_all(filesystemPath(target), error);
        throwErrno(failure);
    }
    fs::remove_all(filesystemPath(path), error);
    if (error)
        throw MoveError("The item is in the Trash, but the original could not be removed: "
                        + error.message());
}

// Copies the item to `target` under its claimed info file, unless an item is there already.
// False, with the info file given up, when the name is taken.
bool copiedInto(const QByteArray &path, const QByteArray &target, const QByteArray &infoPath,
                const QByteArray &folder)
{
    // An item left in "files" without its info file keeps its name: never replace it.
    if (statusWithoutFollowing(target)) {
        ::unlink(infoPath.constData());
        return false;
    }
    try {
        copyThenRemove(path, target, folder);
    } catch (const MoveError &) {
        if (!statusWithoutFollowing(target))
            ::unlink(infoPath.constData());
        throw;
    }
    return true;
}

void moveIntoTrash(const QByteArray &path, const QByteArray &name, const ChosenTrash &chosen)
{
    const Trash &trash = chosen.trash;
    ensureOwnFolder(trash.folder + "/files");
    ensureOwnFolder(trash.folder + "/info");
    const QByteArray contents = infoContents(path, trash.base);
    bool copies = chosen.copies;
    for (int attempt = 1; attempt <= maximumAttempts; ++attempt) {
        const QByteArray candidate = candidateName(name, attempt);
        const QByteArray infoPath = trash.folder + "/info/" + candidate + ".trashinfo";
        if (!claimInfoFile(infoPath, contents))
            continue;
        const QByteArray target = trash.folder + "/files/" + candidate;
        if (!copies) {
            if (::renameat2(AT_FDCWD, path.constData(), AT_FDCWD, target.constData(),
                            RENAME_NOREPLACE)
                == 0)
                return;
            const int reason = errno;
            // The item is on another mount of the Trash's own file system (a bind mount, some
            // containers): the kernel renames within one mount only, so it goes as a copy, as
            // from another file system, under the info file already claimed.
            if (reason == EXDEV) {
                copies = true;
            } else {
                ::unlink(infoPath.constData());
                if (reason != EEXIST)
                    throwErrno(reason);
                continue;
            }
        }
        if (copiedInto(path, target, infoPath, trash.folder))
            return;
    }
    throw MoveError("Too many items of this name are in the Trash already");
}

void moveOne(const QString &relative, const QString &root)
{
    // git names an untracked folder with a final "/"; the folder itself is the item.
    QString itemPath = root + u'/' + relative;
    while (itemPath.size() > 1 && itemPath.endsWith(u'/'))
        itemPath.chop(1);
    const QFileInfo item(itemPath);
    const std::optional<struct stat> status
        = statusWithoutFollowing(encoded(item.absoluteFilePath()));
    if (!status)
        return;
    try {
        // The item itself is not resolved: a link goes to the Trash as a link.
        const QString parent = item.absoluteDir().canonicalPath();
        const QByteArray name = encoded(item.fileName());
        if (name.isEmpty() || name == "." || name == "..")
            throw MoveError("Only a file, folder or link can be moved to the Trash");
        if (parent.isEmpty())
            throw MoveError("The item's folder can't be found");
        const QByteArray parentPath = encoded(parent);
        const QByteArray path = (parentPath == "/" ? QByteArray() : parentPath) + '/' + name;
        moveIntoTrash(path, name, trashFor(parentPath, status->st_dev));
    } catch (const MoveError &error) {
        throw TrashService::Failure(relative, QString::fromLocal8Bit(error.what()));
    }
}

} // namespace

TrashService::Failure::Failure(QString path, QString underlying)
    : Error(QStringLiteral("Moving %1 to the Trash failed: %2").arg(path, underlying)),
      path(std::move(path)), underlying(std::move(underlying))
{
}

void TrashService::moveToTrash(const QStringList &paths, const QString &root)
{
    for (const QString &relative : paths)
        moveOne(relative, root);
}

} // namespace rsc
