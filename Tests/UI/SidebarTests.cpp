/*
 * Drives the repository sidebar over real git repositories made in a temporary folder, reaching
 * git through a fake script that can log or hold each run. Each test builds a Fixture, which adds
 * the repositories to an in-memory database through RepositoryList::add, waits for that task, and
 * then shows a RepositorySidebar over the list. Changes reach the list's models and rows after a
 * delay, so tests wait with modelsFollow or the QTRY macros with a 30-second limit. Dialogs,
 * workspace and clock come from test::TestPlatform: answers queued on it play the user's part, and
 * the requests it records show what the sidebar asked for. The tests cover rows, selection, drops,
 * drags, rename, remove, menus, avatars, refused database writes and the delayed loading
 * placeholder.
 */
#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/Services/ExternalApp.h"
#include "RavlenSourceControlApp/UI/MainWindowView.h"
#include "RavlenSourceControlApp/UI/Repository/RepositoryToolbar.h"
#include "RavlenSourceControlApp/UI/Repository/RepositoryView.h"
#include "RavlenSourceControlApp/UI/Shared/AvatarMenuItems.h"
#include "RavlenSourceControlApp/UI/Shared/OpenInMenuItems.h"
#include "RavlenSourceControlApp/UI/Sidebar/AddMenuButton.h"
#include "RavlenSourceControlApp/UI/Sidebar/RepositoryRowDelegate.h"
#include "RavlenSourceControlApp/UI/Sidebar/RepositorySidebar.h"
#include "RavlenSourceControlApp/UI/Sidebar/SidebarModel.h"
#include "Support/App/TestPlatform.h"
#include "Support/FakeGit.h"
#include "Support/TemporaryRepository.h"
#include "Support/UiTestMain.h"
#include "Support/WaitForTask.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QDir>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>

using namespace rsc;

namespace {

using Selection = RepositoryList::Selection;

// Notes every run of git, then runs the real one.
const QString notingGit
    = QStringLiteral("echo \"$*\" >> \"$FAKE_DIR/runs\"\nexec /usr/bin/git \"$@\"");

// Holds every status read until the test creates the file "go", so first reads stay waiting.
const QString slowStatus = QStringLiteral(R"(case " $* " in
*" status "*) while [ ! -e "$FAKE_DIR/go" ]; do /bin/sleep 0.05; done ;;
esac
exec /usr/bin/git "$@")");

// A sidebar over a list of `count` repositories named r0, r1, … in a fresh database, running
// the real git through `body`.
struct Fixture
{
    // Members are destroyed in reverse order after the destructor body. The sidebar therefore goes
    // before the list it shows, and the list before the database and the temporary folders it
    // uses.
    test::TemporaryRepository repo;
    test::FakeGit git;
    // Each fixture gets a fresh in-memory database, so no test sees another's repositories.
    AppDatabase database = AppDatabase::inMemory();
    test::TestPlatform platform;
    // These are pointers because they can only be built in the constructor body. The list needs
    // the repository environment and the fake git's path, and the sidebar needs the list.
    std::unique_ptr<RepositoryList> list;
    std::unique_ptr<RepositorySidebar> sidebar;

    explicit Fixture(int count, const QString &body = notingGit)
        : git(body, test::FakeGit::Stdin::leaveUnread)
    {
        // The GitProcess gets the temporary repository's environment with the fake git's path, so
        // every git run the list starts goes through the script body.
        list = std::make_unique<RepositoryList>(database, GitProcess(repo.environment(git.path())),
                                                platform.services());
        QList<QUrl> folders;
        // For example, count 2 makes folders r0 and r1, both added in one call, and waitForTask
        // returns once the add task has finished.
        for (int index = 0; index < count; ++index)
            folders.append(QUrl::fromLocalFile(makeRepository(QStringLiteral("r%1").arg(index))));
        test::waitForTask(list->add(folders, false));
        sidebar = std::make_unique<RepositorySidebar>(list.get());
        sidebar->resize(260, 500);
        sidebar->show();
        // Rows paint only in an exposed window; a test that needs paint checks its outcome.
        static_cast<void>(QTest::qWaitForWindowExposed(sidebar.get()));
    }

