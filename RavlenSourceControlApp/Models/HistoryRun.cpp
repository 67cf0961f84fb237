/*
 * The reading thread pushes commits into the run through Sink under the mutex. Each batch extends
 * m_rows, looks for the start of the shown listing among the new rows, and fulfils the waits whose
 * row count is now reached. The main thread waits with rowsReady or hasRows and takes rows with
 * handOverRows, which frees the run's blocks as the list copies them. finish marks the end, keeps
 * any error, drops the shown listing and fulfils every remaining wait. Every accessor except start
 * and stop takes the same mutex.
 */
#include "RavlenSourceControlApp/Models/HistoryRun.h"

#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Foundation/FreedMemory.h"

#include <algorithm>

namespace rsc {

void HistoryRun::Sink::add(const QList<Commit> &commits)
{
    const std::lock_guard lock(m_run.m_mutex);
    // The previous size, so findShown scans only the rows this batch adds.
    const qsizetype from = m_run.m_rows.size();
    m_run.m_rows.append(commits);
    m_run.findShown(from);
    m_run.wake();
}

void HistoryRun::Sink::add(std::span<const LogRecord> records)
{
    const std::lock_guard lock(m_run.m_mutex);
    const qsizetype from = m_run.m_rows.size();
    for (const LogRecord &record : records)
        m_run.m_rows.appendRecord(record, m_run.m_shown.get());
    m_run.findShown(from);
    m_run.wake();
}

void HistoryRun::Sink::addFileChange(const QString &oid, const CommitFileChange &change)
{
    const std::lock_guard lock(m_run.m_mutex);
    // A second change for the same commit replaces the first.
    m_run.m_fileChanges.insert(oid, change);
}

std::shared_ptr<HistoryRun> HistoryRun::start(Read read, std::shared_ptr<const CommitList> shown)
{
    // A whole history's rows, read on a git thread, are gone once the run is.
    const std::shared_ptr<HistoryRun> run(new HistoryRun, [](HistoryRun *ended) {
        delete ended;
        returnFreedMemory();
    });
    if (shown && !shown->isEmpty()) {
        run->m_shown = std::move(shown);
        // A run given a shown listing drops its id index, and shownAt takes its place.
        run->m_rows.dropIndex();
    }
    // The token is taken before the task starts, so a stop() at any time reaches the read.
    const std::stop_token stop = run->m_stop.get_token();
    // The run keeps itself alive until git has ended, whoever still holds it.
    gitThreadPool().start([run, read = std::move(read), stop] {
        std::exception_ptr error;
        try {
            Sink sink(*run);
            read(sink, stop);
        } catch (...) {
            // The error is kept instead of escaping the pool, and finish runs on every path, so
            // every waiter is released.
            error = std::current_exception();
        }
        run->finish(error);
    });
    return run;
}

void HistoryRun::stop()
{
    m_stop.request_stop();
}

QFuture<void> HistoryRun::rowsReady(qsizetype count)
{
    const std::lock_guard lock(m_mutex);
    QPromise<void> promise;
    QFuture<void> future = promise.future();
    promise.start();
    // With 150 rows read and a count of 100, or after the end, the future is returned already
    // finished.
    if (m_ended || m_rows.size() >= count) {
        promise.finish();
        return future;
    }
    // Kept until wake sees enough rows or the run's end.
    m_waiting.emplace_back(count, std::move(promise));
    return future;
}

bool HistoryRun::hasRows(qsizetype count) const
{
    const std::lock_guard lock(m_mutex);
    return m_ended || m_rows.size() >= count;
}

bool HistoryRun::follows(const CommitList &shown, qsizetype at, bool exactly) const
{
    const std::lock_guard lock(m_mutex);
    // False for a negative start, an empty listing, rows not yet read, or rows already handed
    // over. For example, at 40 with 20 shown and 50 read, 60 exceeds 50.
    if (at < 0 || shown.isEmpty() || at + shown.size() > m_rows.size() || m_handedOver)
        return false;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const bool same
            = exactly ? shown.holds(i, m_rows, at + i) : shown.hasIdAndParents(i, m_rows, at + i);
        if (!same)
            return false;
    }
    return true;
}

qsizetype HistoryRun::handOverRows(qsizetype from, qsizetype count, CommitList &list,
                                   QHash<QString, CommitFileChange> &fileChanges)
{
    const std::lock_guard lock(m_mutex);
    // Set even when no row is taken, so follows and the id lookups refuse from now on.
    m_handedOver = true;
    // The listing is taken: the one shown may change or go, and the bytes the rows refer to stay.
    m_shown.reset();
    const qsizetype before = list.size();
    // A negative count counts as 0. From 200 with a count of 100 and 250 rows read, the end is
    // 250.
    const qsizetype end = std::min(m_rows.size(), from + std::max<qsizetype>(count, 0));
    // The list's copy of each block goes up as the run's goes away.
    for (qsizetype at = from; at < end; at += CommitList::entriesPerBlock) {
        const qsizetype taken = list.size();
        // Copies a block of at most entriesPerBlock rows.
        list.appendFrom(m_rows, at, std::min(end - at, CommitList::entriesPerBlock));
        if (!m_fileChanges.isEmpty()) {
            for (qsizetype i = taken; i < list.size(); ++i) {
                if (const auto change = m_fileChanges.find(list.id(i));
                    change != m_fileChanges.end()) {
                    fileChanges.insert(change.key(), *change);
                    m_fileChanges.erase(change);
                }
            }
        }
        // Frees the run's rows up to the last one just copied.
        m_rows.release(at + list.size() - taken);
    }
    // Nothing to take: the rows before `from` are let go all the same.
    m_rows.release(std::max(from, end));
    return list.size() - before;
}

qsizetype HistoryRun::size() const
{
    const std::lock_guard lock(m_mutex);
    return m_rows.size();
}

qsizetype HistoryRun::bytesHeld() const
{
    const std::lock_guard lock(m_mutex);
    return m_rows.bytesHeld();
}

std::optional<qsizetype> HistoryRun::indexOf(const QString &oid) const
{
    const std::lock_guard lock(m_mutex);
    return m_rows.indexOf(oid);
}

std::optional<qsizetype> HistoryRun::shownAt() const
{
    const std::lock_guard lock(m_mutex);
    return m_shownAt;
}

void HistoryRun::findShown(qsizetype from)
{
    // A commit has the id and parents of the one shown only when it is that commit.
    for (qsizetype i = from; m_shown && !m_shownAt && i < m_rows.size(); ++i) {
        // The loop condition ends the scan at the first match.
        if (m_rows.hasIdAndParents(i, *m_shown, 0))
            m_shownAt = i;
    }
}

bool HistoryRun::ended() const
{
    const std::lock_guard lock(m_mutex);
    return m_ended;
}

std::exception_ptr HistoryRun::error() const
{
    const std::lock_guard lock(m_mutex);
    return m_error;
}

void HistoryRun::finish(std::exception_ptr error)
{
    const std::lock_guard lock(m_mutex);
    m_ended = true;
    m_error = std::move(error);
    // Drops the shown listing's bytes once reading has ended.
    m_shown.reset();
    wake();
}

void HistoryRun::wake()
{
    const auto ready = [this](std::pair<qsizetype, QPromise<void>> &wait) {
        // A wait stays while the run is still reading and fewer rows than it asked for are there;
        // the run's end releases every wait.
        if (!m_ended && m_rows.size() < wait.first)
            return false;
        wait.second.finish();
        return true;
    };
    m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(), ready), m_waiting.end());
}

} // namespace rsc
