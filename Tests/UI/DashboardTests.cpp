/*
 * Runs Qt UI tests against a DashboardView built over a RepositoryList of freshly made git
 * repositories. Fixture creates the repositories and adds them through a fake git that wraps the
 * real one. It then shows the dashboard with the fixture's `now` as its clock. Tests call ready()
 * before inspecting cards, so that every model has finished a refresh, and letFetchesThrough() to
 * release fetches held by the script. The destructor does both, so no fetch is left waiting when
 * members go away. Layout checks recompute each card's expected rectangle from
 * DashboardView::columns, padding and gap.
 */
#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/Services/ReduceMotion.h"
#include "RavlenSourceControlApp/UI/Dashboard/DashboardView.h"
#include "RavlenSourceControlApp/UI/Dashboard/RepositoryCard.h"
#include "RavlenSourceControlApp/UI/Dashboard/RepositoryCardSkeleton.h"
#include "RavlenSourceControlApp/UI/Shared/EmptyStateWidget.h"
#include "RavlenSourceControlApp/UI/Shared/MinuteTicker.h"
#include "RavlenSourceControlCore/Process/GitCommandError.h"
#include "Support/App/TestPlatform.h"
#include "Support/FakeGit.h"
#include "Support/TemporaryRepository.h"
#include "Support/UiTestMain.h"
#include "Support/WaitForTask.h"

#include <QAction>
#include <QDir>
#include <QPromise>
#include <QScrollArea>
#include <QScrollBar>

using namespace rsc;

namespace {

using Selection = RepositoryList::Selection;

// The real git, except that every fetch waits until the test creates the file "go", and every
// status read waits while the file "hold" exists.
const QString gatedFetch = QStringLiteral(R"(case " $* " in
*" fetch "*) while [ ! -e "$FAKE_DIR/go" ]; do /bin/sleep 0.05; done ;;
*" status "*) while [ -e "$FAKE_DIR/hold" ]; do /bin/sleep 0.05; done ;;
esac
exec /usr/bin/git "$@")");

// A fixed present keeps the relative date wording independent of the machine's clock.
const QDateTime fixedNow(QDate(2026, 12, 12), QTime(15, 0), Qt::UTC);

// A dashboard of `size` over a list of `count` repositories r0, r1, … in a fresh database, each
// with one commit, its present fixed.
struct Fixture
{
    // Members are built in this order and destroyed in reverse, so the dashboard goes before the
    // list it shows, and the list goes before the database, git wrapper and repositories it uses.
    test::TemporaryRepository repo;
    // The go and hold files the script polls for are created by the tests in git.folder(), which
    // the script reads as FAKE_DIR.
    test::FakeGit git { gatedFetch, test::FakeGit::Stdin::leaveUnread };
    AppDatabase database = AppDatabase::inMemory();
    test::TestPlatform platform;
    std::unique_ptr<RepositoryList> list;
    std::unique_ptr<DashboardView> dashboard;
    // The present the cards' relative dates are worded against.
    QDateTime now = fixedNow;

    // Each repository gets an empty first commit, so it has a branch and a last commit to show.
    // The add is awaited before the dashboard exists, so the dashboard starts with every model
    // already in the list. A count of 0 leaves the list empty.
    explicit Fixture(int count, QSize size = QSize(680, 600))
    {
        // The list's git runs in the temporary repository's environment with the wrapper's path,
        // so every fetch and status read it starts passes through gatedFetch.
        list = std::make_unique<RepositoryList>(database, GitProcess(repo.environment(git.path())),
                                                platform.services());
        QList<QUrl> folders;
        for (int index = 0; index < count; ++index) {
            const QString folder = repo.scratch(QStringLiteral("r%1").arg(index));
            repo.gitIn(folder,
                       { QStringLiteral("init"), QStringLiteral("--quiet"),
                         QStringLiteral("--initial-branch=main") });
            // --allow-empty lets the commit happen with no files, which gives each model a last
            // commit date.
            repo.gitIn(folder,
                       { QStringLiteral("commit"), QStringLiteral("--quiet"),
                         QStringLiteral("--allow-empty"), QStringLiteral("-m"),
                         QStringLiteral("First") });
            folders.append(QUrl::fromLocalFile(folder));
        }
        test::waitForTask(list->add(folders, false));
        // The lambda reads `now` on each call, so a test that changes fixture.now changes the
        // wording at the next tick.
        dashboard = std::make_unique<DashboardView>(list.get(), [this] { return now; });
        dashboard->resize(size);
        dashboard->show();
    }

