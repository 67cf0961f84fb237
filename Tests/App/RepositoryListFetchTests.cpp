#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlCore/Process/GitCommandError.h"
#include "Support/App/TestPlatform.h"
#include "Support/FakeGit.h"
#include "Support/TemporaryRepository.h"
#include "Support/WaitForTask.h"

#include <QFile>
#include <QPromise>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <memory>

using namespace rsc;
using namespace std::chrono_literals;

namespace {

// The real git, except that every fetch notes its folder and then waits until the test lets
// fetches through, and every push notes its folder.
const QString gateKeeper = QStringLiteral(R"(case " $* " in
*" fetch "*) echo "$PWD" >> "$FAKE_DIR/fetches"
    while [ ! -e "$FAKE_DIR/go" ]; do /bin/sleep 0.05; done ;;
*" push "*) echo "$PWD" >> "$FAKE_DIR/pushes" ;;
esac
exec /usr/bin/git "$@")");

// A list of `count` repositories over a fresh database, with a manual clock.
struct Fixture
{
    test::TemporaryRepository repo;
    test::FakeGit git { gateKeeper, test::FakeGit::Stdin::leaveUnread };
    AppDatabase database = AppDatabase::inMemory();
    test::TestPlatform platform;
    std::unique_ptr<RepositoryList> list;

    explicit Fixture(int count)
    {
        list = std::make_unique<RepositoryList>(database, GitProcess(repo.environment(git.path())),
                                                platform.services());
        QList<QUrl> folders;
        for (int index = 0; index < count; ++index) {
            const QString folder = repo.scratch(QStringLiteral("r%1").arg(index));
            repo.gitIn(folder,
                       { QStringLiteral("init"), QStringLiteral("--quiet"),
                         QStringLiteral("--initial-branch=main") });
            folders.append(QUrl::fromLocalFile(folder));
        }
        test::waitForTask(list->add(folders, false));
    }

    bool ready(int count) const
    {
        return QTest::qWaitFor(
            [&] {
                if (list->models().size() != count)
                    return false;
                for (RepositoryModel *model : list->models())
                    if (model->refreshCount() == 0)
                        return false;
                return true;
            },
            30000);
    }

    QStringList noted(const QString &name) const
    {
        QFile file(git.folder() + u'/' + name);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QStringList fetched() const { return noted(QStringLiteral("fetches")); }

    void letFetchesThrough() const
    {
        QFile go(git.folder() + QStringLiteral("/go"));
        go.open(QIODevice::WriteOnly);
    }

    // Gives the model's last operation this failure, as a failed push would.
    void failPush(RepositoryModel *model, const QString &message) const
    {
        QPromise<OperationOutput> promise;
        promise.start();
        promise.setException(std::make_exception_ptr(
            GitCommandError({ QStringLiteral("push") }, GitResult { 128, {}, message })));
        promise.finish();
        const QFuture<OperationOutput> failed = promise.future();
        const RepositoryModel::WriteBody body = [failed] { return failed; };
        test::waitForTask(model->write(QStringLiteral("git push"), true, body));
    }
};

} // namespace

class RepositoryListFetchTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void fetchAllFetchesEveryRepositoryFourAtATime();
    void fetchAllWhileOneRunsReturnsAtOnce();
    void fetchAllOfNothingSetsAndClearsTheFlag();
    void noIntervalStartsNothing_data();
    void noIntervalStartsNothing();
    void automaticFetchWaitsAFullIntervalAfterEachFetch();
    void tickDuringAFetchOfAllFetchesNothing();
    void storedIntervalStartsTheAutomaticFetch();
    void listThatGoesEndsItsLoop();
    void fetchWaitingPicksRefusalsOnTheSignedInHostOnly();
    void signInFetchesTheWaitingRepositories();
};

void RepositoryListFetchTests::initTestCase()
{
    static QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QCoreApplication::setOrganizationName(QStringLiteral("RavlenTests"));
    QCoreApplication::setApplicationName(QStringLiteral("RepositoryListFetchTests"));
}

