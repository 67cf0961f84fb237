/*
 * Reads git's marker entries in a git directory to name the operation in progress, and maps that
 * state to the git arguments that end it. detect tries an ordered marker table and stops at the
 * first entry that exists. The other predicates look for single files inside the rebase folders;
 * callers use them to tell a rebase from "git am" and to pass applyingMailbox to abortArguments.
 * Every test only checks that an entry exists, and no file is read.
 */
#include "RavlenSourceControlCore/Domain/RepositoryStateDetection.h"

#include <QFileInfo>
#include <array>

namespace rsc {

std::optional<QStringList> abortArguments(RepositoryState state, bool applyingMailbox)
{
    // Every enumerator returns inside the switch, so the final nullopt is reached only by a value
    // outside the enum.
    switch (state) {
    case RepositoryState::normal:
        return std::nullopt;
    case RepositoryState::merging:
        return QStringList { QStringLiteral("merge"), QStringLiteral("--abort") };
    case RepositoryState::rebasing:
        if (applyingMailbox)
            return QStringList { QStringLiteral("am"), QStringLiteral("--abort") };
        return QStringList { QStringLiteral("rebase"), QStringLiteral("--abort") };
    case RepositoryState::cherryPicking:
        return QStringList { QStringLiteral("cherry-pick"), QStringLiteral("--abort") };
    case RepositoryState::reverting:
        return QStringList { QStringLiteral("revert"), QStringLiteral("--abort") };
    // A bisect ends with "bisect reset", not with an --abort option.
    case RepositoryState::bisecting:
        return QStringList { QStringLiteral("bisect"), QStringLiteral("reset") };
    }
    return std::nullopt;
}

RepositoryState RepositoryStateDetection::detect(const QString &gitDirectory)
{
    struct Marker
    {
        QLatin1StringView name;
        RepositoryState state;
    };
    // A rebase stopped by a merge conflict leaves MERGE_HEAD beside its own folder, and a
    // cherry-pick of a revert can leave both heads: the first marker in this order wins.
    static constexpr std::array<Marker, 6> markers { {
        { QLatin1StringView("rebase-merge"), RepositoryState::rebasing },
        { QLatin1StringView("rebase-apply"), RepositoryState::rebasing },
        { QLatin1StringView("MERGE_HEAD"), RepositoryState::merging },
        { QLatin1StringView("CHERRY_PICK_HEAD"), RepositoryState::cherryPicking },
        { QLatin1StringView("REVERT_HEAD"), RepositoryState::reverting },
        { QLatin1StringView("BISECT_LOG"), RepositoryState::bisecting },
    } };
    // Example: a rebase stopped on a conflict holds both "rebase-merge" and "MERGE_HEAD". The loop
    // reaches "rebase-merge" first and reports rebasing, not merging.
    for (const Marker &marker : markers) {
        if (QFileInfo::exists(gitDirectory + u'/' + marker.name))
            return marker.state;
    }
    return RepositoryState::normal;
}

bool RepositoryStateDetection::isRebase(const QString &gitDirectory)
{
    // "rebase-apply" alone is not enough, because "git am" uses the same folder; only its
    // "rebasing" file marks a rebase.
    return QFileInfo::exists(gitDirectory + QStringLiteral("/rebase-merge"))
        || isApplyBackendRebase(gitDirectory);
}

bool RepositoryStateDetection::isApplyingMailbox(const QString &gitDirectory)
{
    return QFileInfo::exists(gitDirectory + QStringLiteral("/rebase-apply/applying"));
}

bool RepositoryStateDetection::isApplyBackendRebase(const QString &gitDirectory)
{
    return QFileInfo::exists(gitDirectory + QStringLiteral("/rebase-apply/rebasing"));
}

bool RepositoryStateDetection::isAmendStop(const QString &gitDirectory)
{
    return QFileInfo::exists(gitDirectory + QStringLiteral("/rebase-merge/amend"));
}

} // namespace rsc
