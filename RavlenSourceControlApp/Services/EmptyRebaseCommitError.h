#pragma once

#include "RavlenSourceControlCore/Error.h"
#include "RavlenSourceControlCore/Models/Commit.h"

#include <QString>

namespace rsc {

// A commit of a rebase that the resolution of its conflict left empty, skipped once the user
// said so: nothing failed, but the user is told in the error banner why the commit is not on
// the branch.
class EmptyRebaseCommitError final : public Error
{
public:
    explicit EmptyRebaseCommitError(const Commit &commit);

    // The skipped commit as people name it: its short id and title, and each alone.
    QString commit;
    QString shortOID;
    QString title;
};

} // namespace rsc
