/*
 * Tests how RepositoryModel turns file-system event batches into refreshes while it watches a
 * repository. Each test builds a Fixture: a temporary git repository with one commit, an in-memory
 * database, and a TestPlatform whose manual clock and hand-fed event stream the test advances and
 * feeds. watchFileSystem runs as a coroutine task held by the fixture and ends when its
 * stop_source is stopped. The traced timings are a first refresh 400 ms after the batch that
 * schedules it, later ones one second after the previous watch refresh, none while a write is in
 * flight, and none for batches only in the object store or ignored folders.
 */
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/Services/RepositoryWatcher.h"
#include "RavlenSourceControlCore/Data/AppDatabase.h"
#include "Support/App/TestPlatform.h"
#include "Support/TemporaryRepository.h"
#include "Support/WaitForTask.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>

using namespace rsc;
using namespace std::chrono_literals;

namespace {

// Real-time limit in milliseconds for qWaitFor and QTRY waits on git processes and coroutines; the
// manual clock never advances it.
constexpr int deadline = 30000;

RepositoryRecord recordFor(const QString &path)
{
    // Every model gets the same record except its path, so only the folder differs between tests.
    return { QStringLiteral("0B6E6C1D-7A52-4E0F-9C3B-5D2A1F8E4C70"),
             path,
             QStringLiteral("demo"),
             0,
             QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC),
             std::nullopt };
}

// A real repository with one commit and a model of it whose clock and file-event streams the
// test drives by hand.
struct Fixture
{
    // Declared first, so it is destroyed last, after the model and the watch task that read it.
    test::TemporaryRepository repo;
    OperationLog log;
    // Supplies the queue that the model's CommitDraftStore is built on.
    AppDatabase database = AppDatabase::inMemory();
    test::TestPlatform platform;
    // Initialised after platform because members are built in declaration order. A test may
    // replace fileEvents here before makeModel, since the model receives these services when it is
    // made.
    PlatformServices services = platform.services();
    // Empty until makeModel or watch creates it.
    std::unique_ptr<RepositoryModel> model;
    // Its token is passed to watchFileSystem; request_stop is how a test, or the destructor, ends
    // the watch.
    std::stop_source stop;
    // Holds the running watch task so it stays alive; empty until watch is called or a test
    // emplaces one.
    std::optional<QCoro::Task<>> watching;

    Fixture()
    {
        repo.init();
        repo.commitFiles({ { QStringLiteral("a.txt"), "one\n" } }, QStringLiteral("First"));
    }

    // Runs in order: wait for any watch refresh to end, stop the watch, wait for its task to
    // finish. The members are then destroyed, with the repository last.
    ~Fixture()
    {
        // git must not be left reading a repository that is about to be deleted.
        if (model)
            (void)QTest::qWaitFor([this] { return !model->isWatchRefreshWorking(); }, deadline);
        stop.request_stop();
        if (watching)
            test::waitForTask(std::move(*watching));
    }

    // Replaces any earlier model; the fixture owns it.
    RepositoryModel &makeModel(const QString &path)
    {
        model = std::make_unique<RepositoryModel>(recordFor(path), repo.process(), log,
                                                  CommitDraftStore(database.dbQueue), nullptr,
                                                  services);
        return *model;
    }

    // Starts the model's watch and waits until it has started its stream and the refresh it
    // starts with has ended.
    test::HandFedStream *watch(const QString &path)
    {
        // Reuses a model made earlier by makeModel, so a test can refresh it before the watch
        // starts.
        if (!model)
            makeModel(path);
        // Taken before the watch starts, so the wait below needs one refresh beyond those already
        // ended.
        const qint64 refreshes = model->refreshCount();
        watching.emplace(model->watchFileSystem(stop.get_token()));
        // Ready once the platform has handed out a stream and a refresh has ended since the watch
        // began.
        const auto started = [this, refreshes] {
            return platform.stream() != nullptr && model->refreshCount() > refreshes;
        };
        // nullptr tells the caller that the watch never started within the deadline; each test
        // checks it with QVERIFY.
        if (!QTest::qWaitFor(started, deadline))
            return nullptr;
        return platform.stream();
    }

