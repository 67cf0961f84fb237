#include "RavlenSourceControlApp/Services/TrashService.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace rsc {

namespace {

QString homeTrash()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Trash");
}

// Qt names the item it moved; anything but a "files" folder of the home Trash or of a volume's
// Trash (".Trash/<uid>" or ".Trash-<uid>") means the item went somewhere it cannot be restored
// from, which Qt 6.4 still reports as success.
bool isInsideATrash(const QString &trashedPath)
{
    const QFileInfo item(trashedPath);
    if (!item.isAbsolute())
        return false;
    const QDir files = item.dir();
    if (files.dirName() != QStringLiteral("files"))
        return false;
    const QString trash = QFileInfo(files.absolutePath()).path();
    const QString uid = QString::number(::getuid());
    return trash == QDir::cleanPath(homeTrash())
        || QFileInfo(trash).fileName() == QStringLiteral(".Trash-") + uid
        || (QFileInfo(trash).fileName() == uid
            && QFileInfo(QFileInfo(trash).path()).fileName() == QStringLiteral(".Trash"));
}

bool existsWithoutFollowing(const QString &path)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path.toStdString(), error);
    return !error && std::filesystem::exists(status);
}

bool isDanglingLink(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() && !info.exists();
}

// Qt 6.4 refuses a link whose target is gone, as if the link itself were missing. Such a link is
// put in the home Trash the way the freedesktop.org Trash specification says: an info file
// claimed exclusively, then the link renamed into "files" under the same name.
QString trashDanglingLink(const QString &path)
{
    const QString trash = homeTrash();
    if (!QDir().mkpath(trash + QStringLiteral("/files"))
        || !QDir().mkpath(trash + QStringLiteral("/info")))
        throw std::runtime_error("The Trash folder can't be created");
    const QString baseName = QFileInfo(path).fileName();
    const QByteArray info = QByteArrayLiteral("[Trash Info]\nPath=")
        + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/")
        + QByteArrayLiteral("\nDeletionDate=")
        + QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + '\n';
    for (int attempt = 1;; ++attempt) {
        const QString name
            = attempt == 1 ? baseName : QStringLiteral("%1.%2").arg(baseName).arg(attempt);
        QFile infoFile(QStringLiteral("%1/info/%2.trashinfo").arg(trash, name));
        if (!infoFile.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Only a name already taken is worth another try; an info folder that refuses new
            // files refuses every name.
            if (infoFile.exists())
                continue;
            throw std::runtime_error(infoFile.errorString().toStdString());
        }
        infoFile.write(info);
        infoFile.close();
        const QString target = QStringLiteral("%1/files/%2").arg(trash, name);
        if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData())
            != 0) {
            const int reason = errno;
            infoFile.remove();
            throw std::runtime_error(std::strerror(reason));
        }
        return target;
    }
}

// Qt 6.4 puts the item into "./files" of the working folder when the data folder is missing.
void ensureDataFolder()
{
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

void moveOne(const QString &relative, const QString &root)
{
    const QString path = root + u'/' + relative;
    if (!existsWithoutFollowing(path))
        return;
    ensureDataFolder();
    QString trashedPath;
    if (isDanglingLink(path)) {
        try {
            trashedPath = trashDanglingLink(path);
        } catch (const std::runtime_error &error) {
            throw TrashService::Failure(relative, QString::fromLocal8Bit(error.what()));
        }
    } else {
        QFile item(path);
        if (!item.moveToTrash())
            throw TrashService::Failure(relative, item.errorString());
        trashedPath = item.fileName();
    }
    if (!isInsideATrash(trashedPath))
        throw TrashService::Failure(
            relative,
            QStringLiteral("The item was moved to %1, not to the Trash").arg(trashedPath));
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
