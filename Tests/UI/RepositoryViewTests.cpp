/*
 * Tests the repository view and its toolbar in two ways. Pure functions
 * (RepositoryToolbar::operationButtonState, RepositorySkeleton::shape and
 * RepositoryView::contentFor) are checked against data-driven tables. The live tests build a real
 * temporary git repository through Fixture, make a RepositoryModel for it, attach a RepositoryView
 * and drive the model through refreshes, tab changes and pending publish or sign-in requests,
 * checking the content, banners, dialogs, streams and focus the view ends up with. Most live tests
 * wait for test::watchStartEnded before asserting, because the view's own watch runs a refresh of
 * its own when a model is attached. The focus tests swap in holdingStatusGit so that the status
 * arrives only once the test removes a hold file.
 */
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/Services/RemoteSignIn.h"
#include "RavlenSourceControlApp/UI/Repository/RepositorySkeleton.h"
#include "RavlenSourceControlApp/UI/Repository/RepositoryToolbar.h"
#include "RavlenSourceControlApp/UI/Repository/RepositoryView.h"
#include "RavlenSourceControlApp/UI/Shared/GitErrorBanner.h"
#include "RavlenSourceControlApp/UI/Shared/SheetDialog.h"
#include "RavlenSourceControlApp/UI/Shared/SignInSheet.h"
#include "RavlenSourceControlCore/Data/AppDatabase.h"
#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"
#include "Support/App/TestPlatform.h"
#include "Support/App/WatchStart.h"
#include "Support/FakeGit.h"
#include "Support/TemporaryRepository.h"
#include "Support/UiTestMain.h"
#include "Support/WaitForTask.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

using namespace rsc;

namespace {

// Timeout in milliseconds for every QTRY_*_WITH_TIMEOUT and qWaitFor below, so each wait allows 30
// seconds for real git processes to finish.
constexpr int deadline = 30000;
using Operation = RepositoryModel::RemoteOperation;
using Tab = RepositoryModel::Tab;

// Gives every model the display name "demo", which titleIsNameAndPath expects in the window title,
// and a fixed creation time so records never depend on the clock.
RepositoryRecord recordFor(const QString &path, const QString &id)
{
    return { id,
             path,
             QStringLiteral("demo"),
             0,
             QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC),
             std::nullopt };
}

// Real repositories and models of them, with file-event streams the test can see.
struct Fixture
{
    // Initialised and given its first commit in the constructor, before any model is made for its
    // path.
    test::TemporaryRepository repo;
    OperationLog log;
    // Each model's CommitDraftStore is built on this database's queue, so drafts live only as long
    // as the fixture.
    AppDatabase database = AppDatabase::inMemory();
    test::TestPlatform platform;
    // Members initialise in declaration order, so platform already exists when its services are
    // taken here.
    PlatformServices services = platform.services();
    // Built in the constructor body because it needs the process of the repository that has just
    // been initialised.
    std::unique_ptr<RemoteSignIn> signIn;
    // Declared last, so the models are destroyed before the sign-in, database, log and repository
    // they were built from. unique_ptr keeps each model at a fixed address, so references returned
    // by makeModel stay valid as the vector grows.
    std::vector<std::unique_ptr<RepositoryModel>> models;

    Fixture()
    {
        // One commit, so HEAD points at a commit and a.txt exists for the merge test to change on
        // two branches.
        repo.init();
        repo.commitFiles({ { QStringLiteral("a.txt"), "one\n" } }, QStringLiteral("First"));
        signIn = std::make_unique<RemoteSignIn>(repo.process(), log);
    }

    // Every call adds a new model with a fresh uppercase UUID as its id, so two models of the same
    // path are still distinct records. gitPath lets a test put a fake git in place of the system
    // one.
    RepositoryModel &makeModel(const QString &path,
                               const QString &gitPath = QStringLiteral("/usr/bin/git"))
    {
        models.push_back(std::make_unique<RepositoryModel>(
            recordFor(path, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()),
            GitProcess(repo.environment(gitPath)), log, CommitDraftStore(database.dbQueue),
            signIn.get(), services));
        return *models.back();
    }

    // Blocks until the model's refresh task has finished, so the assertions after it see the new
    // status or error.
    static void refresh(RepositoryModel &model) { test::waitForTask(model.refresh()); }
};