    test::HandFedStream *watch() { return watch(repo.path()); }

    QString path(const QString &relative) const { return repo.filePath(relative); }

    // Waits until `count` refreshes have ended, and the watch refresh has read the ignored
    // folders again.
    bool waitForRefreshes(qint64 count) const
    {
        // Both conditions must hold, so the wait also covers the watch refresh's second step that
        // reads the ignored folders.
        const auto ended = [this, count] {
            return model->refreshCount() >= count && !model->isWatchRefreshWorking();
        };
        // Waits for at least count, then requires exactly count, so one extra refresh, for example
        // from a second schedule, fails the check.
        return QTest::qWaitFor(ended, deadline) && model->refreshCount() == count;
    }

    // Lets a sleep that has just ended, or was stopped, resume its coroutine.
    static void settle() { QCoreApplication::processEvents(); }
};

} // namespace

class WatchRefreshTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void watchStartsWithOneRefreshOnceItsStreamIsSetUp();
    void burstGivesOneRefreshAfterTheShortestDelay();
    void continuousBatchesGiveRefreshesOneSecondApart();
    void refreshDueDuringAWriteIsSkipped();
    void batchesThatConcernNothingScheduleNothing_data();
    void batchesThatConcernNothingScheduleNothing();
    void newlyIgnoredFolderStopsSchedulingAfterTheNextWatchRefresh();
    void watchedPaths_data();
    void watchedPaths();
    void stopWhileScheduledRunsNoRefreshAndClearsTheFilter();
    void folderWithoutRepositoryWatchesNothing();
    void watchIsLimitedMirrorsTheStream();
    void writingAFileGivesExactlyOneRefresh();
};

void WatchRefreshTests::watchStartsWithOneRefreshOnceItsStreamIsSetUp()
{
    Fixture fixture;
    RepositoryModel &model = fixture.makeModel(fixture.repo.path());
    // Refreshed before the watch, so the count is 1 and the status is clean before the change
    // below.
    test::waitForTask(model.refresh());
    QCOMPARE(model.status()->unstagedCount(), 0);
    // Changed while another repository was on screen, where no watch saw it.
    fixture.repo.writeFile(QStringLiteral("a.txt"), "two\n");
    std::optional<bool> streamWhenRefreshBegan;
    // Records, at the first moment a refresh is under way, whether the stream already existed.
    connect(&model, &RepositoryModel::isRefreshingChanged, &model, [&] {
        if (model.isRefreshing() && !streamWhenRefreshBegan)
            streamWhenRefreshBegan = fixture.platform.stream() != nullptr;
    });

    QVERIFY(fixture.watch());

    // Two: the manual refresh above and the one the watch starts with.
    QTRY_COMPARE_WITH_TIMEOUT(model.refreshCount(), 2, deadline);
    QVERIFY(fixture.model->status());
    QCOMPARE(model.status()->unstagedCount(), 1);
    // What changes while the status is read reaches the stream, so nothing falls between.
    QCOMPARE(streamWhenRefreshBegan, std::optional<bool>(true));
    // Not a watch refresh: the first batch still waits only the shortest delay.
    QCOMPARE(model.lastWatchRefresh(), ContinuousClock::Instant(-1s));
    QVERIFY(!model.isWatchRefreshScheduled());
}