    // Takes the first QScrollArea under the dashboard; the layout helpers rely on that being the
    // grid's scroll area.
    QScrollArea *scrollArea() const { return dashboard->findChild<QScrollArea *>(); }

    // Every built card stands where the columns put it: rows 16 apart after the 20-pixel
    // padding, as tall as their tallest built card or, with none built, as the smallest card.
    bool cardsFollowTheColumns() const
    {
        const QWidget *viewport = scrollArea()->viewport();
        // With a 680-pixel viewport and 20 pixels of padding, inner is 640. Two columns then give
        // cell = (640 − 16) / 2 = 312.
        const int inner = viewport->width() - 2 * DashboardView::padding;
        const DashboardView::Columns grid = DashboardView::columns(inner);
        // Each column gets an equal share of the inner width after the gaps; the card, grid.width
        // wide, is centred in its cell by (cell − grid.width) / 2.
        const qreal cell = (inner - DashboardView::gap * (grid.count - 1)) / qreal(grid.count);
        QHash<const RepositoryModel *, RepositoryCard *> cards;
        for (RepositoryCard *card : dashboard->cards())
            cards.insert(card->model(), card);
        const QList<RepositoryModel *> &models = list->models();
        int y = DashboardView::padding;
        // Steps one row of grid.count models at a time; last is clamped so a short final row is
        // still checked.
        for (qsizetype first = 0; first < models.size(); first += grid.count) {
            const qsizetype last = std::min<qsizetype>(first + grid.count, models.size());
            // Unbuilt cards do not count toward the height, so a row with none built keeps the
            // minimum height.
            int rowHeight = RepositoryCard::minimumHeight;
            for (qsizetype i = first; i < last; ++i)
                if (const RepositoryCard *card = cards.value(models[i]))
                    rowHeight = std::max(rowHeight, card->height());
            for (qsizetype i = first; i < last; ++i) {
                const RepositoryCard *card = cards.value(models[i]);
                // For the second column with cell 312 and width 312: x = 20 + 1 × (312 + 16) + 0 =
                // 348.
                const qreal x = DashboardView::padding
                    + qreal(i - first) * (cell + DashboardView::gap) + (cell - grid.width) / 2;
                // cards.value yields null for a model without a built card, and such cards are
                // skipped. Built ones must match exactly after x is rounded.
                if (card && card->geometry() != QRect(qRound(x), y, int(grid.width), rowHeight))
                    return false;
            }
            y += rowHeight + DashboardView::gap;
        }
        // y holds a trailing gap after the last row, so the content height is the last row's
        // bottom plus the bottom padding.
        return scrollArea()->widget()->height() == y - DashboardView::gap + DashboardView::padding;
    }

    // The models whose cards are built, by index in the list.
    QList<qsizetype> built() const
    {
        QList<qsizetype> indexes;
        // Indexes come in the dashboard's card order; a card whose model is no longer in the list
        // would give −1.
        for (const RepositoryCard *card : dashboard->cards())
            indexes.append(list->models().indexOf(card->model()));
        return indexes;
    }

    ~Fixture()
    {
        // Releases held fetches and then waits for every model to settle, so no refresh is still
        // running when the members are destroyed. The result is discarded because a destructor
        // cannot fail the test.
        letFetchesThrough();
        static_cast<void>(ready(list->models().size()));
    }

    // Every model has finished a refresh and none is refreshing.
    bool ready(qsizetype count) const
    {
        // qWaitFor keeps processing events while polling and gives up after 30 seconds. A model
        // counts only after at least one finished refresh with none in flight, and a pending add
        // or removal fails the size check.
        return QTest::qWaitFor(
            [&] {
                if (list->models().size() != count)
                    return false;
                for (const RepositoryModel *model : list->models())
                    if (model->refreshCount() == 0 || model->isRefreshing())
                        return false;
                return true;
            },
            30000);
    }

