#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/StashedChangesError.h"

#include <QPointer>
#include <memory>

namespace rsc {

QCoro::Task<bool> RepositoryModel::writeAfterStashing(QString stashMessage, QString displayCommand,
                                                      WriteBody body)
{
    QPointer<RepositoryModel> self(this);
    const std::shared_ptr<GitRepository> repository = m_repository;
    const auto made = std::make_shared<std::optional<Stash>>();
    const WriteBody stashing
        = [repository, stashMessage, made] { return repository->stashPush(stashMessage, made); };
    QCoro::Task<bool> stashWrite
        = write(QStringLiteral("git stash push --include-untracked"), true, stashing);
    if (!co_await stashWrite || !self)
        co_return false;

    QCoro::Task<bool> writing = write(displayCommand, true, body);
    const bool written = co_await writing;
    // git found nothing to stash: there is nothing to bring back.
    if (written || !self || !made->has_value())
        co_return written;

    // The switch failed (a branch checked out in another worktree, a file in the way): the
    // user's changes must not stay hidden in a stash nobody mentioned.
    const std::exception_ptr failure = m_operationError;
    const Stash stash = **made;
    const WriteBody popping = [repository, stash] { return repository->stashPop(stash); };
    QCoro::Task<bool> popWrite = write(QStringLiteral("git stash pop ") + stash.ref, true, popping);
    const bool popped = co_await popWrite;
    if (!self)
        co_return false;
    setOperationError(popped ? failure
                             : std::make_exception_ptr(StashedChangesError(stash, failure)));
    co_return false;
}

} // namespace rsc
