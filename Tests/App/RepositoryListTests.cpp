#include "RavlenSourceControlApp/Models/CommitComposer.h"
#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlCore/Error.h"
#include "RavlenSourceControlCore/Process/GitCommandError.h"
#include "Support/App/TestPlatform.h"
#include "Support/FakeGit.h"
#include "Support/TemporaryRepository.h"
#include "Support/Thrown.h"
#include "Support/WaitForTask.h"

#include <QDir>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <memory>
#include <stop_token>

using namespace rsc;

namespace {

using Selection = RepositoryList::Selection;

// A list over a fresh database, running the real git of an isolated repository (or `gitPath`),
// with a manual clock and answered panels.
struct Fixture
{
    test::TemporaryRepository repo;
    AppDatabase database = AppDatabase::inMemory();
    test::TestPlatform platform;
    std::unique_ptr<RepositoryList> list;

    explicit Fixture(const QString &gitPath = QStringLiteral("/usr/bin/git"))
    {
        repo.init();
        repo.commitFiles({ { QStringLiteral("a.txt"), "one\n" } }, QStringLiteral("First"));
        list = std::make_unique<RepositoryList>(database, GitProcess(repo.environment(gitPath)),
                                                platform.services());
    }

    // Another repository with one commit, in a folder of its own under the scratch area.
    QString makeRepository(const QString &name) const
    {
        const QString folder = repo.scratch(name);
        repo.gitIn(folder,
                   { QStringLiteral("init"), QStringLiteral("--quiet"),
                     QStringLiteral("--initial-branch=main") });
        repo.gitIn(folder,
                   { QStringLiteral("commit"), QStringLiteral("--quiet"),
                     QStringLiteral("--allow-empty"), QStringLiteral("-m"),
                     QStringLiteral("First") });
        return folder;
    }

    void add(const QList<QUrl> &urls, bool select) { test::waitForTask(list->add(urls, select)); }

    // Waits until the models follow the table's `count` rows.
    bool modelsFollow(qsizetype count) const
    {
        return QTest::qWaitFor([&] { return list->models().size() == count; }, 30000);
    }

    QString storedId(const QString &path) const
    {
        for (const RepositoryRecord &record : list->store().all())
            if (record.path == path)
                return record.id;
        return {};
    }
};

QUrl folderURL(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

QString lastSelectedId()
{
    return QSettings().value(RepositoryList::lastSelectedKey).toString();
}

} // namespace

class RepositoryListTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void staleStoredSelectionBecomesTheDashboard();
    void removingARepositoryMovesTheSelectionOnlyWhenItWasSelected_data();
    void removingARepositoryMovesTheSelectionOnlyWhenItWasSelected();
    void choosingTheDashboardKeepsTheStoredRepository();
    void selectingTheSameRepositoryAgainNotifiesNobodyButStoresIt();
    void selectedModelFollowsSelectionAndModels();
    void addRejectsFoldersOutsideRepositoriesAndSelectsTheLast();
    void addingASubfolderAddsTheWorkingTreesTopLevel();
    void addingAStoredFolderSelectsTheStoredRepository();
    void addingNothingClearsTheRejectedNames();
    void listsFromBeforeAnAddKeepItsSelection();
    void addRefusesAddressesThatAreNotLocalFilesWithoutRunningGit();
    void chosenFoldersAreAddedAndTheLastSelected();
    void panelPromptFollowsThePlatformsLanguage();
    void cancelledPanelAddsNothing();
    void renamesAndReordersReachTheSameModels();
    void droppedRowsDeleteTheirModels();
    void newModelsLoadOnce();
    void refreshAllRefreshesEveryModel();
    void saveDraftsWritesOpenDraftsAtOnce();
    void saveDraftsWritesTheDraftKeptAsideToo();
    void cloneIsLoggedAddedAndSelected();
    void failedCloneIsLoggedAndThrownAndAddsNothing();
    void cloneLogShowsNoPassword();
    void stoppedCloneEndsGitAndThrowsCancelled();
};

void RepositoryListTests::initTestCase()
{
    static QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QCoreApplication::setOrganizationName(QStringLiteral("RavlenTests"));
    QCoreApplication::setApplicationName(QStringLiteral("RepositoryListTests"));
}

void RepositoryListTests::init()
{
    QSettings().clear();
}

