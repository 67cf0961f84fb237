#pragma once

#include "RavlenSourceControlCore/Error.h"
#include "RavlenSourceControlCore/Models/Commit.h"

#include <QString>
#include <exception>
#include <optional>

namespace rsc {

// A "git rebase --continue" that git refused where git's own words send the user the wrong way:
// the error banner shows the application's advice, with git's output under it.
class ContinueRefusedError final : public Error
{
public:
    enum class Reason {
        // git's apply backend stands at a commit the application never saw conflicted, with
        // nothing staged: git stopped before applying it (an untracked file in its way), or its
        // resolution was staged before the application looked. Nothing tells that from a
        // commit left empty, so nothing is skipped; and "git am" never applies again a patch
        // it refused, so Continue cannot go on.
        notApplied,
        // Changes to tracked files are not staged, and git commits only what is staged.
        unstagedChanges,
    };

    // `commit`: the commit the rebase stands at, when it could be read; `failure`: git's refusal.
    ContinueRefusedError(Reason reason, const std::optional<Commit> &commit,
                         std::exception_ptr failure);

    Reason reason;
    // Empty when the commit could not be read.
    QString shortOID;
    QString title;
    std::exception_ptr failure;
};

} // namespace rsc
