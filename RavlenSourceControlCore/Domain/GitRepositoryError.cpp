#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"

namespace rsc {

GitRepositoryError::GitRepositoryError(Kind kind, const QString &message, const QString &value)
    : Error(message), m_kind(kind), m_value(value)
{
}

GitRepositoryError GitRepositoryError::invalidArgument(const QString &value)
{
    return GitRepositoryError(Kind::invalidArgument,
                              QStringLiteral("Invalid argument: \"%1\"").arg(value), value);
}

GitRepositoryError GitRepositoryError::notARegularFile(const QString &path)
{
    return GitRepositoryError(
        Kind::notARegularFile,
        QStringLiteral("\"%1\" is not a regular file (a symbolic link, a folder or a special "
                       "file), so it was left as it is")
            .arg(path),
        path);
}

} // namespace rsc