    void letFetchesThrough() const
    {
        QFile go(git.folder() + QStringLiteral("/go"));
        // Opening for writing creates the file, which the script only tests for existence. It
        // stays in place, so every later fetch also passes at once.
        go.open(QIODevice::WriteOnly);
    }

    // Gives the model's last operation a failure, as a failed push would.
    static void failPush(RepositoryModel *model)
    {
        // Builds a future that is already finished and holds a GitCommandError with exit code 128,
        // so the write sees a failed command without running git.
        QPromise<OperationOutput> promise;
        promise.start();
        promise.setException(std::make_exception_ptr(GitCommandError(
            { QStringLiteral("push") }, GitResult { 128, {}, QStringLiteral("fatal: refused") })));
        promise.finish();
        const QFuture<OperationOutput> failed = promise.future();
        const RepositoryModel::WriteBody body = [failed] { return failed; };
        test::waitForTask(model->write(QStringLiteral("git push"), true, body));
    }
};

} // namespace

// The dashboard: its grid of cards, the empty state, its toolbar, and what each card shows.
class DashboardTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void emptyListShowsTheEmptyStateAndNoFetch();
    void firstAndLastRepositoryToggleTheEmptyState();
    void narrowestColumnHoldsTwoCardsOf312();
    void onlyCardsInViewAreBuilt();
    void reorderingKeepsCardsAndRemovingDropsThem();
    void fetchAllShowsItsSpinnerAndIsDisabledUntilAllEnd();
    void missingFolderBeatsAnOperationError();
    void cardShowsBranchChangesAndCommit();
    void datesAdvanceAsTimePasses();
    void newRepositoryShowsThePlaceholderUntilItsFirstStatus();
    void placeholderFadesInWithoutItsBandUnderLessMotion_data();
    void placeholderFadesInWithoutItsBandUnderLessMotion();
    void clickingACardOpensItsRepository();
    void titleAndShortcuts();
    void keysRefreshAndFetchEveryRepository();
};

void DashboardTests::init()
{
    // init runs before each test. Qt prints this warning when one key sequence matches more than
    // one enabled action, so duplicate Refresh All or Fetch All shortcuts fail the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Ambiguous shortcut overload")));
}

void DashboardTests::emptyListShowsTheEmptyStateAndNoFetch()
{
    Fixture fixture(0);
    QVERIFY(fixture.dashboard->showsEmptyState());
    QCOMPARE(fixture.dashboard->emptyState()->title(), QStringLiteral("No repositories yet"));
    // With no repositories, Fetch All has nothing to fetch and is disabled, while Refresh All
    // stays enabled.
    QVERIFY(!fixture.dashboard->fetchAllAction()->isEnabled());
    QVERIFY(fixture.dashboard->refreshAllAction()->isEnabled());
}

void DashboardTests::firstAndLastRepositoryToggleTheEmptyState()
{
    Fixture fixture(1);
    QVERIFY(fixture.ready(1));
    QVERIFY(!fixture.dashboard->showsEmptyState());
    QCOMPARE(fixture.dashboard->cards().size(), 1);
    QVERIFY(fixture.dashboard->fetchAllAction()->isEnabled());
    // Removal goes through the store, and the list and dashboard follow asynchronously; that is
    // why the check below retries.
    fixture.list->store().remove(fixture.list->models().at(0)->id());
    QTRY_VERIFY_WITH_TIMEOUT(fixture.dashboard->showsEmptyState(), 30000);
    QVERIFY(fixture.dashboard->cards().isEmpty());
    QVERIFY(!fixture.dashboard->fetchAllAction()->isEnabled());
}

void DashboardTests::narrowestColumnHoldsTwoCardsOf312()
{
    Fixture fixture(3);
    QVERIFY(fixture.ready(3));
    // Subtracts the scroll area's frame and scroll bar width so the viewport is exactly 680. Inner
    // is then 640: two columns of 312, so the third card wraps to a second row.
    fixture.dashboard->resize(
        680 + fixture.dashboard->width() - fixture.scrollArea()->viewport()->width(), 600);
    const QList<RepositoryCard *> cards = fixture.dashboard->cards();
    QCOMPARE(cards.size(), 3);
    QCOMPARE(cards[0]->geometry(), QRect(20, 20, 312, cards[0]->height()));
    QCOMPARE(cards[1]->geometry().topLeft(), QPoint(20 + 312 + 16, 20));
    QCOMPARE(cards[1]->width(), 312);
    QCOMPARE(cards[2]->geometry().topLeft(), QPoint(20, 20 + cards[0]->height() + 16));
    QVERIFY(cards[0]->height() >= RepositoryCard::minimumHeight);
}

