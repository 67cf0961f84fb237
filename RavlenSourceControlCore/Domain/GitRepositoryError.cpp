#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"

namespace rsc {

namespace {

QString messageFor(GitRepositoryError::Kind kind, const QString &value)
{
    switch (kind) {
    case GitRepositoryError::Kind::invalidArgument:
        break;
    case GitRepositoryError::Kind::pathNotValidUTF8:
        return QStringLiteral("The file name \"%1\" is not valid UTF-8: it cannot be read or "
                              "changed")
            .arg(value);
    }
    return QStringLiteral("Invalid argument: \"%1\"").arg(value);
}

} // namespace

GitRepositoryError::GitRepositoryError(Kind kind, const QString &value)
    : Error(messageFor(kind, value)), m_kind(kind), m_value(value)
{
}

GitRepositoryError GitRepositoryError::invalidArgument(const QString &value)
{
    return GitRepositoryError(Kind::invalidArgument, value);
}

GitRepositoryError GitRepositoryError::pathNotValidUTF8(const QString &path)
{
    return GitRepositoryError(Kind::pathNotValidUTF8, path);
}

} // namespace rsc
