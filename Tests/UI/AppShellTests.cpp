/*
 * Tests the whole application frame as main() assembles it. Shell builds the services, an updater
 * and RavlenSourceControlApp over a private database, with either the test platform's answered
 * panels or Qt's own; ShownRepository adds a three-commit repository with three changed files to a
 * shown, active main window. Tests drive menus, shortcuts, the tab picker and application signals,
 * then read the list, models, settings, the fake presenter's records and widget focus.
 * Shell::list() needs start to have finished, because repositories() is null before it, as
 * commandsWithoutAListDoNothing checks. init resets settings to English, removes the database and
 * fails a test on any ambiguous-shortcut warning.
 */
#include "RavlenSourceControlApp/App/RavlenSourceControlApp.h"
#include "RavlenSourceControlApp/Models/AppServices.h"
#include "RavlenSourceControlApp/Models/BranchesModel.h"
#include "RavlenSourceControlApp/Models/CommitComposer.h"
#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/Services/AppUpdater.h"
#include "RavlenSourceControlApp/Services/QtDialogPresenter.h"
#include "RavlenSourceControlApp/UI/Branches/BranchesView.h"
#include "RavlenSourceControlApp/UI/ContentView.h"
#include "RavlenSourceControlApp/UI/History/HistoryView.h"
#include "RavlenSourceControlApp/UI/MainWindowView.h"
#include "RavlenSourceControlApp/UI/Repository/RepositoryToolbar.h"
#include "RavlenSourceControlApp/UI/Repository/RepositoryView.h"
#include "RavlenSourceControlApp/UI/Settings/AccountsSection.h"
#include "RavlenSourceControlApp/UI/Settings/SettingsView.h"
#include "RavlenSourceControlApp/UI/Shared/NativeSearchField.h"
#include "RavlenSourceControlApp/UI/Shared/SheetDialog.h"
#include "RavlenSourceControlApp/UI/Sidebar/RepositorySidebar.h"
#include "RavlenSourceControlApp/UI/StartupStatusView.h"
#include "Support/App/TestPlatform.h"
#include "Support/TemporaryRepository.h"
#include "Support/UiTestMain.h"
#include "Support/WaitForTask.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <memory>

using namespace rsc;

namespace {

// Which panels a shell shows: the test's answered ones, or Qt's own as the application has them.
enum class Panels { answered, qt };

// One application as main() makes it, over a private database and answered panels, or Qt's.
struct Shell
{
    // platform is declared first, so it exists when platformFor reads it here. In qt mode the
    // services and the application get two separate QtDialogPresenter objects; otherwise the
    // application gets platform.dialogs, where tests queue answers and read what was asked. The
    // httpsOnly rule is what rejects the http feed of updateCheckEndsInAnAlert.
    explicit Shell(const QString &databasePath, Panels panels = Panels::answered)
        : services(databasePath, platformFor(panels)),
          updater(QVersionNumber(1, 0), AppUpdater::FeedRule::httpsOnly),
          app(services, updater,
              panels == Panels::qt
                  ? std::shared_ptr<DialogPresenter>(std::make_shared<QtDialogPresenter>())
                  : platform.dialogs)
    {
    }

    // As main() does, the services and the application each get panels of their own.
    PlatformServices platformFor(Panels panels) const
    {
        // A copy of the test platform's services in which only the dialogs may be replaced.
        PlatformServices services = platform.services();
        if (panels == Panels::qt)
            services.dialogs = std::make_shared<QtDialogPresenter>();
        return services;
    }

    // The main window exists before start, so tests can show it with no list.
    QMainWindow &window() const { return *app.mainWindow(); }
    // Waits in a nested event loop; an exception of start is rethrown.
    void start() { test::waitForTask(services.start()); }
    // Dereferences repositories(), which is null until start has finished.
    RepositoryList &list() const { return *services.repositories(); }

