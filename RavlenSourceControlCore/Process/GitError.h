#pragma once

#include "RavlenSourceControlCore/Error.h"
#include "RavlenSourceControlCore/Process/Duration.h"

#include <QString>

namespace rsc {

// A process failure: the child could not start, or it did not end within its time limit.
// The application's error texts turn it into words.
class GitError final : public Error
{
public:
    enum class Kind { launchFailed, timedOut };

    static GitError launchFailed(const QString &path, const QString &reason);
    static GitError timedOut(Duration limit);

    Kind kind() const { return m_kind; }
    // launchFailed: the executable's file path and the platform's description of the failure.
    const QString &path() const { return m_path; }
    const QString &reason() const { return m_reason; }
    // timedOut: the limit the caller gave, not the time that passed.
    Duration timeout() const { return m_timeout; }

    friend bool operator==(const GitError &a, const GitError &b)
    {
        return a.m_kind == b.m_kind && a.m_path == b.m_path && a.m_reason == b.m_reason
            && a.m_timeout == b.m_timeout;
    }

private:
    explicit GitError(Kind kind) : m_kind(kind) { }

    Kind m_kind;
    QString m_path;
    QString m_reason;
    Duration m_timeout {};
};

} // namespace rsc
