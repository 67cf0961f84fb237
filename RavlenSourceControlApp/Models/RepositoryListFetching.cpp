// The operations on every repository at once: fetch all, refresh all, the automatic fetch and
// the fetch again after a sign-in.

#include "RavlenSourceControlApp/Foundation/ForEachModel.h"
#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlCore/Process/GitCommandError.h"

#include <QPointer>
#include <utility>

namespace rsc {

namespace {

QList<QPointer<RepositoryModel>> guarded(const QList<RepositoryModel *> &models)
{
    QList<QPointer<RepositoryModel>> pointers;
    pointers.reserve(models.size());
    for (RepositoryModel *model : models)
        pointers.append(model);
    return pointers;
}

QCoro::Task<> refreshOf(RepositoryModel *model)
{
    return model->refresh();
}

// In the background: a refusal for want of an account is kept, not asked about.
QCoro::Task<> fetchOf(RepositoryModel *model)
{
    return model->run(RepositoryModel::RemoteOperation::fetch, std::nullopt, false);
}

} // namespace

QCoro::Task<> RepositoryList::fetchAll()
{
    if (m_isFetchingAll)
        co_return;
    const QPointer<RepositoryList> self(this);
    setIsFetchingAll(true);
    QCoro::Task<> fetching = forEachModel<RepositoryModel>(guarded(m_models), fetchOf);
    co_await fetching;
    if (self)
        setIsFetchingAll(false);
}

QCoro::Task<> RepositoryList::refreshAll()
{
    QCoro::Task<> refreshing = forEachModel<RepositoryModel>(guarded(m_models), refreshOf);
    co_await refreshing;
}

void RepositoryList::scheduleAutoFetch(int minutes)
{
    if (m_autoFetch)
        m_autoFetch->request_stop();
    if (minutes <= 0)
        return;
    m_autoFetch.emplace();
    autoFetchLoop(std::chrono::minutes(minutes), m_autoFetch->get_token());
}

QCoro::Task<> RepositoryList::autoFetchLoop(std::chrono::minutes interval, std::stop_token stop)
{
    const QPointer<RepositoryList> self(this);
    // The clock counts on while the computer sleeps: an hour's interval is an hour of the
    // user's time, however long the lid was closed.
    const std::shared_ptr<ContinuousClock> clock = m_platform.clock;
    while (!stop.stop_requested()) {
        QCoro::Task<bool> sleeping = clock->sleep(interval, stop);
        co_await sleeping;
        if (stop.stop_requested() || !self)
            co_return;
        // Does nothing while a fetch of all runs, so that ticks never overlap one.
        QCoro::Task<> fetching = self->fetchAll();
        co_await fetching;
    }
}

QCoro::Task<> RepositoryList::fetchWaiting(QString host)
{
    QList<QPointer<RepositoryModel>> waiting;
    for (RepositoryModel *model : std::as_const(m_models)) {
        const std::optional<GitCommandError> refusal
            = RemoteSignIn::signInFailure(model->operationError());
        if (refusal && RemoteSignIn::host(*refusal->credentialURL) == host)
            waiting.append(model);
    }
    // A fetch whatever the refused operation was: pulling or pushing unasked could change the
    // user's branches.
    for (const QPointer<RepositoryModel> &model : std::as_const(waiting)) {
        if (!model)
            continue;
        QCoro::Task<> fetching = fetchOf(model.data());
        co_await fetching;
    }
}

} // namespace rsc