void RepositoryListFetchTests::init()
{
    QSettings().clear();
}

void RepositoryListFetchTests::fetchAllFetchesEveryRepositoryFourAtATime()
{
    Fixture fixture(6);
    QVERIFY(fixture.ready(6));
    QSignalSpy flag(fixture.list.get(), &RepositoryList::isFetchingAllChanged);

    QCoro::Task<> fetching = fixture.list->fetchAll();
    QVERIFY(fixture.list->isFetchingAll());
    // The first four started at once, in list order; the others wait for one of them to end.
    const QList<RepositoryModel *> models = fixture.list->models();
    for (qsizetype index = 0; index < models.size(); ++index)
        QCOMPARE(models.at(index)->runningOperation().has_value(), index < 4);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.fetched().size(), 4, 30000);

    fixture.letFetchesThrough();
    test::waitForTask(std::move(fetching));
    QCOMPARE(fixture.fetched().size(), 6);
    QVERIFY(!fixture.list->isFetchingAll());
    QCOMPARE(flag.count(), 2);
    // In the background: a failure is kept, nothing is asked.
    for (RepositoryModel *model : fixture.list->models())
        QVERIFY(!model->pendingSignIn());
}

void RepositoryListFetchTests::fetchAllWhileOneRunsReturnsAtOnce()
{
    Fixture fixture(1);
    QVERIFY(fixture.ready(1));
    QCoro::Task<> first = fixture.list->fetchAll();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.fetched().size(), 1, 30000);

    QCoro::Task<> second = fixture.list->fetchAll();
    QVERIFY(second.isReady());

    fixture.letFetchesThrough();
    test::waitForTask(std::move(first));
    QCOMPARE(fixture.fetched().size(), 1);
}

void RepositoryListFetchTests::fetchAllOfNothingSetsAndClearsTheFlag()
{
    Fixture fixture(0);
    QSignalSpy flag(fixture.list.get(), &RepositoryList::isFetchingAllChanged);
    QList<bool> seen;
    connect(fixture.list.get(), &RepositoryList::isFetchingAllChanged, this,
            [&] { seen.append(fixture.list->isFetchingAll()); });
    test::waitForTask(fixture.list->fetchAll());
    QCOMPARE(seen, (QList<bool> { true, false }));
    QVERIFY(fixture.fetched().isEmpty());
}

void RepositoryListFetchTests::noIntervalStartsNothing_data()
{
    QTest::addColumn<int>("minutes");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -1;
}

void RepositoryListFetchTests::noIntervalStartsNothing()
{
    QFETCH(int, minutes);
    Fixture fixture(1);
    QVERIFY(fixture.ready(1));
    fixture.list->scheduleAutoFetch(5);
    QCOMPARE(fixture.platform.clock->sleepers(), 1);

    // Also stops the loop that ran.
    fixture.list->scheduleAutoFetch(minutes);
    QTRY_COMPARE(fixture.platform.clock->sleepers(), 0);
    fixture.platform.clock->advance(24h);
    QVERIFY(!fixture.list->isFetchingAll());
    QVERIFY(fixture.fetched().isEmpty());
}

void RepositoryListFetchTests::automaticFetchWaitsAFullIntervalAfterEachFetch()
{
    Fixture fixture(1);
    QVERIFY(fixture.ready(1));
    test::ManualClock &clock = *fixture.platform.clock;
    fixture.list->scheduleAutoFetch(5);

    clock.advance(299s);
    QCOMPARE(clock.sleepers(), 1);

    clock.advance(1s);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.fetched().size(), 1, 30000);
    QVERIFY(fixture.list->isFetchingAll());
    // No interval runs while the fetch does.
    QCOMPARE(clock.sleepers(), 0);
    clock.advance(600s);

    fixture.letFetchesThrough();
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.list->isFetchingAll(), 30000);
    QTRY_COMPARE(clock.sleepers(), 1);
    clock.advance(299s);
    QCOMPARE(clock.sleepers(), 1);
    QCOMPARE(fixture.fetched().size(), 1);

    clock.advance(1s);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.fetched().size(), 2, 30000);
}

