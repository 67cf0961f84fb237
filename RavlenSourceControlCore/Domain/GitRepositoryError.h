#pragma once

#include "RavlenSourceControlCore/Error.h"

#include <QString>

namespace rsc {

// A user-given name that git could read as an option (or that is empty), refused before any
// git process starts.
class GitRepositoryError final : public Error
{
public:
    enum class Kind { invalidArgument };

    static GitRepositoryError invalidArgument(const QString &value);

    Kind kind() const { return m_kind; }
    // The refused text, exactly as the caller passed it.
    const QString &value() const { return m_value; }

    friend bool operator==(const GitRepositoryError &a, const GitRepositoryError &b)
    {
        return a.m_kind == b.m_kind && a.m_value == b.m_value;
    }

private:
    GitRepositoryError(Kind kind, const QString &value);

    Kind m_kind;
    QString m_value;
};

} // namespace rsc
