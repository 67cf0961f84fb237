#pragma once

#include "RavlenSourceControlCore/Models/RepositoryState.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace rsc {

// The git arguments (after the executable and its fixed prefix) that end the operation in
// progress; absent for `normal`. In the `rebasing` state, `applyingMailbox` tells "git am" from
// a rebase: git refuses "git rebase --abort" while mail is being applied.
std::optional<QStringList> abortArguments(RepositoryState state, bool applyingMailbox = false);

// Tells the operation in progress from git's marker entries in the git directory.
struct RepositoryStateDetection
{
    // Tests for the markers in a fixed order and returns the state of the first one found; a
    // folder that does not exist or cannot be examined gives `normal`. Only existence is
    // tested, so a marker that is a folder or a plain file counts alike. Not atomic with a
    // status run: an operation that starts or ends in between is seen by one and not the other.
    static RepositoryState detect(const QString &gitDirectory);
    // Whether the markers are a rebase's: git's "rebase-merge" folder, or "rebase-apply" holding
    // the "rebasing" file of a rebase's apply backend. An interrupted "git am" leaves
    // "rebase-apply/applying" instead, and "git rebase --continue" refuses to go on with it.
    static bool isRebase(const QString &gitDirectory);
    // Whether the markers are those of "git am" applying mail: "rebase-apply/applying".
    static bool isApplyingMailbox(const QString &gitDirectory);
    // Whether the rebase in progress runs git's apply backend: "rebase-apply/rebasing".
    static bool isApplyBackendRebase(const QString &gitDirectory);
    // Whether the merge backend's rebase stands at a commit that "git rebase --continue" amends:
    // "rebase-merge/amend", written at an `edit` step (and at a `fixup` or `squash` step that
    // stopped), removed before git goes on to the next step.
    static bool isAmendStop(const QString &gitDirectory);
};

} // namespace rsc