// git as itself, except that a status read waits while "$FAKE_DIR/hold" exists: the view's own
// watch then cannot bring the status in before the test lets it.
const QString holdingStatusGit
    = QStringLiteral("case \" $* \" in *\" status \"*)\n"
                     "  while [ -e \"$FAKE_DIR/hold\" ]; do /bin/sleep 0.05; done;;\n"
                     "esac\n"
                     "exec /usr/bin/git \"$@\"\n");

// The operation throws GitRepositoryError before producing any future. The task therefore yields
// false, and the model keeps an operation error that the view shows as its operation banner.
QCoro::Task<bool> failingWrite(RepositoryModel &model)
{
    const auto refused = []() -> QFuture<OperationOutput> {
        throw GitRepositoryError::invalidArgument(QStringLiteral("-x"));
    };
    return model.write(QStringLiteral("git switch -x"), true, refused);
}

// QAbstractButton covers both push and tool buttons, found at any depth, so this counts every
// action a banner offers.
int buttonCount(QWidget *widget)
{
    return int(widget->findChildren<QAbstractButton *>().size());
}

// A window with two fields above a view of `model` whose History screen holds a field over
// the list that takes the keys.
struct FocusWindow
{
    using TabScreen = RepositoryView::TabScreen;

    // The factory is set before setModel, so the History screen the view builds is this one. The
    // line edit is placed above the list, so focus that went to the screen's first field would
    // land on the edit rather than the list the tests check.
    explicit FocusWindow(RepositoryModel &model)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(elsewhere);
        layout->addWidget(field);
        layout->addWidget(view);
        view->setTabScreenFactory(Tab::history,
                                  [this](RepositoryModel &, QWidget *parent) -> TabScreen {
                                      auto *screen = new QWidget(parent);
                                      auto *stack = new QVBoxLayout(screen);
                                      stack->addWidget(new QLineEdit(screen));
                                      // Kept in the QPointer, so tests see null until the view has
                                      // built the screen and null again if the view deletes it.
                                      list = new QListWidget(screen);
                                      stack->addWidget(list);
                                      // The list is handed back as the widget meant to take the
                                      // keys, not the whole screen.
                                      return { screen, list };
                                  });
        view->setModel(&model);
    }

    // False when the window never became active.
    bool show()
    {
        window.show();
        // Focus checks need an active window, because hasFocus is false for widgets in an inactive
        // one.
        return QTest::qWaitForWindowActive(&window);
    }

    // Declared first, so it exists when the field initialisers below parent their widgets to it.
    // It then owns and deletes them.
    QWidget window;
    QLineEdit *elsewhere = new QLineEdit(&window);
    QLineEdit *field = new QLineEdit(&window);
    RepositoryView *view = new RepositoryView(&window);
    // QPointer rather than a raw pointer, because the view owns the screen and may delete it.
    QPointer<QListWidget> list;
};

} // namespace

// The repository's frame and its toolbar.
class RepositoryViewTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void operationButtonsFollowStatusAndRunningOperation_data();
    void operationButtonsFollowStatusAndRunningOperation();
    void detachedTipNamesTheOperationThatKeepsGitFromSwitching_data();
    void detachedTipNamesTheOperationThatKeepsGitFromSwitching();
    void placeholderTakesTheShapeOfTheTab_data();
    void placeholderTakesTheShapeOfTheTab();
    void contentIsChosenInOrder_data();
    void contentIsChosenInOrder();
    void missingFolderShowsBelowTheOperationBanner();
    void mergeBannerShowsOnEveryTab();
    void nothingLoadedShowsTheTabsPlaceholder();
    void tabChosenBeforeTheStatusFocusesItsListOnceShown();
    void waitingFocusIsDroppedOnceTheUserFocusesAField();
    void refreshFailureHasNoActions();
    void anotherModelStopsTheFirstOnesWatch();
    void publishReadsTheBranchWhenPressed();
    void signInSheetAnswersThePendingRequest();
    void refreshShortcutTwiceRefreshesOnce();
    void titleIsNameAndPath();
};

