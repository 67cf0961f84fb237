#include "RavlenSourceControlCore/Domain/ConflictMarkers.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace rsc {

namespace {

bool isMarker(QByteArrayView line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    return line.startsWith("<<<<<<< ") || line.startsWith(">>>>>>> ") || line == "=======";
}

// A descriptor closed when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) { }
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_descriptor; }
    bool isOpen() const { return m_descriptor >= 0; }

private:
    int m_descriptor;
};

// Opens each folder of `path` below `root` and then the file itself, refusing a symbolic link at
// every step: O_NOFOLLOW on each name, so a folder swapped for a link meanwhile is refused too.
// O_NONBLOCK keeps a named pipe from holding the open; fstat then tells it is no plain file.
Descriptor openInTree(const QString &root, const QString &path)
{
    const Descriptor top(
        ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!top.isOpen())
        return Descriptor(-1);
    const QStringList names = path.split(u'/');
    int folder = top.get();
    std::optional<Descriptor> below;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        // git names no such component; a path made of them could leave the tree.
        if (name.isEmpty() || name == u"." || name == u"..")
            return Descriptor(-1);
        const bool isLast = i == names.size() - 1;
        const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (isLast ? O_NONBLOCK : O_DIRECTORY);
        const int opened = ::openat(folder, QFile::encodeName(name).constData(), flags);
        if (opened < 0)
            return Descriptor(-1);
        if (isLast)
            return Descriptor(opened);
        below.emplace(opened);
        folder = below->get();
    }
    return Descriptor(-1);
}

// The bytes of a plain file of at most `sizeLimit` bytes; none for anything else.
std::optional<QByteArray> readPlainFile(const Descriptor &file, qint64 sizeLimit)
{
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > sizeLimit)
        return std::nullopt;
    QByteArray bytes;
    bytes.resize(qsizetype(status.st_size));
    qsizetype read = 0;
    while (read < bytes.size()) {
        const ssize_t count = ::read(file.get(), bytes.data() + read, size_t(bytes.size() - read));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        read += count;
    }
    // A file that shrank meanwhile is read as far as it now goes.
    bytes.truncate(read);
    return bytes;
}

} // namespace

bool ConflictMarkers::hasMarkers(QByteArrayView text)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        if (isMarker(text.sliced(start, end - start)))
            return true;
        start = end + 1;
    }
    return false;
}

bool ConflictMarkers::looksBinary(QByteArrayView text)
{
    return text.first(std::min(text.size(), binaryProbeSize)).contains('\0');
}

QStringList ConflictMarkers::filesWithMarkers(const QString &root, const QStringList &paths,
                                              qint64 sizeLimit)
{
    QStringList marked;
    for (const QString &path : paths) {
        const Descriptor file = openInTree(root, path);
        if (!file.isOpen())
            continue;
        const std::optional<QByteArray> bytes = readPlainFile(file, sizeLimit);
        if (bytes && !looksBinary(*bytes) && hasMarkers(*bytes))
            marked.append(path);
    }
    return marked;
}

} // namespace rsc
