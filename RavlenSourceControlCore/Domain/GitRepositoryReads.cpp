// The reads of the working tree's state and its references: status, branches, tags, stashes,
// remotes and a few questions about HEAD.

#include "RavlenSourceControlCore/Domain/GitRepository.h"
#include "RavlenSourceControlCore/Domain/RepositoryStateDetection.h"
#include "RavlenSourceControlCore/Parsers/BranchParser.h"
#include "RavlenSourceControlCore/Parsers/DecimalInteger.h"
#include "RavlenSourceControlCore/Parsers/NulFields.h"
#include "RavlenSourceControlCore/Parsers/StashParser.h"
#include "RavlenSourceControlCore/Parsers/StatusParser.h"
#include "RavlenSourceControlCore/Parsers/TagParser.h"
#include "RavlenSourceControlCore/Text/TextDecoding.h"

#include <QFile>
#include <algorithm>

namespace rsc {

RepositoryStatus GitRepository::status(std::stop_token stopToken) const
{
    const GitResult result = read(StatusParser::arguments, { 0 }, stopToken);
    StatusParser::Result parsed = StatusParser::parse(result.stdout);
    // The markers are read after git's status, so an operation git reports is never missed.
    const QString directory = gitDirectory(stopToken);
    RepositoryStatus status { std::move(parsed.head), std::move(parsed.entries),
                              RepositoryStateDetection::detect(directory) };
    if (status.state == RepositoryState::rebasing
        && RepositoryStateDetection::isRebase(directory)) {
        status.rebaseInProgress = true;
        status.rebaseHead = commitNamed(QStringLiteral("REBASE_HEAD"), stopToken);
        status.rebaseByApplyBackend = RepositoryStateDetection::isApplyBackendRebase(directory);
        status.rebaseAmendsHead = RepositoryStateDetection::isAmendStop(directory);
    } else if (status.state == RepositoryState::rebasing) {
        status.applyingMailbox = RepositoryStateDetection::isApplyingMailbox(directory);
    }
    return status;
}

std::optional<QString> GitRepository::commitNamed(const QString &name,
                                                  std::stop_token stopToken) const
{
    // "--quiet" makes git exit 1, saying nothing, when the name names no commit.
    const GitResult result = read({ QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                    QStringLiteral("--quiet"), name + QStringLiteral("^{commit}") },
                                  { 0, 1 }, std::move(stopToken));
    if (result.exitCode != 0)
        return std::nullopt;
    return result.stdoutText().trimmed();
}

RebaseStop GitRepository::rebaseStop() const
{
    return { commitNamed(QStringLiteral("HEAD")), commitNamed(QStringLiteral("REBASE_HEAD")) };
}

QList<QByteArray> GitRepository::rebaseStepsLeft() const
{
    const QString directory = gitDirectory();
    QFile todo(directory + QStringLiteral("/rebase-merge/git-rebase-todo"));
    QList<QByteArray> steps;
    if (todo.open(QIODevice::ReadOnly)) {
        // git takes a blank line, or one whose first other character is "#", for no step. A
        // comment character of its own (core.commentChar) leaves git's help lines counted, the
        // same in every read.
        for (const QByteArray &line : todo.readAll().split('\n')) {
            const QByteArray step = line.trimmed();
            if (!step.isEmpty() && !step.startsWith('#'))
                steps.append(step);
        }
        return steps;
    }
    for (const QString &name : { QStringLiteral("next"), QStringLiteral("last") }) {
        QFile number(directory + QStringLiteral("/rebase-apply/") + name);
        if (number.open(QIODevice::ReadOnly))
            steps.append(number.readAll().trimmed());
    }
    return steps;
}

bool GitRepository::hasEntryAt(const QString &path) const
{
    // The literal magic keeps "*" or "[" in a name from matching other files.
    const GitResult result
        = read(StatusParser::arguments
                   + QStringList { QStringLiteral("--"), QStringLiteral(":(literal)") + path },
               { 0 }, {});
    const QList<StatusEntry> entries = StatusParser::parse(result.stdout).entries;
    return std::any_of(entries.cbegin(), entries.cend(),
                       [&path](const StatusEntry &entry) { return entry.path == path; });
}

QList<Branch> GitRepository::branches(std::stop_token stopToken) const
{
    return BranchParser::parse(read(BranchParser::arguments, { 0 }, std::move(stopToken)).stdout);
}

QList<Tag> GitRepository::tags(std::stop_token stopToken) const
{
    TagParser::Listing listing
        = TagParser::parse(read(TagParser::arguments, { 0 }, stopToken).stdout);
    // A tag of a tag (git's own history has some) would otherwise stand for the inner tag object,
    // which no commit carries. show-ref fails (1) when the tags went meanwhile.
    if (!listing.tagsOfTags.isEmpty())
        TagParser::peel(listing,
                        read(TagParser::peeledArguments, { 0, 1 }, std::move(stopToken)).stdout);
    return listing.tags;
}

bool GitRepository::canFastForward(const QString &ref, std::stop_token stopToken) const
{
    guard(ref);
    const GitResult result = read({ QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"),
                                    QStringLiteral("HEAD"), ref },
                                  { 0, 1 }, std::move(stopToken));
    return result.exitCode == 0;
}

GitRepository::CommitCounts GitRepository::commitsAfter(const QString &revision,
                                                        std::stop_token stopToken) const
{
    guard(revision);
    const QString range = revision + QStringLiteral("..HEAD");
    const auto count = [&](const QStringList &extra) -> std::int64_t {
        const GitResult result
            = read(QStringList { QStringLiteral("rev-list"), QStringLiteral("--count") } + extra,
                   { 0 }, stopToken);
        return parseDecimalInteger(result.stdoutText().trimmed()).value_or(0);
    };
    const std::int64_t total = count({ range });
    return { total, count({ range, QStringLiteral("--not"), QStringLiteral("--remotes") }) };
}

bool GitRepository::isHeadOnRemote(std::stop_token stopToken) const
{
    if (!hasHead(stopToken))
        return false;
    // "--count=1" stops git at the first remote-tracking branch that contains HEAD.
    const GitResult result
        = read({ QStringLiteral("for-each-ref"), QStringLiteral("--contains=HEAD"),
                 QStringLiteral("--count=1"), QStringLiteral("--format=%(refname)"),
                 QStringLiteral("refs/remotes") },
               { 0 }, std::move(stopToken));
    return !result.stdout.isEmpty();
}

QStringList GitRepository::ignoredDirectories(std::stop_token stopToken) const
{
    const GitResult result
        = read({ QStringLiteral("status"), QStringLiteral("--porcelain=v2"), QStringLiteral("-z"),
                 QStringLiteral("--ignored=matching"), QStringLiteral("--untracked-files=normal") },
               { 0 }, std::move(stopToken));
    QStringList folders;
    for (const QString &field : nullSeparatedFields(result.stdout)) {
        // git marks an ignored entry with "! " and ends a folder's path with "/".
        if (field.startsWith(QStringLiteral("! ")) && field.endsWith(u'/'))
            folders.append(field.sliced(2));
    }
    return folders;
}

QList<Stash> GitRepository::stashes(std::stop_token stopToken) const
{
    return StashParser::parse(read(StashParser::arguments, { 0 }, std::move(stopToken)).stdout);
}

GitRepository::StashFiles GitRepository::stashFiles(const Stash &stash,
                                                    std::stop_token stopToken) const
{
    guard(stash.ref);
    const QString untracked = untrackedRevision(stash);
    // A stash made with untracked files has a third parent holding them.
    const GitResult probe = read({ QStringLiteral("rev-parse"), QStringLiteral("--quiet"),
                                   QStringLiteral("--verify"), untracked },
                                 { 0, 1 }, stopToken);
    StashFiles files { commitFiles(stash.ref, stopToken), {} };
    if (probe.exitCode == 0)
        files.untracked = commitFiles(untracked, stopToken);
    return files;
}

QString GitRepository::untrackedRevision(const Stash &stash)
{
    return stash.ref + QStringLiteral("^3");
}

std::optional<RemoteURL> GitRepository::remoteURL(const QString &name,
                                                  std::stop_token stopToken) const
{
    guard(name);
    // git exits with 2 for a remote that does not exist.
    const GitResult result = read({ QStringLiteral("remote"), QStringLiteral("get-url"), name },
                                  { 0, 2 }, std::move(stopToken));
    const QString address = result.stdoutText().trimmed();
    if (result.exitCode == 2 || address.isEmpty())
        return std::nullopt;
    return RemoteURL { address };
}

QStringList GitRepository::remoteURLs(std::stop_token stopToken) const
{
    const GitResult result
        = read({ QStringLiteral("remote"), QStringLiteral("-v") }, { 0 }, std::move(stopToken));
    const QString text = result.stdoutText();
    QStringList addresses;
    // Each line: the remote's name, a TAB, the address, a space and "(fetch)" or "(push)".
    for (const QStringView line : splitLines(text)) {
        const qsizetype tab = line.indexOf(u'\t');
        const qsizetype space = line.lastIndexOf(u' ');
        if (tab < 0 || space <= tab)
            continue;
        const QString address = line.sliced(tab + 1, space - tab - 1).toString();
        if (!addresses.contains(address))
            addresses.append(address);
    }
    return addresses;
}

} // namespace rsc
