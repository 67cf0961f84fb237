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
#include "RavlenSourceControlCore/Parsers/HeadEntries.h"
#include "RavlenSourceControlCore/Parsers/StagedPaths.h"

#include <QByteArrayView>
#include <QSet>
#include <QStringEncoder>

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
    // Encoded straight into one buffer: a list of 100,000 paths is not 100,000 arrays first.
    QStringEncoder toUtf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    qsizetype space = 0;
    for (const QString &path : paths)
        space += toUtf8.requiredSpace(path.size()) + 1;
    QByteArray bytes(space, Qt::Uninitialized);
    char *out = bytes.data();
    for (const QString &path : paths) {
        out = toUtf8.appendToBuffer(out, path);
        *out++ = '\0';
    }
    bytes.truncate(out - bytes.constData());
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

// The chosen paths as the UTF-8 bytes git reads and prints, views into `input`, their
// NUL-separated list.
QSet<QByteArrayView> chosenBytes(const QByteArray &input)
{
    QSet<QByteArrayView> chosen;
    qsizetype start = 0;
    while (start < input.size()) {
        const qsizetype end = input.indexOf('\0', start);
        chosen.insert(QByteArrayView(input.constData() + start, end - start));
        start = end + 1;
    }
    return chosen;
}

// `wholeTreeTouches` says which entries the whole-tree form changes. Each path is listed once, so
// counting the chosen ones among them tells whether they are all the chosen paths.
template<typename Touches>
ChosenPaths compareWithStatus(const RepositoryStatus &status, const QSet<QStringView> &chosen,
                              Touches wholeTreeTouches)
{
    ChosenPaths result;
    qsizetype touched = 0;
    qsizetype touchedChosen = 0;
    qsizetype listedChosen = 0;
    bool conflicts = false;
    for (const StatusEntry &entry : status.entries) {
        conflicts = conflicts || entry.isConflict;
        const bool isChosen = chosen.contains(entry.path);
        if (wholeTreeTouches(entry)) {
            ++touched;
            touchedChosen += isChosen ? 1 : 0;
        }
        if (!isChosen)
            continue;
        if (!entry.path.endsWith(u'/'))
            ++listedChosen;
        if (entry.index == FileChange::added && entry.workTree != FileChange::unmodified)
            result.holdStagedContentOnly = true;
    }
    result.areAllTheTreeChanges = touched == touchedChosen && touchedChosen == chosen.size();
    result.areListedFiles = !conflicts && listedChosen == chosen.size();
    return result;
}

// The chosen paths, views into `paths`.
QSet<QStringView> chosenPaths(const QStringList &paths)
{
    QSet<QStringView> chosen;
    chosen.reserve(paths.size());
    for (const QString &path : paths)
        chosen.insert(path);
    return chosen;
}

} // namespace

QFuture<OperationOutput> GitRepository::stage(const QStringList &paths)
{
    return stage(paths, {});
}

QFuture<OperationOutput> GitRepository::stage(const QStringList &paths, StageApproval approve)
{
    guardPaths(paths);
    if (paths.isEmpty())
        return nothingToWrite();
    return writeAfterRead(
        [paths, approve](const GitRepository &repository) -> std::optional<PreparedWrite> {
            if (approve && !approve(repository))
                return std::nullopt;
            const QByteArray input = nulSeparated(paths);
            if (paths.size() > matchedPathsLimit) {
                // "add -A" changes what the working tree changed, conflicts included.
                const ChosenPaths compared = compareWithStatus(
                    repository.status(), chosenPaths(paths), [](const StatusEntry &entry) {
                        return entry.isConflict || entry.hasUnstagedChange();
                    });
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
            const QSet<QByteArrayView> chosen = chosenBytes(input);
            const auto readOut = [&repository](const QStringList &arguments) {
                return repository.read(arguments, { 0 }, {}).stdout;
            };
            const QByteArray tree
                = readOut({ QStringLiteral("ls-tree"), QStringLiteral("-r"), QStringLiteral("-z"),
                            QStringLiteral("--full-tree"), QStringLiteral("HEAD") });
            const StagedPaths staged = StagedPaths::read(
                readOut({ QStringLiteral("ls-files"), QStringLiteral("-s"), QStringLiteral("-z") }),
                tree, chosen);
            if (!staged.conflicts && staged.chosen == chosen.size()) {
                if (staged.count == staged.chosen)
                    return QStringList { QStringLiteral("reset"), QStringLiteral("-q") };
                // Each chosen path takes HEAD's entry again, or leaves the index when HEAD has
                // none: what "restore --staged" does, without matching.
                const auto headOid = [&readOut] {
                    return readOut({ QStringLiteral("rev-parse"), QStringLiteral("HEAD") });
                };
                return PreparedWrite({ QStringLiteral("update-index"), QStringLiteral("-z"),
                                       QStringLiteral("--index-info") },
                                     HeadEntries::read(tree, chosen, headOid));
            }
        }
        if (paths.size() > matchedPathsLimit && !head) {
            const ChosenPaths compared = compareWithStatus(
                repository.status(), chosenPaths(paths),
                [](const StatusEntry &entry) { return entry.hasStagedChange(); });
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
