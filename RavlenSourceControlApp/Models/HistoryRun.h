#pragma once

#include "RavlenSourceControlApp/Models/CommitList.h"
#include "RavlenSourceControlCore/Models/Commit.h"
#include "RavlenSourceControlCore/Models/CommitFileChange.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QPromise>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <utility>
#include <vector>

namespace rsc {

// One git run of a history listing (the log, a file's history or a search), read to its end on
// the git thread pool as soon as it starts, while the list shows its first pages: every page of
// the listing comes from this one run, never from a new git run that walks the history again up
// to the page. The rows wait in the compact form of CommitList until the list takes them.
// Shared between the main thread, which takes rows, and the thread that reads.
class HistoryRun
{
public:
    // Hands what git has written to the run, from the reading thread.
    class Sink
    {
    public:
        explicit Sink(HistoryRun &run) : m_run(run) { }
        void add(const QList<Commit> &commits);
        // Commits as records of git's log output, kept from their bytes without being decoded.
        void add(std::span<const LogRecord> records);
        // A followed file's change in a commit just added.
        void addFileChange(const QString &oid, const CommitFileChange &change);

    private:
        HistoryRun &m_run;
    };
    // Reads the listing, handing its commits to the sink; throws when git fails.
    using Read = std::function<void(Sink &, std::stop_token)>;

    // Starts `read` on the git thread pool at once. `shown`, the listing shown when the same one
    // is read again, keeps the messages of the commits it holds already: the run refers to its
    // bytes until its rows are first handed over, and a history read again is not held twice.
    static std::shared_ptr<HistoryRun> start(Read read,
                                             std::shared_ptr<const CommitList> shown = nullptr);

    HistoryRun() = default;
    HistoryRun(const HistoryRun &) = delete;
    HistoryRun &operator=(const HistoryRun &) = delete;

    // Ends the git run (the read then ends with Cancelled); what was read stays.
    void stop();
    // Finished once the run holds `count` rows or has ended.
    QFuture<void> rowsReady(qsizetype count);
    // Whether the run holds `count` rows or has ended.
    bool hasRows(qsizetype count) const;

    // Whether the rows from `at` on begin with the commits `shown` lists, each the same to the
    // last ref with `exactly`, else with the same id and parents (all that its graph row depends
    // on); false while fewer rows are read, and once rows were handed over. Told where the rows
    // lie, without rebuilding or copying one: the git run waits meanwhile.
    bool follows(const CommitList &shown, qsizetype at, bool exactly) const;
    // Hands the rows from `from` on, at most `count` of them, to `list` in their compact form,
    // and their followed file changes to `fileChanges`; returns how many it handed over. The run
    // gives back the memory of every row up to the last handed over, a block at a time as the
    // list takes them: rows are taken in order and never asked for again, the rows before `from`
    // are shown already from the list's own copy, and a listing is then held once, by the list,
    // even while it is handed over whole.
    qsizetype handOverRows(qsizetype from, qsizetype count, CommitList &list,
                           QHash<QString, CommitFileChange> &fileChanges);
    qsizetype size() const;
    // The bytes the rows not handed over yet take.
    qsizetype bytesHeld() const;
    // Where the commit `oid` is among the rows read so far; nothing once rows were handed over.
    std::optional<qsizetype> indexOf(const QString &oid) const;
    // Where the first commit of the listing shown went among the rows read so far, for a run
    // given one: such a run keeps no index of its ids.
    std::optional<qsizetype> shownAt() const;
    // git has ended, with or without failure.
    bool ended() const;
    // Why the run ended early: git's failure, or Cancelled after stop().
    std::exception_ptr error() const;

private:
    void finish(std::exception_ptr error);
    // Under the lock: notes where the listing shown begins, among the rows from `from` on.
    void findShown(qsizetype from);
    // Under the lock: fulfils the waits whose rows are there.
    void wake();

    mutable std::mutex m_mutex;
    std::stop_source m_stop;
    CommitList m_rows;
    std::shared_ptr<const CommitList> m_shown;
    std::optional<qsizetype> m_shownAt;
    QHash<QString, CommitFileChange> m_fileChanges;
    bool m_ended = false;
    // Rows were handed over: those before the last handed over are gone.
    bool m_handedOver = false;
    std::exception_ptr m_error;
    // The rows each wait is for.
    std::vector<std::pair<qsizetype, QPromise<void>>> m_waiting;
};

} // namespace rsc