void RepositoryListTests::staleStoredSelectionBecomesTheDashboard()
{
    QSettings().setValue(RepositoryList::lastSelectedKey, QStringLiteral("GONE"));
    Fixture fixture;
    QCOMPARE(fixture.list->selection(), std::optional(Selection::repository("GONE")));
    QSignalSpy modelsChanged(fixture.list.get(), &RepositoryList::modelsChanged);

    QVERIFY(modelsChanged.wait(30000));
    QCOMPARE(fixture.list->selection(), std::optional(Selection::dashboard()));
    QCOMPARE(lastSelectedId(), QStringLiteral("GONE"));
}

void RepositoryListTests::removingARepositoryMovesTheSelectionOnlyWhenItWasSelected_data()
{
    QTest::addColumn<bool>("removeSelected");
    QTest::newRow("the selected one") << true;
    QTest::newRow("another one") << false;
}

void RepositoryListTests::removingARepositoryMovesTheSelectionOnlyWhenItWasSelected()
{
    QFETCH(bool, removeSelected);
    Fixture fixture;
    const QString other = fixture.makeRepository(QStringLiteral("other"));
    fixture.add({ folderURL(other), folderURL(fixture.repo.path()) }, true);
    QVERIFY(fixture.modelsFollow(2));
    const QString selectedId = fixture.storedId(fixture.repo.path());
    QCOMPARE(fixture.list->selection(), std::optional(Selection::repository(selectedId)));

    fixture.list->store().remove(removeSelected ? selectedId : fixture.storedId(other));
    QVERIFY(fixture.modelsFollow(1));

    QCOMPARE(
        fixture.list->selection(),
        std::optional(removeSelected ? Selection::dashboard() : Selection::repository(selectedId)));
    QCOMPARE(lastSelectedId(), selectedId);
}

void RepositoryListTests::choosingTheDashboardKeepsTheStoredRepository()
{
    Fixture fixture;
    fixture.add({ folderURL(fixture.repo.path()) }, true);
    const QString id = fixture.storedId(fixture.repo.path());
    QCOMPARE(lastSelectedId(), id);

    fixture.list->setSelection(Selection::dashboard());
    QCOMPARE(fixture.list->selection(), std::optional(Selection::dashboard()));
    QCOMPARE(lastSelectedId(), id);
}

