/*
 * Builds the skipped cherry-pick's error: the message names the commit's short id, and `commit`
 * holds short id, space and title.
 */
#include "RavlenSourceControlApp/Services/EmptyCherryPickError.h"

namespace rsc {

EmptyCherryPickError::EmptyCherryPickError(const Commit &commit)
    : Error(QStringLiteral("The current branch has the changes of %1 already, so the cherry-pick "
                           "was skipped")
                .arg(commit.shortOID())),
      commit(commit.shortOID() + u' ' + commit.title())
{
}

} // namespace rsc