    test::TestPlatform platform;
    AppServices services;
    AppUpdater updater;
    RavlenSourceControlApp app;
};

QString menuTitle(const QMainWindow &window, int index)
{
    // Index 0 is the File menu and 1 the View menu in the tests below.
    return window.menuBar()->actions().at(index)->text();
}

using Tab = RepositoryModel::Tab;
// For waits on git, which a busy machine slows down.
constexpr int deadline = 30000;

// A repository of three commits whose three files are all changed, selected in a shown and
// active main window, its first status read.
struct ShownRepository
{
    // repository is declared before shell, so it is built first and destroyed after the shell.
    explicit ShownRepository(const QString &databasePath, Panels panels = Panels::answered)
        : shell(databasePath, panels)
    {
        repository.init();
        // Every file starts as "1\n"; the following two commits give a history of First, Second
        // and Third, with First the oldest.
        repository.commitFiles({ { QStringLiteral("a.txt"), "1\n" },
                                 { QStringLiteral("b.txt"), "1\n" },
                                 { QStringLiteral("c.txt"), "1\n" } },
                               QStringLiteral("First"));
        repository.commit(QStringLiteral("Second"));
        repository.commit(QStringLiteral("Third"));
        // Rewriting each file to "2\n" without staging makes all three unstaged changes in the
        // working copy.
        for (const QString &name :
             { QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt") })
            repository.writeFile(name, "2\n");
        // Start and show only; the repository is added by open().
        shell.start();
        shell.window().show();
    }

    // False when the window never came up or the repository never loaded.
    bool open()
    {
        // Added with the flag true, unlike the false of tabCommandsOnTheDashboardKeepIt, which
        // leaves the dashboard; the wait below relies on the repository becoming the selected
        // model.
        test::waitForTask(shell.list().add({ QUrl::fromLocalFile(repository.path()) }, true));
        // Both must hold: an active window, and a selected model whose first status has arrived
        // within the deadline.
        return QTest::qWaitForWindowActive(&shell.window())
            && QTest::qWaitFor(
                   [this] {
                       return shell.list().selectedModel()
                           && shell.list().selectedModel()->status();
                   },
                   deadline);
    }

    // Valid only after open() returned true.
    RepositoryModel &model() const { return *shell.list().selectedModel(); }
    MainWindowView &main() const { return *shell.app.content()->mainWindow(); }
    // The widget of the current tab in the repository page.
    QWidget *screen() const { return main().repositoryPage()->shownScreen(); }
    QWindow *window() const { return shell.window().windowHandle(); }

    // The three ways a user chooses a tab.
    void choose(Tab tab, const QString &way)
    {
        // "keys" sends whatever shortcut the tab's action holds; any other way but "menu", such as
        // "picker", clicks the toolbar's tab button.
        if (way == QLatin1String("keys"))
            QTest::keySequence(window(), shell.app.tabAction(tab)->shortcut());
        else if (way == QLatin1String("menu"))
            shell.app.tabAction(tab)->trigger();
        else
            QTest::mouseClick(main().repositoryPage()->toolbar()->tabButton(tab), Qt::LeftButton);
    }

    // Whether the tab's list has its rows.
    bool listIsFilled(Tab tab) const
    {
        // Working copy and history are asked of the model; branches falls out of the switch to the
        // view.
        switch (tab) {
        case Tab::workingCopy:
            return model().status().has_value();
        case Tab::history:
            return !model().history().commits().isEmpty();
        case Tab::branches:
            break;
        }
        // qobject_cast gives null when another tab's screen is shown, which counts as not filled.
        const auto *branches = qobject_cast<BranchesView *>(screen());
        return branches && branches->showsList();
    }

    // What the tab's list shows selected: the changed files' paths, a commit's message or a
    // branch's ref.
    QString selected(Tab tab) const
    {
        switch (tab) {
        case Tab::workingCopy: {
            // Paths are sorted and joined by commas, so the selection set's order does not matter;
            // an empty selection gives an empty string, like the data's empty "before".
            QStringList paths;
            for (const WorkingCopyModel::Row &row : model().workingCopy().selection())
                paths.append(row.path);
            paths.sort();
            return paths.join(u',');
        }
        case Tab::history: {
            // An empty optional matches no commit's oid, so no selection gives an empty string.
            const std::optional<QString> &id = model().history().selection();
            for (const Commit &commit : model().history().commits())
                if (commit.oid == id)
                    return commit.message.trimmed();
            return QString();
        }
        case Tab::branches:
            break;
        }
        // The branch's ref, or empty when there is no selection or another screen is shown.
        const auto *branches = qobject_cast<BranchesView *>(screen());
        return branches ? branches->selection().value_or(QString()) : QString();
    }

    test::TemporaryRepository repository;
    Shell shell;
};

} // namespace

// The application's frame: start-up status, menus and the main window, with real git.
class AppShellTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void databaseErrorBeatsAWorkingGit();
    void workingStartShowsTheMainWindow();
    void commandsWithoutAListDoNothing();
    void menusOfferNoNewWindow();
    void settingsOpenCentredOverTheMainWindow_data();
    void settingsOpenCentredOverTheMainWindow();
    void tabCommandsOnTheDashboardKeepIt();
    void tabAndDashboardCommandsOnARepository();
    void chosenTabsListTakesTheKeys_data();
    void chosenTabsListTakesTheKeys();
    void choosingTheShownTabLeavesTheFocusInIt();
    void choosingTheShownTabPutsTheKeysInItsList_data();
    void choosingTheShownTabPutsTheKeysInItsList();
    void sheetCommandsRaiseTheListsFlags();
    void unknownLanguageIsTheSystemsAndVietnameseRetitles_data();
    void unknownLanguageIsTheSystemsAndVietnameseRetitles();
    void logIsHiddenAtFirstAndBothKeysFlipIt();
    void logCommandNamesBothShortcuts();
    void rejectedFoldersAreReportedOnceAndCleared();
    void foldersRejectedWhileTheAlertIsOpenAreReportedToo();
    void activationRefreshesEveryRepositoryOnce();
    void quittingWritesTheOpenDrafts();
    void updateCheckEndsInAnAlert();
    void questionsOpenOverTheWindowThatAsked_data();
    void questionsOpenOverTheWindowThatAsked();
    void untitledWindowsReadTheProductsNameAndSettingsKeepTheirFile();

private:
    QString databasePath() const { return m_folder.filePath(QStringLiteral("ravlen.sqlite")); }
    QTemporaryDir m_folder;
};

// failOnWarning set in init applies to the test that follows; Qt prints this warning when two
// actions share keys, and then neither fires, which would silently break the key tests.
void AppShellTests::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Ambiguous shortcut overload")));
    QSettings().clear();
    QSettings().setValue(QStringLiteral("languagePreference"), QStringLiteral("en"));
    AppLocale::install();
    QFile::remove(databasePath());
}

