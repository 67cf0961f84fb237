#include "RavlenSourceControlApp/Models/HistoryModel.h"

#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Foundation/FreedMemory.h"
#include "RavlenSourceControlApp/Foundation/Observable.h"
#include "RavlenSourceControlApp/Models/HistoryRun.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"
#include "RavlenSourceControlCore/Text/Trimming.h"
#include "RavlenSourceControlCore/Text/UnicodeProperties.h"

#include <QPointer>
#include <algorithm>
#include <chrono>
#include <limits>
#include <span>
#include <utility>

namespace rsc {

namespace {

// Typing waits this long after the last keystroke before the log is read.
constexpr std::chrono::milliseconds searchDelay(300);

// Reads the whole listing of `query` in one git run, handing its commits to the run's sink as
// git writes them.
void readListing(const GitRepository &repository, const HistoryModel::Query &query,
                 HistoryRun::Sink &sink, std::stop_token stop)
{
    const QString revision = query.revision.kind == HistoryModel::Revision::Kind::branch
        ? query.revision.name
        : QStringLiteral("HEAD");
    if (query.file) {
        // The search and all branches take no part: a file's whole history is listed, along
        // HEAD or the chosen branch.
        const auto take = [&sink](QList<FileRevision> revisions) {
            QList<Commit> commits;
            commits.reserve(revisions.size());
            for (FileRevision &entry : revisions) {
                if (entry.file)
                    sink.addFileChange(entry.commit.oid, *entry.file);
                commits.append(std::move(entry.commit));
            }
            sink.add(commits);
        };
        repository.readFileHistory(*query.file, revision, take, stop);
        return;
    }
    GitRepository::LogQuery log { .revision = revision,
                                  .allBranches = query.revision.kind
                                      == HistoryModel::Revision::Kind::allBranches };
    if (!query.search.isEmpty()) {
        switch (query.scope) {
        case HistoryModel::SearchScope::message:
            log.grep = query.search;
            break;
        case HistoryModel::SearchScope::author:
            log.author = query.search;
            break;
        case HistoryModel::SearchScope::path:
            log.path = query.search;
            break;
        }
    }
    // The listing's commits go to the run as git wrote them: decoding each message only to
    // encode it again for the compact list would take longer than git takes to write it.
    repository.readLogRecords(
        log, [&sink](std::span<const LogRecord> records) { sink.add(records); }, stop);
}

// Lays the commits of `commits` from `from` on out below the rows of `graph`, from their ids
// and parents alone.
void layOut(CommitGraph &graph, const CommitList &commits, qsizetype from)
{
    for (qsizetype i = from; i < commits.size(); ++i)
        graph.append(commits.id(i), commits.parents(i));
}

// What a graph row is laid out from.
struct GraphLink
{
    QString oid;
    QStringList parents;
};

// The list to change, a copy of its own while a listing's preparation still reads it.
template<typename T> T &owned(std::shared_ptr<T> &shared)
{
    if (shared.use_count() > 1)
        shared = std::make_shared<T>(*shared);
    return *shared;
}

// Returns once the run holds `count` rows or git has ended.
QCoro::Task<> waitForRows(std::shared_ptr<HistoryRun> run, qsizetype count)
{
    while (!run->hasRows(count)) {
        QFuture<void> ready = run->rowsReady(count);
        co_await ready;
    }
}

} // namespace

// The first rows of a listing, made ready off the main thread: a long listing that a refresh
// reads again is compared, taken and laid out there, and the main thread only swaps it in.
struct HistoryModel::Listing
{
    // The rows shown are the run's first ones: they stay, and `added` follows them.
    bool keepsShown = false;
    CommitList added;
    CommitList commits;
    CommitGraph graph;
    QHash<QString, CommitFileChange> fileChanges;
    // The run's rows it holds.
    qsizetype read = 0;
};

// The rows below new ones on top keep their graph rows where the lanes allow it. Every row stays
// in its compact form: a whole history read again is never rebuilt commit by commit.
HistoryModel::Listing HistoryModel::prepareListing(HistoryRun &run, qsizetype count, bool withGraph,
                                                   const CommitList &shown,
                                                   const CommitGraph &shownGraph,
                                                   std::optional<qsizetype> shownAt)
{
    Listing listing;
    const qsizetype at = shownAt.value_or(-1);
    // Rows shown as they are must be the same to the last ref, or a new tag would not show. Below
    // new rows only their graph rows are kept, and those depend on ids and parents alone; the
    // commits themselves come from this run. The old top commit always loses HEAD to the new one.
    const bool shownFollow
        = at >= 0 && at + shown.size() <= count && run.follows(shown, at, at == 0);
    if (shownFollow && at == 0) {
        listing.keepsShown = true;
        listing.read = shown.size()
            + run.handOverRows(shown.size(), count - shown.size(), listing.added,
                               listing.fileChanges);
        return listing;
    }
    listing.read = run.handOverRows(0, count, listing.commits, listing.fileChanges);
    if (!withGraph)
        return listing;
    const CommitList &commits = listing.commits;
    if (shownFollow && shownGraph.size() == shown.size()) {
        std::vector<GraphLink> above;
        above.reserve(size_t(at));
        for (qsizetype i = 0; i < at; ++i)
            above.push_back({ commits.id(i), commits.parents(i) });
        std::optional<CommitGraph> stacked
            = CommitGraph::stacked(above, commits.id(at), commits.parents(at), shownGraph);
        if (stacked) {
            layOut(*stacked, commits, at + shown.size());
            listing.graph = std::move(*stacked);
            return listing;
        }
    }
    layOut(listing.graph, commits, 0);
    return listing;
}

bool HistoryModel::Query::widens(const Query &earlier) const
{
    if (revision != earlier.revision || !search.isEmpty())
        return false;
    // A followed file's listing ignores the search, so only a listing without one is sure to
    // hold the commits of a file left.
    const bool fileDropped = earlier.file && !file;
    const bool searchEmptied = !earlier.search.isEmpty() && file == earlier.file;
    return fileDropped || searchEmptied;
}

HistoryModel::HistoryModel(RepositoryModel &model, QObject *parent)
    : QObject(parent), m_model(model), m_commits(std::make_shared<CommitList>()),
      m_graph(std::make_shared<CommitGraph>())
{
}

HistoryModel::~HistoryModel()
{
    endRun();
    // The listing goes with the model, and its memory back to the system.
    m_commits = std::make_shared<CommitList>();
    m_graph = std::make_shared<CommitGraph>();
    returnFreedMemory();
}

bool HistoryModel::isLoadingFiles() const
{
    return m_selection && m_filesCommit != m_selection;
}

bool HistoryModel::isLoadingFileDiff() const
{
    if (!m_selectedFile || isLoadingFiles())
        return false;
    return m_fileDiffKey != diffKey(m_selection.value_or(QString()), *m_selectedFile);
}

QString HistoryModel::diffKey(const QString &commit, const QString &path)
{
    return commit + QChar(u'\0') + path;
}

void HistoryModel::setSearch(QString search)
{
    setObserved(this, m_search, std::move(search), &HistoryModel::searchChanged);
}

void HistoryModel::setScope(SearchScope scope)
{
    setObserved(this, m_scope, scope, &HistoryModel::scopeChanged);
}

void HistoryModel::setRevision(Revision revision)
{
    setObserved(this, m_revision, std::move(revision), &HistoryModel::revisionChanged);
}

void HistoryModel::setSelection(std::optional<QString> selection)
{
    // Another commit chosen: the kept one is no longer sought.
    if (selection != m_selection)
        m_seekingSelection = false;
    setObserved(this, m_selection, std::move(selection), &HistoryModel::selectionChanged);
}

void HistoryModel::setSelectedFile(std::optional<QString> path)
{
    setObserved(this, m_selectedFile, std::move(path), &HistoryModel::selectedFileChanged);
}

void HistoryModel::setCollapsedFolders(QSet<QString> folders)
{
    setObserved(this, m_collapsedFolders, std::move(folders),
                &HistoryModel::collapsedFoldersChanged);
}

void HistoryModel::setPendingReset(std::optional<Commit> commit)
{
    setObserved(this, m_pendingReset, std::move(commit), &HistoryModel::pendingResetChanged);
}

void HistoryModel::setPendingBranch(std::optional<Commit> commit)
{
    setObserved(this, m_pendingBranch, std::move(commit), &HistoryModel::pendingBranchChanged);
}

void HistoryModel::setPendingTag(std::optional<Commit> commit)
{
    setObserved(this, m_pendingTag, std::move(commit), &HistoryModel::pendingTagChanged);
}

void HistoryModel::setPendingCheckout(std::optional<Commit> commit)
{
    setObserved(this, m_pendingCheckout, std::move(commit), &HistoryModel::pendingCheckoutChanged);
}

QCoro::Task<> HistoryModel::reload()
{
    const std::stop_token stop = m_reloads.start();
    QPointer<HistoryModel> self(this);
    const Query query { trimmed(m_search, isHorizontalWhiteSpace).toString(), m_scope, m_filePath,
                        m_revision };

    if (m_loadedQuery
        && (m_loadedQuery->file != query.file || m_loadedQuery->revision != query.revision)) {
        // Another listing: the old one must not stay on screen as if it were the new one's, nor
        // be paged on while the new one waits.
        m_pages.stop();
        endRun();
        if (!m_commits->isEmpty()) {
            m_commits = std::make_shared<CommitList>();
            Q_EMIT commitsChanged();
            returnFreedMemory();
        }
        setReachedEnd(false);
    }

    if (m_loadedQuery && m_loadedQuery->search != query.search) {
        QCoro::Task<bool> waiting = m_model.platform().clock->sleep(searchDelay, stop);
        const bool waited = co_await waiting;
        if (!self || !waited || stop.stop_requested())
            co_return;
    }

    const std::int64_t limit
        = m_loadedQuery == query ? std::max<std::int64_t>(pageSize, m_commits->size()) : pageSize;
    // A page of the older listing still being read is overtaken by this load.
    m_pages.stop();
    QCoro::Task<> loading = load(query, limit, stop);
    co_await loading;
}

QCoro::Task<> HistoryModel::loadMore()
{
    if (m_isLoading || m_reachedEnd || !m_loadedQuery || !m_run)
        co_return;
    const std::stop_token stop = m_pages.start();
    const std::uint64_t generation = ++m_generation;
    setIsLoading(true);
    QPointer<HistoryModel> self(this);
    const std::shared_ptr<HistoryRun> run = m_run;
    const qsizetype from = m_runPosition;
    QCoro::Task<> waiting = waitForRows(run, from + pageSize);
    co_await waiting;
    if (!self || m_generation != generation || stop.stop_requested())
        co_return;
    if (run->size() < from + pageSize) {
        if (const std::exception_ptr failure = run->error()) {
            // git failed before the end of the listing: what it gave before stays listed, and a
            // kept selection it did not list is no longer sought.
            stopSeekingSelection();
            setLoadError(failure);
            setIsLoading(false);
            co_return;
        }
    }
    // The listed rows are the run's first ones, so the page follows them as it is: its rows are
    // copied compact, without being rebuilt or looked for among the rows listed.
    const qsizetype listed = m_commits->size();
    const qsizetype taken = run->handOverRows(from, pageSize, owned(m_commits), m_fileChanges);
    m_runPosition = from + taken;
    showAppendedRows(listed);
    finishLoad(*m_loadedQuery, taken < pageSize, m_seekingSelection);
}

void HistoryModel::stopReading()
{
    m_reloads.stop();
    m_pages.stop();
    endRun();
    // A load still waiting drops what it would have shown.
    ++m_generation;
    setIsLoading(false);
}

void HistoryModel::endRun()
{
    if (m_run)
        m_run->stop();
    m_run.reset();
}

QCoro::Task<> HistoryModel::load(Query query, std::int64_t limit, std::stop_token stop)
{
    const std::uint64_t generation = ++m_generation;
    setIsLoading(true);
    QPointer<HistoryModel> self(this);
    // A new query or a replacing refresh ends the run of the listing shown: its rows are no
    // longer the ones to page in.
    endRun();
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const auto read = [repository, query](HistoryRun::Sink &sink, std::stop_token runStop) {
        readListing(*repository, query, sink, runStop);
    };
    // The same listing read again: what it shows already is not kept twice.
    const bool rereading = m_loadedQuery == query && !m_commits->isEmpty();
    const std::shared_ptr<HistoryRun> run
        = HistoryRun::start(read, rereading ? m_commits : std::shared_ptr<const CommitList>());
    // A newer load ends this one's run with it.
    const std::stop_callback ending(stop, [run] { run->stop(); });
    const auto current
        = [&] { return self && m_generation == generation && !stop.stop_requested(); };

    QCoro::Task<> waiting = waitForRows(run, limit);
    co_await waiting;
    if (!current()) {
        run->stop();
        co_return;
    }
    // The same listing read again: where its first row went. Rows that came on top of it are
    // shown with every row shown before.
    std::optional<qsizetype> shownAt;
    qsizetype count = limit;
    if (rereading) {
        shownAt = run->shownAt();
        if (shownAt && *shownAt > 0) {
            count = std::max<qsizetype>(limit, *shownAt + m_commits->size());
            QCoro::Task<> waitingBelow = waitForRows(run, count);
            co_await waitingBelow;
            if (!current()) {
                run->stop();
                co_return;
            }
        }
    }
    if (const std::exception_ptr failure = run->error()) {
        // No more pages come to list a kept selection.
        stopSeekingSelection();
        setLoadError(failure);
        setIsLoading(false);
        co_return;
    }

    const bool withGraph = !query.file && query.search.isEmpty();
    // The listing shown is compared where it is, not copied: the main thread copies it only if it
    // changes it meanwhile.
    const auto prepare
        = [run, count, withGraph, shownAt,
           shown = rereading ? std::shared_ptr<const CommitList>(m_commits)
                             : std::make_shared<const CommitList>(),
           shownGraph = rereading && m_hasGraph ? std::shared_ptr<const CommitGraph>(m_graph)
                                                : std::make_shared<const CommitGraph>()] {
              return prepareListing(*run, count, withGraph, *shown, *shownGraph, shownAt);
          };
    QCoro::Task<Listing> preparing = background(prepare);
    Listing listing = co_await preparing;
    if (!current()) {
        run->stop();
        co_return;
    }
    applyListing(std::move(query), count, std::move(listing), run);
}

void HistoryModel::applyListing(Query query, qsizetype count, Listing listing,
                                std::shared_ptr<HistoryRun> run)
{
    const bool withGraph = !query.file && query.search.isEmpty();
    // A commit chosen in a narrower listing (a search cleared, a file's history left) is looked
    // for in this one; the same listing read again goes on looking for what it looked for.
    const bool keepsSelection = m_loadedQuery
        && (query.widens(*m_loadedQuery) || (query == *m_loadedQuery && m_seekingSelection));
    const std::shared_ptr<HistoryRun> reading = run;
    m_run = std::move(run);
    // The list holds the rows read so far, and the run only those still to be paged in.
    m_runPosition = listing.read;
    if (listing.keepsShown) {
        appendUnlisted(listing.added, std::move(listing.fileChanges));
    } else {
        const bool hadRows = m_graph->size() > 0;
        m_fileChanges = std::move(listing.fileChanges);
        m_commits = std::make_shared<CommitList>(std::move(listing.commits));
        m_graph = std::make_shared<CommitGraph>(std::move(listing.graph));
        m_hasGraph = withGraph;
        Q_EMIT commitsChanged();
        if (hadRows || m_graph->size() > 0)
            Q_EMIT graphChanged();
    }
    finishLoad(std::move(query), listing.read < count, keepsSelection);
    // Only now: a run that has ended already is announced at once, and the listing it announces
    // must be the one shown.
    QCoro::Task<> announcing = announceWhenRead(reading);
    // The listing replaced, or the run's copy of the rows shown.
    returnFreedMemory();
}

QCoro::Task<> HistoryModel::announceWhenRead(std::shared_ptr<HistoryRun> run)
{
    QPointer<HistoryModel> self(this);
    QFuture<void> ended = run->rowsReady(std::numeric_limits<qsizetype>::max());
    co_await ended;
    if (self && !run->error())
        Q_EMIT listingRead();
}

void HistoryModel::appendUnlisted(const CommitList &commits,
                                  QHash<QString, CommitFileChange> fileChanges)
{
    // A commit listed already keeps its first place, in the list and in the graph alike.
    const qsizetype listed = m_commits->size();
    for (qsizetype i = 0; i < commits.size(); ++i) {
        const QString oid = commits.id(i);
        if (m_commits->contains(oid))
            continue;
        if (const auto change = fileChanges.constFind(oid); change != fileChanges.cend())
            m_fileChanges.insert(oid, *change);
        owned(m_commits).appendFrom(commits, i, 1);
    }
    showAppendedRows(listed);
}

void HistoryModel::showAppendedRows(qsizetype listed)
{
    if (m_commits->size() == listed)
        return;
    if (m_hasGraph)
        layOut(owned(m_graph), *m_commits, listed);
    Q_EMIT commitsChanged();
    if (m_hasGraph)
        Q_EMIT graphChanged();
}

void HistoryModel::finishLoad(Query query, bool reachedEnd, bool keepsSelection)
{
    if (m_pendingSelection && m_commits->contains(*m_pendingSelection)) {
        setSelection(*m_pendingSelection);
        m_pendingSelection.reset();
    }
    const std::optional<QString> kept = keepsSelection ? m_selection : std::nullopt;
    setReachedEnd(reachedEnd);
    m_loadedQuery = std::move(query);
    setLoadError(nullptr);
    // The End key's way may have chosen another commit as the last page came in.
    const bool stillKept = kept && m_selection == kept;
    const bool listed = m_selection && m_commits->contains(*m_selection);
    // A kept selection waits for the pages still to come; any other that is not listed goes.
    m_seekingSelection = stillKept && !listed && !reachedEnd;
    if (m_selection && !listed && !m_seekingSelection)
        setSelection(std::nullopt);
    if (stillKept && listed)
        Q_EMIT keptSelectionListed();
    setIsLoading(false);
    // Nothing more to page in: the run's rows are no longer needed.
    if (reachedEnd)
        endRun();
}

void HistoryModel::showHistory(const QString &path)
{
    setFilePath(path);
    m_model.setTab(RepositoryModel::Tab::history);
}

void HistoryModel::showHistory(const Branch &branch)
{
    setRevision(branch.isHead ? Revision::head() : Revision::branch(branch.name));
    setFilePath(std::nullopt);
    m_model.setTab(RepositoryModel::Tab::history);
}

void HistoryModel::showAllHistory()
{
    setFilePath(std::nullopt);
}

void HistoryModel::showCommit(const QString &oid, const QString &path)
{
    // This commit is the one to show now, not one a wider listing kept.
    stopSeekingSelection();
    showHistory(path);
    if (m_commits->contains(oid)) {
        m_pendingSelection.reset();
        setSelection(oid);
    } else {
        m_pendingSelection = oid;
    }
}

void HistoryModel::stopSeekingSelection()
{
    // While sought, the selection is not listed.
    if (std::exchange(m_seekingSelection, false))
        setSelection(std::nullopt);
}

QCoro::Task<> HistoryModel::loadFiles()
{
    const std::stop_token stop = m_fileLoads.start();
    if (!m_selection) {
        setFiles({});
        setFilesError(nullptr);
        setFilesCommit(std::nullopt);
        setSelectedFile(std::nullopt);
        co_return;
    }
    QPointer<HistoryModel> self(this);
    const QString id = *m_selection;
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const auto read = [repository, id, stop] { return repository->commitFiles(id, stop); };
    QCoro::Task<BackgroundResult<QList<CommitFileChange>>> reading = backgroundResult(read);
    BackgroundResult<QList<CommitFileChange>> result = co_await reading;
    auto &[files, failure] = result;
    if (!self || stop.stop_requested() || m_selection != id)
        co_return;

    std::optional<QString> chosen;
    const auto listed = [&files](const QString &path) {
        return std::any_of(files.cbegin(), files.cend(),
                           [&path](const CommitFileChange &file) { return file.path == path; });
    };
    if (const auto followed = m_fileChanges.constFind(id);
        followed != m_fileChanges.cend() && listed(followed->path))
        chosen = followed->path;
    else if (m_selectedFile && listed(*m_selectedFile))
        chosen = m_selectedFile;

    setFiles(std::move(files));
    setFilesError(failure);
    setFilesCommit(id);
    setSelectedFile(std::move(chosen));
}

QCoro::Task<> HistoryModel::loadFileDiff()
{
    const std::stop_token stop = m_diffLoads.start();
    const CommitFileChange *entry = nullptr;
    if (m_selection && m_selectedFile) {
        for (const CommitFileChange &file : std::as_const(m_files)) {
            if (file.path == *m_selectedFile) {
                entry = &file;
                break;
            }
        }
    }
    if (!entry) {
        setFileDiff({});
        setFileDiffError(nullptr);
        setFileDiffKey(std::nullopt);
        co_return;
    }

    QPointer<HistoryModel> self(this);
    const QString id = *m_selection;
    const QString path = entry->path;
    const std::optional<QString> originalPath = entry->originalPath;
    const DiffOptions options = m_model.workingCopy().diffOptions();
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const auto read = [repository, id, path, originalPath, options, stop] {
        return repository->diff(path, originalPath, DiffArea::commit(id), options, stop);
    };
    QCoro::Task<BackgroundResult<QList<DiffFile>>> reading = backgroundResult(read);
    BackgroundResult<QList<DiffFile>> result = co_await reading;
    auto &[sections, failure] = result;
    if (!self || stop.stop_requested())
        co_return;
    setFileDiff(std::move(sections));
    setFileDiffError(failure);
    setFileDiffKey(diffKey(id, path));
}

void HistoryModel::setFilePath(std::optional<QString> path)
{
    setObserved(this, m_filePath, std::move(path), &HistoryModel::filePathChanged);
}

void HistoryModel::setIsLoading(bool loading)
{
    setObserved(this, m_isLoading, loading, &HistoryModel::isLoadingChanged);
}

void HistoryModel::setReachedEnd(bool reached)
{
    setObserved(this, m_reachedEnd, reached, &HistoryModel::reachedEndChanged);
}

void HistoryModel::setLoadError(std::exception_ptr error)
{
    setNotifying(this, m_loadError, std::move(error), &HistoryModel::loadErrorChanged);
}

void HistoryModel::setFiles(QList<CommitFileChange> files)
{
    setObserved(this, m_files, std::move(files), &HistoryModel::filesChanged);
}

void HistoryModel::setFileDiff(QList<DiffFile> diff)
{
    setObserved(this, m_fileDiff, std::move(diff), &HistoryModel::fileDiffChanged);
}

void HistoryModel::setFilesCommit(std::optional<QString> commit)
{
    setObserved(this, m_filesCommit, std::move(commit), &HistoryModel::filesCommitChanged);
}

void HistoryModel::setFileDiffKey(std::optional<QString> key)
{
    setObserved(this, m_fileDiffKey, std::move(key), &HistoryModel::fileDiffKeyChanged);
}

void HistoryModel::setFilesError(std::exception_ptr error)
{
    setNotifying(this, m_filesError, std::move(error), &HistoryModel::filesErrorChanged);
}

void HistoryModel::setFileDiffError(std::exception_ptr error)
{
    setNotifying(this, m_fileDiffError, std::move(error), &HistoryModel::fileDiffErrorChanged);
}

} // namespace rsc