void RepositoryViewTests::operationButtonsFollowStatusAndRunningOperation_data()
{
    QTest::addColumn<int>("head");
    QTest::addColumn<bool>("pullRunning");
    QTest::addColumn<QList<bool>>("enabled");
    QTest::addColumn<QList<bool>>("detachedTip");
    QTest::addColumn<QList<bool>>("spinning");
    // head: 0 no status, 1 on a branch, 2 detached. Lists: fetch, pull, push.
    const QList<bool> none { false, false, false };
    // Without a status, every button is disabled, no tip mentions a detached HEAD, and nothing
    // spins.
    QTest::newRow("no status") << 0 << false << none << none << none;
    QTest::newRow("branch") << 1 << false << QList<bool> { true, true, true } << none << none;
    // Detached HEAD: fetch stays enabled, while pull and push are disabled and show the detached
    // tip instead of their help text.
    QTest::newRow("detached") << 2 << false << QList<bool> { true, false, false }
                              << QList<bool> { false, true, true } << none;
    // In every row where pull is running, all three buttons are disabled and only pull spins,
    // whatever the head.
    QTest::newRow("no status, pull running")
        << 0 << true << none << none << QList<bool> { false, true, false };
    QTest::newRow("branch, pull running")
        << 1 << true << none << none << QList<bool> { false, true, false };
    QTest::newRow("detached, pull running")
        << 2 << true << none << QList<bool> { false, true, true }
        << QList<bool> { false, true, false };
}

void RepositoryViewTests::operationButtonsFollowStatusAndRunningOperation()
{
    QFETCH(int, head);
    QFETCH(bool, pullRunning);
    QFETCH(QList<bool>, enabled);
    QFETCH(QList<bool>, detachedTip);
    QFETCH(QList<bool>, spinning);
    // head 0 leaves the status empty; 1 gives an oid and the branch "main"; 2 gives only an oid,
    // which is a detached HEAD.
    std::optional<RepositoryStatus> status;
    if (head > 0) {
        status.emplace();
        status->head.oid = QStringLiteral("abc");
        if (head == 1)
            status->head.branch = QStringLiteral("main");
    }
    const std::optional<Operation> running
        = pullRunning ? std::optional<Operation>(Operation::pull) : std::nullopt;
    const QString detached
        = QStringLiteral("HEAD isn't on a branch. Switch to a branch in Branches first.");
    for (Operation operation : { Operation::fetch, Operation::pull, Operation::push }) {
        const auto state = RepositoryToolbar::operationButtonState(operation, running, status);
        // int(operation) indexes the row lists, so their order of fetch, pull, push must match the
        // enum's values.
        const int index = int(operation);
        QCOMPARE(state.enabled, enabled[index]);
        QCOMPARE(state.spinning, spinning[index]);
        // Where no detached tip is expected, the tooltip is the operation's ordinary help text.
        QCOMPARE(state.toolTip,
                 detachedTip[index] ? detached : RepositoryToolbar::helpText(operation));
    }
}

void RepositoryViewTests::detachedTipNamesTheOperationThatKeepsGitFromSwitching_data()
{
    QTest::addColumn<RepositoryState>("state");
    // The `rebasing` state is "git am" applying patches.
    QTest::addColumn<bool>("mail");
    QTest::addColumn<QString>("tip");
    const QString switchFirst
        = QStringLiteral("HEAD isn't on a branch. Switch to a branch in Branches first.");
    QTest::newRow("nothing in progress") << RepositoryState::normal << false << switchFirst;
    // git switches branches during a bisect.
    QTest::newRow("bisect") << RepositoryState::bisecting << false << switchFirst;
    QTest::newRow("rebase") << RepositoryState::rebasing << false
                            << "A rebase is in progress: continue or abort it first.";
    // Same state as the rebase row; only applyingMailbox turns the tip into the patches message.
    QTest::newRow("git am") << RepositoryState::rebasing << true
                            << "Patches are being applied: finish or abort them first.";
    QTest::newRow("merge") << RepositoryState::merging << false
                           << "A merge is in progress: finish or abort it first.";
    QTest::newRow("cherry-pick") << RepositoryState::cherryPicking << false
                                 << "A cherry-pick is in progress: finish or abort it first.";
    QTest::newRow("revert") << RepositoryState::reverting << false
                            << "A revert is in progress: finish or abort it first.";
}

