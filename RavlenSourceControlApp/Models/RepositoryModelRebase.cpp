// Going on with a rebase that git stopped, and skipping a commit that the resolution of its
// conflict left empty.

#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/EmptyRebaseCommitError.h"

#include <QPointer>
#include <memory>

namespace rsc {

QCoro::Task<bool> RepositoryModel::continueRebase()
{
    QPointer<RepositoryModel> self(this);
    const std::shared_ptr<GitRepository> repository = m_repository;
    const auto before = std::make_shared<std::optional<RebaseStop>>();
    const WriteBody continuing
        = [repository, before] { return repository->continueRebase(before); };
    QCoro::Task<bool> writing = write(QStringLiteral("git rebase --continue"), true, continuing);
    if (co_await writing)
        co_return true;
    if (!self || !*before)
        co_return false;
    // git's apply backend refuses to go on with a commit that the resolution left empty (its
    // default backend drops such a commit by itself). Only a status read after the refusal
    // tells that case from every other one: never git's text.
    QCoro::Task<> loading = loadAfterWrites();
    co_await loading;
    if (!self || !m_status || !(*before)->isLeftEmptyIn(*m_status))
        co_return false;
    QCoro::Task<bool> skipping = skipEmptyRebaseCommit(**before);
    co_return co_await skipping;
}

QCoro::Task<bool> RepositoryModel::skipEmptyRebaseCommit(RebaseStop stop)
{
    QPointer<RepositoryModel> self(this);
    const std::shared_ptr<GitRepository> repository = m_repository;
    const auto skipped = std::make_shared<std::optional<Commit>>();
    const WriteBody skipping
        = [repository, stop, skipped] { return repository->skipEmptyRebaseCommit(stop, skipped); };
    QCoro::Task<bool> writing = write(QStringLiteral("git rebase --skip"), true, skipping);
    const bool succeeded = co_await writing;
    // No commit: nothing ran, as the rebase had ended meanwhile or the skip was refused.
    if (!self || !*skipped)
        co_return succeeded;
    if (!succeeded) {
        // git goes on with the commits after the skipped one and fails when one of them stops
        // at a conflict: the banner shows that conflict, and the commit is skipped all the same
        // once the rebase no longer stands at it.
        QCoro::Task<> loading = loadAfterWrites();
        co_await loading;
        if (!self || (m_status && m_status->rebaseInProgress && RebaseStop::of(*m_status) == stop))
            co_return false;
    }
    reportOperationError(std::make_exception_ptr(EmptyRebaseCommitError(**skipped)));
    co_return true;
}

} // namespace rsc
