/*
 * Builds the two kinds of GitError, each filling only its own fields and a plain English
 * description.
 */
#include "RavlenSourceControlCore/Process/GitError.h"

namespace rsc {

GitError GitError::launchFailed(const QString &path, const QString &reason)
{
    GitError error(Kind::launchFailed);
    error.m_path = path;
    error.m_reason = reason;
    error.setDescription(QStringLiteral("Could not start %1: %2").arg(path, reason));
    return error;
}

GitError GitError::timedOut(Duration limit)
{
    GitError error(Kind::timedOut);
    error.m_timeout = limit;
    // Converts the limit to fractional seconds, so a limit of 1500 ms reads as 1.5 seconds.
    const double seconds = std::chrono::duration<double>(limit).count();
    error.setDescription(QStringLiteral("The command did not end within %1 seconds").arg(seconds));
    return error;
}

} // namespace rsc
