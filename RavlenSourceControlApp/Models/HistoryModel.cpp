#include "RavlenSourceControlApp/Models/HistoryModel.h"

#include "RavlenSourceControlApp/App/Background.h"
#include "RavlenSourceControlApp/App/Observable.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"
#include "RavlenSourceControlCore/Text/Trimming.h"
#include "RavlenSourceControlCore/Text/UnicodeProperties.h"

#include <QPointer>
#include <algorithm>
#include <chrono>
#include <utility>

namespace rsc {

namespace {

// Typing waits this long after the last keystroke before the log is read.
constexpr std::chrono::milliseconds searchDelay(300);

// One page as git gave it, with the followed file's change in each of its commits.
struct Page
{
    QList<Commit> commits;
    QHash<QString, CommitFileChange> fileChanges;
};

Page readPage(const GitRepository &repository, const HistoryModel::Query &query, std::int64_t skip,
              std::int64_t limit, std::stop_token stop)
{
    const QString revision = query.revision.kind == HistoryModel::Revision::Kind::branch
        ? query.revision.name
        : QStringLiteral("HEAD");
    Page page;
    if (query.file) {
        // The search and all branches take no part: a file's whole history is listed, along
        // HEAD or the chosen branch.
        const QList<FileRevision> revisions
            = repository.fileHistory(*query.file, revision, limit, skip, stop);
        page.commits.reserve(revisions.size());
        for (const FileRevision &entry : revisions) {
            page.commits.append(entry.commit);
            if (entry.file)
                page.fileChanges.insert(entry.commit.oid, *entry.file);
        }
        return page;
    }
    GitRepository::LogQuery log { .revision = revision,
                                  .allBranches = query.revision.kind
                                      == HistoryModel::Revision::Kind::allBranches,
                                  .limit = limit,
                                  .skip = skip };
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
    page.commits = repository.log(log, stop);
    return page;
}

} // namespace

HistoryModel::HistoryModel(RepositoryModel &model, QObject *parent)
    : QObject(parent), m_model(model)
{
}

HistoryModel::~HistoryModel() = default;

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
        // Another listing: the old one must not stay on screen as if it were the new one's.
        if (!m_commits.isEmpty()) {
            m_commits.clear();
            Q_EMIT commitsChanged();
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
        = m_loadedQuery == query ? std::max<std::int64_t>(pageSize, m_commits.size()) : pageSize;
    // A page of the older listing still being read is overtaken by this load.
    m_pages.stop();
    QCoro::Task<> loading = load(query, 0, limit, stop);
    co_await loading;
}

QCoro::Task<> HistoryModel::loadMore()
{
    if (m_isLoading || m_reachedEnd || !m_loadedQuery)
        co_return;
    const std::stop_token stop = m_pages.start();
    QCoro::Task<> loading = load(*m_loadedQuery, m_commits.size(), pageSize, stop);
    co_await loading;
}

QCoro::Task<> HistoryModel::load(Query query, std::int64_t skip, std::int64_t limit,
                                 std::stop_token stop)
{
    const std::uint64_t generation = ++m_generation;
    setIsLoading(true);
    QPointer<HistoryModel> self(this);
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const auto read = [repository, query, skip, limit, stop] {
        return readPage(*repository, query, skip, limit, stop);
    };
    QCoro::Task<BackgroundResult<Page>> reading = backgroundResult(read);
    BackgroundResult<Page> result = co_await reading;
    auto &[page, failure] = result;
    // A newer load has started, or superseded this one (then it owns isLoading): drop the
    // result, whatever it was.
    if (!self || m_generation != generation || stop.stop_requested())
        co_return;
    if (failure) {
        setLoadError(failure);
        setIsLoading(false);
        co_return;
    }

    apply(std::move(query), skip, limit, std::move(page.commits), std::move(page.fileChanges));
}

void HistoryModel::applyReadPage(QList<Commit> commits)
{
    if (!m_loadedQuery)
        return;
    apply(*m_loadedQuery, m_commits.size(), pageSize, std::move(commits), {});
}

void HistoryModel::apply(Query query, std::int64_t skip, std::int64_t limit, QList<Commit> commits,
                         QHash<QString, CommitFileChange> fileChanges)
{
    const qsizetype returned = commits.size();
    const bool fresh = skip == 0;
    const bool hasGraph = !query.file && query.search.isEmpty();
    if (fresh) {
        const bool sameRows = m_commits == commits && hasGraph == m_hasGraph;
        m_fileChanges = std::move(fileChanges);
        if (!sameRows) {
            const bool hadRows = m_graph.size() > 0;
            m_graph = CommitGraph();
            if (hasGraph)
                m_graph.append(commits);
            m_hasGraph = hasGraph;
            m_commits.clear();
            m_commits.append(commits);
            Q_EMIT commitsChanged();
            if (hadRows || m_graph.size() > 0)
                Q_EMIT graphChanged();
        }
    } else {
        // The branch moved between two pages: a commit listed already keeps its first place,
        // in the list and in the graph alike.
        QList<Commit> added;
        added.reserve(commits.size());
        for (Commit &commit : commits) {
            if (m_commits.contains(commit.oid))
                continue;
            if (const auto change = fileChanges.constFind(commit.oid); change != fileChanges.cend())
                m_fileChanges.insert(commit.oid, *change);
            m_commits.append(commit);
            added.append(std::move(commit));
        }
        if (!added.isEmpty()) {
            if (m_hasGraph)
                m_graph.append(added);
            Q_EMIT commitsChanged();
            if (m_hasGraph)
                Q_EMIT graphChanged();
        }
    }

    if (m_pendingSelection && m_commits.contains(*m_pendingSelection)) {
        setSelection(*m_pendingSelection);
        m_pendingSelection.reset();
    }
    setReachedEnd(returned < limit);
    m_loadedQuery = std::move(query);
    setLoadError(nullptr);
    if (m_selection && !m_commits.contains(*m_selection))
        setSelection(std::nullopt);
    setIsLoading(false);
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
    showHistory(path);
    if (m_commits.contains(oid)) {
        m_pendingSelection.reset();
        setSelection(oid);
    } else {
        m_pendingSelection = oid;
    }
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
