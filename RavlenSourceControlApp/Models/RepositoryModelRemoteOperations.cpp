// The remote operations (fetch, pull, push) and the sign-in that a refusal for want of an account
// asks for, after which the failed operation runs again.

#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/AppSettings.h"

#include <QPointer>
#include <QPromise>
#include <memory>
#include <qcoro/qcorofuture.h>

namespace rsc {

namespace {

QString displayCommand(RepositoryModel::RemoteOperation operation)
{
    switch (operation) {
    case RepositoryModel::RemoteOperation::fetch:
        return QStringLiteral("git fetch --prune");
    case RepositoryModel::RemoteOperation::pull:
        return QStringLiteral("git pull");
    case RepositoryModel::RemoteOperation::push:
        break;
    }
    // A publish is logged as a plain push.
    return QStringLiteral("git push");
}

QFuture<OperationOutput> remoteWrite(GitRepository &repository,
                                     RepositoryModel::RemoteOperation operation,
                                     const std::optional<QString> &setUpstream)
{
    switch (operation) {
    case RepositoryModel::RemoteOperation::fetch:
        return repository.fetch();
    case RepositoryModel::RemoteOperation::pull:
        // Read as the pull starts, so a changed setting counts from the next pull on.
        return repository.pull(AppSettings::pullMode());
    case RepositoryModel::RemoteOperation::push:
        break;
    }
    return repository.push(setUpstream);
}

} // namespace

QCoro::Task<> RepositoryModel::run(RemoteOperation operation, std::optional<QString> setUpstream,
                                   bool interactive)
{
    // Checked and set with no suspension in between: two presses cannot both start.
    if (m_runningOperation)
        co_return;
    QPointer<RepositoryModel> self(this);
    setRunningOperation(operation);

    const std::shared_ptr<GitRepository> repository = m_repository;
    const WriteBody body = [repository, operation, setUpstream] {
        return remoteWrite(*repository, operation, setUpstream);
    };
    // The operation stays running through the write's refresh, so its spinner covers it.
    QCoro::Task<bool> writing = write(displayCommand(operation), true, body);
    co_await writing;
    if (!self)
        co_return;
    setRunningOperation(std::nullopt);

    if (RemoteSignIn::signInFailure(m_operationError))
        m_failedForAccount = FailedRun { operation, setUpstream };
    else
        m_failedForAccount.reset();
    if (interactive) {
        QCoro::Task<> asking = askToSignIn();
        co_await asking;
    }
}

QCoro::Task<> RepositoryModel::push()
{
    if (m_status && m_status->head.branch && m_status->head.oid && !m_status->head.upstream) {
        setPendingPublish(*m_status->head.branch);
        co_return;
    }
    QCoro::Task<> running = run(RemoteOperation::push, std::nullopt, true);
    co_await running;
}

QCoro::Task<> RepositoryModel::remoteOperationEnded()
{
    if (!m_runningOperation)
        co_return;
    auto wait = std::make_shared<QPromise<void>>();
    wait->start();
    QFuture<void> ended = wait->future();
    m_operationWaits.append(std::move(wait));
    co_await ended;
}

QCoro::Task<> RepositoryModel::askToSignIn()
{
    if (m_pendingSignIn || !m_failedForAccount || !m_operationError || !m_signIn)
        co_return;
    QPointer<RepositoryModel> self(this);
    const FailedRun failed = *m_failedForAccount;
    const RemoteSignIn::Request::Retry again = [self, failed] { return retry(self, failed); };
    QCoro::Task<std::optional<RemoteSignIn::Request>> asking
        = m_signIn->request(m_operationError, m_record.path, again);
    std::optional<RemoteSignIn::Request> request = co_await asking;
    // A request raised while this one was being made keeps its sheet: one request at a time.
    if (!self || m_pendingSignIn)
        co_return;
    setPendingSignIn(std::move(request));
}

QCoro::Task<RemoteSignIn::Request::RetryOutcome>
RepositoryModel::retry(QPointer<RepositoryModel> model, FailedRun failed)
{
    // Another remote operation of the repository is running: a run now would do nothing and
    // leave the old refusal in operationError, which would reject the account just saved. The
    // re-fetch after the sign-in reaches this repository instead.
    if (!model || model->m_runningOperation)
        co_return {};
    QCoro::Task<> running = model->run(failed.operation, failed.setUpstream, false);
    co_await running;
    if (!model)
        co_return {};
    co_return { model->m_operationError };
}

} // namespace rsc
