#pragma once

#include "RavlenSourceControlApp/Foundation/SupersedingLoad.h"
#include "RavlenSourceControlApp/Models/CommitList.h"
#include "RavlenSourceControlCore/Domain/CommitGraph.h"
#include "RavlenSourceControlCore/Domain/ResetMode.h"
#include "RavlenSourceControlCore/Models/Branch.h"
#include "RavlenSourceControlCore/Models/Commit.h"
#include "RavlenSourceControlCore/Models/CommitFileChange.h"
#include "RavlenSourceControlCore/Models/DiffFile.h"

#include <QHash>
#include <QHashFunctions>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stop_token>

namespace rsc {

class HistoryRun;
class RepositoryModel;

// The History tab's state of one repository: the commits listed page by page with their lane
// graph, the search, the revision listed and the file followed across renames, the selected
// commit with its changed files and the diff of one of them, and the commits for which an
// operation waits for the user; and the operations on a listed commit or one of its files. It
// reads git through the repository's gateway and changes the repository only through the
// repository model's write path. Main thread only; the repository model owns it.
class HistoryModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(rsc::CommitList commits READ commits NOTIFY commitsChanged)
    Q_PROPERTY(qsizetype graphWidth READ graphWidth NOTIFY graphChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool reachedEnd READ reachedEnd NOTIFY reachedEndChanged)
    Q_PROPERTY(std::exception_ptr loadError READ loadError NOTIFY loadErrorChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(rsc::HistoryModel::SearchScope scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(
        std::optional<QString> selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(QList<rsc::CommitFileChange> files READ files NOTIFY filesChanged)
    Q_PROPERTY(std::optional<QString> selectedFile READ selectedFile WRITE setSelectedFile NOTIFY
                   selectedFileChanged)
    Q_PROPERTY(QSet<QString> collapsedFolders READ collapsedFolders WRITE setCollapsedFolders NOTIFY
                   collapsedFoldersChanged)
    Q_PROPERTY(QList<rsc::DiffFile> fileDiff READ fileDiff NOTIFY fileDiffChanged)
    Q_PROPERTY(std::optional<QString> filesCommit READ filesCommit NOTIFY filesCommitChanged)
    Q_PROPERTY(std::optional<QString> fileDiffKey READ fileDiffKey NOTIFY fileDiffKeyChanged)
    Q_PROPERTY(std::exception_ptr filesError READ filesError NOTIFY filesErrorChanged)
    Q_PROPERTY(std::exception_ptr fileDiffError READ fileDiffError NOTIFY fileDiffErrorChanged)
    Q_PROPERTY(std::optional<QString> filePath READ filePath NOTIFY filePathChanged)
    Q_PROPERTY(
        rsc::HistoryModel::Revision revision READ revision WRITE setRevision NOTIFY revisionChanged)
    Q_PROPERTY(std::optional<rsc::Commit> pendingReset READ pendingReset WRITE setPendingReset
                   NOTIFY pendingResetChanged)
    Q_PROPERTY(std::optional<rsc::Commit> pendingBranch READ pendingBranch WRITE setPendingBranch
                   NOTIFY pendingBranchChanged)
    Q_PROPERTY(std::optional<rsc::Commit> pendingTag READ pendingTag WRITE setPendingTag NOTIFY
                   pendingTagChanged)
    Q_PROPERTY(std::optional<rsc::Commit> pendingCheckout READ pendingCheckout WRITE
                   setPendingCheckout NOTIFY pendingCheckoutChanged)

public:
    // What the search text is matched against.
    enum class SearchScope { message, author, path };
    Q_ENUM(SearchScope)
    static QList<SearchScope> allCases()
    {
        return { SearchScope::message, SearchScope::author, SearchScope::path };
    }

    // Whose history is listed.
    struct Revision
    {
        enum class Kind { head, branch, allBranches };

        Kind kind = Kind::head;
        // The branch, local or remote-tracking, for `branch`; empty otherwise.
        QString name;

        static Revision head() { return {}; }
        static Revision branch(const QString &name) { return { Kind::branch, name }; }
        static Revision allBranches() { return { Kind::allBranches, {} }; }

        friend bool operator==(const Revision &, const Revision &) = default;
        friend size_t qHash(const Revision &revision, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, static_cast<int>(revision.kind), revision.name);
        }
    };

    // The inputs of one listing.
    struct Query
    {
        // Already trimmed.
        QString search;
        SearchScope scope = SearchScope::message;
        // The followed path.
        std::optional<QString> file;
        Revision revision;

        // Whether this query lists every commit `earlier` lists, so that a commit chosen there
        // is still to be found here: the same revision and no search text, with the search text
        // emptied, the followed file dropped, or both. A file dropped while a search text stays
        // does not widen: the file's listing ignored the search, which may not list its commits.
        bool widens(const Query &earlier) const;

        friend bool operator==(const Query &, const Query &) = default;
    };

    // Commits a page adds to the list.
    static constexpr std::int64_t pageSize = 200;

    // Reads nothing yet.
    explicit HistoryModel(RepositoryModel &model, QObject *parent = nullptr);
    ~HistoryModel() override;

    RepositoryModel &model() const { return m_model; }

    // The listed commits in git's order, newest first: every loaded page, one after the other.
    const CommitList &commits() const { return *m_commits; }
    // The lane rows of the listed commits, row i for commits()[i]; no rows after a load whose
    // query applies a search text or follows a file. A row's lines are built when it is asked
    // for (graph().row(i)), as the list paints it.
    const CommitGraph &graph() const { return *m_graph; }
    // The number of lanes the widest row needs; 0 without rows.
    qsizetype graphWidth() const { return m_graph->width(); }
    bool isLoading() const { return m_isLoading; }
    // The last page came back shorter than asked: nothing more to page in.
    bool reachedEnd() const { return m_reachedEnd; }
    // The failure of the newest load; cleared by the next load that succeeds.
    const std::exception_ptr &loadError() const { return m_loadError; }
    const QString &search() const { return m_search; }
    SearchScope scope() const { return m_scope; }
    // The full id of the selected commit.
    const std::optional<QString> &selection() const { return m_selection; }
    // The changed files of the commit filesCommit names, in git's order.
    const QList<CommitFileChange> &files() const { return m_files; }
    const std::optional<QString> &selectedFile() const { return m_selectedFile; }
    // Folders collapsed in the tree layout of files; the commit detail view owns them.
    const QSet<QString> &collapsedFolders() const { return m_collapsedFolders; }
    // Every section git printed for the selected file at the selected commit, in git's order (two
    // for a path whose type changed); empty when there is no diff to show.
    const QList<DiffFile> &fileDiff() const { return m_fileDiff; }
    const std::optional<QString> &filesCommit() const { return m_filesCommit; }
    // The commit id, U+0000 and the path of the pair fileDiff belongs to.
    const std::optional<QString> &fileDiffKey() const { return m_fileDiffKey; }
    // Why the files of filesCommit could not be read: then files is empty and no longer
    // loading. Cleared by a successful read and by an empty selection.
    const std::exception_ptr &filesError() const { return m_filesError; }
    // Why the diff of the pair fileDiffKey names could not be read; cleared with the next key.
    const std::exception_ptr &fileDiffError() const { return m_fileDiffError; }
    // The followed path, relative to the working tree's top level; none lists the whole history.
    const std::optional<QString> &filePath() const { return m_filePath; }
    const Revision &revision() const { return m_revision; }
    // The commit to reset to; the reset sheet shows while it is set.
    const std::optional<Commit> &pendingReset() const { return m_pendingReset; }
    // The commit at which a branch or a tag is being named; the prompt shows while it is set.
    const std::optional<Commit> &pendingBranch() const { return m_pendingBranch; }
    const std::optional<Commit> &pendingTag() const { return m_pendingTag; }
    // The commit whose checkout waits for the user's answer about uncommitted changes.
    const std::optional<Commit> &pendingCheckout() const { return m_pendingCheckout; }
    // A listing that widens the one before reads on for the commit selected there: the
    // selection is kept, though not listed yet, and the list takes pages until one lists it.
    // Then keptSelectionListed(); at the listing's end the selection is dropped.
    bool isSeekingSelection() const { return m_seekingSelection; }

    // The selected commit's files are still being read.
    bool isLoadingFiles() const;
    // The selected file's diff is still being read (false while the files are).
    bool isLoadingFileDiff() const;
    // The key of a (commit, file) pair, as fileDiffKey holds it.
    static QString diffKey(const QString &commit, const QString &path);

    // The views set these; the pending ones are cleared when their question or sheet closes.
    void setSearch(QString search);
    void setScope(SearchScope scope);
    void setRevision(Revision revision);
    void setSelection(std::optional<QString> selection);
    void setSelectedFile(std::optional<QString> path);
    void setCollapsedFolders(QSet<QString> folders);
    void setPendingReset(std::optional<Commit> commit);
    void setPendingBranch(std::optional<Commit> commit);
    void setPendingTag(std::optional<Commit> commit);
    void setPendingCheckout(std::optional<Commit> commit);

    // Brings the list in line with the search, scope, followed path and revision. A newer call
    // stops this one: its wait for more keystrokes, or its git run, whose result is dropped.
    // The listing is read by one git run that goes on in the background once the first page
    // shows, and every later page of the listing comes from it.
    QCoro::Task<> reload();
    // Appends the next page of the loaded listing, from the run that read its first; nothing
    // while a load runs, after the end, before any listing has loaded or after stopReading().
    QCoro::Task<> loadMore();
    // Ends the git run of the listing and any load under way: the screen went away. The list
    // stays as it is; the next reload reads it again.
    void stopReading();
    // Follows the history of `path` and brings the History tab forward.
    void showHistory(const QString &path);
    // Lists the history of `branch` (HEAD's for the current branch), of the whole repository,
    // and brings the History tab forward.
    void showHistory(const Branch &branch);
    void showAllHistory();
    // Follows `path` and selects the commit, at once when it is listed, else as soon as a load
    // lists it.
    void showCommit(const QString &oid, const QString &path);
    // The user acted while the listing read on for the kept selection: it is no longer sought,
    // and, not listed, no longer selected.
    void stopSeekingSelection();

    // Reads the selected commit's files; a newer call drops this one's result.
    QCoro::Task<> loadFiles();
    // Reads the selected file's diff at the selected commit; a newer call drops this one's result.
    QCoro::Task<> loadFileDiff();

    // The operations on a listed commit or one of its files. Each returns after its writes and
    // the refreshes that follow; a failure is kept in the repository model's operationError.
    QCoro::Task<> restore(CommitFileChange change, Commit commit);
    // Writes the file's version to a private read-only copy and opens it with its application.
    QCoro::Task<> open(CommitFileChange change, Commit commit);
    // Asks where to save the file's version and writes it there.
    QCoro::Task<> save(CommitFileChange change, Commit commit);
    // Checks out at once without uncommitted tracked changes; otherwise sets pendingCheckout.
    QCoro::Task<> requestCheckout(Commit commit);
    QCoro::Task<> checkout(Commit commit, bool stashingFirst);
    QCoro::Task<> cherryPick(Commit commit);
    QCoro::Task<> revert(Commit commit);
    QCoro::Task<> reset(Commit commit, ResetMode mode);
    // The commit's page on the repository's web host; none without one.
    std::optional<QUrl> webURL(const Commit &commit) const;

Q_SIGNALS:
    void commitsChanged();
    void graphChanged();
    void isLoadingChanged();
    void reachedEndChanged();
    void loadErrorChanged();
    void searchChanged();
    void scopeChanged();
    void selectionChanged();
    void filesChanged();
    void selectedFileChanged();
    void collapsedFoldersChanged();
    void fileDiffChanged();
    void filesCommitChanged();
    void fileDiffKeyChanged();
    void filesErrorChanged();
    void fileDiffErrorChanged();
    void filePathChanged();
    void revisionChanged();
    void pendingResetChanged();
    void pendingBranchChanged();
    void pendingTagChanged();
    void pendingCheckoutChanged();
    // The git run of the loaded listing has read it to its end, without failure: every page
    // still to come is there to be taken at once.
    void listingRead();
    // A page listed the commit that a wider listing kept selected: the list brings it into view.
    void keptSelectionListed();

private:
    struct Listing;

    // Starts the git run of `query` and shows its first `limit` rows.
    QCoro::Task<> load(Query query, std::int64_t limit, std::stop_token stop);
    // Takes the run's first `count` rows as the listing to show, off the main thread; `shown`
    // and `shownGraph` are the rows shown when the same listing is read again, `shownAt` where
    // the first of them is in the run.
    static Listing prepareListing(HistoryRun &run, qsizetype count, bool withGraph,
                                  const CommitList &shown, const CommitGraph &shownGraph,
                                  std::optional<qsizetype> shownAt);
    // Shows the first rows of `run`, asked for `count`, as the listing of `query`.
    void applyListing(Query query, qsizetype count, Listing listing,
                      std::shared_ptr<HistoryRun> run);
    // Appends the commits not listed yet, with their followed file changes.
    void appendUnlisted(const CommitList &commits, QHash<QString, CommitFileChange> fileChanges);
    // Lays out the graph rows of the commits listed from `listed` on and says the list grew.
    void showAppendedRows(qsizetype listed);
    // What every load that succeeded does last; with `keepsSelection`, a selection it does not
    // list is sought in its later pages.
    void finishLoad(Query query, bool reachedEnd, bool keepsSelection);
    void endRun();
    // Says listingRead() once `run` has read to its end, unless it failed or was stopped.
    QCoro::Task<> announceWhenRead(std::shared_ptr<HistoryRun> run);

    void setFilePath(std::optional<QString> path);
    void setIsLoading(bool loading);
    void setReachedEnd(bool reached);
    void setLoadError(std::exception_ptr error);
    void setFiles(QList<CommitFileChange> files);
    void setFileDiff(QList<DiffFile> diff);
    void setFilesCommit(std::optional<QString> commit);
    void setFileDiffKey(std::optional<QString> key);
    void setFilesError(std::exception_ptr error);
    void setFileDiffError(std::exception_ptr error);

    RepositoryModel &m_model;
    // Shared with the preparation of the same listing read again, which compares them off the
    // main thread: they are copied only when changed while it reads them.
    std::shared_ptr<CommitList> m_commits;
    std::shared_ptr<CommitGraph> m_graph;
    bool m_isLoading = false;
    bool m_reachedEnd = false;
    std::exception_ptr m_loadError;
    QString m_search;
    SearchScope m_scope = SearchScope::message;
    std::optional<QString> m_selection;
    QList<CommitFileChange> m_files;
    std::optional<QString> m_selectedFile;
    QSet<QString> m_collapsedFolders;
    QList<DiffFile> m_fileDiff;
    std::optional<QString> m_filesCommit;
    std::optional<QString> m_fileDiffKey;
    std::exception_ptr m_filesError;
    std::exception_ptr m_fileDiffError;
    std::optional<QString> m_filePath;
    Revision m_revision;
    std::optional<Commit> m_pendingReset;
    std::optional<Commit> m_pendingBranch;
    std::optional<Commit> m_pendingTag;
    std::optional<Commit> m_pendingCheckout;

    std::optional<QString> m_pendingSelection;
    // The selection is kept for a wider listing that does not list it yet.
    bool m_seekingSelection = false;
    // While a file is followed: its change in each listed commit, under the path it had there.
    QHash<QString, CommitFileChange> m_fileChanges;
    // Whether the loaded listing has graph rows.
    bool m_hasGraph = false;
    std::uint64_t m_generation = 0;
    std::optional<Query> m_loadedQuery;
    // The git run of the loaded listing, while it has rows to page in, and the row of its
    // output the next page starts at.
    std::shared_ptr<HistoryRun> m_run;
    qsizetype m_runPosition = 0;

    SupersedingLoad m_reloads;
    SupersedingLoad m_pages;
    SupersedingLoad m_fileLoads;
    SupersedingLoad m_diffLoads;
};

} // namespace rsc
