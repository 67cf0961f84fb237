#include "RavlenSourceControlCore/Domain/GitIgnore.h"

#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"
#include "RavlenSourceControlCore/Files/WriteAll.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace rsc {

namespace {

[[noreturn]] void throwFileError(int code, const QString &path, const char *action)
{
    throw std::filesystem::filesystem_error(action, std::filesystem::path(path.toStdString()),
                                            std::error_code(code, std::generic_category()));
}

struct ExistingFile
{
    QByteArray contents;
    // The permission bits the new file takes over; absent when there is no file yet.
    std::optional<mode_t> mode;
};

// Reads the ignore file without following a link at any moment: lstat refuses anything but a
// plain file, and O_NOFOLLOW with fstat catches one swapped in after that check.
ExistingFile readExisting(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    if (::lstat(name.constData(), &status) != 0) {
        if (errno == ENOENT)
            return {};
        throwFileError(errno, path, "Cannot read the ignore file");
    }
    if (!S_ISREG(status.st_mode))
        throw GitRepositoryError::notARegularFile(path);
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        if (errno == ELOOP)
            throw GitRepositoryError::notARegularFile(path);
        throwFileError(errno, path, "Cannot read the ignore file");
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throwFileError(EIO, path, "Cannot read the ignore file");
    }
    if (::fstat(descriptor, &status) != 0)
        throwFileError(errno, path, "Cannot read the ignore file");
    if (!S_ISREG(status.st_mode))
        throw GitRepositoryError::notARegularFile(path);
    ExistingFile existing { file.readAll(), status.st_mode & 07777 };
    if (file.error() != QFileDevice::NoError)
        throwFileError(EIO, path, "Cannot read the ignore file");
    return existing;
}

// A new file beside `path`, made with the umask's permissions like any file the user creates.
std::pair<int, QByteArray> createTemporaryBeside(const QString &path)
{
    for (;;) {
        const QByteArray name = QFile::encodeName(path) + ".tmp-"
            + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int descriptor
            = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0)
            return { descriptor, name };
        if (errno != EEXIST)
            throwFileError(errno, path, "Cannot write the ignore file");
    }
}

// Writes a new file beside `path` and renames it onto `path`. rename() replaces whatever is at
// `path` itself, a link made there after the check included, and never writes through it.
void replaceAtomically(const QString &path, const QByteArray &contents, std::optional<mode_t> mode)
{
    const auto [descriptor, temporary] = createTemporaryBeside(path);
    int failure = mode && ::fchmod(descriptor, *mode) != 0 ? errno : 0;
    if (failure == 0)
        failure = writeAll(descriptor, contents);
    if (failure == 0 && ::fsync(descriptor) != 0)
        failure = errno;
    if (::close(descriptor) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(temporary.constData());
        throwFileError(failure, path, "Cannot write the ignore file");
    }
}

} // namespace

QString GitIgnore::pattern(QStringView path)
{
    QString escaped;
    escaped.reserve(path.size() + 1);
    escaped.append(u'/');
    for (QChar c : path) {
        if (c == u'\\' || c == u'*' || c == u'?' || c == u'[')
            escaped.append(u'\\');
        escaped.append(c);
    }
    // git drops trailing blanks of a pattern unless each is escaped.
    qsizetype length = escaped.size();
    while (length > 1 && escaped[length - 1] == u' ')
        --length;
    const qsizetype trailingBlanks = escaped.size() - length;
    escaped.truncate(length);
    for (qsizetype i = 0; i < trailingBlanks; ++i)
        escaped.append(QStringLiteral("\\ "));
    return escaped;
}

void GitIgnore::append(const QString &path, const QString &root)
{
    append(QStringList { path }, root);
}

void GitIgnore::append(const QStringList &paths, const QString &root)
{
    for (const QString &path : paths) {
        if (path.contains(u'\n') || path.contains(u'\r'))
            throw GitRepositoryError::invalidArgument(path);
    }

    const QString filePath = QDir(root).filePath(QStringLiteral(".gitignore"));
    ExistingFile existing = readExisting(filePath);
    QByteArray &contents = existing.contents;
    if (!contents.isEmpty() && !contents.endsWith('\n'))
        contents.append('\n');
    for (const QString &path : paths) {
        contents.append(pattern(path).toUtf8());
        contents.append('\n');
    }
    replaceAtomically(filePath, contents, existing.mode);
}

} // namespace rsc
