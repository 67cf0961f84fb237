#pragma once

#include "RavlenSourceControlCore/Error.h"

#include <QString>

namespace rsc {

// A user-given name that git could read as an option (or that is empty), refused before any
// git process starts; or a repository file the program would write that is not a plain file
// (a clone can make it a link to any file of the user's).
class GitRepositoryError final : public Error
{
public:
    enum class Kind { invalidArgument, notARegularFile };

    static GitRepositoryError invalidArgument(const QString &value);
    // `path` is the absolute path of the refused file.
    static GitRepositoryError notARegularFile(const QString &path);

    Kind kind() const { return m_kind; }
    // The refused text, exactly as the caller passed it, or the refused file's path.
    const QString &value() const { return m_value; }

    friend bool operator==(const GitRepositoryError &a, const GitRepositoryError &b)
    {
        return a.m_kind == b.m_kind && a.m_value == b.m_value;
    }

private:
    GitRepositoryError(Kind kind, const QString &message, const QString &value);

    Kind m_kind;
    QString m_value;
};

} // namespace rsc
