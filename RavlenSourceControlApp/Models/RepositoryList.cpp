#include "RavlenSourceControlApp/Models/RepositoryList.h"

#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Foundation/Observable.h"
#include "RavlenSourceControlApp/Models/CommitComposer.h"
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/Services/GitErrorText.h"
#include "RavlenSourceControlCore/Domain/GitRepository.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSettings>
#include <QUuid>
#include <utility>

namespace rsc {

namespace {

// The folder's name as the user knows it: the last component of the URL's path.
QString lastPathComponent(const QUrl &url)
{
    return QFileInfo(QDir::cleanPath(url.path())).fileName();
}

} // namespace

RepositoryList::RepositoryList(const AppDatabase &database, const GitProcess &git,
                               const PlatformServices &platform, QObject *parent)
    : QObject(parent), m_signIn(git, m_log), m_store(database.dbQueue), m_drafts(database.dbQueue),
      m_git(git), m_platform(platform)
{
    connect(this, &RepositoryList::selectionChanged, this, &RepositoryList::selectedModelChanged);
    connect(this, &RepositoryList::modelsChanged, this, &RepositoryList::selectedModelChanged);

    const QVariant lastSelected = QSettings().value(lastSelectedKey);
    if (lastSelected.isValid())
        setSelection(Selection::repository(lastSelected.toString()));
    observeRecords();
    scheduleAutoFetch(QSettings().value(autoFetchKey, 0).toInt());

    const QPointer<RepositoryList> self(this);
    m_signIn.setOnSignedIn([self](const QString &host) {
        // Neither awaited nor kept: the sheet closes while the repositories fetch.
        if (self)
            self->fetchWaiting(host);
    });
}

RepositoryList::~RepositoryList()
{
    // No list of records may arrive while the models go, and no tick may come.
    m_observation.cancel();
    if (m_autoFetch)
        m_autoFetch->request_stop();
    // The models go before the log and the sign-in service they use.
    qDeleteAll(std::exchange(m_models, {}));
}

RepositoryModel *RepositoryList::selectedModel() const
{
    if (!m_selection || m_selection->kind != Selection::Kind::repository)
        return nullptr;
    for (RepositoryModel *model : m_models)
        if (model->id() == m_selection->id)
            return model;
    return nullptr;
}

void RepositoryList::setSelection(std::optional<Selection> selection)
{
    const std::optional<QString> repositoryId
        = selection && selection->kind == Selection::Kind::repository
        ? std::optional<QString>(selection->id)
        : std::nullopt;
    setObserved(this, m_selection, std::move(selection), &RepositoryList::selectionChanged);
    if (repositoryId)
        QSettings().setValue(lastSelectedKey, *repositoryId);
}

void RepositoryList::setRejectedFolders(QStringList names)
{
    setObserved(this, m_rejectedFolders, std::move(names), &RepositoryList::rejectedFoldersChanged);
}

void RepositoryList::setScanSheetPresented(bool presented)
{
    setObserved(this, m_isScanSheetPresented, presented,
                &RepositoryList::isScanSheetPresentedChanged);
}

void RepositoryList::setCloneSheetPresented(bool presented)
{
    setObserved(this, m_isCloneSheetPresented, presented,
                &RepositoryList::isCloneSheetPresentedChanged);
}

void RepositoryList::observeRecords()
{
    // The store delivers on its own queue; each list crosses to the main thread in order. A
    // failed observation ends silently: the models stay as they are.
    const QPointer<RepositoryList> self(this);
    m_observation = m_store.observe([self](const QList<RepositoryRecord> &records) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, records] {
                if (self)
                    self->apply(records);
            },
            Qt::QueuedConnection);
    });
}

void RepositoryList::apply(const QList<RepositoryRecord> &records)
{
    QHash<QString, RepositoryModel *> current;
    for (RepositoryModel *model : std::as_const(m_models))
        current.insert(model->id(), model);

    QList<RepositoryModel *> models;
    QList<RepositoryModel *> added;
    models.reserve(records.size());
    for (const RepositoryRecord &record : records) {
        if (RepositoryModel *kept = current.take(record.id)) {
            kept->update(record);
            models.append(kept);
        } else {
            auto *model
                = new RepositoryModel(record, m_git, m_log, m_drafts, &m_signIn, m_platform, this);
            models.append(model);
            added.append(model);
        }
    }
    setModels(std::move(models));
    // The rows that are gone: their models, and with them their gateways, go too.
    for (RepositoryModel *dropped : std::as_const(current))
        delete dropped;

    if (m_awaitedSelection && selectedModel())
        m_awaitedSelection.reset();
    if (m_selection && m_selection->kind == Selection::Kind::repository && !selectedModel()
        && m_selection->id != m_awaitedSelection)
        setSelection(Selection::dashboard());

    // Neither awaited nor kept: each new model loads once, all at once.
    for (RepositoryModel *model : std::as_const(added))
        model->refresh();
}