    // Lets running reads end before their folders go.
    ~Fixture()
    {
        // Creating "go" releases any status read held by slowStatus. With notingGit it has no
        // effect. The wait ends when no model is refreshing or after 30 seconds, whichever comes
        // first.
        QFile go(git.folder() + QStringLiteral("/go"));
        go.open(QIODevice::WriteOnly);
        static_cast<void>(QTest::qWaitFor(
            [&] {
                for (const RepositoryModel *model : list->models())
                    if (model->isRefreshing())
                        return false;
                return true;
            },
            30000));
    }

    QString makeRepository(const QString &name) const
    {
        const QString folder = repo.scratch(name);
        // Starts each repository on branch main with an empty commit, so it has a commit to show
        // without any files.
        repo.gitIn(folder,
                   { QStringLiteral("init"), QStringLiteral("--quiet"),
                     QStringLiteral("--initial-branch=main") });
        repo.gitIn(folder,
                   { QStringLiteral("commit"), QStringLiteral("--quiet"),
                     QStringLiteral("--allow-empty"), QStringLiteral("-m"),
                     QStringLiteral("First") });
        return folder;
    }

    bool modelsFollow(qsizetype count) const
    {
        // Polls for up to 30 seconds. It returns false on timeout, which makes the caller's
        // QVERIFY fail.
        return QTest::qWaitFor([&] { return list->models().size() == count; }, 30000);
    }

    QStringList names() const
    {
        QStringList names;
        for (const RepositoryModel *model : list->models())
            names.append(model->record().name);
        return names;
    }

    qsizetype gitRuns() const
    {
        // notingGit appends one line per git run to "runs", so counting newlines counts runs. A
        // missing file means no run yet, giving 0, and slowStatus never writes it.
        QFile runs(git.folder() + QStringLiteral("/runs"));
        if (!runs.open(QIODevice::ReadOnly))
            return 0;
        return runs.readAll().count('\n');
    }

    // Drops `urls` on the list as a file manager would; true when the model took the drop.
    bool drop(const QList<QUrl> &urls) const
    {
        QMimeData data;
        data.setUrls(urls);
        SidebarModel *model = sidebar->model();
        // The model is asked first, as a view would ask it. Row -1 under an invalid parent is a
        // drop that is not placed between rows.
        if (!model->canDropMimeData(&data, Qt::CopyAction, -1, 0, QModelIndex()))
            return false;
        return model->dropMimeData(&data, Qt::CopyAction, -1, 0, QModelIndex());
    }

    QModelIndex selectedIndex() const
    {
        const QModelIndexList selected = sidebar->listView()->selectionModel()->selectedIndexes();
        // Returns the first selected index, or an invalid index whose row() is -1 when nothing is
        // selected.
        return selected.isEmpty() ? QModelIndex() : selected.first();
    }
};

} // namespace

// The sidebar: its rows, the selection both ways, dropping folders, dragging rows, and the
// rename and remove of the context menu, against real repositories.
class SidebarTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void rowsAreDashboardHeaderAndRepositoriesInOrder();
    void selectionFollowsTheListBothWays();
    void droppingAListedRepositorySelectsItAndAddsNothing();
    void droppingASubfolderAddsItsWorkingTreeRoot();
    void droppingRepositoriesAndAPlainFolderAddsTheRepositories();
    void droppingOnlyWebAddressesIsRefusedWithoutRunningGit();
    void draggingTheLastRowToTheTopMakesItFirst();
    void blankRenameRestoresTheFolderName();
    void cancelledRenameChangesNothing();
    void removingTheSelectedRepositorySelectsTheDashboardAndKeepsTheFolder();
    void contextMenuOrder();
    void rightClickLeavesTheSelectionAndActsOnTheClickedRow();
    void addMenuStartsTheThreeFlows();
    void openInItemsFollowTheAppsAndTheGitHubRemote();
    void repositoryToolbarOffersTheOpenInItems();
    void choosingAPictureStoresItOrSaysItCouldNotBeRead();
    void changesTheDatabaseRefusesAreShown();
    void loadingBarShowsOnlyAfterTheDelay();
};

void SidebarTests::init()
{
    // The same shortcut-warning guard as in the shared view tests, applied before every sidebar
    // test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Ambiguous shortcut overload")));
}

