#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"

namespace rsc {

GitRepositoryError::GitRepositoryError(Kind kind, const QString &value)
    : Error(QStringLiteral("Invalid argument: \"%1\"").arg(value)), m_kind(kind), m_value(value)
{
}

GitRepositoryError GitRepositoryError::invalidArgument(const QString &value)
{
    return GitRepositoryError(Kind::invalidArgument, value);
}

} // namespace rsc
