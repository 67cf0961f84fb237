#pragma once

#include "RavlenSourceControlApp/Services/PlatformServices.h"
#include "RavlenSourceControlApp/Services/RemoteSignIn.h"
#include "RavlenSourceControlCore/Data/CommitDraftStore.h"
#include "RavlenSourceControlCore/Data/RepositoryRecord.h"
#include "RavlenSourceControlCore/Domain/GitRepository.h"
#include "RavlenSourceControlCore/Domain/OperationOutput.h"
#include "RavlenSourceControlCore/Domain/WatchFilter.h"
#include "RavlenSourceControlCore/Models/Commit.h"
#include "RavlenSourceControlCore/Models/CommitFileChange.h"
#include "RavlenSourceControlCore/Models/RepositoryState.h"
#include "RavlenSourceControlCore/Models/RepositoryStatus.h"
#include "RavlenSourceControlCore/Models/Stash.h"
#include "RavlenSourceControlCore/Process/GitProcess.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stop_token>
#include <variant>

namespace rsc {

class BranchesModel;
class CommitComposer;
class HistoryModel;
class OperationLog;
class WorkingCopyModel;

// The observable state of one repository of the list, and the one road by which every user
// operation changes that repository: each change runs through write(), which counts it, logs it,
// keeps its failure and refreshes the state afterwards. Main thread only; the repository list
// owns it.
class RepositoryModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(rsc::RepositoryRecord record READ record NOTIFY recordChanged)
    Q_PROPERTY(std::optional<QImage> avatarImage READ avatarImage NOTIFY avatarImageChanged)
    Q_PROPERTY(std::optional<rsc::RepositoryStatus> status READ status NOTIFY statusChanged)
    Q_PROPERTY(std::optional<rsc::Commit> lastCommit READ lastCommit NOTIFY lastCommitChanged)
    Q_PROPERTY(std::optional<QUrl> gitHubURL READ gitHubURL NOTIFY gitHubURLChanged)
    Q_PROPERTY(std::exception_ptr refreshError READ refreshError NOTIFY refreshErrorChanged)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
    Q_PROPERTY(std::optional<rsc::RepositoryModel::RemoteOperation> runningOperation READ
                   runningOperation NOTIFY runningOperationChanged)
    Q_PROPERTY(std::exception_ptr operationError READ operationError NOTIFY operationErrorChanged)
    Q_PROPERTY(qint64 refreshCount READ refreshCount NOTIFY refreshCountChanged)
    Q_PROPERTY(std::optional<QString> pendingPublish READ pendingPublish WRITE setPendingPublish
                   NOTIFY pendingPublishChanged)
    Q_PROPERTY(std::optional<rsc::RepositoryModel::Inspection> inspection READ inspection WRITE
                   setInspection NOTIFY inspectionChanged)
    Q_PROPERTY(rsc::RepositoryModel::Tab tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(std::optional<rsc::RemoteSignIn::Request> pendingSignIn READ pendingSignIn WRITE
                   setPendingSignIn NOTIFY pendingSignInChanged)
    Q_PROPERTY(bool watchIsLimited READ watchIsLimited NOTIFY watchIsLimitedChanged)
    Q_PROPERTY(bool isContinuing READ isContinuing NOTIFY isContinuingChanged)
    Q_PROPERTY(std::optional<rsc::RepositoryModel::SkipRequest> skipRequest READ skipRequest WRITE
                   setSkipRequest NOTIFY skipRequestChanged)

public:
    enum class Tab { workingCopy, history, branches };
    Q_ENUM(Tab)
    static QList<Tab> allTabs() { return { Tab::workingCopy, Tab::history, Tab::branches }; }

    enum class RemoteOperation { fetch, pull, push };
    Q_ENUM(RemoteOperation)

    // The sheet opened over the repository view; views tell sheets apart by its id.
    struct Inspection
    {
        struct Blame
        {
            QString path;
            // Absent: the working-tree file.
            std::optional<Commit> commit;
            friend bool operator==(const Blame &, const Blame &) = default;
        };
        struct Stash
        {
            rsc::Stash stash;
            friend bool operator==(const Stash &, const Stash &) = default;
        };
        struct Compare
        {
            CommitFileChange change;
            Commit commit;
            friend bool operator==(const Compare &, const Compare &) = default;
        };

        std::variant<Blame, Stash, Compare> sheet;

        QString id() const;
        friend bool operator==(const Inspection &, const Inspection &) = default;
    };

    // The question before a rebase's commit is skipped: the resolution of its conflict left
    // nothing of it to commit. The view asks it once for each id.
    struct SkipRequest
    {
        QUuid id;
        RebaseStop stop;
        // The commit the rebase stands at.
        Commit commit;
        friend bool operator==(const SkipRequest &, const SkipRequest &) = default;
    };

    // What a write runs: a gateway write, or any other work whose future gives git's output.
    // It may also throw before it has a future (a refused name).
    using WriteBody = std::function<QFuture<OperationOutput>()>;

    // Reads nothing yet: the list calls refresh() once after making the model. `log` is the
    // list's shared log and outlives the model; `signIn` is its shared sign-in service, not
    // owned, and null when nothing may ever be asked; `platform` is the list's bundle, kept.
    RepositoryModel(const RepositoryRecord &record, const GitProcess &git, OperationLog &log,
                    const CommitDraftStore &drafts, RemoteSignIn *signIn,
                    const PlatformServices &platform, QObject *parent = nullptr);
    ~RepositoryModel() override;

    const QString &id() const { return m_id; }
    const RepositoryRecord &record() const { return m_record; }
    const std::optional<QImage> &avatarImage() const { return m_avatarImage; }
    const std::shared_ptr<GitRepository> &repository() const { return m_repository; }
    const std::optional<RepositoryStatus> &status() const { return m_status; }
    const std::optional<Commit> &lastCommit() const { return m_lastCommit; }
    const std::optional<QUrl> &gitHubURL() const { return m_gitHubURL; }
    const std::exception_ptr &refreshError() const { return m_refreshError; }
    bool isRefreshing() const { return m_isRefreshing; }
    const std::optional<RemoteOperation> &runningOperation() const { return m_runningOperation; }
    const std::exception_ptr &operationError() const { return m_operationError; }
    qint64 refreshCount() const { return m_refreshCount; }
    const std::optional<QString> &pendingPublish() const { return m_pendingPublish; }
    const std::optional<Inspection> &inspection() const { return m_inspection; }
    Tab tab() const { return m_tab; }
    RemoteSignIn *signIn() const { return m_signIn; }
    // The request the sign-in sheet answers; the sheet shows while it is set.
    const std::optional<RemoteSignIn::Request> &pendingSignIn() const { return m_pendingSignIn; }
    const CommitDraftStore &drafts() const { return m_drafts; }
    // The list's shared log, for failures that are not writes of the repository.
    OperationLog &log() const { return m_log; }
    const PlatformServices &platform() const { return m_platform; }
    // True while a Continue of the rebase, or the skip of its commit, runs: another starts
    // nothing.
    bool isContinuing() const { return m_isContinuing; }
    const std::optional<SkipRequest> &skipRequest() const { return m_skipRequest; }
    // Writes started and not yet finished; a write stops counting before its refresh.
    std::int64_t writesInFlight() const { return m_writesInFlight; }

    // The Working Copy tab's model, made on first use and kept.
    WorkingCopyModel &workingCopy();
    // The History tab's model, made on first use and kept.
    HistoryModel &history();
    // The Branches tab's model, made on first use and kept.
    BranchesModel &branches();
    // The commit composer once somebody has made it; null before.
    CommitComposer *openedComposer() const { return m_openedComposer.get(); }
    // The commit composer, made (and its stored draft loaded) when it is absent.
    CommitComposer &composer();

    void setPendingPublish(std::optional<QString> branch);
    // The view takes the request back once it has its answer.
    void setSkipRequest(std::optional<SkipRequest> request);
    void setInspection(std::optional<Inspection> inspection);
    void setTab(Tab tab);
    // The user chose `tab` (a menu command, its key or the tab picker): it becomes the tab, and
    // tabChosen() says so even when it was the tab already, so that the view can put the keys
    // in its list.
    void chooseTab(Tab tab);
    // The view clears it when the sheet closes.
    void setPendingSignIn(std::optional<RemoteSignIn::Request> request);
    // The banner's dismiss action.
    void clearOperationError();
    // Shows in the error banner what no write failed with: why an operation that git stopped
    // was ended for the user (a cherry-pick skipped as empty).
    void reportOperationError(std::exception_ptr error);

    // Takes the stored row read again; the picture is decoded again only when its bytes changed.
    void update(const RepositoryRecord &record);

    // Reloads status, last commit and, once, the GitHub address. Refreshes never overlap: a call
    // while one runs returns at once and makes the running one load once more.
    QCoro::Task<> refresh();

    // Runs one change. `logsSuccess` false is a quiet write: it is logged only when it fails.
    // Returns whether the body succeeded, after the refresh that follows; never throws.
    QCoro::Task<bool> write(QString displayCommand, bool logsSuccess, WriteBody body);

    // A switch of HEAD (to a branch, or to a commit detached), handed where to record HEAD as
    // the switch finds it (GitRepository::HeadRecord).
    using SwitchBody = std::function<QFuture<OperationOutput>(GitRepository::HeadRecord)>;

    // A switch that needs the user's changes out of the way: they go to a stash with
    // `stashMessage` first (its own logged write), and the switch runs only when that succeeded.
    // When the switch then fails with HEAD where it was, the stash it made is popped back,
    // addressed by its commit id, its staged changes staged again, so the working copy is as the
    // user left it, and the switch's failure stays the one shown. When it fails with HEAD moved
    // (git switched, then its checkout hook or its time limit failed it), the changes stay in
    // the stash. In that case, and when the pop back fails, the failure shown is a
    // StashedChangesError naming the stash. Returns whether the switch ran and succeeded.
    QCoro::Task<bool> writeAfterStashing(QString stashMessage, QString displayCommand,
                                         SwitchBody body);

    // Ends the merge, rebase, cherry-pick, revert or bisect that the banner shows (`shown`),
    // logged as the git command that ends it.
    QCoro::Task<bool> abortInProgress(RepositoryState shown);
    // Goes on with the rebase that the banner shows ("git rebase --continue"); one at a time, a
    // call while one runs starts nothing. When git refuses, a status read afterwards tells why:
    // at a stop this model saw conflicted, unchanged and with nothing to commit, the resolution
    // left the commit empty, and skipRequest asks whether to skip it. The error banner gives
    // advice above git's output under git's apply backend at a stop never seen conflicted with
    // nothing staged (Continue can't go on there), and where changes to tracked files are not
    // staged at the stop the Continue started from, unless the merge backend stopped before
    // applying the commit and will not amend it; otherwise git's output alone. Nothing is ever
    // skipped without the user's word. Returns whether the rebase went on.
    QCoro::Task<bool> continueRebase();
    // Skips the commit the request names ("git rebase --skip") once the user said so, only while
    // the rebase still stands there with nothing to commit, and says so in the error banner.
    // Nothing while a Continue runs. Returns whether the commit was skipped.
    QCoro::Task<bool> skipEmptyRebaseCommit(SkipRequest request);

    // Returns once a load that began after the body of the last write had ended has finished:
    // at once when that write's own refresh made it, later when its refresh folded into one
    // that was already loading. Follow-ups that read the status after a write await it.
    QCoro::Task<> loadAfterWrites();
    // Fetches, pulls or pushes as a logged write; at most one of them runs at a time, and a call
    // while one runs does nothing at all. `setUpstream` names a branch to publish (push only).
    // `interactive`: a failure for want of an account asks the user to sign in.
    QCoro::Task<> run(RemoteOperation operation, std::optional<QString> setUpstream,
                      bool interactive);
    // Pushes, or asks to publish a branch with commits and no upstream (pendingPublish).
    QCoro::Task<> push();
    // Returns once the running remote operation has ended; at once when none runs. A follow-up
    // that must run one itself (the push after a commit) waits here, as run() would drop it.
    QCoro::Task<> remoteOperationEnded();
    // Raises a sign-in request for the last remote operation if it failed for want of an
    // account and no request is open.
    QCoro::Task<> askToSignIn();

    // Watch-triggered refresh.
    // Follows what other programs do to the working tree and to git's files until `stop` is
    // requested (the repository view's lifetime): it refreshes once as it starts, then a
    // relevant change refreshes the repository 0.4 seconds later, and such refreshes start at
    // least a second apart. Returns at once, watching nothing, when git finds no repository at
    // the folder.
    QCoro::Task<> watchFileSystem(std::stop_token stop);
    // True while the running watch leaves folders unwatched for the system's limit of watches.
    bool watchIsLimited() const { return m_watchIsLimited; }
    // The running watch's filter; absent when no watch runs.
    const std::optional<WatchFilter> &watchFilter() const { return m_watchFilter; }
    bool isWatchRefreshScheduled() const { return m_watchRefresh.has_value(); }
    // True from a watch refresh's start until it has read the ignored folders again; it runs
    // to its end even when the watch ends meanwhile.
    bool isWatchRefreshWorking() const { return m_watchRefreshesWorking > 0; }
    // When the last watch-triggered refresh started, on the platform's clock.
    ContinuousClock::Instant lastWatchRefresh() const { return m_lastWatchRefresh; }

Q_SIGNALS:
    void recordChanged();
    void avatarImageChanged();
    void statusChanged();
    void lastCommitChanged();
    void gitHubURLChanged();
    void refreshErrorChanged();
    void isRefreshingChanged();
    void runningOperationChanged();
    void operationErrorChanged();
    void refreshCountChanged();
    void pendingPublishChanged();
    void inspectionChanged();
    void tabChanged();
    void tabChosen();
    void pendingSignInChanged();
    void watchIsLimitedChanged();
    void isContinuingChanged();
    void skipRequestChanged();

private:
    // A remote operation that failed for want of an account, to run again after a sign-in.
    struct FailedRun
    {
        RemoteOperation operation;
        std::optional<QString> setUpstream;
    };

    // The sign-in request's retry: runs the failed operation again, not interactive, and gives
    // its error. A model that is gone runs nothing and gives no error.
    static QCoro::Task<RemoteSignIn::Request::RetryOutcome> retry(QPointer<RepositoryModel> model,
                                                                  FailedRun failed);

    // How a Continue ended: whether the rebase went on, and the question to ask once it has
    // ended, so that an answer is never refused for a Continue still running.
    struct ContinueOutcome
    {
        bool continued = false;
        std::optional<SkipRequest> skip;
    };
    // The rebase's Continue and skip, once isContinuing is set.
    QCoro::Task<ContinueOutcome> continuing();
    QCoro::Task<bool> skipping(SkipRequest request);
    // Why git refused a Continue at `stop`, told from the status loaded since: the advice goes
    // to the error banner, and the question about a commit left empty is returned.
    QCoro::Task<std::optional<SkipRequest>> explainRefusedContinue(RebaseStop stop);
    // The commit a rebase stands at; absent when it cannot be read.
    QCoro::Task<std::optional<Commit>> commitAt(QString oid);
    // Notes the rebase stop at which `status` shows conflicts, and forgets it when `status` shows
    // another stop or no rebase.
    void followConflictedStop(const std::optional<RepositoryStatus> &status);

    // One reload: both reads at once, then the origin remote the first time both succeed.
    QCoro::Task<> load();
    QCoro::Task<> loadGitHubURL();

    void setRecord(const RepositoryRecord &record);
    void setAvatarImage(std::optional<QImage> image);
    void setStatus(std::optional<RepositoryStatus> status);
    void setLastCommit(std::optional<Commit> commit);
    void setGitHubURL(std::optional<QUrl> url);
    void setRefreshError(std::exception_ptr error);
    void setIsRefreshing(bool refreshing);
    void setOperationError(std::exception_ptr error);
    void setRefreshCount(qint64 count);
    // Counts a finished load and releases the waits it satisfies.
    void finishLoad();
    void setRunningOperation(std::optional<RemoteOperation> operation);

    // Watch-triggered refresh.
    void receiveWatchBatch(const QStringList &directories);
    void scheduleWatchRefresh();
    QCoro::Task<> watchRefresh(std::chrono::milliseconds delay, std::stop_token cancelled);
    void setWatchIsLimited(bool limited);
    void setIsContinuing(bool continuing);

    RepositoryRecord m_record;
    std::optional<QImage> m_avatarImage;
    const std::shared_ptr<GitRepository> m_repository;
    std::optional<RepositoryStatus> m_status;
    std::optional<Commit> m_lastCommit;
    std::optional<QUrl> m_gitHubURL;
    std::exception_ptr m_refreshError;
    bool m_isRefreshing = false;
    std::optional<RemoteOperation> m_runningOperation;
    std::exception_ptr m_operationError;
    qint64 m_refreshCount = 0;
    std::optional<QString> m_pendingPublish;
    std::optional<Inspection> m_inspection;
    Tab m_tab = Tab::workingCopy;
    const QPointer<RemoteSignIn> m_signIn;
    std::optional<RemoteSignIn::Request> m_pendingSignIn;
    std::optional<FailedRun> m_failedForAccount;
    bool m_remoteLoaded = false;
    bool m_refreshAgain = false;
    std::int64_t m_writesInFlight = 0;
    OperationLog &m_log;
    const CommitDraftStore m_drafts;
    const PlatformServices m_platform;
    const QString m_id;

    // Watch-triggered refresh.
    std::optional<WatchFilter> m_watchFilter;
    std::unique_ptr<FileEventStream> m_watchStream;
    // The scheduled watch refresh's own cancellation: set from scheduling until the refresh
    // starts its work.
    std::optional<std::stop_source> m_watchRefresh;
    int m_watchRefreshesWorking = 0;
    // A new model counts its previous watch refresh as a second ago, so its first one waits only
    // the shortest delay.
    ContinuousClock::Instant m_lastWatchRefresh = m_platform.clock->now() - std::chrono::seconds(1);
    bool m_watchIsLimited = false;
    bool m_isContinuing = false;
    std::optional<SkipRequest> m_skipRequest;
    // The rebase stop at which a loaded status last showed conflicted files: only a commit seen
    // conflicted can have been left empty by its resolution.
    std::optional<RebaseStop> m_conflictedStop;
    // Loads are numbered in the order they start; they never overlap.
    std::uint64_t m_loadsStarted = 0;
    std::uint64_t m_loadsFinished = 0;
    // Loads started when the body of the last write ended: the next one sees its change.
    std::uint64_t m_loadsBeforeLastWrite = 0;
    struct LoadWait
    {
        std::uint64_t load;
        std::shared_ptr<QPromise<void>> reached;
    };
    // Destroyed with the model, which ends every wait.
    QList<LoadWait> m_loadWaits;
    // Released when the running remote operation ends; destroyed with the model too.
    QList<std::shared_ptr<QPromise<void>>> m_operationWaits;
    // Last, so that they go first: they hold a reference to this model.
    std::unique_ptr<WorkingCopyModel> m_workingCopy;
    std::unique_ptr<HistoryModel> m_history;
    std::unique_ptr<BranchesModel> m_branches;
    std::unique_ptr<CommitComposer> m_openedComposer;
};

} // namespace rsc