void RepositoryListTests::selectingTheSameRepositoryAgainNotifiesNobodyButStoresIt()
{
    Fixture fixture;
    fixture.list->setSelection(Selection::repository("A"));
    QSettings().remove(RepositoryList::lastSelectedKey);
    QSignalSpy changed(fixture.list.get(), &RepositoryList::selectionChanged);

    fixture.list->setSelection(Selection::repository("A"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(lastSelectedId(), QStringLiteral("A"));
}

void RepositoryListTests::selectedModelFollowsSelectionAndModels()
{
    Fixture fixture;
    QSignalSpy selectedChanged(fixture.list.get(), &RepositoryList::selectedModelChanged);
    const QString id = QStringLiteral("not yet a model");
    fixture.list->setSelection(Selection::repository(id));
    QCOMPARE(selectedChanged.count(), 1);
    QVERIFY(!fixture.list->selectedModel());

    fixture.add({ folderURL(fixture.repo.path()) }, true);
    QVERIFY(fixture.modelsFollow(1));
    QVERIFY(selectedChanged.count() >= 3);
    QCOMPARE(fixture.list->selectedModel(), fixture.list->models().first());
    QCOMPARE(fixture.list->selectedModel()->id(), fixture.storedId(fixture.repo.path()));
}

void RepositoryListTests::addRejectsFoldersOutsideRepositoriesAndSelectsTheLast()
{
    Fixture fixture;
    const QString other = fixture.makeRepository(QStringLiteral("other"));
    const QString plain = fixture.repo.scratch(QStringLiteral("plain folder"));

    fixture.add({ folderURL(fixture.repo.path()), folderURL(plain), folderURL(other) }, true);

    QCOMPARE(fixture.list->rejectedFolders(), QStringList { QStringLiteral("plain folder") });
    QCOMPARE(fixture.list->store().all().size(), 2);
    QCOMPARE(fixture.list->selection(),
             std::optional(Selection::repository(fixture.storedId(other))));
}

void RepositoryListTests::addingASubfolderAddsTheWorkingTreesTopLevel()
{
    Fixture fixture;
    QVERIFY(QDir(fixture.repo.path()).mkpath(QStringLiteral("src/deep")));
    fixture.add({ folderURL(fixture.repo.filePath(QStringLiteral("src/deep"))) }, false);

    const QList<RepositoryRecord> stored = fixture.list->store().all();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().path, fixture.repo.path());
    QVERIFY(fixture.list->rejectedFolders().isEmpty());
    QCOMPARE(fixture.list->selection(), std::optional(Selection::dashboard()));
}

void RepositoryListTests::addingAStoredFolderSelectsTheStoredRepository()
{
    Fixture fixture;
    fixture.add({ folderURL(fixture.repo.path()) }, false);
    const QString id = fixture.storedId(fixture.repo.path());

    fixture.add({ folderURL(fixture.repo.path()) }, true);
    QVERIFY(fixture.list->rejectedFolders().isEmpty());
    QCOMPARE(fixture.list->store().all().size(), 1);
    QCOMPARE(fixture.list->selection(), std::optional(Selection::repository(id)));
}

void RepositoryListTests::addingNothingClearsTheRejectedNames()
{
    Fixture fixture;
    fixture.add({ folderURL(fixture.repo.path()) }, true);
    QVERIFY(fixture.modelsFollow(1));
    const std::optional<Selection> selected = fixture.list->selection();
    fixture.list->setRejectedFolders({ QStringLiteral("earlier") });

    fixture.add({}, true);
    QVERIFY(fixture.list->rejectedFolders().isEmpty());
    QCOMPARE(fixture.list->selection(), selected);
    QCOMPARE(fixture.list->store().all().size(), 1);
}

void RepositoryListTests::listsFromBeforeAnAddKeepItsSelection()
{
    Fixture fixture;
    QVERIFY(fixture.modelsFollow(0));
    const QString other = fixture.makeRepository(QStringLiteral("other"));
    // The store's deliveries wait behind this job until the add has selected its repository.
    std::promise<void> release;
    RepositoryStore::updatesQueue().async([held = release.get_future().share()] { held.wait(); });
    fixture.list->store().add(other);
    fixture.add({ folderURL(fixture.repo.path()) }, true);
    const Selection added = Selection::repository(fixture.storedId(fixture.repo.path()));
    QCOMPARE(fixture.list->selection(), std::optional(added));
    QSignalSpy selectionChanged(fixture.list.get(), &RepositoryList::selectionChanged);

    // First the list with only the other repository, then the one with both.
    release.set_value();
    QVERIFY(fixture.modelsFollow(2));
    QCOMPARE(fixture.list->selection(), std::optional(added));
    QCOMPARE(selectionChanged.count(), 0);
    QCOMPARE(fixture.list->selectedModel()->id(), added.id);

    // Once its model was there, a removal takes the selection to the dashboard as always.
    fixture.list->store().remove(added.id);
    QVERIFY(fixture.modelsFollow(1));
    QCOMPARE(fixture.list->selection(), std::optional(Selection::dashboard()));
}

void RepositoryListTests::addRefusesAddressesThatAreNotLocalFilesWithoutRunningGit()
{
    test::FakeGit git;
    Fixture fixture(git.path());
    fixture.add({ QUrl(QStringLiteral("https://example.com/team/tool.git")) }, true);
    QCOMPARE(fixture.list->rejectedFolders(), QStringList { QStringLiteral("tool.git") });
    QVERIFY(!git.ran());
    QVERIFY(fixture.list->store().all().isEmpty());
}

void RepositoryListTests::chosenFoldersAreAddedAndTheLastSelected()
{
    Fixture fixture;
    const QString other = fixture.makeRepository(QStringLiteral("other"));
    fixture.platform.dialogs->queueFolders({ folderURL(fixture.repo.path()), folderURL(other) });

    fixture.list->chooseFoldersToAdd();
    QVERIFY(fixture.modelsFollow(2));
    QTRY_COMPARE(fixture.list->selection(),
                 std::optional(Selection::repository(fixture.storedId(other))));
    QCOMPARE(fixture.platform.dialogs->folderPrompts(), QStringList { QStringLiteral("Add") });
}

void RepositoryListTests::panelPromptFollowsThePlatformsLanguage()
{
    Fixture fixture;
    // The interface-language setting does not reach the panel; the platform's language does.
    QSettings().setValue(QStringLiteral("languagePreference"), QStringLiteral("vi"));
    fixture.list->chooseFoldersToAdd();
    QCOMPARE(fixture.platform.dialogs->folderPrompts(),
             QStringList { AppLocale::systemDefault().text("RepositoryList", "Add") });
    QCOMPARE(AppLocale(AppLocale::en).text("RepositoryList", "Add"), QStringLiteral("Add"));
    QCOMPARE(AppLocale(AppLocale::vi).text("RepositoryList", "Add"), QStringLiteral("Thêm"));
}

void RepositoryListTests::cancelledPanelAddsNothing()
{
    Fixture fixture;
    fixture.list->setRejectedFolders({ QStringLiteral("earlier") });
    fixture.list->chooseFoldersToAdd();
    QCOMPARE(fixture.platform.dialogs->folderPrompts().size(), 1);
    QCoreApplication::processEvents();
    QVERIFY(fixture.list->store().all().isEmpty());
    QCOMPARE(fixture.list->rejectedFolders(), QStringList { QStringLiteral("earlier") });
}

void RepositoryListTests::renamesAndReordersReachTheSameModels()
{
    Fixture fixture;
    const QString other = fixture.makeRepository(QStringLiteral("other"));
    fixture.add({ folderURL(fixture.repo.path()), folderURL(other) }, false);
    QVERIFY(fixture.modelsFollow(2));
    const QList<RepositoryModel *> before = fixture.list->models();
    QPointer<RepositoryModel> first = before.at(0);
    QPointer<RepositoryModel> second = before.at(1);

    fixture.list->store().rename(first->id(), QStringLiteral("Renamed"));
    QTRY_COMPARE_WITH_TIMEOUT(first->record().name, QStringLiteral("Renamed"), 30000);
    fixture.list->store().move({ 1 }, 0);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.list->models().first(), second.data(), 30000);

    QVERIFY(first && second);
    QCOMPARE(fixture.list->models(), (QList<RepositoryModel *> { second, first }));
}

