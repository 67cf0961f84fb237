#include "RavlenSourceControlApp/Foundation/ApprovalVerdict.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/Services/TrashService.h"
#include "RavlenSourceControlCore/Domain/ConflictMarkers.h"
#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"
#include "RavlenSourceControlCore/Domain/PatchBuilder.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QSet>
#include <QtGlobal>
#include <qcoro/qcorofuture.h>
#include <utility>

namespace rsc {

namespace {

constexpr const char *context = "WorkingCopyModel";

QStringList pathsOf(const QList<StatusEntry> &entries)
{
    QStringList paths;
    for (const StatusEntry &entry : entries)
        paths.append(entry.path);
    return paths;
}

QString displayPrefix(PatchMode mode)
{
    switch (mode) {
    case PatchMode::stage:
        return QStringLiteral("git apply --cached");
    case PatchMode::unstage:
        return QStringLiteral("git apply --cached --reverse");
    case PatchMode::discard:
        return QStringLiteral("git apply --reverse");
    }
    return {};
}

// A staged change comes out of the index and a discarded one out of the working tree: both are
// the change applied backwards. Only staging applies it as git printed it.
bool isReverse(PatchMode mode)
{
    return mode != PatchMode::stage;
}

// Staging and unstaging are repeated many times in a row and log only their failures; a discard
// loses changes, so it is logged also when it succeeds.
bool logsSuccess(PatchMode mode)
{
    return mode == PatchMode::discard;
}

bool goesToTrash(const StatusEntry &entry, bool includingStaged)
{
    if (entry.isUntracked())
        return true;
    return includingStaged
        && (entry.index == FileChange::added || entry.index == FileChange::renamed
            || entry.index == FileChange::copied);
}

// The marker check's verdict, handed from the stage's place in the write chain to the model: the
// paths whose file still holds conflict markers.
using MarkerVerdict = QPromise<QStringList>;

// Reads the files inside the stage's place and approves the stage when none holds markers.
GitRepository::StageApproval markerCheck(QString root, QStringList paths,
                                         std::shared_ptr<MarkerVerdict> verdict)
{
    return [root, paths, verdict](const GitRepository &) {
        return approveWhenNothingFound(*verdict, [&root, &paths] {
            return ConflictMarkers::filesWithMarkers(root, paths,
                                                     WorkingCopyModel::largestDiffedFile);
        });
    };
}

// The Trash runs without git, which refuses such paths itself: a name decoded from bytes that
// are not UTF-8 names no file on disk, so the Trash would skip it as gone, reported as done.
void refuseUndecodedPaths(const QStringList &undecoded)
{
    if (!undecoded.isEmpty())
        throw GitRepositoryError::pathNotValidUTF8(undecoded.first());
}

} // namespace

QString WorkingCopyModel::pathList(const QStringList &paths)
{
    QString list = paths.mid(0, 3).join(u' ');
    if (paths.size() > 3)
        list += QStringLiteral(" \u2026 (+%1)").arg(paths.size() - 3);
    return list;
}

QCoro::Task<> WorkingCopyModel::stage(QList<StatusEntry> entries)
{
    // A submodule changed only inside: git would add nothing and report success.
    QList<StatusEntry> refused;
    entries.removeIf([&refused](const StatusEntry &entry) {
        if (entry.canStageWorkTree())
            return false;
        refused.append(entry);
        return true;
    });
    const QPointer<WorkingCopyModel> self(this);
    if (!entries.isEmpty()) {
        const QStringList paths = pathsOf(entries);
        const std::shared_ptr<GitRepository> repository = m_model.repository();
        const RepositoryModel::WriteBody body
            = [repository, paths] { return repository->stage(paths); };
        QCoro::Task<bool> writing
            = m_model.write(QStringLiteral("git add -A -- ") + pathList(paths), false, body);
        co_await writing;
    }
    // After the write, whose success would otherwise clear the reason from the banner.
    if (!self || refused.isEmpty())
        co_return;
    const QString paths = pathList(pathsOf(refused));
    QCoro::Task<> refusing = refuse(QStringLiteral("git add -A -- ") + paths,
                                    GitRepositoryError::submoduleContentNotStaged(paths));
    co_await refusing;
}

QCoro::Task<> WorkingCopyModel::unstage(QList<StatusEntry> entries)
{
    if (entries.isEmpty())
        co_return;
    // A rename leaves the index under both names: the old path comes back, the new one goes.
    QStringList paths;
    for (const StatusEntry &entry : entries) {
        if (entry.originalPath)
            paths.append(*entry.originalPath);
        paths.append(entry.path);
    }
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const RepositoryModel::WriteBody body
        = [repository, paths] { return repository->unstage(paths); };
    QCoro::Task<bool> writing
        = m_model.write(QStringLiteral("git restore --staged -- ") + pathList(paths), false, body);
    co_await writing;
}

void WorkingCopyModel::requestDiscard(const QSet<Row> &rows)
{
    // git restores files: a submodule's checkout and the changes inside it stay as they are while
    // "git restore" reports success. Submodules never reach the confirmation; the user is told why.
    QStringList submodules;
    const auto withoutSubmodules = [&submodules](QList<StatusEntry> entries) {
        entries.removeIf([&submodules](const StatusEntry &entry) {
            if (!entry.submodule)
                return false;
            if (!submodules.contains(entry.path))
                submodules.append(entry.path);
            return true;
        });
        return entries;
    };
    const QList<StatusEntry> staged = withoutSubmodules(selectedEntries(Area::staged, rows));
    QSet<QString> stagedPaths;
    for (const StatusEntry &entry : staged)
        stagedPaths.insert(entry.path);
    QList<StatusEntry> extra;
    for (const StatusEntry &entry : withoutSubmodules(selectedEntries(Area::unstaged, rows))) {
        if (!stagedPaths.contains(entry.path))
            extra.append(entry);
    }
    if (!submodules.isEmpty()) {
        const QString paths = pathList(submodules);
        QCoro::Task<> refusing = refuse(QStringLiteral("git restore --worktree -- ") + paths,
                                        GitRepositoryError::submoduleNotDiscarded(paths));
    }
    if (!staged.isEmpty())
        setDiscardRequest(DiscardRequest { QUuid::createUuid(), staged + extra, true });
    else if (!extra.isEmpty())
        setDiscardRequest(DiscardRequest { QUuid::createUuid(), extra, false });
}

QCoro::Task<> WorkingCopyModel::discard(DiscardRequest request)
{
    const bool includingStaged = request.includingStaged;
    QStringList trashPaths;
    QStringList undecoded;
    QStringList gitPaths;
    for (const StatusEntry &entry : request.entries) {
        if (goesToTrash(entry, includingStaged)) {
            trashPaths.append(entry.path);
            if (!entry.pathsAreValidUTF8)
                undecoded.append(entry.path);
        }
        if (entry.isUntracked())
            continue;
        if (includingStaged && entry.originalPath)
            gitPaths.append(*entry.originalPath);
        gitPaths.append(entry.path);
    }

    QStringList lines;
    if (!trashPaths.isEmpty())
        lines.append(AppLocale::localized(
                         context, QT_TRANSLATE_NOOP("WorkingCopyModel", "Move to Trash: %1"))
                         .arg(pathList(trashPaths)));
    if (!gitPaths.isEmpty())
        lines.append(QStringLiteral("git restore ")
                     + (includingStaged ? QStringLiteral("--source=HEAD --staged ") : QString())
                     + QStringLiteral("--worktree -- ") + pathList(gitPaths));

    const QString root = m_model.record().path;
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    // The Trash comes first, so that a discarded new file can be taken back out of the Trash:
    // git would delete it for good. A failed move throws before git runs. The moves run in the
    // discard's place among the writes, off the main thread: a file staged by an earlier click
    // is staged before it goes, and thousands of moves do not stop the window.
    const GitRepository::FileWork moveNewFiles = [trashPaths, undecoded, root] {
        refuseUndecodedPaths(undecoded);
        TrashService::moveToTrash(trashPaths, root);
    };
    const RepositoryModel::WriteBody body = [repository, gitPaths, includingStaged, moveNewFiles] {
        return repository->discard(gitPaths, includingStaged, moveNewFiles);
    };
    QCoro::Task<bool> writing = m_model.write(lines.join(u'\n'), true, body);
    co_await writing;
}

QCoro::Task<> WorkingCopyModel::markResolved(QList<StatusEntry> entries)
{
    if (entries.isEmpty())
        co_return;
    const QStringList paths = pathsOf(entries);
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    auto verdict = std::make_shared<MarkerVerdict>();
    verdict->start();
    QFuture<QStringList> checked = verdict->future();
    QFuture<OperationOutput> staging;
    std::exception_ptr refused;
    try {
        // The stage takes its place now and reads the files there, after every earlier write
        // and off the main thread; it stages only when none holds markers.
        staging = repository->stage(paths, markerCheck(m_model.record().path, paths, verdict));
    } catch (...) {
        refused = std::current_exception();
    }
    if (refused) {
        // A refused name: logged and kept as the write's failure, as staging it would be.
        const RepositoryModel::WriteBody refusing
            = [refused]() -> QFuture<OperationOutput> { std::rethrow_exception(refused); };
        QCoro::Task<> reporting = writeResolved(paths, refusing);
        co_await reporting;
        co_return;
    }
    const QPointer<WorkingCopyModel> self(this);
    QStringList withMarkers;
    try {
        withMarkers = co_await checked;
    } catch (...) {
        // The check's failure is the stage's failure too: the write below reports it.
    }
    if (!self)
        co_return;
    if (!withMarkers.isEmpty()) {
        setResolveRequest(ResolveRequest { QUuid::createUuid(), entries, withMarkers });
        co_return;
    }
    QCoro::Task<> writing = writeResolved(paths, [staging] { return staging; });
    co_await writing;
}

QCoro::Task<> WorkingCopyModel::markResolvedAnyway(ResolveRequest request)
{
    if (request.entries.isEmpty())
        co_return;
    const QStringList paths = pathsOf(request.entries);
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    QCoro::Task<> writing
        = writeResolved(paths, [repository, paths] { return repository->stage(paths); });
    co_await writing;
}

QCoro::Task<> WorkingCopyModel::writeResolved(QStringList paths,
                                              std::function<QFuture<OperationOutput>()> body)
{
    const QPointer<WorkingCopyModel> self(this);
    // Logged also when it succeeds: it cannot be undone in the app.
    QCoro::Task<bool> writing
        = m_model.write(QStringLiteral("git add -A -- ") + pathList(paths), true, std::move(body));
    const bool written = co_await writing;
    if (!self || !written)
        co_return;
    // The status must be one read after the write, not an older one a running refresh had.
    QCoro::Task<> settling = m_model.loadAfterWrites();
    co_await settling;
    if (self)
        followResolvedRows(paths);
}

void WorkingCopyModel::followResolvedRows(const QStringList &paths)
{
    QSet<Row> selection = m_selection;
    for (const QString &path : paths) {
        const Row conflicted { Area::conflicted, path };
        const std::optional<StatusEntry> now = entry(conflicted);
        if (!selection.contains(conflicted) || !now || !now->hasStagedChange())
            continue;
        selection.remove(conflicted);
        selection.insert({ Area::staged, path });
    }
    setSelection(std::move(selection));
}

QCoro::Task<> WorkingCopyModel::ignore(QList<StatusEntry> entries)
{
    QStringList paths;
    for (const StatusEntry &entry : entries) {
        if (entry.isUntracked())
            paths.append(entry.path);
    }
    if (paths.isEmpty())
        co_return;
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    // One rewrite of the file for all the paths, in the write's place: a failure leaves the file
    // as it was. The gateway refuses a name that is not valid UTF-8, which would give a pattern
    // that matches nothing.
    const RepositoryModel::WriteBody body
        = [repository, paths] { return repository->ignore(paths); };
    const QString command
        = AppLocale::localized(context,
                               QT_TRANSLATE_NOOP("WorkingCopyModel", "Add to .gitignore: %1"))
              .arg(pathList(paths));
    QCoro::Task<bool> writing = m_model.write(command, true, body);
    co_await writing;
}

QCoro::Task<> WorkingCopyModel::apply(qsizetype hunk, DiffFile file, PatchMode mode)
{
    const QString command = displayPrefix(mode) + QStringLiteral(" (") + file.path()
        + QStringLiteral(", hunk ") + QString::number(hunk + 1) + u')';
    if (std::optional<GitRepositoryError> refusal = submoduleRefusal(file, mode)) {
        QCoro::Task<> refusing = refuse(command, *std::move(refusal));
        co_await refusing;
        co_return;
    }
    const auto patch = PatchBuilder::patch(file, QSet<qsizetype> { hunk }, isReverse(mode));
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const RepositoryModel::WriteBody body
        = [repository, patch, mode] { return repository->applyPatch(patch, mode); };
    QCoro::Task<bool> writing = m_model.write(command, logsSuccess(mode), body);
    co_await writing;
}

QCoro::Task<> WorkingCopyModel::apply(QSet<qsizetype> lines, qsizetype hunk, DiffFile file,
                                      PatchMode mode)
{
    if (lines.isEmpty())
        co_return;
    const QString command = displayPrefix(mode) + QStringLiteral(" (") + file.path()
        + QStringLiteral(", ") + QString::number(lines.size()) + QStringLiteral(" lines)");
    if (std::optional<GitRepositoryError> refusal = submoduleRefusal(file, mode)) {
        QCoro::Task<> refusing = refuse(command, *std::move(refusal));
        co_await refusing;
        co_return;
    }
    const auto patch = PatchBuilder::patch(file, hunk, lines, isReverse(mode));
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const RepositoryModel::WriteBody body
        = [repository, patch, mode] { return repository->applyPatch(patch, mode); };
    QCoro::Task<bool> writing = m_model.write(command, logsSuccess(mode), body);
    co_await writing;
}

std::optional<GitRepositoryError> WorkingCopyModel::submoduleRefusal(const DiffFile &file,
                                                                     PatchMode mode) const
{
    // A submodule's diff is the line of the commit it records, "-dirty" when it has changes
    // inside. git applies that line to the index as it adds the submodule, but a patch taken out
    // of the working tree leaves the submodule's checkout as it is and still succeeds.
    const std::optional<StatusEntry> shown = entry(Row { Area::unstaged, file.path() });
    if (!shown || !shown->submodule)
        return std::nullopt;
    if (mode == PatchMode::discard)
        return GitRepositoryError::submoduleNotDiscarded(shown->path);
    if (mode == PatchMode::stage && !shown->canStageWorkTree())
        return GitRepositoryError::submoduleContentNotStaged(shown->path);
    return std::nullopt;
}

QCoro::Task<> WorkingCopyModel::refuse(QString displayCommand, GitRepositoryError reason)
{
    // Logged and kept in operationError as a failed write would be, without running git.
    const RepositoryModel::WriteBody body
        = [reason]() -> QFuture<OperationOutput> { throw reason; };
    QCoro::Task<bool> writing = m_model.write(std::move(displayCommand), false, body);
    co_await writing;
}

} // namespace rsc