void SidebarTests::rowsAreDashboardHeaderAndRepositoriesInOrder()
{
    Fixture fixture(2);
    QVERIFY(fixture.modelsFollow(2));
    SidebarModel *model = fixture.sidebar->model();
    // Two repositories give four rows, Dashboard, the Repositories header, r0 and r1, so the
    // list's repository at index i sits at row i + 2.
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->index(0).data().toString(), QStringLiteral("Dashboard"));
    QCOMPARE(model->index(1).data().toString(), QStringLiteral("Repositories"));
    QCOMPARE(model->index(2).data().toString(), QStringLiteral("r0"));
    QCOMPARE(model->index(3).data().toString(), QStringLiteral("r1"));
    // Only repository rows move; the header takes no selection.
    QVERIFY(!(model->flags(model->index(0)) & Qt::ItemIsDragEnabled));
    QVERIFY(!(model->flags(model->index(1)) & Qt::ItemIsSelectable));
    QVERIFY(model->flags(model->index(3)) & Qt::ItemIsDragEnabled);
}

void SidebarTests::selectionFollowsTheListBothWays()
{
    Fixture fixture(2);
    QVERIFY(fixture.modelsFollow(2));
    // The fixture starts with the Dashboard, row 0, selected.
    QCOMPARE(fixture.selectedIndex().row(), 0);

    const QString second = fixture.list->models().at(1)->id();
    // Selecting the list's second repository selects row 3 in the view, index 1 plus 2.
    fixture.list->setSelection(Selection::repository(second));
    QCOMPARE(fixture.selectedIndex().row(), 3);

    // Selecting row 2 in the view sets the list's selection to its first repository.
    fixture.sidebar->listView()->selectionModel()->setCurrentIndex(
        fixture.sidebar->model()->index(2), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(fixture.list->selection(), Selection::repository(fixture.list->models().at(0)->id()));

    // Kept across a change of the models: the selected row moves with its repository.
    fixture.list->store().move({ 0 }, 2);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.names(), (QStringList { "r1", "r0" }), 30000);
    QCOMPARE(fixture.selectedIndex().row(), 3);
}

void SidebarTests::droppingAListedRepositorySelectsItAndAddsNothing()
{
    Fixture fixture(2);
    QVERIFY(fixture.modelsFollow(2));
    // The dropped path is r1's, which is already listed. The drop is still accepted, r1 becomes
    // selected, and the store keeps two entries.
    QVERIFY(fixture.drop({ QUrl::fromLocalFile(fixture.list->models().at(1)->record().path) }));
    QTRY_COMPARE_WITH_TIMEOUT(
        fixture.list->selection(),
        std::optional(Selection::repository(fixture.list->models().at(1)->id())), 30000);
    QCOMPARE(fixture.list->store().all().size(), 2);
    QCOMPARE(fixture.selectedIndex().row(), 3);
}

void SidebarTests::droppingASubfolderAddsItsWorkingTreeRoot()
{
    Fixture fixture(0);
    const QString root = fixture.makeRepository(QStringLiteral("tree"));
    QDir(root).mkpath(QStringLiteral("src/deep"));
    // The drop names a folder two levels inside the repository, yet the single added entry's path
    // is the repository root.
    QVERIFY(fixture.drop({ QUrl::fromLocalFile(root + QStringLiteral("/src/deep")) }));
    QVERIFY(fixture.modelsFollow(1));
    QCOMPARE(fixture.list->models().at(0)->record().path, root);
    // Row 2 is the first repository row, so the new repository becomes selected.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.selectedIndex().row(), 2, 30000);
}

void SidebarTests::droppingRepositoriesAndAPlainFolderAddsTheRepositories()
{
    Fixture fixture(0);
    const QString first = fixture.makeRepository(QStringLiteral("first"));
    // "plain" is a bare scratch folder with no git init, so it is not a repository.
    const QString plain = fixture.repo.scratch(QStringLiteral("plain"));
    const QString third = fixture.makeRepository(QStringLiteral("third"));
    QVERIFY(fixture.drop(
        { QUrl::fromLocalFile(first), QUrl::fromLocalFile(plain), QUrl::fromLocalFile(third) }));
    // Of the three dropped folders, only the two repositories are added. The plain folder is
    // reported by its folder name in rejectedFolders.
    QVERIFY(fixture.modelsFollow(2));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.list->rejectedFolders(), QStringList { "plain" }, 30000);
    // The selection ends on the last added repository, "third", at row 3.
    QTRY_COMPARE_WITH_TIMEOUT(
        fixture.list->selectedModel() ? fixture.list->selectedModel()->record().path : QString(),
        third, 30000);
    QCOMPARE(fixture.selectedIndex().row(), 3);
}