void WatchRefreshTests::burstGivesOneRefreshAfterTheShortestDelay()
{
    Fixture fixture;
    test::HandFedStream *stream = fixture.watch();
    QVERIFY(stream);
    RepositoryModel &model = *fixture.model;
    test::ManualClock &clock = *fixture.platform.clock;
    QCOMPARE(model.lastWatchRefresh(), ContinuousClock::Instant(-1s));

    // The batch at t=0 schedules the refresh for t=400 ms.
    stream->feed({ fixture.repo.path() });
    QVERIFY(model.isWatchRefreshScheduled());
    // Three more batches at 100, 200 and 300 ms, one naming a subfolder; the single sleeper shows
    // none of them restarted the delay.
    for (int step = 0; step < 3; ++step) {
        clock.advance(100ms);
        stream->feed({ fixture.path(QStringLiteral("src")), fixture.repo.path() });
    }
    QCOMPARE(clock.sleepers(), 1);
    // At t=399 ms nothing has run yet.
    clock.advance(99ms);
    fixture.settle();
    QCOMPARE(model.refreshCount(), 1);

    // At t=400 ms the scheduled refresh runs and is recorded as the last watch refresh.
    clock.advance(1ms);
    QVERIFY(fixture.waitForRefreshes(2));
    QCOMPARE(model.lastWatchRefresh(), ContinuousClock::Instant(400ms));
    QVERIFY(!model.isWatchRefreshScheduled());
    QCOMPARE(clock.sleepers(), 0);
    QVERIFY(model.status());
}

void WatchRefreshTests::continuousBatchesGiveRefreshesOneSecondApart()
{
    Fixture fixture;
    test::HandFedStream *stream = fixture.watch();
    QVERIFY(stream);
    RepositoryModel &model = *fixture.model;
    test::ManualClock &clock = *fixture.platform.clock;

    // The first batch waits the shortest delay; each later one waits for the second since the
    // refresh before, while batches keep coming every 100 ms.
    const QList<ContinuousClock::Instant> starts { 400ms, 1400ms, 2400ms };
    // Traced: batch at 0, more every 100 ms up to 300, refresh at 400. Then a batch at 400, more
    // up to 1300, refresh at 1400, and likewise 2400.
    for (qsizetype index = 0; index < starts.size(); ++index) {
        stream->feed({ fixture.repo.path() });
        QVERIFY(model.isWatchRefreshScheduled());
        // Stops one step short of the due time, so the check below shows no refresh came early.
        while (clock.now() + 100ms < starts[index]) {
            clock.advance(100ms);
            stream->feed({ fixture.repo.path() });
        }
        fixture.settle();
        // index + 1: only the refreshes before this round have ended.
        QCOMPARE(model.refreshCount(), index + 1);
        // Advances exactly the remaining gap to the due time.
        clock.advance(starts[index] - clock.now());
        QVERIFY(fixture.waitForRefreshes(index + 2));
        QCOMPARE(model.lastWatchRefresh(), starts[index]);
    }
}

void WatchRefreshTests::refreshDueDuringAWriteIsSkipped()
{
    Fixture fixture;
    test::HandFedStream *stream = fixture.watch();
    QVERIFY(stream);
    RepositoryModel &model = *fixture.model;
    test::ManualClock &clock = *fixture.platform.clock;

    QPromise<OperationOutput> promise;
    const QFuture<OperationOutput> future = promise.future();
    // The write body returns a future that stays pending until the promise finishes, which keeps
    // the write in flight.
    const RepositoryModel::WriteBody waiting = [future] { return future; };
    QCoro::Task<bool> writing = model.write(QStringLiteral("git add a.txt"), false, waiting);
    QCOMPARE(model.writesInFlight(), 1);
    stream->feed({ fixture.repo.path() });
    clock.advance(400ms);
    // At 400 ms the refresh falls due while the write is in flight; the schedule clears without
    // refreshing. QTRY allows time for the sleeping coroutine to resume.
    QTRY_VERIFY_WITH_TIMEOUT(!model.isWatchRefreshScheduled(), deadline);
    QVERIFY(!model.isRefreshing());
    QCOMPARE(model.refreshCount(), 1);
    QCOMPARE(model.lastWatchRefresh(), ContinuousClock::Instant(-1s));

    // The write's own refresh shows the change.
    promise.start();
    promise.addResult(OperationOutput());
    promise.finish();
    QVERIFY(test::waitForTask(std::move(writing)));
    QCOMPARE(model.refreshCount(), 2);

    // The next batch schedules as though the skipped refresh had never been due.
    stream->feed({ fixture.repo.path() });
    clock.advance(399ms);
    fixture.settle();
    QCOMPARE(model.refreshCount(), 2);
    clock.advance(1ms);
    QVERIFY(fixture.waitForRefreshes(3));
    QCOMPARE(model.lastWatchRefresh(), ContinuousClock::Instant(800ms));
}

