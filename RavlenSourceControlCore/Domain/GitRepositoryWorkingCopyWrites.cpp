// The writes of the working copy and the commit: stage, unstage, discard, ignore, apply a patch,
// commit. Paths reach git NUL-separated on its standard input, never on the command line: a long
// list (a folder's box, Stage All of thousands of new files) does not fit in an argument list.
// git takes them under "--literal-pathspecs", as file names and never as patterns. A write of no
// paths runs no git: "add -A" of no pathspec would stage every change of the working tree, and
// "restore" of none is refused.
//
// git matches pathspecs against the files one by one, so its time grows with paths × files:
// 20,000 literal paths take it seconds, 100,000 longer than a write may run. Past a few thousand
// paths a stage or an unstage reads, inside its place, what git would change (the status; for an
// unstage, the index against HEAD) and takes a form without matching: the whole-tree form only
// when that read lists exactly the chosen paths (then it touches nothing else), or a plain list
// for git's index plumbing when every chosen path is one git itself listed. Anything else, and
// every discard, stays with the pathspec form, so a path git refuses is still refused.

#include "RavlenSourceControlCore/Domain/GitIgnore.h"
#include "RavlenSourceControlCore/Domain/GitRepository.h"

#include <QSet>
#include <functional>

namespace rsc {

namespace {

const QString literalPathspecs = QStringLiteral("--literal-pathspecs");

// Up to this many paths git's pathspec matching costs less than a status read.
constexpr qsizetype matchedPathsLimit = 2000;

QFuture<OperationOutput> nothingToWrite()
{
    return QtFuture::makeReadyFuture(OperationOutput {});
}

QByteArray nulSeparated(const QStringList &paths)
{
    QByteArray bytes;
    for (const QString &path : paths) {
        bytes.append(path.toUtf8());
        bytes.append('\0');
    }
    return bytes;
}

// git's command with the paths as pathspecs read from its standard input.
QStringList readingPathspecs(const QStringList &command)
{
    return QStringList { literalPathspecs } + command
        + QStringList { QStringLiteral("--pathspec-from-file=-"),
                        QStringLiteral("--pathspec-file-nul") };
}

// What git's status shows of the chosen paths, read inside the write's place.
struct ChosenPaths
{
    // The status lists exactly the chosen paths as those the whole-tree form would change.
    bool areAllTheTreeChanges = false;
    // Every chosen path is a single file git listed (no folder of untracked files).
    bool areListedFiles = false;
    // Some chosen path would lose staged content that neither HEAD nor the file holds.
    bool holdStagedContentOnly = false;
};

// HEAD's entries of the chosen paths as git's index plumbing reads them ("mode type oid\tpath",
// as ls-tree prints them), and a removal ("0 <zero oid>\tpath") for each path HEAD lacks.
// `tree` is HEAD's tree as "ls-tree -r -z" prints it; `headOid` gives the length of an object
// id when the tree is empty.
QByteArray headEntries(const QByteArray &tree, const QSet<QString> &chosen,
                       const std::function<QByteArray()> &headOid)
{
    QByteArray entries;
    QSet<QString> found;
    qsizetype oidLength = 0;
    qsizetype start = 0;
    while (start < tree.size()) {
        qsizetype end = tree.indexOf('\0', start);
        if (end < 0)
            end = tree.size();
        const QByteArrayView record(tree.constData() + start, end - start);
        const qsizetype tab = record.indexOf('\t');
        if (tab > 0) {
            const QString path = QString::fromUtf8(record.sliced(tab + 1));
            oidLength = record.first(tab).size() - record.first(tab).lastIndexOf(' ') - 1;
            if (chosen.contains(path)) {
                found.insert(path);
                entries.append(record.data(), record.size());
                entries.append('\0');
            }
        }
        start = end + 1;
    }
    if (oidLength == 0)
        oidLength = headOid().trimmed().size();
    const QByteArray removal = "0 " + QByteArray(oidLength, '0') + '\t';
    for (const QString &path : chosen) {
        if (!found.contains(path))
            entries.append(removal + path.toUtf8() + '\0');
    }
    return entries;
}

// `wholeTreeTouches` says which entries the whole-tree form changes; `paths` gives the paths of
// such an entry that the caller would name.
// What "reset" would change in the index: every path whose entry differs from HEAD (a rename as
// its two paths, a file only marked to be added with "add -N" too), as "diff-index --cached
// --no-renames -z --name-status" lists them; a conflict is marked apart.
struct StagedPaths
{
    QSet<QString> paths;
    bool conflicts = false;
};

StagedPaths stagedPaths(const GitResult &listing)
{
    StagedPaths staged;
    const QList<QByteArray> fields = listing.stdout.split('\0');
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        staged.conflicts = staged.conflicts || fields[i] == "U";
        staged.paths.insert(QString::fromUtf8(fields[i + 1]));
    }
    return staged;
}

template<typename Touches, typename PathsOf>
ChosenPaths compareWithStatus(const RepositoryStatus &status, const QSet<QString> &chosen,
                              Touches wholeTreeTouches, PathsOf pathsOf)
{
    ChosenPaths result;
    QSet<QString> touched;
    QSet<QString> listedFiles;
    bool conflicts = false;
    for (const StatusEntry &entry : status.entries) {
        conflicts = conflicts || entry.isConflict;
        for (const QString &path : pathsOf(entry)) {
            if (wholeTreeTouches(entry))
                touched.insert(path);
            if (!path.endsWith(u'/'))
                listedFiles.insert(path);
            if (chosen.contains(path) && entry.index == FileChange::added
                && entry.workTree != FileChange::unmodified)
                result.holdStagedContentOnly = true;
        }
    }
    result.areAllTheTreeChanges = touched == chosen;
    result.areListedFiles = !conflicts;
    for (const QString &path : chosen)
        result.areListedFiles = result.areListedFiles && listedFiles.contains(path);
    return result;
}

} // namespace