void SidebarTests::droppingOnlyWebAddressesIsRefusedWithoutRunningGit()
{
    Fixture fixture(1);
    QVERIFY(fixture.modelsFollow(1));
    // Waits until the first refresh has run, so the git runs it started are already counted before
    // the snapshot.
    QTRY_VERIFY_WITH_TIMEOUT(fixture.list->models().at(0)->refreshCount() > 0, 30000);
    const qsizetype runs = fixture.gitRuns();
    // A drop of only http and ssh addresses is refused outright. It starts no git run, rejects no
    // folder and adds nothing.
    QVERIFY(!fixture.drop({ QUrl(QStringLiteral("https://example.com/a.git")),
                            QUrl(QStringLiteral("ssh://example.com/b.git")) }));
    QCOMPARE(fixture.gitRuns(), runs);
    QVERIFY(fixture.list->rejectedFolders().isEmpty());
    QCOMPARE(fixture.list->store().all().size(), 1);
}

void SidebarTests::draggingTheLastRowToTheTopMakesItFirst()
{
    Fixture fixture(3);
    QVERIFY(fixture.modelsFollow(3));
    SidebarModel *model = fixture.sidebar->model();
    // Row 4 is r2, the third repository. Dropping it at row 2, the first repository row, moves it
    // to the top, which gives r2, r0, r1.
    std::unique_ptr<QMimeData> dragged(model->mimeData({ model->index(4) }));
    QVERIFY(dragged);
    QVERIFY(model->canDropMimeData(dragged.get(), Qt::MoveAction, 2, 0, QModelIndex()));
    // The rows themselves stay until the list follows the table.
    model->dropMimeData(dragged.get(), Qt::MoveAction, 2, 0, QModelIndex());
    QTRY_COMPARE_WITH_TIMEOUT(fixture.names(), (QStringList { "r2", "r0", "r1" }), 30000);
    // The row's text matches only once the list has followed the reordered store.
    QCOMPARE(model->index(2).data().toString(), QStringLiteral("r2"));
}

void SidebarTests::blankRenameRestoresTheFolderName()
{
    Fixture fixture(1);
    QVERIFY(fixture.modelsFollow(1));
    RepositoryModel *model = fixture.list->models().at(0);
    // The queued text is the answer the next text prompt returns. "Web site" becomes the name.
    fixture.platform.dialogs->queueTexts({ QStringLiteral("Web site") });
    test::waitForTask(RepositorySidebar::rename(fixture.list.get(), model));
    QTRY_COMPARE_WITH_TIMEOUT(model->record().name, QStringLiteral("Web site"), 30000);

    // A name of spaces alone counts as empty, which restores the folder name r0.
    fixture.platform.dialogs->queueTexts({ QStringLiteral("   ") });
    test::waitForTask(RepositorySidebar::rename(fixture.list.get(), model));
    QTRY_COMPARE_WITH_TIMEOUT(model->record().name, QStringLiteral("r0"), 30000);

    // Only the second, latest question is checked.
    const DialogPresenter::TextQuestion asked = fixture.platform.dialogs->questions().last();
    QCOMPARE(asked.title, QStringLiteral("Rename Repository"));
    QCOMPARE(asked.message, QStringLiteral("Leave it empty to use the folder name."));
    QCOMPARE(asked.fields.size(), 1);
    QCOMPARE(asked.fields.first().label, QStringLiteral("Name"));
    // The field opens with the name of that moment.
    QCOMPARE(asked.fields.first().text, QStringLiteral("Web site"));
    QCOMPARE(asked.confirmTitle, QStringLiteral("Rename"));
}

