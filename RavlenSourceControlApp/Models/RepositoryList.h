#pragma once

#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/Services/PlatformServices.h"
#include "RavlenSourceControlApp/Services/RemoteSignIn.h"
#include "RavlenSourceControlCore/Data/AppDatabase.h"
#include "RavlenSourceControlCore/Data/CommitDraftStore.h"
#include "RavlenSourceControlCore/Data/Observation.h"
#include "RavlenSourceControlCore/Data/RepositoryRecord.h"
#include "RavlenSourceControlCore/Data/RepositoryStore.h"
#include "RavlenSourceControlCore/Process/GitProcess.h"

#include <QHashFunctions>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stop_token>

namespace rsc {

// The user's repositories as the sidebar shows them: one model per stored repository, in the
// stored order, following the table as it changes; the selection, kept across launches; adding
// folders and cloning; and the operations on every repository at once (fetch all, refresh all,
// the automatic fetch, the fetch again after a sign-in). Main thread only; made once per run and
// kept until the process ends.
class RepositoryList final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<rsc::RepositoryModel *> models READ models NOTIFY modelsChanged)
    Q_PROPERTY(std::optional<rsc::RepositoryList::Selection> selection READ selection WRITE
                   setSelection NOTIFY selectionChanged)
    Q_PROPERTY(rsc::RepositoryModel *selectedModel READ selectedModel NOTIFY selectedModelChanged)
    Q_PROPERTY(bool isFetchingAll READ isFetchingAll NOTIFY isFetchingAllChanged)
    Q_PROPERTY(QStringList rejectedFolders READ rejectedFolders WRITE setRejectedFolders NOTIFY
                   rejectedFoldersChanged)
    Q_PROPERTY(bool isScanSheetPresented READ isScanSheetPresented WRITE setScanSheetPresented
                   NOTIFY isScanSheetPresentedChanged)
    Q_PROPERTY(bool isCloneSheetPresented READ isCloneSheetPresented WRITE setCloneSheetPresented
                   NOTIFY isCloneSheetPresentedChanged)

public:
    // What the sidebar shows as selected: one repository (by its id) or the dashboard.
    struct Selection
    {
        enum class Kind { repository, dashboard };

        Kind kind = Kind::dashboard;
        // The repository's id; empty for the dashboard.
        QString id;

        static Selection repository(const QString &id) { return { Kind::repository, id }; }
        static Selection dashboard() { return { Kind::dashboard, QString() }; }

        friend bool operator==(const Selection &, const Selection &) = default;
        friend size_t qHash(const Selection &selection, size_t seed = 0)
        {
            return qHashMulti(seed, static_cast<int>(selection.kind), selection.id);
        }
    };

    static inline const QString lastSelectedKey = QStringLiteral("lastSelectedRepositoryId");
    static inline const QString autoFetchKey = QStringLiteral("autoFetchMinutes");

    // Restores the selection, starts following the table and the automatic fetch
    // ("autoFetchMinutes"), and has every sign-in fetch the repositories that waited for it.
    // `git` is the ready process that every repository copies; `platform` goes to every model.
    RepositoryList(const AppDatabase &database, const GitProcess &git,
                   const PlatformServices &platform, QObject *parent = nullptr);
    ~RepositoryList() override;

    const QList<RepositoryModel *> &models() const { return m_models; }
    const std::optional<Selection> &selection() const { return m_selection; }
    // The model of the selected repository; none for the dashboard, for no selection, and while
    // the selected repository has no model yet.
    RepositoryModel *selectedModel() const;
    bool isFetchingAll() const { return m_isFetchingAll; }
    const QStringList &rejectedFolders() const { return m_rejectedFolders; }
    bool isScanSheetPresented() const { return m_isScanSheetPresented; }
    bool isCloneSheetPresented() const { return m_isCloneSheetPresented; }

    OperationLog &log() { return m_log; }
    RemoteSignIn &signIn() { return m_signIn; }
    const RepositoryStore &store() const { return m_store; }
    const CommitDraftStore &drafts() const { return m_drafts; }
    const GitProcess &git() const { return m_git; }
    const PlatformServices &platform() const { return m_platform; }

    // Writes "lastSelectedRepositoryId" whenever a repository is selected, also the same one.
    void setSelection(std::optional<Selection> selection);
    void setRejectedFolders(QStringList names);
    void setScanSheetPresented(bool presented);
    void setCloneSheetPresented(bool presented);

    // Adds the folders (file URLs) one after the other, each as the top level of the working
    // tree that holds it; an already stored one counts as added. The names of the folders that
    // could not be added (not in a repository, not a local file, a database failure) become
    // `rejectedFolders`. With `select`, the last one added is selected. Logs nothing.
    QCoro::Task<> add(QList<QUrl> urls, bool select);
    // Asks for folders with the platform's panel and adds them, selecting the last. Returns
    // without waiting for the panel.
    void chooseFoldersToAdd();
    // Clones `url` into `destination`, logged as "git clone <url> <destination>", then adds and
    // selects it. Throws git's error, or Cancelled when `stop` ends git; nothing is added then.
    QCoro::Task<> clone(QString url, QString destination, std::stop_token stop = {});

    // Fetches every repository, four at a time, never asking to sign in: a refusal stays in the
    // model's operationError for fetchWaiting(). Returns at once while a fetch of all runs.
    QCoro::Task<> fetchAll();
    // Runs every model's refresh, at most four at a time.
    QCoro::Task<> refreshAll();
    // Stops the automatic fetch and, for a positive interval, fetches all every `minutes` on the
    // continuous clock, counted from the end of the previous automatic fetch.
    void scheduleAutoFetch(int minutes);
    // Fetches, one after another, the repositories whose last operation was refused for want of
    // an account on `host` (RemoteSignIn::host of the refused address).
    QCoro::Task<> fetchWaiting(QString host);
    // Writes every open commit draft that this instance changed and has not saved, at once, a
    // save still waiting included. The application calls it when it terminates; a draft left
    // untouched here is not written over what another instance may have saved meanwhile.
    void saveDrafts();

Q_SIGNALS:
    void modelsChanged();
    void selectionChanged();
    void selectedModelChanged();
    void isFetchingAllChanged();
    void rejectedFoldersChanged();
    void isScanSheetPresentedChanged();
    void isCloneSheetPresentedChanged();

private:
    void observeRecords();
    void apply(const QList<RepositoryRecord> &records);
    QCoro::Task<> chooseAndAdd();
    QCoro::Task<> autoFetchLoop(std::chrono::minutes interval, std::stop_token stop);

    void setModels(QList<RepositoryModel *> models);
    void setIsFetchingAll(bool fetching);

    QList<RepositoryModel *> m_models;
    std::optional<Selection> m_selection = Selection::dashboard();
    // A repository that add() selected before its model was made.
    std::optional<QString> m_awaitedSelection;
    bool m_isFetchingAll = false;
    QStringList m_rejectedFolders;
    bool m_isScanSheetPresented = false;
    bool m_isCloneSheetPresented = false;
    OperationLog m_log;
    RemoteSignIn m_signIn;
    const RepositoryStore m_store;
    const CommitDraftStore m_drafts;
    const GitProcess m_git;
    const PlatformServices m_platform;
    // Stops the running automatic-fetch loop.
    std::optional<std::stop_source> m_autoFetch;
    Observation m_observation;
};

} // namespace rsc