void RepositoryListTests::droppedRowsDeleteTheirModels()
{
    Fixture fixture;
    fixture.add({ folderURL(fixture.repo.path()) }, false);
    QVERIFY(fixture.modelsFollow(1));
    QPointer<RepositoryModel> model = fixture.list->models().first();

    fixture.list->store().remove(model->id());
    QVERIFY(fixture.modelsFollow(0));
    QVERIFY(!model);
}

void RepositoryListTests::newModelsLoadOnce()
{
    Fixture fixture;
    fixture.add({ folderURL(fixture.repo.path()) }, false);
    QVERIFY(fixture.modelsFollow(1));
    RepositoryModel *model = fixture.list->models().first();
    QTRY_COMPARE_WITH_TIMEOUT(model->refreshCount(), 1, 30000);
    QVERIFY(model->status());
    QCOMPARE(model->platform().clock, fixture.platform.services().clock);
}

void RepositoryListTests::refreshAllRefreshesEveryModel()
{
    Fixture fixture;
    QList<QUrl> folders;
    for (int index = 0; index < 6; ++index)
        folders.append(folderURL(fixture.makeRepository(QStringLiteral("r%1").arg(index))));
    fixture.add(folders, false);
    QVERIFY(fixture.modelsFollow(6));
    for (RepositoryModel *model : fixture.list->models())
        QTRY_COMPARE_WITH_TIMEOUT(model->refreshCount(), 1, 30000);

    test::waitForTask(fixture.list->refreshAll());
    for (RepositoryModel *model : fixture.list->models())
        QCOMPARE(model->refreshCount(), 2);
}

void RepositoryListTests::saveDraftsWritesOpenDraftsAtOnce()
{
    Fixture fixture;
    fixture.add({ folderURL(fixture.repo.path()),
                  folderURL(fixture.makeRepository(QStringLiteral("other"))) },
                false);
    QVERIFY(fixture.modelsFollow(2));
    const CommitDraftStore drafts(fixture.database.dbQueue);
    RepositoryModel *model = fixture.list->models().first();
    const qsizetype sleepers = fixture.platform.clock->sleepers();

    // No composer is open: nothing is written.
    fixture.list->saveDrafts();
    QVERIFY(!drafts.draft(model->id()));

    const CommitDraft typed(CommitKeyword::fixBug,
                            { CommitDraft::Line::fresh(false, QStringLiteral("typed")) },
                            std::nullopt, true);
    model->composer().setDraft(typed);
    QCOMPARE(fixture.platform.clock->sleepers(), sleepers + 1);

    fixture.list->saveDrafts();

    QCOMPARE(drafts.draft(model->id()), std::optional(typed));
    QVERIFY(!drafts.draft(fixture.list->models().last()->id()));
    // The save that was waiting is cancelled: it writes nothing when its time comes.
    const CommitDraft later(CommitKeyword::update,
                            { CommitDraft::Line::fresh(false, QStringLiteral("later")) },
                            std::nullopt, false);
    drafts.save(later, model->id());
    QTRY_COMPARE(fixture.platform.clock->sleepers(), sleepers);
    fixture.platform.clock->advance(CommitComposer::saveDelay);
    QCoreApplication::processEvents();
    QCOMPARE(drafts.draft(model->id()), std::optional(later));
}