void WatchRefreshTests::batchesThatConcernNothingScheduleNothing_data()
{
    // Paths are relative to the repository root; the test makes them absolute before feeding them.
    QTest::addColumn<QStringList>("batch");
    QTest::newRow("object store") << QStringList { QStringLiteral(".git/objects"),
                                                   QStringLiteral(".git/objects/3f") };
    QTest::newRow("ignored folder")
        << QStringList { QStringLiteral("build"), QStringLiteral("build/deep") };
    QTest::newRow("both") << QStringList { QStringLiteral(".git/objects/pack"),
                                           QStringLiteral("build") };
    // An empty batch must schedule nothing as well.
    QTest::newRow("empty") << QStringList();
}

void WatchRefreshTests::batchesThatConcernNothingScheduleNothing()
{
    QFETCH(QStringList, batch);
    Fixture fixture;
    // Commits an ignore rule and writes a file under build, so there is an ignored folder for the
    // watch to exclude.
    fixture.repo.commitFiles({ { QStringLiteral(".gitignore"), "build/\n" } },
                             QStringLiteral("Ignore the build"));
    fixture.repo.writeFile(QStringLiteral("build/deep/out.o"), "binary\n");
    test::HandFedStream *stream = fixture.watch();
    QVERIFY(stream);
    // Exclusions end with a slash, the object store first and then the ignored folder.
    QCOMPARE(stream->excluded(),
             QStringList({ fixture.path(QStringLiteral(".git/objects/")),
                           fixture.path(QStringLiteral("build/")) }));

    QStringList directories;
    for (const QString &relative : std::as_const(batch))
        directories.append(fixture.path(relative));
    stream->feed(directories);
    QVERIFY(!fixture.model->isWatchRefreshScheduled());
    // Not even a sleeper is started, so nothing is pending to fire later.
    QCOMPARE(fixture.platform.clock->sleepers(), 0);

    // The index lives in the git directory but outside the object store: it counts.
    stream->feed(directories + QStringList { fixture.path(QStringLiteral(".git")) });
    QVERIFY(fixture.model->isWatchRefreshScheduled());
}

void WatchRefreshTests::newlyIgnoredFolderStopsSchedulingAfterTheNextWatchRefresh()
{
    Fixture fixture;
    // gen is untracked but not ignored, so at first only the object store is excluded.
    fixture.repo.writeFile(QStringLiteral("gen/out.txt"), "made\n");
    test::HandFedStream *stream = fixture.watch();
    QVERIFY(stream);
    RepositoryModel &model = *fixture.model;
    const QString generated = fixture.path(QStringLiteral("gen"));
    QCOMPARE(stream->excluded(), QStringList { fixture.path(QStringLiteral(".git/objects/")) });

    fixture.repo.writeFile(QStringLiteral(".gitignore"), "gen/\n");
    // Reports the root folder, where the new .gitignore was written.
    stream->feed({ fixture.repo.path() });
    // Until the watch refresh reads the ignored folders again, the folder still counts.
    QVERIFY(model.isWatchRefreshScheduled());
    fixture.platform.clock->advance(400ms);
    QVERIFY(fixture.waitForRefreshes(2));
    // The stream's exclusions are updated exactly once, after the watch refresh has reread the
    // ignored folders.
    QTRY_COMPARE_WITH_TIMEOUT(stream->exclusionChanges(), 1, deadline);
    QCOMPARE(stream->excluded(),
             QStringList({ fixture.path(QStringLiteral(".git/objects/")), generated + u'/' }));

    // gen alone now concerns nothing, while a batch for the root still does.
    stream->feed({ generated });
    QVERIFY(!model.isWatchRefreshScheduled());
    stream->feed({ fixture.repo.path() });
    QVERIFY(model.isWatchRefreshScheduled());
}

