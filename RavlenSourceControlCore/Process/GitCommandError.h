#pragma once

#include "RavlenSourceControlCore/Error.h"
#include "RavlenSourceControlCore/Process/GitResult.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace rsc {

// A git command that exited with a code its caller does not accept, classified by git's output.
class GitCommandError final : public Error
{
public:
    enum class Kind {
        authenticationFailed,
        networkUnreachable,
        remoteNotFound,
        repositoryNotFound,
        hostKeyUnverified,
        noUpstream,
        detachedHead,
        indexLocked,
        nonFastForward,
        remoteRejected,
        diverged,
        localChangesWouldBeOverwritten,
        conflict,
        patchDoesNotApply,
        branchNotFullyMerged,
        notARepository,
        other,
    };

    // `arguments` are the git arguments as the caller passed them, without the fixed prefix.
    // The fields keep what git and the caller gave; what() has the user information of every
    // URL removed.
    GitCommandError(const QStringList &arguments, const GitResult &result);

    Kind kind;
    QStringList arguments;
    std::int32_t exitCode = 0;
    // The non-empty ones of the trimmed standard error and standard output, joined by a line feed.
    QString output;
    // Set only for an authentication failure whose message quotes an http or https address.
    std::optional<QString> credentialURL;

    bool needsSignIn() const
    {
        return kind == Kind::authenticationFailed && credentialURL.has_value();
    }

    friend bool operator==(const GitCommandError &a, const GitCommandError &b)
    {
        return a.kind == b.kind && a.arguments == b.arguments && a.exitCode == b.exitCode
            && a.output == b.output && a.credentialURL == b.credentialURL;
    }
};

} // namespace rsc
