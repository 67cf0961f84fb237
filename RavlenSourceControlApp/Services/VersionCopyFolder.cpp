#include "RavlenSourceControlApp/Services/VersionCopyFolder.h"

#include "RavlenSourceControlCore/Files/WriteAll.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace rsc {

namespace {

[[noreturn]] void throwErrno(int error, const QString &path)
{
    throw std::system_error(error, std::generic_category(), path.toStdString());
}

// Opens the directory `name` in `parent`, making it 0700 when it is missing. A link there, or a
// directory of another user, is refused: its content could be read or replaced by others.
int openPrivateLevel(int parent, const QString &name, const QString &path)
{
    const QByteArray encoded = QFile::encodeName(name);
    if (::mkdirat(parent, encoded.constData(), 0700) != 0 && errno != EEXIST)
        throwErrno(errno, path);
    const int descriptor
        = ::openat(parent, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        throwErrno(errno, path);
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0) {
        const int error = errno;
        ::close(descriptor);
        throwErrno(error, path);
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
        ::close(descriptor);
        throwErrno(EPERM, path);
    }
    return descriptor;
}

} // namespace

QString VersionCopyFolder::base()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        return QDir::cleanPath(runtime);
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

VersionCopyFolder VersionCopyFolder::open(const QString &shortOID)
{
    const QString root = base();
    if (root.isEmpty())
        throwErrno(ENOENT, root);
    // The base is the user's own (a link to it is the user's choice); only the levels below are
    // made here.
    if (!QDir().mkpath(root))
        throwErrno(errno ? errno : EACCES, root);
    const int baseDescriptor
        = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (baseDescriptor < 0)
        throwErrno(errno, root);

    const QString appName = QStringLiteral("Ravlen Source Control");
    const QString appPath = root + u'/' + appName;
    int appDescriptor = -1;
    try {
        appDescriptor = openPrivateLevel(baseDescriptor, appName, appPath);
    } catch (...) {
        ::close(baseDescriptor);
        throw;
    }
    ::close(baseDescriptor);

    const QString path = appPath + u'/' + shortOID;
    int descriptor = -1;
    try {
        descriptor = openPrivateLevel(appDescriptor, shortOID, path);
    } catch (...) {
        ::close(appDescriptor);
        throw;
    }
    ::close(appDescriptor);
    return VersionCopyFolder(descriptor, path);
}

VersionCopyFolder::VersionCopyFolder(int descriptor, QString path)
    : m_descriptor(descriptor), m_path(std::move(path))
{
}

VersionCopyFolder::VersionCopyFolder(VersionCopyFolder &&other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)), m_path(std::move(other.m_path))
{
}

VersionCopyFolder::~VersionCopyFolder()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void VersionCopyFolder::remove(const QString &name) const
{
    ::unlinkat(m_descriptor, QFile::encodeName(name).constData(), 0);
}

QString VersionCopyFolder::create(const QString &name, const QByteArray &bytes) const
{
    const QString path = m_path + u'/' + name;
    // Two openings of the same version at once each write a copy under a name of their own and
    // move it over the target, so neither finds the other's copy in its way; the later rename
    // wins. A partly written copy never shows under the target's name.
    const std::pair<int, QByteArray> created = createTemporary(path);
    const int file = created.first;
    const QByteArray &temporary = created.second;
    const auto fail = [this, file, &temporary, &path](int error) {
        ::close(file);
        ::unlinkat(m_descriptor, temporary.constData(), 0);
        throwErrno(error, path);
    };
    if (const int error = writeAll(file, bytes))
        fail(error);
    // The umask may have taken bits off the mode; the copy is readable by all, as a download is.
    if (::fchmod(file, 0444) != 0)
        fail(errno);
    if (::close(file) != 0) {
        const int error = errno;
        ::unlinkat(m_descriptor, temporary.constData(), 0);
        throwErrno(error, path);
    }
    // The rename replaces a file or a link at the target itself, never a link's target.
    if (::renameat(m_descriptor, temporary.constData(), m_descriptor,
                   QFile::encodeName(name).constData())
        != 0) {
        const int error = errno;
        ::unlinkat(m_descriptor, temporary.constData(), 0);
        throwErrno(error, path);
    }
    return path;
}

std::pair<int, QByteArray> VersionCopyFolder::createTemporary(const QString &path) const
{
    // A hidden name of fixed length, whatever the length of the copy's own name.
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const QByteArray name = ".copy-"
            + QByteArray::number(QRandomGenerator::system()->generate64(), 16)
                  .rightJustified(16, '0');
        const int file = ::openat(m_descriptor, name.constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0444);
        if (file >= 0)
            return { file, name };
        if (errno != EEXIST)
            throwErrno(errno, path);
    }
    throwErrno(EEXIST, path);
}

} // namespace rsc
