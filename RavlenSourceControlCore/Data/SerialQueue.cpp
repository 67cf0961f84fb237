/*
 * Runs queued jobs in order on one worker thread started in the constructor. async() appends a job
 * under the mutex and wakes the worker; the destructor sets the stop flag and joins the thread.
 */
#include "RavlenSourceControlCore/Data/SerialQueue.h"

namespace rsc {

SerialQueue::SerialQueue(QString label) : m_label(std::move(label))
{
    m_worker = std::thread([this] { work(); });
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_worker.join();
}

void SerialQueue::async(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void SerialQueue::work()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // The worker returns only when stopping with no jobs left, so jobs queued before
            // destruction still run.
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // The job runs outside the lock, so it may queue further jobs on this queue without
        // deadlock.
        job();
    }
}

} // namespace rsc