void RepositoryViewTests::detachedTipNamesTheOperationThatKeepsGitFromSwitching()
{
    QFETCH(RepositoryState, state);
    QFETCH(bool, mail);
    QFETCH(QString, tip);
    // Every row has an oid and no branch, so HEAD is detached and pull and push always need a
    // branch.
    RepositoryStatus status;
    status.head.oid = QStringLiteral("abc");
    status.state = state;
    status.applyingMailbox = mail;
    // For both operations the tip names whatever keeps git from switching branches, or asks for a
    // switch when nothing does.
    for (Operation operation : { Operation::pull, Operation::push }) {
        const auto shown = RepositoryToolbar::operationButtonState(operation, std::nullopt, status);
        QVERIFY(!shown.enabled);
        QCOMPARE(shown.toolTip, tip);
    }
    // Fetch needs no branch.
    QCOMPARE(RepositoryToolbar::operationButtonState(Operation::fetch, std::nullopt, status),
             (RepositoryToolbar::OperationButtonState {
                 true, RepositoryToolbar::helpText(Operation::fetch), false }));
}

void RepositoryViewTests::placeholderTakesTheShapeOfTheTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<qreal>("icon");
    QTest::addColumn<bool>("secondLine");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("code");
    // Working copy and history both get width 420 and code, and differ only in icon size (14
    // against 52) and the second line. Branches gets width 0 and no code.
    QTest::newRow("working copy") << int(Tab::workingCopy) << qreal(14) << false << 420 << true;
    QTest::newRow("history") << int(Tab::history) << qreal(52) << true << 420 << true;
    QTest::newRow("branches") << int(Tab::branches) << qreal(14) << false << 0 << false;
}

void RepositoryViewTests::placeholderTakesTheShapeOfTheTab()
{
    QFETCH(int, tab);
    QFETCH(qreal, icon);
    QFETCH(bool, secondLine);
    QFETCH(int, width);
    QFETCH(bool, code);
    const RepositorySkeleton::Shape expected { icon, secondLine, width, code };
    // Shape is compared as a whole value, so all four fields must match the row.
    QCOMPARE(RepositorySkeleton::shape(Tab(tab)), expected);
}

void RepositoryViewTests::contentIsChosenInOrder_data()
{
    using Content = RepositoryView::Content;
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("status");
    QTest::addColumn<bool>("refreshError");
    QTest::addColumn<int>("content");
    // A missing folder wins even when there is a status and an error.
    QTest::newRow("missing, with status") << false << true << true << int(Content::missingFolder);
    // A loaded status beats a refresh error, so the screen stays while the error is present.
    QTest::newRow("status wins over its error") << true << true << true << int(Content::screen);
    // Trace: exists true, no status, an error present → refreshFailure. Dropping the error as well
    // gives placeholder.
    QTest::newRow("error, no status") << true << false << true << int(Content::refreshFailure);
    QTest::newRow("nothing yet") << true << false << false << int(Content::placeholder);
}

void RepositoryViewTests::contentIsChosenInOrder()
{
    QFETCH(bool, exists);
    QFETCH(bool, status);
    QFETCH(bool, refreshError);
    QFETCH(int, content);
    QCOMPARE(int(RepositoryView::contentFor(exists, status, refreshError)), content);
}

void RepositoryViewTests::missingFolderShowsBelowTheOperationBanner()
{
    Fixture fixture;
    RepositoryModel &model = fixture.makeModel(fixture.repo.path());
    Fixture::refresh(model);
    RepositoryView view;
    view.setModel(&model);
    // A refresh asked for while the watch's own runs returns at once.
    QTRY_VERIFY_WITH_TIMEOUT(test::watchStartEnded(model), deadline);
    QCOMPARE(view.content(), RepositoryView::Content::screen);

    // The failed write leaves an operation error, so the banner is up before the folder goes.
    QVERIFY(!test::waitForTask(failingWrite(model)));
    QVERIFY(view.operationBanner());
    // After the folder is deleted, the next refresh makes the content the missing-folder page
    // while the operation banner stays, with its two buttons.
    QVERIFY(QDir(fixture.repo.path()).removeRecursively());
    Fixture::refresh(model);
    QCOMPARE(view.content(), RepositoryView::Content::missingFolder);
    QVERIFY(view.operationBanner());
    QCOMPARE(buttonCount(view.operationBanner()), 2);

    // The first tool button in the banner clears the model's operation error, and the banner goes
    // with it.
    QTest::mouseClick(view.operationBanner()->findChild<QToolButton *>(), Qt::LeftButton);
    QVERIFY(!model.operationError());
    QVERIFY(!view.operationBanner());
}