void DashboardTests::onlyCardsInViewAreBuilt()
{
    // At 300 pixels tall, the six rows of two cards cannot all fit, so only some rows should be
    // built.
    Fixture fixture(12, QSize(680, 300));
    QVERIFY(fixture.ready(12));
    QTRY_VERIFY_WITH_TIMEOUT(fixture.cardsFollowTheColumns(), 30000);
    const QWidget *viewport = fixture.scrollArea()->viewport();
    QCOMPARE(DashboardView::columns(viewport->width() - 40).count, 2);

    // At the top: the whole rows that reach into the viewport, and nothing below them.
    QList<qsizetype> built = fixture.built();
    QVERIFY(!built.isEmpty());
    QVERIFY(built.size() < 12);
    // Cards are built a whole row at a time, so with two columns the count is even.
    QCOMPARE(built.size() % 2, 0);
    for (qsizetype index = 0; index < built.size(); ++index)
        QCOMPARE(built[index], index);
    const QList<RepositoryCard *> top = fixture.dashboard->cards();
    // The last built row starts inside the viewport, and its bottom plus a gap reaches the
    // viewport's bottom edge, so no further row is needed.
    QVERIFY(top.last()->geometry().top() < viewport->height());
    QVERIFY(top.last()->geometry().bottom() + 1 + DashboardView::gap >= viewport->height());

    // At the end: the last rows too, the rows passed over still not built.
    QScrollBar *scrollBar = fixture.scrollArea()->verticalScrollBar();
    scrollBar->setValue(scrollBar->maximum());
    QTRY_VERIFY_WITH_TIMEOUT(fixture.cardsFollowTheColumns(), 30000);
    built = fixture.built();
    QVERIFY(built.contains(10));
    QVERIFY(built.contains(11));
    QVERIFY(built.size() < 12);
    // After scrolling, each card is either one built at the top or intersects the visible band,
    // taken from the scroll value in content coordinates.
    for (const RepositoryCard *card : fixture.dashboard->cards())
        QVERIFY(top.contains(card)
                || card->geometry().intersects(
                    QRect(0, scrollBar->value(), viewport->width(), viewport->height())));
    // Cards built earlier are kept and still come first, as the same widgets.
    QCOMPARE(fixture.dashboard->cards().mid(0, top.size()), top);
}

void DashboardTests::reorderingKeepsCardsAndRemovingDropsThem()
{
    Fixture fixture(3);
    QVERIFY(fixture.ready(3));
    const QList<RepositoryCard *> cards = fixture.dashboard->cards();
    QCOMPARE(cards.size(), 3);
    RepositoryModel *last = fixture.list->models().at(2);
    // Moves the last repository to the front. The check below expects the same card widgets
    // reordered, not rebuilt.
    fixture.list->store().move({ 2 }, 0);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.list->models().first(), last, 30000);
    QCOMPARE(fixture.dashboard->cards(), (QList { cards[2], cards[0], cards[1] }));
    QTRY_VERIFY_WITH_TIMEOUT(fixture.cardsFollowTheColumns(), 30000);
    QCOMPARE(cards[2]->geometry().topLeft(), QPoint(20, 20));

    // QPointer becomes null when the card is deleted, which proves that removal deletes the card
    // rather than hiding it.
    const QPointer<RepositoryCard> removed = cards[0];
    fixture.list->store().remove(removed->model()->id());
    QTRY_COMPARE_WITH_TIMEOUT(fixture.list->models().size(), 2, 30000);
    QVERIFY(!removed);
    QCOMPARE(fixture.dashboard->cards(), (QList { cards[2], cards[1] }));
}

