#include "RavlenSourceControlCore/Process/ProcessGroupReaper.h"

#include "RavlenSourceControlCore/Process/ProcessSession.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <map>
#include <mutex>
#include <thread>

namespace rsc {

namespace {

using Clock = std::chrono::steady_clock;

// A group id is handed out again only once no process is left in the group. An empty group is
// therefore never signalled: its id may already name a new process (even our next git child).
// Checking just before the kill leaves only the instant between the two calls. The same holds
// for the session of that id: while any process of it lives, no new process gets the id, so a
// process holding the id now (the child itself is reaped) means that the session is empty and
// the id is another's.
void killWhatIsLeft(pid_t group)
{
    if (::kill(-group, 0) == 0)
        ::kill(-group, SIGKILL);
    if (::kill(group, 0) != 0 && errno == ESRCH)
        ProcessSession::signalMembers(group, SIGKILL);
}

// One thread for every pending kill, started on first use.
class PendingKills
{
public:
    PendingKills() = default;
    PendingKills(const PendingKills &) = delete;
    PendingKills &operator=(const PendingKills &) = delete;

    // The program is ending: what is still pending is killed now rather than left running.
    ~PendingKills()
    {
        {
            std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void add(pid_t group, Clock::time_point when)
    {
        {
            std::lock_guard lock(m_mutex);
            m_pending.emplace(when, group);
            if (!m_thread.joinable())
                m_thread = std::thread([this] { work(); });
        }
        m_changed.notify_all();
    }

private:
    void work()
    {
        std::unique_lock lock(m_mutex);
        while (!m_pending.empty() || !m_ending) {
            if (m_pending.empty()) {
                m_changed.wait(lock);
                continue;
            }
            const auto first = m_pending.begin();
            if (!m_ending && Clock::now() < first->first) {
                m_changed.wait_until(lock, first->first);
                continue;
            }
            const pid_t group = first->second;
            m_pending.erase(first);
            killWhatIsLeft(group);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::multimap<Clock::time_point, pid_t> m_pending;
    bool m_ending = false;
    std::thread m_thread;
};

} // namespace

void ProcessGroupReaper::killAt(pid_t group, std::chrono::steady_clock::time_point when)
{
    static PendingKills pendingKills;
    pendingKills.add(group, when);
}

} // namespace rsc