void WatchRefreshTests::watchedPaths_data()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("working tree with its git directory inside") << QStringLiteral("plain");
    QTest::newRow("linked worktree") << QStringLiteral("linked");
    QTest::newRow("stored through a symbolic link") << QStringLiteral("link");
}

void WatchRefreshTests::watchedPaths()
{
    QFETCH(QString, layout);
    Fixture fixture;
    QString root = fixture.repo.path();
    QStringList expected { root };
    QString objects = fixture.path(QStringLiteral(".git/objects/"));
    // A linked worktree lives in a scratch folder; the test expects its git directory under the
    // main repository's .git/worktrees/wt, watched next to the working tree, with the object store
    // excluded below it.
    if (layout == u"linked") {
        root = fixture.repo.scratch(QStringLiteral("linked")) + QStringLiteral("/wt");
        fixture.repo.git({ QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-b"),
                           QStringLiteral("side"), root });
        const QString gitDirectory = fixture.path(QStringLiteral(".git/worktrees/wt"));
        expected = QStringList { root, gitDirectory };
        objects = gitDirectory + QStringLiteral("/objects/");
    } else if (layout == u"link") {
        root = fixture.repo.scratch(QStringLiteral("links")) + QStringLiteral("/repo");
        QVERIFY(QFile::link(fixture.repo.path(), root));
        expected = QStringList { root };
        objects = root + QStringLiteral("/.git/objects/");
    }

    test::HandFedStream *stream = fixture.watch(root);
    QVERIFY(stream);
    QCOMPARE(stream->paths(), expected);
    QCOMPARE(stream->excluded(), QStringList { objects });
    QVERIFY(fixture.model->watchFilter());
    QCOMPARE(fixture.model->watchFilter()->objects, objects);

    // A change in the git directory (a commit from a terminal) schedules a refresh.
    stream->feed({ expected.last() });
    QVERIFY(fixture.model->isWatchRefreshScheduled());
}

void WatchRefreshTests::stopWhileScheduledRunsNoRefreshAndClearsTheFilter()
{
    Fixture fixture;
    // QPointer lets the test see that the stream is deleted once the watch ends.
    const QPointer<test::HandFedStream> stream = fixture.watch();
    QVERIFY(stream);
    RepositoryModel &model = *fixture.model;
    test::ManualClock &clock = *fixture.platform.clock;
    stream->feed({ fixture.repo.path() });
    QVERIFY(model.isWatchRefreshScheduled());

    fixture.stop.request_stop();
    test::waitForTask(std::move(*fixture.watching));
    fixture.watching.reset();
    QVERIFY(!model.watchFilter());
    QVERIFY(!model.isWatchRefreshScheduled());
    QVERIFY(!stream);
    // The stopped sleep ends asynchronously, so the count is polled.
    QTRY_COMPARE_WITH_TIMEOUT(clock.sleepers(), 0, deadline);

    // Well past the delay, yet the refresh count stays at 1: nothing runs after the stop.
    clock.advance(1s);
    fixture.settle();
    QCOMPARE(model.refreshCount(), 1);
    QVERIFY(!model.isRefreshing());
    QCOMPARE(model.lastWatchRefresh(), ContinuousClock::Instant(-1s));
}

void WatchRefreshTests::folderWithoutRepositoryWatchesNothing()
{
    Fixture fixture;
    // A scratch folder with no repository in it.
    const QString folder = fixture.repo.scratch(QStringLiteral("plain"));
    RepositoryModel &model = fixture.makeModel(folder);
    // Ends by itself: nothing to watch.
    test::waitForTask(model.watchFileSystem(fixture.stop.get_token()));
    QVERIFY(fixture.platform.streams->isEmpty());
    QVERIFY(!model.watchFilter());
}