void SidebarTests::cancelledRenameChangesNothing()
{
    Fixture fixture(2);
    QVERIFY(fixture.modelsFollow(2));
    const QString selected = fixture.list->models().at(0)->id();
    fixture.list->setSelection(Selection::repository(selected));
    // No text is queued, so the prompt counts as cancelled. Names and selection stay as they were.
    test::waitForTask(RepositorySidebar::rename(fixture.list.get(), fixture.list->models().at(1)));
    QCOMPARE(fixture.names(), (QStringList { "r0", "r1" }));
    QCOMPARE(fixture.list->selection(), std::optional(Selection::repository(selected)));
}

void SidebarTests::removingTheSelectedRepositorySelectsTheDashboardAndKeepsTheFolder()
{
    Fixture fixture(2);
    QVERIFY(fixture.modelsFollow(2));
    RepositoryModel *model = fixture.list->models().at(1);
    const QString path = model->record().path;
    fixture.list->setSelection(Selection::repository(model->id()));

    // Cancelled: still listed.
    test::waitForTask(RepositorySidebar::remove(fixture.list.get(), model));
    QCOMPARE(fixture.list->store().all().size(), 2);
    // Even a declined removal records the confirmation it asked, with the repository's name in the
    // message.
    const DialogPresenter::Confirmation asked = fixture.platform.dialogs->confirmations().last();
    QCOMPARE(asked.message, QStringLiteral("Remove “r1” from the list?"));
    QCOMPARE(asked.informativeText, QStringLiteral("The folder and its files stay on disk."));
    QCOMPARE(asked.confirmTitle, QStringLiteral("Remove"));

    // Queuing true approves the next confirmation.
    fixture.platform.dialogs->queueConfirmation(true);
    test::waitForTask(RepositorySidebar::remove(fixture.list.get(), model));
    QVERIFY(fixture.modelsFollow(1));
    // Removing the selected repository moves the selection to the Dashboard.
    QCOMPARE(fixture.list->selection(), std::optional(Selection::dashboard()));
    QCOMPARE(fixture.selectedIndex().row(), 0);
    // Removal only drops the entry from the list. The repository's .git folder is still on disk.
    QVERIFY(QFileInfo(path + QStringLiteral("/.git")).isDir());
}

void SidebarTests::contextMenuOrder()
{
    Fixture fixture(1);
    QVERIFY(fixture.modelsFollow(1));
    RepositoryModel *model = fixture.list->models().at(0);
    // The caller owns the returned menu, and the unique_ptr deletes it, including when it is
    // replaced below.
    std::unique_ptr<QMenu> menu(fixture.sidebar->contextMenu(model));
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    // No external application is installed in the test's home, and no GitHub remote exists.
    QCOMPARE(texts,
             (QStringList { "Show in File Manager", "—", "Rename…", "Choose Image…",
                            "Remove from List…" }));

    menu->actions().first()->trigger();
    // The first item asks the workspace to show the repository's folder, with no application
    // named.
    QCOMPARE(fixture.platform.workspace->requests().last(),
             (test::RecordingWorkspace::Request { model->record().path, {}, true }));

    // Even an empty byte array counts as an avatar, because only has_value is checked.
    fixture.list->store().setAvatar(model->id(), QByteArray());
    QTRY_VERIFY_WITH_TIMEOUT(model->record().avatar.has_value(), 30000);
    menu.reset(fixture.sidebar->contextMenu(model));
    // With an avatar, index 4, which held "Remove from List…" before, becomes "Remove Image",
    // placed right after "Choose Image…".
    QVERIFY(menu->actions().at(4)->text() == QStringLiteral("Remove Image"));
    menu->actions().at(4)->trigger();
    // Triggering it clears the avatar once the store's change reaches the model.
    QTRY_VERIFY_WITH_TIMEOUT(!model->record().avatar.has_value(), 30000);
}