void RepositoryViewTests::mergeBannerShowsOnEveryTab()
{
    Fixture fixture;
    test::TemporaryRepository &repo = fixture.repo;
    // Both branches change a.txt from the same base, so the merge stops on a conflict, exits
    // non-zero and leaves the repository merging.
    repo.git({ QStringLiteral("switch"), QStringLiteral("-c"), QStringLiteral("other") });
    repo.commitFiles({ { QStringLiteral("a.txt"), "other\n" } }, QStringLiteral("Other"));
    repo.git({ QStringLiteral("switch"), QStringLiteral("main") });
    repo.commitFiles({ { QStringLiteral("a.txt"), "main\n" } }, QStringLiteral("Main"));
    QVERIFY(repo.gitStatus({ QStringLiteral("merge"), QStringLiteral("other") }) != 0);
    RepositoryModel &model = fixture.makeModel(repo.path());
    Fixture::refresh(model);
    QCOMPARE(model.status()->state, RepositoryState::merging);

    RepositoryView view;
    // Both factories return labels, so the test can find the banner and identify the History
    // screen by its text.
    view.setInProgressBannerFactory(
        [](RepositoryModel &, const RepositoryStatus &, QWidget *parent) {
            return new QLabel(QStringLiteral("merging"), parent);
        });
    view.setTabScreenFactory(Tab::history, [](RepositoryModel &, QWidget *parent) {
        return new QLabel(QStringLiteral("history"), parent);
    });
    view.setModel(&model);
    QTRY_VERIFY_WITH_TIMEOUT(test::watchStartEnded(model), deadline);
    // The in-progress banner sits above the screen of every tab, not only one.
    for (Tab tab : RepositoryModel::allTabs()) {
        model.setTab(tab);
        QCOMPARE(view.content(), RepositoryView::Content::screen);
        QVERIFY(view.inProgressBanner());
    }
    model.setTab(Tab::history);
    // The History tab shows the screen built by the factory set above.
    QCOMPARE(qobject_cast<QLabel *>(view.shownScreen())->text(), QStringLiteral("history"));

    // Once the merge is aborted, the next refresh reads a normal state and the banner goes.
    repo.git({ QStringLiteral("merge"), QStringLiteral("--abort") });
    Fixture::refresh(model);
    QVERIFY(!view.inProgressBanner());
}

void RepositoryViewTests::nothingLoadedShowsTheTabsPlaceholder()
{
    Fixture fixture;
    RepositoryModel &model = fixture.makeModel(fixture.repo.path());
    RepositoryView view;
    view.setModel(&model);
    // Without a refresh there is no status, so the placeholder shows, shaped for the model's
    // current tab: working copy at first.
    QCOMPARE(view.content(), RepositoryView::Content::placeholder);
    QCOMPARE(view.shownPlaceholder()->tab(), Tab::workingCopy);
    model.setTab(Tab::branches);
    // The placeholder follows the tab as it changes, without a refresh.
    QCOMPARE(view.shownPlaceholder()->tab(), Tab::branches);
}

void RepositoryViewTests::tabChosenBeforeTheStatusFocusesItsListOnceShown()
{
    test::FakeGit git(holdingStatusGit, test::FakeGit::Stdin::leaveUnread);
    Fixture fixture;
    const QString hold = git.folder() + QStringLiteral("/hold");
    // The hold file exists before the model is made, so the view's first status read waits on it.
    QVERIFY(QFile(hold).open(QIODevice::WriteOnly));
    RepositoryModel &model = fixture.makeModel(fixture.repo.path(), git.path());
    FocusWindow shown(model);
    QVERIFY(shown.show());
    QLineEdit *elsewhere = shown.elsewhere;
    RepositoryView *view = shown.view;
    const QPointer<QListWidget> &list = shown.list;
    elsewhere->setFocus();
    QTRY_VERIFY(elsewhere->hasFocus());

    // While the status is held, the chosen tab can only show its placeholder, and the focus stays
    // where it was.
    model.setTab(Tab::history);
    QCOMPARE(view->content(), RepositoryView::Content::placeholder);
    QVERIFY(elsewhere->hasFocus());
    // Releasing the status lets the screen show, and the tab chosen earlier then gives its list
    // the keys.
    QVERIFY(QFile::remove(hold));
    QTRY_COMPARE_WITH_TIMEOUT(view->content(), RepositoryView::Content::screen, deadline);
    QVERIFY(list);
    QTRY_VERIFY(list->hasFocus());

    // A refresh chooses no tab: the focus stays where the user puts it.
    QTRY_VERIFY_WITH_TIMEOUT(test::watchStartEnded(model), deadline);
    elsewhere->setFocus();
    QTRY_VERIFY(elsewhere->hasFocus());
    Fixture::refresh(model);
    QVERIFY(elsewhere->hasFocus());
}