void AppShellTests::databaseErrorBeatsAWorkingGit()
{
    // A plain file is created, and the database path below places it under that file as if it were
    // a folder, so opening the database fails while git is found.
    QFile blocker(m_folder.filePath(QStringLiteral("blocked")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    Shell shell(blocker.fileName() + QStringLiteral("/ravlen.sqlite"));
    shell.start();
    // git's state is Ready, yet no list exists and no main window is made: the database failure
    // decides the screen.
    QVERIFY(std::holds_alternative<AppServices::GitState::Ready>(shell.services.git().value));
    QVERIFY(!shell.services.repositories());
    ContentView *content = shell.app.content();
    QVERIFY(!content->mainWindow());
    const StartupStatus &status = content->startupStatus()->status();
    QCOMPARE(status.title, QStringLiteral("The repository list can't be opened"));
    QVERIFY(!status.description.isEmpty());
    // The start-up status keeps the same minimum height of 700 as the main window in the next
    // test.
    QCOMPARE(content->minimumHeight(), 700);
}

void AppShellTests::workingStartShowsTheMainWindow()
{
    Shell shell(databasePath());
    ContentView *content = shell.app.content();
    // Before start the status reports the search for git.
    QCOMPARE(content->startupStatus()->status().title, QStringLiteral("Looking for git…"));
    shell.start();
    QVERIFY(content->mainWindow());
    // After start the content's stack shows the main window.
    QCOMPARE(content->findChild<QStackedWidget *>()->currentWidget(), content->mainWindow());
    QCOMPARE(content->minimumHeight(), 700);
}

void AppShellTests::commandsWithoutAListDoNothing()
{
    // No start, so there is no list for any command to act on.
    Shell shell(databasePath());
    shell.window().show();
    QVERIFY(QTest::qWaitForWindowActive(&shell.window()));
    QCOMPARE(shell.app.cloneAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QCOMPARE(shell.app.addAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(shell.app.scanAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    QCOMPARE(shell.app.dashboardAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
    // Only Add is spied; Ctrl+O must trigger it exactly once.
    QSignalSpy triggered(shell.app.addAction(), &QAction::triggered);
    // Ctrl+N, Ctrl+O, Ctrl+Shift+O and Ctrl+0 are the shortcuts checked above; Ctrl+1 is sent as
    // well.
    for (const QKeySequence &keys :
         { QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::CTRL | Qt::Key_O),
           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), QKeySequence(Qt::CTRL | Qt::Key_0),
           QKeySequence(Qt::CTRL | Qt::Key_1) })
        QTest::keySequence(&shell.window(), keys);
    // The command ran and found nothing to act on: no panel, no window.
    QCOMPARE(triggered.size(), 1);
    // The Add command ran but showed no folder prompt.
    QVERIFY(shell.platform.dialogs->folderPrompts().isEmpty());
    QCOMPARE(QApplication::topLevelWidgets().count(&shell.window()), 1);
    QVERIFY(!shell.app.settingsWindow()->isVisible());
    QVERIFY(!shell.services.repositories());
}

void AppShellTests::menusOfferNoNewWindow()
{
    Shell shell(databasePath());
    QStringList fileItems;
    // The File menu is the menu bar's first action; separators are skipped so only item texts are
    // compared.
    const QList<QAction *> items = shell.window().menuBar()->actions().first()->menu()->actions();
    for (const QAction *item : items)
        if (!item->isSeparator())
            fileItems.append(item->text());
    QCOMPARE(fileItems,
             QStringList({ QStringLiteral("Clone Repository…"), QStringLiteral("Add Repository…"),
                           QStringLiteral("Scan Folder…"), QStringLiteral("Settings…"),
                           QStringLiteral("Quit") }));
    // These commands are enabled even before any list exists.
    for (QAction *action :
         { shell.app.cloneAction(), shell.app.addAction(), shell.app.scanAction(),
           shell.app.dashboardAction(), shell.app.logAction(), shell.app.checkForUpdatesAction() })
        QVERIFY(action->isEnabled());
    // The main window is placed away from the screen's origin, so a centred settings window is
    // told apart from one at the corner.
    shell.window().setGeometry(100, 0, 700, 500);
    shell.app.settingsAction()->trigger();
    QVERIFY(shell.app.settingsWindow()->isVisible());
    QCOMPARE(shell.app.settingsWindow()->windowTitle(),
             QStringLiteral("Settings — Ravlen Source Control"));
    // It opens over the main window, not at the screen's corner.
    QVERIFY(qAbs(shell.app.settingsWindow()->frameGeometry().center().x()
                 - shell.window().frameGeometry().center().x())
            <= 1);
}

void AppShellTests::settingsOpenCentredOverTheMainWindow_data()
{
    QTest::addColumn<QRect>("over");
    QTest::addColumn<QPoint>("origin");
    const QRect screen(0, 0, 1440, 900);
    // A window of 480 × 640 over main windows of the screen 1440 × 900.
    QTest::newRow("centred") << QRect(100, 50, 1000, 800) << QPoint(359, 129);
    // The centre's x of -200 less 240 is -440; the expected x is 0, the screen's left edge, and y
    // is 129 as above.
    QTest::newRow("kept off the left edge") << QRect(-600, 100, 800, 700) << QPoint(0, 129);
    // The centre's y of 949 less 320 is 629, and 629 + 640 passes 900, so the expected y is 900 -
    // 640 = 260.
    QTest::newRow("kept above the bottom edge") << QRect(200, 600, 800, 700) << QPoint(359, 260);
    // The centre's x of 1599 less 240 is 1359, which would end at 1839, so the expected x is 1440
    // - 480 = 960; y is 349 - 320 = 29.
    QTest::newRow("kept off the right edge") << QRect(1200, 0, 800, 700) << QPoint(960, 29);
}

void AppShellTests::settingsOpenCentredOverTheMainWindow()
{
    QFETCH(QRect, over);
    QFETCH(QPoint, origin);
    // centredOrigin is tested alone, with the screen given directly, so no real screen is needed.
    QCOMPARE(RavlenSourceControlApp::centredOrigin(over, QSize(480, 640), QRect(0, 0, 1440, 900)),
             origin);
}

void AppShellTests::tabCommandsOnTheDashboardKeepIt()
{
    test::TemporaryRepository repository;
    repository.init();
    repository.commit(QStringLiteral("first"));
    Shell shell(databasePath());
    shell.start();
    // The flag false leaves the dashboard selected.
    test::waitForTask(shell.list().add({ QUrl::fromLocalFile(repository.path()) }, false));
    QCOMPARE(shell.list().selection(), RepositoryList::Selection::dashboard());
    // Every tab command is triggered while the dashboard is shown.
    for (const RepositoryModel::Tab tab : RepositoryModel::allTabs())
        shell.app.tabAction(tab)->trigger();
    QCOMPARE(shell.list().selection(), RepositoryList::Selection::dashboard());
    // The model arrives later than the add; its tab stays the working copy.
    QTRY_COMPARE(shell.list().models().size(), 1);
    QCOMPARE(shell.list().models().first()->tab(), RepositoryModel::Tab::workingCopy);
}

void AppShellTests::tabAndDashboardCommandsOnARepository()
{
    test::TemporaryRepository repository;
    repository.init();
    repository.commit(QStringLiteral("first"));
    Shell shell(databasePath());
    shell.start();
    // The flag true makes the repository the selection, awaited next.
    test::waitForTask(shell.list().add({ QUrl::fromLocalFile(repository.path()) }, true));
    QTRY_VERIFY(shell.list().selectedModel());
    MainWindowView *main = shell.app.content()->mainWindow();
    QCOMPARE(main->detail()->currentWidget(), main->repositoryPage());
    QCOMPARE(main->repositoryPage()->model(), shell.list().selectedModel());
    // The title is name, path and product, joined by em dashes.
    const QString title = shell.list().selectedModel()->record().name + QStringLiteral(" — ")
        + shell.list().selectedModel()->record().path + QStringLiteral(" — Ravlen Source Control");
    QCOMPARE(main->window()->windowTitle(), title);
    // A change of language retranslates the menus but keeps the repository's title.
    QSettings().setValue(QStringLiteral("languagePreference"), QStringLiteral("vi"));
    AppLocale::install();
    QTRY_COMPARE(shell.app.dashboardAction()->text(), QStringLiteral("Tổng quan"));
    QCOMPARE(main->window()->windowTitle(), title);

    shell.app.tabAction(RepositoryModel::Tab::history)->trigger();
    QCOMPARE(shell.list().selectedModel()->tab(), RepositoryModel::Tab::history);
    // The spy is made after the first trigger, so it sees only the second.
    QSignalSpy tabChanged(shell.list().selectedModel(), &RepositoryModel::tabChanged);
    shell.app.tabAction(RepositoryModel::Tab::history)->trigger();
    // Choosing the tab already shown emits no tabChanged.
    QCOMPARE(tabChanged.size(), 0);

    shell.app.dashboardAction()->trigger();
    QCOMPARE(shell.list().selection(), RepositoryList::Selection::dashboard());
    QCOMPARE(main->detail()->currentWidget(), main->dashboardPage());
    // The dashboard leaves no repository watched.
    QVERIFY(!main->repositoryPage()->model());
}

void AppShellTests::chosenTabsListTakesTheKeys_data()
{
    // Tabs are stored as ints because the data columns hold plain types; they are cast back to Tab
    // in the test.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("way");
    // What the tab's list shows selected before the key; the change list starts with it.
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("after");
    // From the working copy, Ctrl+2 and End select the oldest commit, First.
    QTest::newRow("Ctrl+2, End: the oldest commit")
        << int(Tab::workingCopy) << int(Tab::history) << QStringLiteral("keys") << QString()
        << int(Qt::Key_End) << QStringLiteral("First");
    // b.txt is preselected, so Down goes to the next of the sorted files, c.txt.
    QTest::newRow("View menu's Working Copy, Down: the next file")
        << int(Tab::history) << int(Tab::workingCopy) << QStringLiteral("menu")
        << QStringLiteral("b.txt") << int(Qt::Key_Down) << QStringLiteral("c.txt");
    // With no file selected, Down selects the first file, a.txt.
    QTest::newRow("Ctrl+1 with no file selected, Down: the first file")
        << int(Tab::branches) << int(Tab::workingCopy) << QStringLiteral("keys") << QString()
        << int(Qt::Key_Down) << QStringLiteral("a.txt");
    QTest::newRow("picker's Branches, Down: the first branch")
        << int(Tab::history) << int(Tab::branches) << QStringLiteral("picker") << QString()
        << int(Qt::Key_Down) << QStringLiteral("refs/heads/main");
}

// The sidebar holds the keys before the choice, so the test sees the choice move them into the
// tab's list.
void AppShellTests::chosenTabsListTakesTheKeys()
{
    QFETCH(int, from);
    QFETCH(int, tab);
    QFETCH(QString, way);
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(QString, after);
    ShownRepository shown(databasePath());
    QVERIFY(shown.open());
    QSet<WorkingCopyModel::Row> files;
    if (!before.isEmpty())
        files.insert({ WorkingCopyModel::Area::unstaged, before });
    shown.model().workingCopy().setSelection(files);
    // The starting tab differs from the chosen one in every data row.
    shown.model().setTab(Tab(from));
    QListView *sidebar = shown.main().findChild<RepositorySidebar *>()->listView();
    sidebar->setFocus();
    QTRY_VERIFY(sidebar->hasFocus());

    shown.choose(Tab(tab), way);
    QCOMPARE(shown.model().tab(), Tab(tab));
    // The focus must land inside the chosen tab's screen.
    QTRY_VERIFY(shown.screen() && shown.screen()->isAncestorOf(QApplication::focusWidget()));
    QTRY_VERIFY_WITH_TIMEOUT(shown.listIsFilled(Tab(tab)), deadline);
    // Taking the focus selects nothing.
    QCOMPARE(shown.selected(Tab(tab)), before);
    QTest::keyClick(shown.window(), Qt::Key(key));
    // Only the key press moves the selection.
    QTRY_COMPARE_WITH_TIMEOUT(shown.selected(Tab(tab)), after, deadline);
}

void AppShellTests::choosingTheShownTabLeavesTheFocusInIt()
{
    ShownRepository shown(databasePath());
    QVERIFY(shown.open());
    // The History tab is shown first, then its search field is given the focus by a click.
    shown.choose(Tab::history, QStringLiteral("keys"));
    auto *history = qobject_cast<HistoryView *>(shown.screen());
    QVERIFY(history);
    QWidget *search = history->searchField();
    QTest::mouseClick(search, Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), search);

    for (const QString &way :
         { QStringLiteral("keys"), QStringLiteral("menu"), QStringLiteral("picker") }) {
        // Choosing the tab already shown, by any of the three ways, must leave the focus where the
        // user put it; it is checked synchronously.
        shown.choose(Tab::history, way);
        QCOMPARE(QApplication::focusWidget(), search);
    }
}

void AppShellTests::choosingTheShownTabPutsTheKeysInItsList_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Ctrl+2") << QStringLiteral("keys");
    QTest::newRow("View menu's History") << QStringLiteral("menu");
}

// Alpha shows its History tab and the keys are in the sidebar, above beta: choosing History
// again leaves the tab as it is and moves only the keys, so End goes to alpha's oldest commit
// instead of the sidebar's next repository.
void AppShellTests::choosingTheShownTabPutsTheKeysInItsList()
{
    QFETCH(QString, way);
    ShownRepository shown(databasePath());
    QVERIFY(shown.open());
    RepositoryModel *alpha = &shown.model();
    alpha->setTab(Tab::history);
    QTRY_VERIFY_WITH_TIMEOUT(shown.listIsFilled(Tab::history), deadline);
    // A second repository is added with the flag false, so alpha stays selected and beta's row
    // follows it in the sidebar.
    test::TemporaryRepository beta;
    beta.init();
    beta.commit(QStringLiteral("Beta"));
    test::waitForTask(shown.shell.list().add({ QUrl::fromLocalFile(beta.path()) }, false));
    QCOMPARE(shown.shell.list().selectedModel(), alpha);

    QListView *sidebar = shown.main().findChild<RepositorySidebar *>()->listView();
    // Beta's row comes once the list has seen the stored row; it is the last: End in the
    // sidebar would choose it.
    QTRY_COMPARE_WITH_TIMEOUT(sidebar->model()->rowCount(), sidebar->currentIndex().row() + 2,
                              deadline);
    const QModelIndex alphaRow = sidebar->currentIndex();
    QVERIFY(alphaRow.isValid());
    // A click on alpha's own row gives the sidebar the focus without changing the selection.
    QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {},
                      sidebar->visualRect(alphaRow).center());
    QTRY_VERIFY(sidebar->hasFocus());
    // Made after the setup, so it counts only tab changes caused by the choice.
    QSignalSpy tabs(alpha, &RepositoryModel::tabChanged);

    shown.choose(Tab::history, way);
    QTRY_VERIFY(shown.screen() && shown.screen()->isAncestorOf(QApplication::focusWidget()));
    // Sent to the window: End goes to whichever widget now has the focus.
    QTest::keyClick(shown.window(), Qt::Key_End);
    QTRY_COMPARE_WITH_TIMEOUT(shown.selected(Tab::history), QStringLiteral("First"), deadline);
    // The sidebar's selection and current row are untouched, and the tab was not re-set.
    QCOMPARE(shown.shell.list().selectedModel(), alpha);
    QCOMPARE(sidebar->currentIndex(), alphaRow);
    QCOMPARE(tabs.count(), 0);
}

void AppShellTests::sheetCommandsRaiseTheListsFlags()
{
    Shell shell(databasePath());
    shell.start();
    MainWindowView *main = shell.app.content()->mainWindow();
    // Clone and Scan raise the list's flags synchronously and the main window shows a sheet for
    // each; rejecting the sheet lowers the flag.
    shell.app.cloneAction()->trigger();
    QVERIFY(shell.list().isCloneSheetPresented());
    QVERIFY(main->cloneSheet());
    main->cloneSheet()->reject();
    QVERIFY(!shell.list().isCloneSheetPresented());
    shell.app.scanAction()->trigger();
    QVERIFY(shell.list().isScanSheetPresented());
    QVERIFY(main->scanSheet());
    main->scanSheet()->reject();
    QVERIFY(!shell.list().isScanSheetPresented());
    shell.app.addAction()->trigger();
    // Add goes through the presenter's folder prompt, titled "Add", which is recorded
    // asynchronously.
    QTRY_COMPARE(shell.platform.dialogs->folderPrompts(), QStringList { QStringLiteral("Add") });
}

void AppShellTests::unknownLanguageIsTheSystemsAndVietnameseRetitles_data()
{
    // Each stored value, an unsupported code, an upper-case code or nothing, must resolve to the
    // system's language.
    QTest::addColumn<QString>("stored");
    QTest::newRow("fr") << QStringLiteral("fr");
    QTest::newRow("EN") << QStringLiteral("EN");
    QTest::newRow("empty") << QString();
}

void AppShellTests::unknownLanguageIsTheSystemsAndVietnameseRetitles()
{
    QFETCH(QString, stored);
    // The shell exists before the language changes, so install must retitle a window already
    // built; the titles are polled.
    Shell shell(databasePath());
    QSettings().setValue(QStringLiteral("languagePreference"), stored);
    AppLocale::install();
    QCOMPARE(AppLocale::current(), AppLocale::systemDefault());
    // The tests run in the C locale: the system's language is English.
    QTRY_COMPARE(menuTitle(shell.window(), 0), QStringLiteral("File"));

    QSettings().setValue(QStringLiteral("languagePreference"), QStringLiteral("vi"));
    AppLocale::install();
    // Vietnamese retitles the File and View menus and the dashboard action.
    QTRY_COMPARE(menuTitle(shell.window(), 0), QStringLiteral("Tệp"));
    QCOMPARE(menuTitle(shell.window(), 1), QStringLiteral("Xem"));
    QCOMPARE(shell.app.dashboardAction()->text(), QStringLiteral("Tổng quan"));
}

void AppShellTests::logIsHiddenAtFirstAndBothKeysFlipIt()
{
    Shell shell(databasePath());
    shell.start();
    shell.window().show();
    QVERIFY(QTest::qWaitForWindowActive(&shell.window()));
    MainWindowView *main = shell.app.content()->mainWindow();
    // The log starts hidden, and the splitter keeps its columns from collapsing.
    QVERIFY(!main->showsLog());
    QVERIFY(main->logColumn()->isHidden());
    QVERIFY(!main->columns()->childrenCollapsible());

    // Either shortcut toggles the log and stores the choice under showsOperationLog.
    QTest::keySequence(&shell.window(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L));
    QVERIFY(main->showsLog());
    QVERIFY(!main->logColumn()->isHidden());
    QCOMPARE(QSettings().value(QStringLiteral("showsOperationLog")).toBool(), true);

    {
        // A new window reads the choice back.
        MainWindowView another(shell.list(), shell.app.logAction());
        QVERIFY(!another.logColumn()->isHidden());
    }

    // The second shortcut toggles the same state back.
    QTest::keySequence(&shell.window(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    QVERIFY(!main->showsLog());
    QVERIFY(main->logColumn()->isHidden());
    QCOMPARE(QSettings().value(QStringLiteral("showsOperationLog")).toBool(), false);
}

void AppShellTests::logCommandNamesBothShortcuts()
{
    Shell shell(databasePath());
    QAction *log = shell.app.logAction();
    QCOMPARE(log->shortcuts(),
             QList<QKeySequence>({ QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L),
                                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G) }));
    QCOMPARE(log->iconText(), QStringLiteral("Log"));
    // The action's text carries both shortcuts after a tab, and the tooltip repeats them in
    // brackets.
    QCOMPARE(log->text(), QStringLiteral("Log\tCtrl+Alt+L, Ctrl+Shift+G"));
    QCOMPARE(log->toolTip(),
             QStringLiteral("Show or hide the git output of fetch, pull, push and "
                            "commit (Ctrl+Alt+L, Ctrl+Shift+G)"));
    QVERIFY(!log->icon().isNull());
}

void AppShellTests::rejectedFoldersAreReportedOnceAndCleared()
{
    Shell shell(databasePath());
    shell.start();
    // Two rejected names give a single alert, joined by ", ", after which the list is cleared.
    shell.list().setRejectedFolders({ QStringLiteral("a"), QStringLiteral("b") });
    QTRY_VERIFY(shell.list().rejectedFolders().isEmpty());
    const QList<DialogPresenter::Alert> &alerts = shell.platform.dialogs->alerts();
    QCOMPARE(alerts.size(), 1);
    QCOMPARE(alerts.first().message, QStringLiteral("Not a git repository"));
    QCOMPARE(alerts.first().informativeText, QStringLiteral("a, b"));
}

void AppShellTests::foldersRejectedWhileTheAlertIsOpenAreReportedToo()
{
    QTemporaryDir folders;
    QVERIFY(QDir(folders.path()).mkpath(QStringLiteral("photos")));
    QVERIFY(QDir(folders.path()).mkpath(QStringLiteral("notes")));
    Shell shell(databasePath());
    shell.start();
    // holdAlerts keeps each alert open until releaseAlert, so a second rejection arrives while the
    // first alert is showing.
    test::FakeDialogPresenter &dialogs = *shell.platform.dialogs;
    dialogs.holdAlerts(true);
    // A reference to the presenter's list, read again as it grows.
    const QList<DialogPresenter::Alert> &alerts = dialogs.alerts();

    // photos and notes are plain folders, not repositories, so each add is rejected.
    test::waitForTask(shell.list().add(
        { QUrl::fromLocalFile(folders.filePath(QStringLiteral("photos"))) }, false));
    QTRY_COMPARE(dialogs.openAlerts(), 1);
    // A second add while the first alert is open.
    test::waitForTask(shell.list().add(
        { QUrl::fromLocalFile(folders.filePath(QStringLiteral("notes"))) }, false));
    // While an alert is open no second alert starts.
    QCOMPARE(alerts.size(), 1);

    // Closing the first alert clears only what it showed: the new name gets its own alert.
    dialogs.releaseAlert();
    QTRY_COMPARE(dialogs.openAlerts(), 1);
    QCOMPARE(alerts.size(), 2);
    QCOMPARE(alerts.at(0).informativeText, QStringLiteral("photos"));
    QCOMPARE(alerts.at(1).message, QStringLiteral("Not a git repository"));
    QCOMPARE(alerts.at(1).informativeText, QStringLiteral("notes"));
    // notes stays in the list until its own alert closes.
    QCOMPARE(shell.list().rejectedFolders(), QStringList { QStringLiteral("notes") });

    dialogs.releaseAlert();
    // After the second release the list is empty and no further alert opens.
    QTRY_VERIFY(shell.list().rejectedFolders().isEmpty());
    QCOMPARE(alerts.size(), 2);
    QCOMPARE(dialogs.openAlerts(), 0);
}

void AppShellTests::activationRefreshesEveryRepositoryOnce()
{
    test::TemporaryRepository first;
    first.init();
    first.commit(QStringLiteral("one"));
    test::TemporaryRepository second;
    second.init();
    second.commit(QStringLiteral("two"));
    Shell shell(databasePath());
    shell.start();
    test::waitForTask(shell.list().add(
        { QUrl::fromLocalFile(first.path()), QUrl::fromLocalFile(second.path()) }, false));
    // Both repositories are added in one call; their models are polled for.
    QTRY_COMPARE(shell.list().models().size(), 2);
    // The first refresh of each new model ends before the activation.
    for (RepositoryModel *model : shell.list().models())
        QTRY_VERIFY(model->refreshCount() >= 1 && !model->isRefreshing());
    // Counts taken after the first refreshes ended, so only activation can raise them.
    QList<qint64> before;
    for (RepositoryModel *model : shell.list().models())
        before.append(model->refreshCount());

    // The signal is emitted directly, acting as the platform activating the application.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // Each model refreshes exactly once, however many repositories there are.
    for (qsizetype i = 0; i < before.size(); ++i)
        QTRY_COMPARE(shell.list().models().at(i)->refreshCount(), before.at(i) + 1);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    // Lets any queued refresh run, so the comparison below would see it.
    QCoreApplication::processEvents();
    for (qsizetype i = 0; i < before.size(); ++i)
        QCOMPARE(shell.list().models().at(i)->refreshCount(), before.at(i) + 1);
}

void AppShellTests::quittingWritesTheOpenDrafts()
{
    test::TemporaryRepository repo;
    repo.init();
    repo.commit(QStringLiteral("one"));
    Shell shell(databasePath());
    // Before the list exists there is nothing to save.
    QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
    shell.start();
    test::waitForTask(shell.list().add({ QUrl::fromLocalFile(repo.path()) }, false));
    QTRY_COMPARE(shell.list().models().size(), 1);
    RepositoryModel *model = shell.list().models().first();
    // No git of the new model's first refresh outlives the test.
    QTRY_VERIFY(model->refreshCount() >= 1 && !model->isRefreshing());
    // A draft with a keyword and one typed line, set through the composer.
    const CommitDraft typed(CommitKeyword::fixBug,
                            { CommitDraft::Line::fresh(false, QStringLiteral("typed")) },
                            std::nullopt, false);
    // The delayed save waits on the manual clock, which the test never moves.
    model->composer().setDraft(typed);

    // Quitting writes the draft at once, without the delayed save.
    QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));

    // The stored draft is read back under the model's id and must equal what was typed.
    QCOMPARE(shell.list().drafts().draft(model->id()), std::optional(typed));
}