void SidebarTests::rightClickLeavesTheSelectionAndActsOnTheClickedRow()
{
    Fixture fixture(2);
    QVERIFY(fixture.modelsFollow(2));
    RepositoryModel *first = fixture.list->models().at(0);
    RepositoryModel *second = fixture.list->models().at(1);
    fixture.list->setSelection(Selection::repository(first->id()));
    QListView *view = fixture.sidebar->listView();
    // This is the centre of row 3, the second repository.
    const QPoint row = view->visualRect(fixture.sidebar->model()->index(3)).center();

    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, row);
    // The window system follows a right press with the context menu event.
    QContextMenuEvent context(QContextMenuEvent::Mouse, row, view->viewport()->mapToGlobal(row));
    QApplication::sendEvent(view->viewport(), &context);
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    // The right click leaves the list selection on the first repository and the view selection on
    // row 2.
    QCOMPARE(fixture.list->selection(), Selection::repository(first->id()));
    QCOMPARE(fixture.selectedIndex().row(), 2);

    // The menu renames the row it was opened on, not the selected one.
    QAction *rename = nullptr;
    // The rename item is found by its text, not by its position.
    for (QAction *action : menu->actions()) {
        if (action->text() == QStringLiteral("Rename…"))
            rename = action;
    }
    QVERIFY(rename);
    fixture.platform.dialogs->queueTexts({ QStringLiteral("Second") });
    rename->trigger();
    menu->close();
    // The rename lands on the second repository, the row under the click, while the first keeps
    // its name and stays selected.
    QTRY_COMPARE_WITH_TIMEOUT(second->record().name, QStringLiteral("Second"), 30000);
    QCOMPARE(first->record().name, QStringLiteral("r0"));
    QCOMPARE(fixture.list->selection(), Selection::repository(first->id()));
}

void SidebarTests::addMenuStartsTheThreeFlows()
{
    Fixture fixture(0);
    // The menu comes from makeMenu and is owned by the test. Its items are triggered in the order
    // clone, scan, add.
    AddMenuButton *button = fixture.sidebar->addButton();
    QCOMPARE(button->text(), QStringLiteral("Add"));
    std::unique_ptr<QMenu> menu(button->makeMenu());
    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions[0]->text(), QStringLiteral("Clone Repository…"));
    QCOMPARE(actions[1]->text(), QStringLiteral("Add Repository…"));
    QCOMPARE(actions[2]->text(), QStringLiteral("Scan Folder…"));
    actions[0]->trigger();
    // Clone and scan present their sheets before trigger returns.
    QVERIFY(fixture.list->isCloneSheetPresented());
    actions[2]->trigger();
    QVERIFY(fixture.list->isScanSheetPresented());
    actions[1]->trigger();
    // Add reaches its folder prompt only later, so the test polls for the prompt.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.platform.dialogs->folderPrompts().size(), 1, 30000);
}

void SidebarTests::openInItemsFollowTheAppsAndTheGitHubRemote()
{
    Fixture fixture(1);
    QVERIFY(fixture.modelsFollow(1));
    RepositoryModel *model = fixture.list->models().at(0);
    // There are two external applications, and the second one's name contains '&'.
    const QList<ExternalApp> apps {
        { QStringLiteral("term.desktop"), QString(), QStringLiteral("Term"), QStringLiteral("term"),
          QString() },
        { QStringLiteral("ed.desktop"), QString(), QStringLiteral("Tom & Jerry Edit"),
          QStringLiteral("ed %F"), QString() },
    };
    const auto texts = [&] {
        QMenu menu;
        OpenInMenuItems::add(&menu, model, apps);
        QStringList texts;
        for (const QAction *action : menu.actions())
            texts.append(action->text());
        return texts;
    };
    // '&' is doubled so that the menu shows it rather than an accelerator.
    QCOMPARE(texts(),
             (QStringList { "Show in File Manager", "Open in Term", "Open in Tom && Jerry Edit" }));

    // Adds an origin on github.com and refreshes the model, after which gitHubURL has a value and
    // "Open on GitHub" becomes the last item.
    fixture.repo.gitIn(model->record().path,
                       { QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                         QStringLiteral("https://github.com/quendrel/web.git") });
    test::waitForTask(model->refresh());
    QTRY_VERIFY_WITH_TIMEOUT(model->gitHubURL().has_value(), 30000);
    QCOMPARE(texts().last(), QStringLiteral("Open on GitHub"));

    QMenu menu;
    OpenInMenuItems::add(&menu, model, apps);
    // Items 2 and 3 are the editor and GitHub entries. The workspace records the editor request
    // for the repository's path, and the only opened address is the GitHub URL.
    menu.actions().at(2)->trigger();
    menu.actions().at(3)->trigger();
    QCOMPARE(fixture.platform.workspace->requests().last(),
             (test::RecordingWorkspace::Request { model->record().path, "ed.desktop", false }));
    QCOMPARE(fixture.platform.workspace->openedURLs(), QList<QUrl> { *model->gitHubURL() });
}