// A tab chosen while its screen cannot show yet waits to give its list the keys; a field the
// user goes to meanwhile keeps them. The pages switching when the status comes in move the
// focus too, and do not count as the user's.
void RepositoryViewTests::waitingFocusIsDroppedOnceTheUserFocusesAField()
{
    test::FakeGit git(holdingStatusGit, test::FakeGit::Stdin::leaveUnread);
    Fixture fixture;
    const QString hold = git.folder() + QStringLiteral("/hold");
    QVERIFY(QFile(hold).open(QIODevice::WriteOnly));
    RepositoryModel &model = fixture.makeModel(fixture.repo.path(), git.path());
    FocusWindow shown(model);
    QVERIFY(shown.show());
    QLineEdit *elsewhere = shown.elsewhere;
    QLineEdit *field = shown.field;
    RepositoryView *view = shown.view;
    const QPointer<QListWidget> &list = shown.list;
    elsewhere->setFocus();
    QTRY_VERIFY(elsewhere->hasFocus());

    // chooseTab while the status is held leaves the view waiting to focus the History list.
    model.chooseTab(Tab::history);
    QCOMPARE(view->content(), RepositoryView::Content::placeholder);
    // The user's move to another field, made while the view is waiting, should cancel that wait.
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QVERIFY(QFile::remove(hold));
    QTRY_COMPARE_WITH_TIMEOUT(view->content(), RepositoryView::Content::screen, deadline);
    QVERIFY(list);
    // Lets any queued focus change run before checking that the field kept the keys.
    QCoreApplication::processEvents();
    QVERIFY(field->hasFocus());

    // Chosen again while it shows, the tab gives its list the keys at once.
    model.chooseTab(Tab::history);
    QTRY_VERIFY(list->hasFocus());
}

void RepositoryViewTests::refreshFailureHasNoActions()
{
    Fixture fixture;
    // A plain folder inside the scratch area, which refresh fails on, giving the model a refresh
    // error and no status.
    const QString plain = fixture.repo.scratch(QStringLiteral("plain"));
    RepositoryModel &model = fixture.makeModel(plain);
    Fixture::refresh(model);
    QVERIFY(model.refreshError());
    RepositoryView view;
    view.setModel(&model);
    QCOMPARE(view.content(), RepositoryView::Content::refreshFailure);
    QVERIFY(view.refreshBanner());
    // The refresh banner offers no buttons, and no operation banner appears, since no operation
    // failed.
    QCOMPARE(buttonCount(view.refreshBanner()), 0);
    QVERIFY(!view.operationBanner());
}

void RepositoryViewTests::anotherModelStopsTheFirstOnesWatch()
{
    Fixture fixture;
    RepositoryModel &first = fixture.makeModel(fixture.repo.path());
    RepositoryModel &second = fixture.makeModel(fixture.repo.path());
    {
        RepositoryView view;
        view.setModel(&first);
        // Attaching a model makes the platform open a file-event stream for it.
        QVERIFY(QTest::qWaitFor([&] { return fixture.platform.stream() != nullptr; }, deadline));
        // QPointer, so the first stream's deletion can be seen after the model changes.
        const QPointer<test::HandFedStream> firstStream = fixture.platform.stream();
        // Switching to the second model deletes the first stream and opens a second, the two the
        // platform has recorded.
        view.setModel(&second);
        QVERIFY(QTest::qWaitFor([&] { return firstStream.isNull(); }, deadline));
        QVERIFY(QTest::qWaitFor(
            [&] { return fixture.platform.streams->size() == 2 && fixture.platform.stream(); },
            deadline));
    }
    // The view going away ends the last watch too.
    QVERIFY(QTest::qWaitFor([&] { return fixture.platform.stream() == nullptr; }, deadline));
}