QFuture<OperationOutput> GitRepository::stage(const QStringList &paths)
{
    guardPaths(paths);
    if (paths.isEmpty())
        return nothingToWrite();
    return writeAfterRead([paths](const GitRepository &repository) -> std::optional<PreparedWrite> {
        const QByteArray input = nulSeparated(paths);
        if (paths.size() > matchedPathsLimit) {
            const QSet<QString> chosen(paths.cbegin(), paths.cend());
            // "add -A" changes what the working tree changed, conflicts included.
            const ChosenPaths compared = compareWithStatus(
                repository.status(), chosen,
                [](const StatusEntry &entry) {
                    return entry.isConflict || entry.hasUnstagedChange();
                },
                [](const StatusEntry &entry) { return QStringList { entry.path }; });
            if (compared.areAllTheTreeChanges)
                return QStringList { QStringLiteral("add"), QStringLiteral("-A") };
            // Files git listed itself: the index takes them as they are, deletions included.
            if (compared.areListedFiles)
                return PreparedWrite({ QStringLiteral("update-index"), QStringLiteral("--add"),
                                       QStringLiteral("--remove"), QStringLiteral("-z"),
                                       QStringLiteral("--stdin") },
                                     input);
        }
        return PreparedWrite(readingPathspecs({ QStringLiteral("add"), QStringLiteral("-A") }),
                             input);
    });
}

