#pragma once

#include "RavlenSourceControlApp/Foundation/Background.h"

#include <QSemaphore>
#include <QThreadPool>
#include <memory>

namespace rsc {

// Keeps every thread of the git pool busy until released or gone. The pool runs its work in the
// order it was started, so work started meanwhile waits in its queue: a test can act while a read
// or a scan is known not to have begun, however fast a thread happens to be.
class BusyGitPool
{
public:
    BusyGitPool() : m_threads(gitThreadPool().maxThreadCount())
    {
        for (int index = 0; index < m_threads; ++index) {
            gitThreadPool().start([gates = m_gates] {
                gates->started.release();
                gates->open.acquire();
            });
        }
        m_gates->started.acquire(m_threads);
    }

    ~BusyGitPool() { release(); }

    BusyGitPool(const BusyGitPool &) = delete;
    BusyGitPool &operator=(const BusyGitPool &) = delete;

    void release()
    {
        m_gates->open.release(m_threads);
        m_threads = 0;
    }

private:
    // Shared with the pool's threads, which may still be leaving a semaphore when the hold goes.
    struct Gates
    {
        QSemaphore started;
        QSemaphore open;
    };
    int m_threads;
    std::shared_ptr<Gates> m_gates = std::make_shared<Gates>();
};

} // namespace rsc
