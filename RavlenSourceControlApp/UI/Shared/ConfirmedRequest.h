#pragma once

#include "RavlenSourceControlApp/Services/DialogPresenter.h"

#include <QPointer>
#include <QUuid>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

namespace rsc {

// Whether the model's pending request is one not presented yet, which it then notes as
// presented: a second notification of the request on screen opens no second dialog, and a
// request that went away is forgotten.
template<typename Request>
bool isNewRequest(const std::optional<Request> &pending, std::optional<QUuid> &presented)
{
    if (!pending) {
        presented.reset();
        return false;
    }
    if (presented == pending->id)
        return false;
    presented = pending->id;
    return true;
}

// Asks the question of a request the model holds, takes the request back from the model, and
// runs it when the user confirmed. The run is the model's: it goes on to its end even when the
// view goes away.
template<typename Model, typename Request, typename Result>
QCoro::Task<> confirmThenRun(QPointer<Model> model, std::shared_ptr<DialogPresenter> dialogs,
                             Request request, DialogPresenter::Confirmation confirmation,
                             void (Model::*takeBack)(std::optional<Request>),
                             QCoro::Task<Result> (Model::*run)(Request))
{
    auto answering = dialogs->confirmDestructive(std::move(confirmation));
    const bool confirmed = co_await answering;
    if (!model)
        co_return;
    (model.data()->*takeBack)(std::nullopt);
    if (!confirmed)
        co_return;
    QCoro::Task<Result> running = (model.data()->*run)(std::move(request));
    co_await running;
}

} // namespace rsc