void RepositoryViewTests::publishReadsTheBranchWhenPressed()
{
    Fixture fixture;
    RepositoryModel &model = fixture.makeModel(fixture.repo.path());
    Fixture::refresh(model);
    RepositoryView view;
    view.setModel(&model);

    // A pending publish makes the view put up a confirmation sheet whose title names the branch.
    model.setPendingPublish(QStringLiteral("main"));
    QPointer<SheetDialog> dialog = view.publishConfirmation();
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), QStringLiteral("Publish “main” to origin?"));
    QPushButton *publish = nullptr;
    // The default button is the one that publishes.
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->isDefault())
            publish = button;
    QVERIFY(publish);
    // The pending branch is cleared before the press; the press then starts nothing and logs
    // nothing, so the branch is read when pressed, not when the sheet was made.
    model.setPendingPublish(std::nullopt);
    QTest::mouseClick(publish, Qt::LeftButton);
    QVERIFY(!model.runningOperation());
    QVERIFY(fixture.log.entries().isEmpty());

    // A fresh sheet for the pending branch; pressing it this time clears the pending publish and
    // logs a git push.
    model.setPendingPublish(QStringLiteral("main"));
    dialog = view.publishConfirmation();
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->isDefault())
            publish = button;
    QTest::mouseClick(publish, Qt::LeftButton);
    QVERIFY(!model.pendingPublish());
    QVERIFY(QTest::qWaitFor([&] { return !fixture.log.entries().isEmpty(); }, deadline));
    QVERIFY(fixture.log.entries().first().command.startsWith(QStringLiteral("git push")));
    // Waits for the push to finish before the view and fixture are destroyed.
    QVERIFY(QTest::qWaitFor([&] { return !model.runningOperation(); }, deadline));
}

void RepositoryViewTests::signInSheetAnswersThePendingRequest()
{
    Fixture fixture;
    RepositoryModel &model = fixture.makeModel(fixture.repo.path());
    RepositoryView view;
    view.setModel(&model);
    // The sheet's title uses the host of the request's URL.
    model.setPendingSignIn(RemoteSignIn::Request(QStringLiteral("https://example.com/a.git"),
                                                 fixture.repo.path(), QString(), {}));
    QVERIFY(view.signInSheet());
    QCOMPARE(view.signInSheet()->title(), QStringLiteral("Sign In to example.com"));
    // Cancelling answers the request, so the model no longer holds a pending sign-in.
    QTest::mouseClick(view.signInSheet()->cancelButton(), Qt::LeftButton);
    QVERIFY(!model.pendingSignIn());
}

void RepositoryViewTests::refreshShortcutTwiceRefreshesOnce()
{
    Fixture fixture;
    RepositoryModel &model = fixture.makeModel(fixture.repo.path());
    Fixture::refresh(model);
    RepositoryView view;
    view.setModel(&model);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    // The watch's own refresh must end first, or the count taken next would include it.
    QTRY_VERIFY_WITH_TIMEOUT(test::watchStartEnded(model), deadline);
    const qint64 before = model.refreshCount();
    // The first Ctrl+R starts a refresh; the second comes while it runs and starts no other, so
    // the count rises by exactly one.
    QTest::keyClick(&view, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(model.isRefreshing());
    QTest::keyClick(&view, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(QTest::qWaitFor([&] { return !model.isRefreshing(); }, deadline));
    QCOMPARE(model.refreshCount(), before + 1);
}

void RepositoryViewTests::titleIsNameAndPath()
{
    Fixture fixture;
    RepositoryModel &model = fixture.makeModel(fixture.repo.path());
    RepositoryView view;
    view.setModel(&model);
    // Record name "demo", an em dash, then the repository path.
    QCOMPARE(view.windowTitle(), QStringLiteral("demo — ") + fixture.repo.path());
}

RSC_UI_TEST_MAIN(RepositoryViewTests)
#include "RepositoryViewTests.moc"