void DashboardTests::fetchAllShowsItsSpinnerAndIsDisabledUntilAllEnd()
{
    Fixture fixture(2);
    QVERIFY(fixture.ready(2));
    QVERIFY(!fixture.dashboard->fetchAllShowsSpinner());
    // The script holds every fetch, so the fetching state can be checked right after the trigger
    // without a race.
    fixture.dashboard->fetchAllAction()->trigger();
    QVERIFY(fixture.list->isFetchingAll());
    QVERIFY(fixture.dashboard->fetchAllShowsSpinner());
    QVERIFY(!fixture.dashboard->fetchAllAction()->isEnabled());
    for (const RepositoryCard *card : fixture.dashboard->cards())
        QVERIFY(card->showsSpinner());

    // Once go exists, the held fetches finish, and the action and spinners must return to idle.
    fixture.letFetchesThrough();
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.list->isFetchingAll(), 30000);
    QVERIFY(!fixture.dashboard->fetchAllShowsSpinner());
    QVERIFY(fixture.dashboard->fetchAllAction()->isEnabled());
    QVERIFY(fixture.ready(2));
    for (const RepositoryCard *card : fixture.dashboard->cards())
        QVERIFY(!card->showsSpinner());
}

void DashboardTests::missingFolderBeatsAnOperationError()
{
    Fixture fixture(1);
    QVERIFY(fixture.ready(1));
    RepositoryModel *model = fixture.list->models().at(0);
    // The failed push gives the model an operation error, shown as attention text other than the
    // missing-folder message.
    Fixture::failPush(model);
    RepositoryCard *card = fixture.dashboard->cards().at(0);
    QVERIFY(!card->attentionText().isEmpty());
    QVERIFY(card->attentionText() != QStringLiteral("The folder was moved or deleted"));

    // With the folder gone, the refresh also fails. Both errors are set, and the card must prefer
    // the missing-folder message.
    QVERIFY(QDir(model->record().path).removeRecursively());
    test::waitForTask(model->refresh());
    QVERIFY(model->operationError());
    QVERIFY(model->refreshError());
    QCOMPARE(card->attentionText(), QStringLiteral("The folder was moved or deleted"));
    // No status rows and no placeholder; the commit read before stays.
    QVERIFY(!card->showsStatus());
    QVERIFY(!card->showsPlaceholder());
    // The date text is empty exactly when the model has no last commit.
    QCOMPARE(card->dateText().isEmpty(), !model->lastCommit().has_value());
}

void DashboardTests::cardShowsBranchChangesAndCommit()
{
    Fixture fixture(1);
    QVERIFY(fixture.ready(1));
    RepositoryCard *card = fixture.dashboard->cards().at(0);
    QVERIFY(card->showsStatus());
    QVERIFY(!card->showsPlaceholder());
    QCOMPARE(card->branchText(), QStringLiteral("main"));
    QVERIFY(card->attentionText().isEmpty());
    // The test repositories commit at a fixed date long before the fixed present.
    QVERIFY(card->dateText().endsWith(QStringLiteral("ago")));
}

void DashboardTests::datesAdvanceAsTimePasses()
{
    Fixture fixture(1);
    QVERIFY(fixture.ready(1));
    RepositoryCard *card = fixture.dashboard->cards().at(0);
    const QDateTime committed = fixture.list->models().at(0)->lastCommit()->commitDate;
    // Sets the present two minutes after the commit. Ticking the shared ticker rewords the cards
    // without waiting a real minute.
    fixture.now = committed.addSecs(2 * 60);
    MinuteTicker::shared().tick();
    QCOMPARE(card->dateText(), QStringLiteral("2 minutes ago"));

    // Nothing of the repository changed: only time passed, and the words follow it.
    fixture.now = committed.addSecs(3 * 60);
    MinuteTicker::shared().tick();
    QCOMPARE(card->dateText(), QStringLiteral("3 minutes ago"));
}