void RepositoryListTests::saveDraftsWritesTheDraftKeptAsideToo()
{
    Fixture fixture;
    fixture.add({ folderURL(fixture.repo.path()) }, false);
    QVERIFY(fixture.modelsFollow(1));
    const CommitDraftStore drafts(fixture.database.dbQueue);
    RepositoryModel *model = fixture.list->models().first();
    const CommitDraft typed(CommitKeyword::fixBug,
                            { CommitDraft::Line::fresh(false, QStringLiteral("typed")) },
                            std::nullopt, true);
    model->composer().setDraft(typed);
    model->composer().useOperationMessage(QStringLiteral("+ Update +\n - Merge other into main"));

    fixture.list->saveDrafts();

    QCOMPARE(drafts.draft(model->id())->message(),
             QStringLiteral("+ Update +\n - Merge other into main"));
    QCOMPARE(drafts.keptAsideDraft(model->id()), std::optional(typed));
}

void RepositoryListTests::cloneIsLoggedAddedAndSelected()
{
    Fixture fixture;
    const QString destination = fixture.repo.scratch(QStringLiteral("clones")) + "/copy";
    test::waitForTask(fixture.list->clone(fixture.repo.path(), destination));

    const QList<OperationLog::Entry> entries = fixture.list->log().entries();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().repository, QStringLiteral("copy"));
    QCOMPARE(entries.first().command,
             QStringLiteral("git clone ") + fixture.repo.path() + u' ' + destination);
    QCOMPARE(entries.first().succeeded, std::optional(true));
    const QString id = fixture.storedId(destination);
    QVERIFY(!id.isEmpty());
    QCOMPARE(fixture.list->selection(), std::optional(Selection::repository(id)));
    QVERIFY(fixture.modelsFollow(1));
}

void RepositoryListTests::failedCloneIsLoggedAndThrownAndAddsNothing()
{
    Fixture fixture;
    const QString source = fixture.repo.scratch(QStringLiteral("nothing here"));
    const QString destination = fixture.repo.scratch(QStringLiteral("clones")) + "/copy";

    const std::optional<GitCommandError> error = test::thrownBy<GitCommandError>(
        [&] { test::waitForTask(fixture.list->clone(source, destination)); });
    QVERIFY(error);

    const QList<OperationLog::Entry> entries = fixture.list->log().entries();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().command, QStringLiteral("git clone ") + source + u' ' + destination);
    QCOMPARE(entries.first().succeeded, std::optional(false));
    QCOMPARE(entries.first().output, error->output);
    QVERIFY(fixture.list->store().all().isEmpty());
}

void RepositoryListTests::cloneLogShowsNoPassword()
{
    // git fails at once, quoting the address it was given.
    test::FakeGit git(
        QStringLiteral("echo \"fatal: unable to access '$7/': refused\" >&2; exit 128"));
    Fixture fixture(git.path());
    const QString destination = fixture.repo.scratch(QStringLiteral("clones")) + "/copy";
    const QString url = QStringLiteral("https://ada:s3cret@127.0.0.1:9/team/tool.git");

    const std::optional<GitCommandError> error = test::thrownBy<GitCommandError>(
        [&] { test::waitForTask(fixture.list->clone(url, destination)); });
    QVERIFY(error);

    const OperationLog::Entry entry = fixture.list->log().entries().first();
    QCOMPARE(entry.command,
             QStringLiteral("git clone https://***@127.0.0.1:9/team/tool.git ") + destination);
    QVERIFY(entry.output.contains(QStringLiteral("https://***@127.0.0.1:9/team/tool.git")));
    QVERIFY(!entry.output.contains(QStringLiteral("s3cret")));
    QVERIFY(!QString::fromUtf8(error->what()).contains(QStringLiteral("s3cret")));
}

void RepositoryListTests::stoppedCloneEndsGitAndThrowsCancelled()
{
    test::FakeGit git(QStringLiteral("exec /bin/sleep 600"));
    Fixture fixture(git.path());
    const QString destination = fixture.repo.scratch(QStringLiteral("clones")) + "/copy";
    std::stop_source stop;
    QCoro::Task<> cloning = fixture.list->clone(fixture.repo.path(), destination, stop.get_token());
    QTRY_VERIFY_WITH_TIMEOUT(git.ran(), 30000);

    stop.request_stop();
    QVERIFY(test::thrownBy<Cancelled>([&] { test::waitForTask(std::move(cloning)); }));
    const OperationLog::Entry entry = fixture.list->log().entries().first();
    QCOMPARE(entry.succeeded, std::optional(false));
    QVERIFY(fixture.list->store().all().isEmpty());
}

QTEST_MAIN(RepositoryListTests)
#include "RepositoryListTests.moc"
