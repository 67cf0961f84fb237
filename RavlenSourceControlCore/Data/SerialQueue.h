#pragma once

#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>

namespace rsc {

// A first-in, first-out queue of jobs run one at a time on one worker thread of its own.
// Jobs may be queued from any thread. A job must not wait synchronously on its own queue.
class SerialQueue
{
public:
    explicit SerialQueue(QString label);
    // Runs the jobs still queued, then ends the worker thread.
    ~SerialQueue();

    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    const QString &label() const { return m_label; }
    // True on the queue's worker thread, that is inside one of its jobs.
    bool isCurrent() const { return std::this_thread::get_id() == m_worker.get_id(); }

    // Queues the job and returns at once.
    void async(std::function<void()> job);

    // Queues the job, waits until it has run and gives its result; an exception thrown by the
    // job is thrown here, with its original type.
    template<typename Job> std::invoke_result_t<Job &> sync(Job &&job)
    {
        std::packaged_task<std::invoke_result_t<Job &>()> task(std::forward<Job>(job));
        auto result = task.get_future();
        async([&task] { task(); });
        return result.get();
    }

private:
    void work();

    QString m_label;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_worker;
};

} // namespace rsc
