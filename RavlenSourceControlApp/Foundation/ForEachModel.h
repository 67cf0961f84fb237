#pragma once

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace rsc {

namespace detail {

template<typename Model> struct ForEachModelWork
{
    QList<QPointer<Model>> models;
    std::function<QCoro::Task<>(Model *)> body;
    qsizetype next = 0;
};

// Takes the next model of the list until none is left, running its body to the end each time.
template<typename Model>
QCoro::Task<> forEachModelWorker(std::shared_ptr<ForEachModelWork<Model>> work)
{
    while (work->next < work->models.size()) {
        const QPointer<Model> model = work->models.at(work->next++);
        // The model left the list while earlier bodies ran.
        if (!model)
            continue;
        QCoro::Task<> running = work->body(model.data());
        co_await running;
    }
}

} // namespace detail

// Runs `body` on every model of `models`, at most `width` bodies at once, and returns when all
// have ended. Bodies start in list order; whenever one ends, the next model's body starts. The
// list is the one given: models added meanwhile are not visited, and a model deleted before its
// turn is skipped. Bodies do not throw: a model keeps its own operation's failure.
//
// Bounding the bodies bounds how many git processes and network connections an operation on
// every repository opens together. Main thread.
template<typename Model>
QCoro::Task<> forEachModel(QList<QPointer<Model>> models,
                           std::function<QCoro::Task<>(Model *)> body, int width = 4)
{
    const auto work = std::make_shared<detail::ForEachModelWork<Model>>();
    work->models = std::move(models);
    work->body = std::move(body);
    // Each worker is started here and runs its first body before the next worker starts.
    std::vector<QCoro::Task<>> workers;
    for (int index = 0; index < width; ++index)
        workers.push_back(detail::forEachModelWorker(work));
    for (QCoro::Task<> &worker : workers)
        co_await worker;
}

} // namespace rsc
