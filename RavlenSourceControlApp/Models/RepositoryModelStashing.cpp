#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/StashedChangesError.h"
#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"

#include <QPointer>
#include <memory>

namespace rsc {

QCoro::Task<bool> RepositoryModel::writeAfterStashing(QString stashMessage, QString displayCommand,
                                                      SwitchBody body)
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

    const auto before = std::make_shared<std::optional<GitRepository::HeadPosition>>();
    const WriteBody switching = [body, before] { return body(before); };
    QCoro::Task<bool> writing = write(displayCommand, true, switching);
    const bool written = co_await writing;
    // git found nothing to stash: there is nothing to bring back.
    if (written || !self || !made->has_value())
        co_return written;

    // The switch failed (a branch checked out in another worktree, a file in the way): the
    // user's changes must not stay hidden in a stash nobody mentioned. The pop checks, in its
    // place, that HEAD is still where the switch found it: a switch that moved HEAD took place,
    // and popping there would carry the changes to the other branch or conflict with it.
    const std::exception_ptr failure = m_operationError;
    const Stash stash = **made;
    const std::optional<GitRepository::HeadPosition> switchedFrom = *before;
    const WriteBody popping = [repository, stash, switchedFrom] {
        return repository->stashPopBack(stash, switchedFrom);
    };
    QCoro::Task<bool> popWrite
        = write(QStringLiteral("git stash pop --index ") + stash.ref, true, popping);
    const bool popped = co_await popWrite;
    if (!self)
        co_return false;
    if (popped) {
        setOperationError(failure);
        co_return false;
    }
    const StashedChangesError::Reason reason
        = GitRepositoryError::isRefusal(m_operationError, GitRepositoryError::Kind::headMoved)
        ? StashedChangesError::Reason::switched
        : StashedChangesError::Reason::notBroughtBack;
    setOperationError(std::make_exception_ptr(StashedChangesError(stash, failure, reason)));
    co_return false;
}

} // namespace rsc