void AppShellTests::updateCheckEndsInAnAlert()
{
    Shell shell(databasePath());
    // An http feed, which the updater's httpsOnly rule refuses.
    QSettings().setValue(QStringLiteral("updateFeedURL"),
                         QStringLiteral("http://example.com/feed"));
    shell.app.checkForUpdatesAction()->trigger();
    // The check ends in exactly one alert, given asynchronously.
    QTRY_COMPARE(shell.platform.dialogs->alerts().size(), 1);
    const DialogPresenter::Alert &alert = shell.platform.dialogs->alerts().first();
    QCOMPARE(alert.message, QStringLiteral("Couldn't check for updates."));
    QCOMPARE(alert.informativeText, QStringLiteral("The update feed must be an https address."));
}

namespace {

// A credential helper that knows one account, "mai-anh", for every address.
const QByteArray oneAccountHelper = R"sh(#!/bin/sh
[ "$1" = get ] || exit 0
/bin/cat >/dev/null
echo username=mai-anh; echo password=secret
)sh";

// The shown and visible dialog, once there is one.
QDialog *openDialog()
{
    // Polls the top-level widgets for a visible QDialog; with several, the last one listed wins.
    // The wait's result is discarded because found, null after the deadline, is returned instead.
    QDialog *found = nullptr;
    (void)QTest::qWaitFor(
        [&found] {
            const QList<QWidget *> windows = QApplication::topLevelWidgets();
            for (QWidget *window : windows)
                if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
                    found = dialog;
            return found != nullptr;
        },
        deadline);
    return found;
}