QFuture<OperationOutput> GitRepository::unstage(const QStringList &paths)
{
    guardPaths(paths);
    if (paths.isEmpty())
        return nothingToWrite();
    return writeAfterRead([paths](const GitRepository &repository) -> std::optional<PreparedWrite> {
        const QByteArray input = nulSeparated(paths);
        const bool head = repository.hasHead();
        if (paths.size() > matchedPathsLimit && head) {
            const QSet<QString> chosen(paths.cbegin(), paths.cend());
            const StagedPaths staged = stagedPaths(
                repository.read({ QStringLiteral("diff-index"), QStringLiteral("--cached"),
                                  QStringLiteral("--no-renames"), QStringLiteral("-z"),
                                  QStringLiteral("--name-status"), QStringLiteral("HEAD") },
                                { 0 }, {}));
            if (!staged.conflicts && staged.paths == chosen)
                return QStringList { QStringLiteral("reset"), QStringLiteral("-q") };
            // Each chosen path takes HEAD's entry again, or leaves the index when HEAD has none:
            // what "restore --staged" does, without matching.
            if (!staged.conflicts && staged.paths.contains(chosen)) {
                const auto readHead = [&repository](const QStringList &arguments) {
                    return repository.read(arguments, { 0 }, {}).stdout;
                };
                const QByteArray tree = readHead(
                    { QStringLiteral("ls-tree"), QStringLiteral("-r"), QStringLiteral("-z"),
                      QStringLiteral("--full-tree"), QStringLiteral("HEAD") });
                const auto headOid = [&readHead] {
                    return readHead({ QStringLiteral("rev-parse"), QStringLiteral("HEAD") });
                };
                return PreparedWrite({ QStringLiteral("update-index"), QStringLiteral("-z"),
                                       QStringLiteral("--index-info") },
                                     headEntries(tree, chosen, headOid));
            }
        }
        if (paths.size() > matchedPathsLimit && !head) {
            const QSet<QString> chosen(paths.cbegin(), paths.cend());
            const ChosenPaths compared = compareWithStatus(
                repository.status(), chosen,
                [](const StatusEntry &entry) { return entry.hasStagedChange(); },
                [](const StatusEntry &entry) { return QStringList { entry.path }; });
            // Without a commit every staged file leaves the index; git's "rm" refuses a file
            // whose staged content only the index holds, so such a list stays with it.
            if (compared.areListedFiles && !compared.holdStagedContentOnly)
                return PreparedWrite({ QStringLiteral("update-index"),
                                       QStringLiteral("--force-remove"), QStringLiteral("-z"),
                                       QStringLiteral("--stdin") },
                                     input);
        }
        // Without a commit there is no HEAD to restore the index from: take the paths out of it.
        const QStringList command = head
            ? QStringList { QStringLiteral("restore"), QStringLiteral("--staged") }
            : QStringList { QStringLiteral("rm"), QStringLiteral("--cached"), QStringLiteral("-r"),
                            QStringLiteral("-q") };
        return PreparedWrite(readingPathspecs(command), input);
    });
}

QFuture<OperationOutput> GitRepository::unstageAll()
{
    return write({ QStringLiteral("reset"), QStringLiteral("-q") });
}

QFuture<OperationOutput> GitRepository::applyPatch(const QByteArray &patch, PatchMode mode)
{
    QStringList arguments { QStringLiteral("apply") };
    switch (mode) {
    case PatchMode::stage:
        arguments << QStringLiteral("--cached");
        break;
    case PatchMode::unstage:
        arguments << QStringLiteral("--cached") << QStringLiteral("--reverse");
        break;
    case PatchMode::discard:
        arguments << QStringLiteral("--reverse");
        break;
    }
    arguments << QStringLiteral("--whitespace=nowarn") << QStringLiteral("-");
    return write(arguments, patch);
}

QFuture<OperationOutput> GitRepository::discard(const QStringList &paths, bool includingStaged,
                                                FileWork first)
{
    guardPaths(paths);
    if (paths.isEmpty() && !first)
        return nothingToWrite();
    QStringList command { QStringLiteral("restore") };
    if (includingStaged)
        command << QStringLiteral("--source=HEAD") << QStringLiteral("--staged");
    command << QStringLiteral("--worktree");
    // Never the whole tree: only the chosen files lose their changes.
    const PreparedWrite restore(readingPathspecs(command), nulSeparated(paths));
    return writeAfterRead(
        [first, restore, paths](const GitRepository &) -> std::optional<PreparedWrite> {
            if (first)
                first();
            if (paths.isEmpty())
                return std::nullopt;
            return restore;
        });
}

QFuture<OperationOutput> GitRepository::ignore(const QStringList &paths)
{
    guardPaths(paths);
    return writeAfterRead([paths](const GitRepository &repository) -> std::optional<PreparedWrite> {
        GitIgnore::append(paths, repository.m_root);
        return std::nullopt;
    });
}

QFuture<OperationOutput> GitRepository::commit(const QString &message, bool amend)
{
    return commit(message, amend, [](const GitRepository &) { return true; });
}

QFuture<OperationOutput> GitRepository::commit(const QString &message, bool amend,
                                               CommitApproval approve)
{
    // "--cleanup=whitespace" keeps lines that begin with "#": they are part of the message.
    QStringList arguments { QStringLiteral("commit"), QStringLiteral("-F"), QStringLiteral("-"),
                            QStringLiteral("--cleanup=whitespace") };
    if (amend)
        arguments << QStringLiteral("--amend");
    const PreparedWrite commit(arguments, message.toUtf8());
    return writeAfterRead(
        [approve, commit](const GitRepository &repository) -> std::optional<PreparedWrite> {
            if (!approve(repository))
                return std::nullopt;
            return commit;
        });
}

} // namespace rsc