QCoro::Task<> RepositoryList::add(QList<QUrl> urls, bool select)
{
    const QPointer<RepositoryList> self(this);
    const GitProcess git = m_git;
    const RepositoryStore store = m_store;
    QStringList rejected;
    std::optional<QString> lastId;
    for (const QUrl &url : urls) {
        // Only folders of this computer: any other address is refused before git sees it.
        if (!url.isLocalFile()) {
            rejected.append(lastPathComponent(url));
            continue;
        }
        const QString folder = url.toLocalFile();
        const auto addFolder = [git, store, folder] {
            const std::shared_ptr<GitRepository> repository = GitRepository::open(folder, git);
            return store.add(repository->root());
        };
        try {
            QCoro::Task<RepositoryRecord> adding = background(addFolder);
            const RepositoryRecord record = co_await adding;
            lastId = record.id;
        } catch (...) {
            // Not a repository, unreadable, or not stored: the user sees the folder's name.
            rejected.append(lastPathComponent(url));
        }
        if (!self)
            co_return;
    }
    setRejectedFolders(std::move(rejected));
    if (select && lastId) {
        setSelection(Selection::repository(*lastId));
        // Lists of rows read before this add may still be on their way, and they lack the new
        // row: they must not take its selection back to the dashboard. The list read after it
        // comes later, in commit order.
        if (!selectedModel())
            m_awaitedSelection = *lastId;
    }
}

void RepositoryList::chooseFoldersToAdd()
{
    chooseAndAdd();
}

QCoro::Task<> RepositoryList::chooseAndAdd()
{
    const QPointer<RepositoryList> self(this);
    // The panel speaks the platform's language, whatever the interface language is set to.
    const QString prompt = AppLocale::systemDefault().text(
        "RepositoryList", QT_TRANSLATE_NOOP("RepositoryList", "Add"));
    const std::shared_ptr<DialogPresenter> dialogs = m_platform.dialogs;
    QCoro::Task<QList<QUrl>> choosing = dialogs->chooseFolders(prompt);
    const QList<QUrl> folders = co_await choosing;
    if (!self || folders.isEmpty())
        co_return;
    QCoro::Task<> adding = add(folders, true);
    co_await adding;
}

QCoro::Task<> RepositoryList::clone(QString url, QString destination, std::stop_token stop)
{
    const QPointer<RepositoryList> self(this);
    // The log takes the credentials of the address out of the command and of git's output.
    const QUuid entry = m_log.start(QFileInfo(destination).fileName(),
                                    QStringLiteral("git clone ") + url + u' ' + destination,
                                    QDateTime::currentDateTimeUtc());
    const GitProcess git = m_git;
    const auto cloning = [url, destination, git, stop] {
        return GitRepository::clone(url, destination, git, stop);
    };
    std::optional<OperationOutput> output;
    std::exception_ptr failure;
    try {
        QCoro::Task<OperationOutput> running = background(cloning);
        output = co_await running;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self)
            m_log.update(entry, false, { GitErrorText::output(failure) });
        std::rethrow_exception(failure);
    }
    if (!self)
        co_return;
    m_log.update(entry, true,
                 QStringList() << std::move(output->stderr) << std::move(output->stdout));
    QCoro::Task<> adding = add({ QUrl::fromLocalFile(destination) }, true);
    co_await adding;
}

void RepositoryList::saveDrafts()
{
    for (RepositoryModel *model : std::as_const(m_models)) {
        if (CommitComposer *composer = model->openedComposer())
            composer->saveChanges();
    }
}

void RepositoryList::setIsFetchingAll(bool fetching)
{
    setObserved(this, m_isFetchingAll, fetching, &RepositoryList::isFetchingAllChanged);
}

void RepositoryList::setModels(QList<RepositoryModel *> models)
{
    setNotifying(this, m_models, std::move(models), &RepositoryList::modelsChanged);
}

} // namespace rsc
