#include "RavlenSourceControlCore/Domain/GitIgnore.h"

#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

namespace rsc {

namespace {

[[noreturn]] void throwFileError(const QFileDevice &file, const QString &path, const char *action)
{
    const std::errc code = file.error() == QFileDevice::PermissionsError
        ? std::errc::permission_denied
        : std::errc::io_error;
    throw std::filesystem::filesystem_error(
        QStringLiteral("%1: %2").arg(QLatin1StringView(action), file.errorString()).toStdString(),
        std::filesystem::path(path.toStdString()), std::make_error_code(code));
}

QByteArray existingContents(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throwFileError(file, path, "Cannot read the ignore file");
    QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throwFileError(file, path, "Cannot read the ignore file");
    return contents;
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
    if (path.contains(u'\n') || path.contains(u'\r'))
        throw GitRepositoryError::invalidArgument(path);

    const QString filePath = QDir(root).filePath(QStringLiteral(".gitignore"));
    QByteArray contents = existingContents(filePath);
    if (!contents.isEmpty() && !contents.endsWith('\n'))
        contents.append('\n');
    contents.append(pattern(path).toUtf8());
    contents.append('\n');

    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size()
        || !file.commit())
        throwFileError(file, filePath, "Cannot write the ignore file");
}

} // namespace rsc