void WatchRefreshTests::watchIsLimitedMirrorsTheStream()
{
    Fixture fixture;
    test::HandFedStream *stream = fixture.watch();
    QVERIFY(stream);
    RepositoryModel &model = *fixture.model;
    QSignalSpy changed(&model, &RepositoryModel::watchIsLimitedChanged);
    QVERIFY(!model.watchIsLimited());

    // The change reaches the model at once, with a single signal.
    stream->setLimited(true);
    QVERIFY(model.watchIsLimited());
    QCOMPARE(changed.count(), 1);

    // The limit belongs to the watch: once it ends, nothing is left unwatched.
    fixture.stop.request_stop();
    test::waitForTask(std::move(*fixture.watching));
    fixture.watching.reset();
    // Ending the watch clears the flag and signals a second time.
    QVERIFY(!model.watchIsLimited());
    QCOMPARE(changed.count(), 2);
}

void WatchRefreshTests::writingAFileGivesExactlyOneRefresh()
{
    // Declared before the fixture so they outlive it; the lambda captures them and the fixture's
    // destructor still ends the watch.
    QPointer<RepositoryWatcher> watcher;
    bool started = false;
    QObject receiver;
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("probe/mark"), "x\n");
    // Replaced before makeModel, so the model watches through real RepositoryWatcher events
    // instead of a hand-fed stream.
    fixture.services.fileEvents = [&watcher, &started, &receiver](const QStringList &paths,
                                                                  const QStringList &excluded) {
        std::unique_ptr<RepositoryWatcher> made = RepositoryWatcher::events(paths, excluded);
        // Tracks the watcher without owning it; the model owns it through the returned pointer.
        watcher = made.get();
        // receiver is the connection's context, so the connection goes away with it.
        connect(made.get(), &RepositoryWatcher::started, &receiver, [&started] { started = true; });
        return std::unique_ptr<FileEventStream>(std::move(made));
    };
    RepositoryModel &model = fixture.makeModel(fixture.repo.path());
    test::ManualClock &clock = *fixture.platform.clock;
    fixture.watching.emplace(model.watchFileSystem(fixture.stop.get_token()));
    QTRY_VERIFY_WITH_TIMEOUT(started, deadline);
    // The refresh the watch starts with reads, and changes nothing on disk.
    QVERIFY(fixture.waitForRefreshes(1));
    // Made after the starting refresh, so only batches from the writes below are recorded.
    QSignalSpy batches(watcher.data(), &RepositoryWatcher::batch);

    fixture.repo.writeFile(QStringLiteral("b.txt"), "two\n");
    QTRY_VERIFY_WITH_TIMEOUT(model.isWatchRefreshScheduled(), deadline);
    // A later change is read after every event of the write, so once its folder is reported the
    // write's whole burst has arrived; the scheduled refresh took it all.
    QFile mark(fixture.path(QStringLiteral("probe/mark")));
    // Flipping the owner-execute bit changes only metadata, which still produces an event in the
    // probe folder.
    QVERIFY(mark.setPermissions(mark.permissions() ^ QFile::ExeOwner));
    const QString probe = fixture.path(QStringLiteral("probe"));
    // batch.first() is the signal's first argument, the list of folders reported.
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(batches.begin(), batches.end(),
                                         [&probe](const QList<QVariant> &batch) {
                                             return batch.first().toStringList().contains(probe);
                                         }),
                             deadline);
    // One sleeper: the write's events and the probe all fall into a single schedule.
    QCOMPARE(clock.sleepers(), 1);

    clock.advance(400ms);
    QVERIFY(fixture.waitForRefreshes(2));
    // b.txt and the untracked probe content are both seen by the one refresh.
    QCOMPARE(model.status()->untrackedCount(), 2);
    // Five seconds is far past the one-second gap; no second refresh shows that the refresh's own
    // reads scheduled nothing.
    clock.advance(5s);
    fixture.settle();
    QCOMPARE(model.refreshCount(), 2);
    QVERIFY(!model.isWatchRefreshScheduled());
}

QTEST_GUILESS_MAIN(WatchRefreshTests)
#include "WatchRefreshTests.moc"