void DashboardTests::newRepositoryShowsThePlaceholderUntilItsFirstStatus()
{
    Fixture fixture(0);
    // While hold exists, status reads wait, so the new repository has no first status and its card
    // must show the placeholder.
    QFile hold(fixture.git.folder() + QStringLiteral("/hold"));
    QVERIFY(hold.open(QIODevice::WriteOnly));
    hold.close();
    // A repository with no commits, which the branch text later words as "main (no commits yet)".
    const QString folder = fixture.repo.scratch(QStringLiteral("new"));
    fixture.repo.gitIn(folder,
                       { QStringLiteral("init"), QStringLiteral("--quiet"),
                         QStringLiteral("--initial-branch=main") });
    test::waitForTask(fixture.list->add({ QUrl::fromLocalFile(folder) }, false));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.dashboard->cards().size(), 1, 30000);
    RepositoryCard *card = fixture.dashboard->cards().first();
    QVERIFY(!fixture.dashboard->showsEmptyState());
    QVERIFY(card->showsPlaceholder());
    QVERIFY(!card->showsStatus());

    // Removing hold lets the status read finish; ready(1) then waits for that first refresh.
    QVERIFY(hold.remove());
    QVERIFY(fixture.ready(1));
    QVERIFY(!card->showsPlaceholder());
    QVERIFY(card->showsStatus());
    QCOMPARE(card->branchText(), QStringLiteral("main (no commits yet)"));
}

void DashboardTests::placeholderFadesInWithoutItsBandUnderLessMotion_data()
{
    QTest::addColumn<bool>("lessMotion");
    QTest::newRow("motion") << false;
    QTest::newRow("less motion") << true;
}

void DashboardTests::placeholderFadesInWithoutItsBandUnderLessMotion()
{
    QFETCH(bool, lessMotion);
    // The override forces each data row's motion setting and is cleared at the end so later tests
    // use the default.
    ReduceMotion::setOverride(lessMotion);
    RepositoryCardSkeleton placeholder;
    placeholder.resize(300, 60);
    placeholder.show();
    // The placeholder is not shown at once and appears only after a delay. It shimmers only when
    // motion is allowed.
    QVERIFY(!placeholder.isShown());
    QTRY_VERIFY_WITH_TIMEOUT(placeholder.isShown(), 30000);
    QCOMPARE(placeholder.isShimmering(), !lessMotion);
    ReduceMotion::setOverride(std::nullopt);
}

void DashboardTests::clickingACardOpensItsRepository()
{
    Fixture fixture(2);
    QVERIFY(fixture.ready(2));
    RepositoryCard *card = fixture.dashboard->cards().at(1);
    // Clicks inside the second card near its bottom-right corner; the list's selection must become
    // that repository.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() - 5, card->height() - 5));
    QCOMPARE(fixture.list->selection(),
             std::optional(Selection::repository(fixture.list->models().at(1)->id())));
}

void DashboardTests::titleAndShortcuts()
{
    Fixture fixture(0);
    QCOMPARE(fixture.dashboard->windowTitle(), QStringLiteral("Dashboard"));
    QCOMPARE(fixture.dashboard->refreshAllAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    QCOMPARE(fixture.dashboard->fetchAllAction()->shortcut(),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    QCOMPARE(fixture.dashboard->refreshAllAction()->text(), QStringLiteral("Refresh All"));
    QCOMPARE(fixture.dashboard->fetchAllAction()->text(), QStringLiteral("Fetch All"));
}

void DashboardTests::keysRefreshAndFetchEveryRepository()
{
    Fixture fixture(1);
    QVERIFY(fixture.ready(1));
    // Shortcuts reach only the active window, so the test waits for activation before sending
    // keys.
    fixture.dashboard->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fixture.dashboard.get()));
    RepositoryModel *model = fixture.list->models().first();
    // Ctrl+R must start a new refresh, seen as refreshCount rising above this value.
    const qint64 refreshes = model->refreshCount();
    QTest::keySequence(fixture.dashboard.get(), QKeySequence(Qt::CTRL | Qt::Key_R));
    QTRY_VERIFY_WITH_TIMEOUT(model->refreshCount() > refreshes, 30000);

    QTest::keySequence(fixture.dashboard.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    // The fetch starts synchronously on the key, and the gate holds it until go is created.
    QVERIFY(fixture.list->isFetchingAll());
    fixture.letFetchesThrough();
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.list->isFetchingAll(), 30000);
}

RSC_UI_TEST_MAIN(DashboardTests)

#include "DashboardTests.moc"