// Null when no action has that text; the callers trigger the result directly.
QAction *actionTitled(const QMenu &menu, const QString &text)
{
    const QList<QAction *> actions = menu.actions();
    for (QAction *action : actions)
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

void AppShellTests::questionsOpenOverTheWindowThatAsked_data()
{
    QTest::addColumn<QString>("question");
    // Each row asks a different question: the branch switch, removal, renaming or the settings'
    // sign-out.
    QTest::newRow("switching with changes present") << QStringLiteral("switch");
    QTest::newRow("Remove from List…") << QStringLiteral("remove");
    QTest::newRow("Rename…") << QStringLiteral("rename");
    QTest::newRow("Settings' Sign Out…") << QStringLiteral("sign out");
}

// Another window holds the focus when the question comes: another application's, or another of
// this one's. The question still opens over the window that asked, as its child and modal to it,
// so that this window takes no click until it is answered.
void AppShellTests::questionsOpenOverTheWindowThatAsked()
{
    QFETCH(QString, question);
    // Qt's own panels, so the questions open as real QDialogs that openDialog can find.
    ShownRepository shown(databasePath(), Panels::qt);
    // A second branch to switch to; with the three changed files the switch must ask first.
    shown.repository.git({ QStringLiteral("branch"), QStringLiteral("other") });
    const bool fromSettings = question == QLatin1String("sign out");
    // Sign-out needs a signed-in account: a helper that always answers is written into the home
    // and configured for an https remote of the repository.
    if (fromSettings) {
        const QString helper = QDir::homePath() + QStringLiteral("/one-account-helper");
        QFile script(helper);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(oneAccountHelper);
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        shown.repository.git({ QStringLiteral("remote"), QStringLiteral("add"),
                               QStringLiteral("origin"),
                               QStringLiteral("https://host.test/a.git") });
        shown.repository.git(
            { QStringLiteral("config"), QStringLiteral("credential.helper"), helper });
    }
    QVERIFY(shown.open());
    RepositoryModel &model = shown.model();
    // The window that asks is the main window, except for sign-out, which asks from the settings
    // window.
    QWidget *asker = &shown.shell.window();
    QPushButton *signOut = nullptr;
    if (question == QLatin1String("switch")) {
        shown.choose(Tab::branches, QStringLiteral("menu"));
        QTRY_VERIFY_WITH_TIMEOUT(shown.listIsFilled(Tab::branches), deadline);
    } else if (fromSettings) {
        shown.shell.app.settingsAction()->trigger();
        asker = shown.shell.app.settingsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(asker));
        // The accounts section loads asynchronously and may not exist yet, so the poll waits for a
        // visible Sign Out button.
        const auto findSignOut = [&shown, &signOut] {
            AccountsSection *accounts = shown.shell.app.settingsView()->accounts();
            const QList<QPushButton *> buttons
                = accounts ? accounts->findChildren<QPushButton *>() : QList<QPushButton *>();
            for (QPushButton *button : buttons)
                if (button->text() == QStringLiteral("Sign Out…") && button->isVisible())
                    signOut = button;
            return signOut != nullptr;
        };
        QVERIFY(QTest::qWaitFor(findSignOut, deadline));
    }
    // A separate top-level window takes the activation, so the question cannot simply follow the
    // active window.
    QWidget elsewhere;
    elsewhere.setWindowTitle(QStringLiteral("Elsewhere"));
    elsewhere.resize(300, 200);
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    QCOMPARE(QApplication::activeWindow(), &elsewhere);

    // Built for every row and owned by unique_ptr; only remove and rename use it.
    std::unique_ptr<QMenu> menu(
        shown.main().findChild<RepositorySidebar *>()->contextMenu(&shown.model()));
    if (question == QLatin1String("switch")) {
        const QList<Branch> local = model.branches().local();
        const auto other = std::find_if(local.cbegin(), local.cend(), [](const Branch &branch) {
            return branch.name == QLatin1String("other");
        });
        QVERIFY(other != local.cend());
        // With changes present, the request only leaves the switch waiting for the answer.
        test::waitForTask(model.branches().requestSwitch(*other));
    } else if (question == QLatin1String("remove")) {
        actionTitled(*menu, QStringLiteral("Remove from List…"))->trigger();
    } else if (question == QLatin1String("rename")) {
        actionTitled(*menu, QStringLiteral("Rename…"))->trigger();
    } else {
        signOut->click();
    }

    QDialog *box = openDialog();
    QVERIFY(box);
    // The question is a child of the asking window, modal to that window alone, transient to its
    // native window, and the active modal widget.
    QCOMPARE(box->parentWidget(), asker);
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    QCOMPARE(box->windowHandle()->transientParent(), asker->windowHandle());
    QCOMPARE(QApplication::activeModalWidget(), box);

    box->reject();
    // After the rejection no modal widget remains.
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    // Cancelled, whichever it was: the question's task has ended and changed nothing.
    QTRY_COMPARE(model.branches().pendingSwitch(), std::nullopt);
    // The model is still listed and keeps its folder's name: nothing was removed or renamed.
    QCOMPARE(shown.shell.list().models().size(), 1);
    QCOMPARE(model.record().name, QFileInfo(shown.repository.path()).fileName());
}

void AppShellTests::untitledWindowsReadTheProductsNameAndSettingsKeepTheirFile()
{
    const QString organization = QCoreApplication::organizationName();
    const QString name = QCoreApplication::applicationName();
    // nameApplication changes names for the whole process, so they are put back on return to the
    // names set by RSC_UI_TEST_MAIN.
    const auto restore = qScopeGuard([organization, name] {
        QCoreApplication::setOrganizationName(organization);
        QCoreApplication::setApplicationName(name);
        QGuiApplication::setApplicationDisplayName(name);
    });
    RavlenSourceControlApp::nameApplication();
    // The platform titles a window that has no title of its own, a message box for one, with the
    // display name, else with the executable's name.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Ravlen Source Control"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("ravlen-source-control"));
    // On Unix the settings file is named from organization and application, so this checks the
    // organization "Ravlen" and the application's name together.
    QVERIFY2(QSettings().fileName().endsWith(QStringLiteral("/Ravlen/ravlen-source-control.conf")),
             qPrintable(QSettings().fileName()));
}

// Expands to a main() with a temporary home, the application's style and offscreen windows.
RSC_UI_TEST_MAIN(AppShellTests)
#include "AppShellTests.moc"
