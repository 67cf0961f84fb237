#pragma once

#include "RavlenSourceControlCore/Error.h"
#include "RavlenSourceControlCore/Models/Commit.h"

#include <QString>

namespace rsc {

// A cherry-pick that git stopped because the current branch has the commit's changes already,
// and that was skipped for the user: nothing failed to run, but the user is told in the error
// banner why the commit was not picked.
class EmptyCherryPickError final : public Error
{
public:
    explicit EmptyCherryPickError(const Commit &commit);

    // The picked commit as people name it: its short id and title.
    QString commit;
};

} // namespace rsc