void SidebarTests::repositoryToolbarOffersTheOpenInItems()
{
    Fixture fixture(1);
    QVERIFY(fixture.modelsFollow(1));
    fixture.list->setSelection(Selection::repository(fixture.list->models().at(0)->id()));
    QAction log;
    // The main window view is built over the fixture's list, with the repository selected so its
    // page is present.
    MainWindowView main(*fixture.list, &log);
    QMenu *menu = main.repositoryPage()->toolbar()->openInMenu();
    // The open-in menu is filled when it is about to show, so the signal is emitted by hand to
    // fill it.
    emit menu->aboutToShow();
    QVERIFY(!menu->actions().isEmpty());
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("Show in File Manager"));
}

void SidebarTests::choosingAPictureStoresItOrSaysItCouldNotBeRead()
{
    Fixture fixture(1);
    QVERIFY(fixture.modelsFollow(1));
    RepositoryModel *model = fixture.list->models().at(0);

    // Cancelled: nothing stored, nothing said.
    test::waitForTask(AvatarMenuItems::choose(fixture.list.get(), model));
    // The image prompt's message names the repository.
    QCOMPARE(fixture.platform.dialogs->imageMessages(),
             QStringList { QStringLiteral("Choose a picture or logo for “r0”") });
    QVERIFY(fixture.platform.dialogs->alerts().isEmpty());

    // This file has a .png name but text content.
    const QString text
        = fixture.repo.scratch(QStringLiteral("pictures")) + QStringLiteral("/notes.png");
    QFile notes(text);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not an image\n");
    notes.close();
    fixture.platform.dialogs->queueImage(QUrl::fromLocalFile(text));
    test::waitForTask(AvatarMenuItems::choose(fixture.list.get(), model));
    // Exactly one alert says the image couldn't be read and names only the file, and the avatar
    // stays empty.
    QCOMPARE(fixture.platform.dialogs->alerts().size(), 1);
    QCOMPARE(fixture.platform.dialogs->alerts().first().message,
             QStringLiteral("The image couldn't be read"));
    QCOMPARE(fixture.platform.dialogs->alerts().first().informativeText,
             QStringLiteral("notes.png"));
    QVERIFY(!model->record().avatar);

    const QString picture = QFileInfo(text).path() + QStringLiteral("/logo.png");
    // A real 40×30 PNG is stored, and the model's avatar image comes out 256×256.
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(Qt::darkCyan);
    QVERIFY(logo.save(picture));
    fixture.platform.dialogs->queueImage(QUrl::fromLocalFile(picture));
    test::waitForTask(AvatarMenuItems::choose(fixture.list.get(), model));
    QTRY_VERIFY_WITH_TIMEOUT(model->avatarImage().has_value(), 30000);
    QCOMPARE(model->avatarImage()->size(), QSize(256, 256));
}

