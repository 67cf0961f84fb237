#pragma once

#include "RavlenSourceControlCore/Process/GitCommandError.h"

#include <QString>
#include <optional>

namespace rsc {

// Chooses a failure's kind from fixed English fragments of git's messages
// (git runs with LC_ALL=en_US.UTF-8).
class GitErrorClassifier
{
public:
    GitErrorClassifier() = delete;

    // The kind of the first rule, in table order, with a fragment that `text` contains
    // (case-sensitive); `other` when none does.
    static GitCommandError::Kind classify(const QString &text);

    // The http or https address quoted in git's message that it could not get credentials.
    static std::optional<QString> credentialURL(const QString &text);
};

} // namespace rsc