void RepositoryListFetchTests::tickDuringAFetchOfAllFetchesNothing()
{
    Fixture fixture(1);
    QVERIFY(fixture.ready(1));
    test::ManualClock &clock = *fixture.platform.clock;
    fixture.list->scheduleAutoFetch(5);
    QCoro::Task<> byTheUser = fixture.list->fetchAll();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.fetched().size(), 1, 30000);

    clock.advance(300s);
    // The tick found the fetch of all running and went back to sleep for a full interval.
    QTRY_COMPARE(clock.sleepers(), 1);
    QCOMPARE(clock.now(), ContinuousClock::Instant(300s));
    QCOMPARE(fixture.fetched().size(), 1);

    fixture.letFetchesThrough();
    test::waitForTask(std::move(byTheUser));
    clock.advance(299s);
    QCOMPARE(clock.sleepers(), 1);
    QCOMPARE(fixture.fetched().size(), 1);
    clock.advance(1s);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.fetched().size(), 2, 30000);
}

void RepositoryListFetchTests::storedIntervalStartsTheAutomaticFetch()
{
    QSettings().setValue(RepositoryList::autoFetchKey, 15);
    Fixture fixture(1);
    QVERIFY(fixture.ready(1));
    fixture.letFetchesThrough();
    QCOMPARE(fixture.platform.clock->sleepers(), 1);
    fixture.platform.clock->advance(15min - 1s);
    QCOMPARE(fixture.platform.clock->sleepers(), 1);
    fixture.platform.clock->advance(1s);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.fetched().size(), 1, 30000);
}

void RepositoryListFetchTests::listThatGoesEndsItsLoop()
{
    Fixture fixture(0);
    fixture.list->scheduleAutoFetch(5);
    QCOMPARE(fixture.platform.clock->sleepers(), 1);
    fixture.list.reset();
    QTRY_COMPARE(fixture.platform.clock->sleepers(), 0);
}

void RepositoryListFetchTests::fetchWaitingPicksRefusalsOnTheSignedInHostOnly()
{
    Fixture fixture(4);
    QVERIFY(fixture.ready(4));
    fixture.letFetchesThrough();
    const QList<RepositoryModel *> models = fixture.list->models();
    fixture.failPush(models.at(0),
                     QStringLiteral("fatal: Authentication failed for 'https://h:8443/a.git/'"));
    fixture.failPush(models.at(1),
                     QStringLiteral("fatal: Authentication failed for 'https://h/b.git/'"));
    fixture.failPush(models.at(2),
                     QStringLiteral("git@h: Permission denied (publickey).\n"
                                    "fatal: Could not read from remote repository."));
    fixture.failPush(models.at(3),
                     QStringLiteral("fatal: Authentication failed for 'https://h:8443/d.git/'"));

    test::waitForTask(fixture.list->fetchWaiting(QStringLiteral("h:8443")));

    QCOMPARE(fixture.fetched(),
             (QStringList { models.at(0)->record().path, models.at(3)->record().path }));
    // Refused pushes are fetched, never pushed again.
    QVERIFY(fixture.noted(QStringLiteral("pushes")).isEmpty());
}

void RepositoryListFetchTests::signInFetchesTheWaitingRepositories()
{
    Fixture fixture(2);
    QVERIFY(fixture.ready(2));
    fixture.letFetchesThrough();
    RepositoryModel *waiting = fixture.list->models().at(1);
    fixture.failPush(waiting,
                     QStringLiteral("fatal: Authentication failed for "
                                    "'https://git.example.com/team/tool.git/'"));

    fixture.list->signIn().onSignedIn()(QStringLiteral("git.example.com"));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.fetched(), QStringList { waiting->record().path }, 30000);
}

QTEST_MAIN(RepositoryListFetchTests)
#include "RepositoryListFetchTests.moc"