void SidebarTests::changesTheDatabaseRefusesAreShown()
{
    Fixture fixture(2);
    QVERIFY(fixture.modelsFollow(2));
    RepositoryModel *model = fixture.list->models().at(0);
    // The repository first gets an avatar, "old", so that removing the image has something to fail
    // on and the last check can see it kept.
    fixture.list->store().setAvatar(model->id(), QByteArray("old"));
    QTRY_VERIFY_WITH_TIMEOUT(model->record().avatar.has_value(), 30000);
    // From now on the database refuses every change of the repository rows, as a full disk
    // or a read-only file would.
    fixture.database.dbQueue->write([](SQLite::Database &db) {
        db.exec("CREATE TRIGGER refuse_update BEFORE UPDATE ON repositories "
                "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
        db.exec("CREATE TRIGGER refuse_delete BEFORE DELETE ON repositories "
                "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    });
    const QList<DialogPresenter::Alert> &alerts = fixture.platform.dialogs->alerts();
    // Checks that the latest alert carries both the fixed message and the database's own error
    // text.
    const auto lastAlertSaysWhy = [&] {
        return alerts.last().message == QStringLiteral("The change couldn't be saved")
            && alerts.last().informativeText.contains(QStringLiteral("the disk is full"));
    };

    fixture.platform.dialogs->queueTexts({ QStringLiteral("Renamed") });
    // The rename's update is refused, which gives exactly one alert.
    test::waitForTask(RepositorySidebar::rename(fixture.list.get(), model));
    QCOMPARE(alerts.size(), 1);
    QVERIFY(lastAlertSaysWhy());

    fixture.platform.dialogs->queueConfirmation(true);
    // The approved remove's delete is refused, which gives a second alert.
    test::waitForTask(RepositorySidebar::remove(fixture.list.get(), model));
    QCOMPARE(alerts.size(), 2);
    QVERIFY(lastAlertSaysWhy());

    SidebarModel *rows = fixture.sidebar->model();
    // Row 3 is r1, dropped at row 2 to make it first. The reorder fails asynchronously, so the
    // count is polled.
    std::unique_ptr<QMimeData> dragged(rows->mimeData({ rows->index(3) }));
    rows->dropMimeData(dragged.get(), Qt::MoveAction, 2, 0, QModelIndex());
    QTRY_COMPARE(alerts.size(), 3);
    QVERIFY(lastAlertSaysWhy());

    const QString picture
        = fixture.repo.scratch(QStringLiteral("pictures")) + QStringLiteral("/logo.png");
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(Qt::darkCyan);
    QVERIFY(logo.save(picture));
    fixture.platform.dialogs->queueImage(QUrl::fromLocalFile(picture));
    // Storing a valid picture is refused, which gives the fourth alert.
    test::waitForTask(AvatarMenuItems::choose(fixture.list.get(), model));
    QCOMPARE(alerts.size(), 4);
    QVERIFY(lastAlertSaysWhy());

    std::unique_ptr<QMenu> menu(fixture.sidebar->contextMenu(model));
    QAction *removeImage = menu->actions().at(4);
    QCOMPARE(removeImage->text(), QStringLiteral("Remove Image"));
    // Removing the image is refused, which gives the fifth alert, again after a delay.
    removeImage->trigger();
    QTRY_COMPARE(alerts.size(), 5);
    QVERIFY(lastAlertSaysWhy());

    // Nothing changed: the list still shows what is stored.
    QCOMPARE(fixture.names(), (QStringList { "r0", "r1" }));
    QCOMPARE(model->record().avatar, std::optional(QByteArray("old")));
}

void SidebarTests::loadingBarShowsOnlyAfterTheDelay()
{
    // With slowStatus, the first status read of the repository is held until "go" exists.
    Fixture fixture(1, slowStatus);
    QVERIFY(fixture.modelsFollow(1));
    RepositoryModel *model = fixture.list->models().at(0);
    // No status has arrived yet, and the sidebar's model reports that it is animating.
    QVERIFY(!model->status());
    QVERIFY(fixture.sidebar->model()->isAnimating());
    RepositoryRowDelegate *delegate = fixture.sidebar->delegate();
    // Paints the rows once at the test clock's present time.
    fixture.sidebar->listView()->viewport()->repaint();
    QVERIFY(!delegate->showsPlaceholder(model->id()));
    // The placeholder is hidden one millisecond short of placeholderDelay on the test clock and
    // shows at exactly the delay.
    fixture.platform.clock->advance(RepositoryRowDelegate::placeholderDelay
                                    - std::chrono::milliseconds(1));
    QVERIFY(!delegate->showsPlaceholder(model->id()));
    fixture.platform.clock->advance(std::chrono::milliseconds(1));
    QVERIFY(delegate->showsPlaceholder(model->id()));

    // The first status ends the wait, and with it the repaint timer.
    QFile go(fixture.git.folder() + QStringLiteral("/go"));
    // Creating "go" releases the held status read.
    QVERIFY(go.open(QIODevice::WriteOnly));
    QTRY_VERIFY_WITH_TIMEOUT(model->status().has_value(), 30000);
    // Once the status arrives, neither the model nor the sidebar is animating any longer.
    QVERIFY(!fixture.sidebar->model()->isAnimating());
    QVERIFY(!fixture.sidebar->isAnimating());
}

RSC_UI_TEST_MAIN(SidebarTests)

#include "SidebarTests.moc"
