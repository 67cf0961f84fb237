#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/GitErrorText.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlCore/Data/AppDatabase.h"
#include "RavlenSourceControlCore/Process/GitCommandError.h"
#include "Support/App/TestPlatform.h"
#include "Support/TemporaryRepository.h"
#include "Support/WaitForTask.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

using namespace rsc;

namespace {

RepositoryRecord recordFor(const QString &path)
{
    return { QStringLiteral("5F0C8E3A-1B2C-4D5E-8F90-A1B2C3D4E5F6"),
             path,
             QStringLiteral("demo"),
             0,
             QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC),
             std::nullopt };
}

QByteArray pngPicture(Qt::GlobalColor color)
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A real repository with one commit, a model of it, and the shared log. git traces every
// command it runs into a file, so a test can count the reads a refresh made.
struct Fixture
{
    test::TemporaryRepository repo;
    OperationLog log;
    AppDatabase database = AppDatabase::inMemory();
    test::TestPlatform platform;
    std::unique_ptr<RepositoryModel> model;

    explicit Fixture(bool withCommit = true)
    {
        repo.init();
        if (withCommit)
            repo.commitFiles({ { QStringLiteral("a.txt"), "one\n" } }, QStringLiteral("First"));
        GitEnvironment environment = repo.environment();
        environment.extraVariables.insert(QStringLiteral("GIT_TRACE"), tracePath());
        model = std::make_unique<RepositoryModel>(recordFor(repo.path()), GitProcess(environment),
                                                  log, CommitDraftStore(database.dbQueue), nullptr,
                                                  platform.services());
    }

    QString tracePath() const
    {
        return repo.scratch(QStringLiteral("trace")) + QStringLiteral("/git.txt");
    }

    // How many times git ran the built-in command `name` for the model.
    int runsOf(const QString &name) const
    {
        QFile trace(tracePath());
        if (!trace.open(QIODevice::ReadOnly))
            return 0;
        return QString::fromUtf8(trace.readAll())
            .count(QStringLiteral("built-in: git ") + name + u' ');
    }

    void refresh() { test::waitForTask(model->refresh()); }

    bool write(const QString &command, bool logsSuccess, const RepositoryModel::WriteBody &body)
    {
        return test::waitForTask(model->write(command, logsSuccess, body));
    }

    std::shared_ptr<GitRepository> gateway() const { return model->repository(); }
};

// "Mine one" (a.txt) and "Mine two" (b.txt) on main, and the branch "upstream" from before them
// with a commit of its own to a.txt, which a rebase of main onto it stops at; main checked out.
// Returns the ids of "Mine one" and "Mine two".
std::pair<QString, QString> makeMineBesideUpstream(test::TemporaryRepository &repo)
{
    repo.git({ QStringLiteral("branch"), QStringLiteral("upstream") });
    const QString one
        = repo.commitFiles({ { QStringLiteral("a.txt"), "mine\n" } }, QStringLiteral("Mine one"));
    const QString two
        = repo.commitFiles({ { QStringLiteral("b.txt"), "b\n" } }, QStringLiteral("Mine two"));
    repo.git({ QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("upstream") });
    repo.commitFiles({ { QStringLiteral("a.txt"), "upstream\n" } }, QStringLiteral("Upstream"));
    repo.git({ QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("main") });
    return { one, two };
}

template<typename E> std::optional<E> errorOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const E &typed) {
        return typed;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

class RepositoryModelTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refreshReadsStatusAndLastCommit();
    void requestsDuringARefreshGiveOneMoreLoad();
    void writesFinishingDuringARefreshReturnAtOnceAndGiveOneMoreLoad();
    void missingFolderIsReportedAndRecovers();
    void repositoryWithoutCommitsHasNoLastCommitAndNoError();
    void originIsAskedOnce_data();
    void originIsAskedOnce();
    void updateDecodesThePictureOnlyWhenItsBytesChange();
    void quietWriteLogsOnlyItsFailureWithItsStartTime();
    void loggedWriteClosesItsEntryWithStandardErrorFirst();
    void failedWriteKeepsItsErrorUntilAWriteSucceeds();
    void abortEndsTheOperationInProgress();
    void abortEndsMailStoppedAtAConflict_data();
    void abortEndsMailStoppedAtAConflict();
    void continueSkipsNothingButACommitLeftEmpty_data();
    void continueSkipsNothingButACommitLeftEmpty();
    void refusedContinueGivesAdviceThatLetsTheRebaseEnd_data();
    void refusedContinueGivesAdviceThatLetsTheRebaseEnd();
    void modelDestroyedWhileItsCoroutineWaitsIsNotTouched();
    void loadAfterWritesWaitsForALoadThatSeesTheWrite();
    void inspectionIds_data();
    void inspectionIds();
};

void RepositoryModelTests::refreshReadsStatusAndLastCommit()
{
    Fixture fixture;
    RepositoryModel &model = *fixture.model;
    QSignalSpy refreshing(&model, &RepositoryModel::isRefreshingChanged);
    QSignalSpy counted(&model, &RepositoryModel::refreshCountChanged);
    QCOMPARE(model.refreshCount(), 0);
    QCOMPARE(model.tab(), RepositoryModel::Tab::workingCopy);
    QVERIFY(!model.status());

    fixture.refresh();

    QVERIFY(model.status());
    QCOMPARE(model.status()->head.branch, QStringLiteral("main"));
    QVERIFY(model.lastCommit());
    QCOMPARE(model.lastCommit()->oid, fixture.repo.head());
    QVERIFY(!model.refreshError());
    QVERIFY(!model.isRefreshing());
    QCOMPARE(refreshing.count(), 2);
    QCOMPARE(model.refreshCount(), 1);
    QCOMPARE(counted.count(), 1);
}

void RepositoryModelTests::requestsDuringARefreshGiveOneMoreLoad()
{
    Fixture fixture;
    RepositoryModel &model = *fixture.model;
    QSignalSpy counted(&model, &RepositoryModel::refreshCountChanged);

    QCoro::Task<> running = model.refresh();
    QVERIFY(model.isRefreshing());
    fixture.repo.writeFile(QStringLiteral("new.txt"), "new\n");
    QCoro::Task<> second = model.refresh();
    QCoro::Task<> third = model.refresh();
    // A request while a refresh runs does not wait for it.
    QVERIFY(second.isReady());
    QVERIFY(third.isReady());
    test::waitForTask(std::move(running));

    QCOMPARE(fixture.runsOf(QStringLiteral("status")), 2);
    QCOMPARE(fixture.runsOf(QStringLiteral("log")), 2);
    QCOMPARE(model.refreshCount(), 1);
    QCOMPARE(counted.count(), 1);
    QVERIFY(!model.isRefreshing());
    QCOMPARE(model.status()->entries.size(), 1);
    QCOMPARE(model.status()->entries.first().path, QStringLiteral("new.txt"));
}

void RepositoryModelTests::writesFinishingDuringARefreshReturnAtOnceAndGiveOneMoreLoad()
{
    Fixture fixture;
    RepositoryModel &model = *fixture.model;
    QSignalSpy counted(&model, &RepositoryModel::refreshCountChanged);
    const RepositoryModel::WriteBody done
        = [] { return QtFuture::makeReadyFuture(OperationOutput {}); };

    QCoro::Task<> running = model.refresh();
    QCoro::Task<bool> first = model.write(QStringLiteral("git add a"), false, done);
    QCoro::Task<bool> second = model.write(QStringLiteral("git add b"), false, done);
    // Their refresh folded into the running one, which they do not wait for.
    QVERIFY(first.isReady());
    QVERIFY(second.isReady());
    QCOMPARE(model.writesInFlight(), 0);
    QCOMPARE(model.refreshCount(), 0);
    test::waitForTask(std::move(running));

    QCOMPARE(fixture.runsOf(QStringLiteral("status")), 2);
    QCOMPARE(model.refreshCount(), 1);
    QCOMPARE(counted.count(), 1);
    QVERIFY(test::waitForTask(std::move(first)));
    QVERIFY(test::waitForTask(std::move(second)));
}

void RepositoryModelTests::missingFolderIsReportedAndRecovers()
{
    Fixture fixture;
    RepositoryModel &model = *fixture.model;
    fixture.refresh();
    const std::optional<Commit> lastCommit = model.lastCommit();
    QVERIFY(lastCommit);

    const QString moved = fixture.repo.scratch(QStringLiteral("moved")) + QStringLiteral("/repo");
    QVERIFY(QDir().rename(fixture.repo.path(), moved));
    fixture.refresh();

    QVERIFY(!model.status());
    const auto missing = errorOf<std::filesystem::filesystem_error>(model.refreshError());
    QVERIFY(missing);
    QCOMPARE(missing->code(), std::make_error_code(std::errc::no_such_file_or_directory));
    QVERIFY(missing->path1().empty());
    QCOMPARE(model.lastCommit(), lastCommit);
    QCOMPARE(model.refreshCount(), 2);

    QVERIFY(QDir().rename(moved, fixture.repo.path()));
    fixture.refresh();

    QVERIFY(!model.refreshError());
    QVERIFY(model.status());
    QCOMPARE(model.lastCommit(), lastCommit);
}

void RepositoryModelTests::repositoryWithoutCommitsHasNoLastCommitAndNoError()
{
    Fixture fixture(false);
    RepositoryModel &model = *fixture.model;
    fixture.refresh();

    QVERIFY(!model.refreshError());
    QVERIFY(!model.lastCommit());
    QVERIFY(model.status());
    QVERIFY(!model.status()->head.oid);
    QCOMPARE(model.status()->head.branch, QStringLiteral("main"));
}

void RepositoryModelTests::originIsAskedOnce_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("gitHubURL");

    QTest::newRow("no origin") << QString() << QString();
    QTest::newRow("origin elsewhere")
        << QStringLiteral("https://gitlab.com/ada/tool.git") << QString();
    QTest::newRow("origin on GitHub") << QStringLiteral("git@github.com:ada/tool.git")
                                      << QStringLiteral("https://github.com/ada/tool");
}

void RepositoryModelTests::originIsAskedOnce()
{
    QFETCH(QString, origin);
    QFETCH(QString, gitHubURL);
    Fixture fixture;
    RepositoryModel &model = *fixture.model;
    if (!origin.isEmpty())
        fixture.repo.git(
            { QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), origin });

    fixture.refresh();
    QCOMPARE(model.gitHubURL().value_or(QUrl()), QUrl(gitHubURL));

    fixture.repo.git(
        { QStringLiteral("remote"), QString::fromLatin1(origin.isEmpty() ? "add" : "set-url"),
          QStringLiteral("origin"), QStringLiteral("https://github.com/bo/other.git") });
    fixture.refresh();
    QCOMPARE(model.gitHubURL().value_or(QUrl()), QUrl(gitHubURL));
    QCOMPARE(fixture.runsOf(QStringLiteral("remote")), 1);
}

void RepositoryModelTests::updateDecodesThePictureOnlyWhenItsBytesChange()
{
    Fixture fixture;
    RepositoryModel &model = *fixture.model;
    QSignalSpy pictured(&model, &RepositoryModel::avatarImageChanged);
    QSignalSpy recorded(&model, &RepositoryModel::recordChanged);
    RepositoryRecord record = model.record();

    model.update(record);
    QCOMPARE(recorded.count(), 0);

    record.avatar = pngPicture(Qt::red);
    model.update(record);
    QVERIFY(model.avatarImage());
    QCOMPARE(model.avatarImage()->pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(pictured.count(), 1);
    QCOMPARE(recorded.count(), 1);
    const qint64 decoded = model.avatarImage()->cacheKey();

    record.name = QStringLiteral("renamed");
    model.update(record);
    QCOMPARE(model.record().name, QStringLiteral("renamed"));
    QCOMPARE(model.avatarImage()->cacheKey(), decoded);
    QCOMPARE(pictured.count(), 1);
    QCOMPARE(recorded.count(), 2);

    record.avatar = QByteArray("not a picture");
    model.update(record);
    QVERIFY(!model.avatarImage());
    QCOMPARE(pictured.count(), 2);
    QCOMPARE(model.id(), recordFor(fixture.repo.path()).id);
}

void RepositoryModelTests::quietWriteLogsOnlyItsFailureWithItsStartTime()
{
    Fixture fixture;
    RepositoryModel &model = *fixture.model;
    fixture.refresh();
    fixture.repo.writeFile(QStringLiteral("b.txt"), "two\n");
    const std::shared_ptr<GitRepository> gateway = fixture.gateway();

    const RepositoryModel::WriteBody stage
        = [gateway] { return gateway->stage({ QStringLiteral("b.txt") }); };
    QVERIFY(fixture.write(QStringLiteral("git add b.txt"), false, stage));
    QVERIFY(fixture.log.entries().isEmpty());
    QCOMPARE(model.status()->stagedCount(), 1);
    QCOMPARE(model.refreshCount(), 2);

    QPromise<OperationOutput> promise;
    const QFuture<OperationOutput> future = promise.future();
    const RepositoryModel::WriteBody waiting = [future] { return future; };
    const QDateTime before = QDateTime::currentDateTimeUtc();
    QCoro::Task<bool> writing = model.write(QStringLiteral("git apply --cached"), false, waiting);
    QCOMPARE(model.writesInFlight(), 1);
    QVERIFY(fixture.log.entries().isEmpty());
    // The failure comes measurably later than the start.
    QTRY_VERIFY(QDateTime::currentDateTimeUtc() > before.addMSecs(50));
    const QDateTime failedAt = QDateTime::currentDateTimeUtc();
    promise.start();
    promise.setException(std::make_exception_ptr(GitCommandError(
        { QStringLiteral("apply") }, GitResult { 1, {}, QStringLiteral("error: patch failed") })));
    promise.finish();

    QVERIFY(!test::waitForTask(std::move(writing)));
    QCOMPARE(model.writesInFlight(), 0);
    QCOMPARE(fixture.log.entries().size(), 1);
    const OperationLog::Entry entry = fixture.log.entries().first();
    QCOMPARE(entry.repository, QStringLiteral("demo"));
    QCOMPARE(entry.command, QStringLiteral("git apply --cached"));
    QCOMPARE(entry.succeeded, false);
    QCOMPARE(entry.output, QStringLiteral("error: patch failed"));
    QVERIFY(entry.started >= before);
    QVERIFY(entry.started < failedAt);
    QCOMPARE(model.refreshCount(), 3);
}

void RepositoryModelTests::loggedWriteClosesItsEntryWithStandardErrorFirst()
{
    Fixture fixture;
    RepositoryModel &model = *fixture.model;
    const std::shared_ptr<GitRepository> gateway = fixture.gateway();

    const RepositoryModel::WriteBody createBranch
        = [gateway] { return gateway->createBranch(QStringLiteral("topic"), std::nullopt); };
    QVERIFY(fixture.write(QStringLiteral("git switch -c topic"), true, createBranch));
    QCOMPARE(fixture.log.entries().size(), 1);
    QCOMPARE(fixture.log.entries().first().command, QStringLiteral("git switch -c topic"));
    QCOMPARE(fixture.log.entries().first().succeeded, true);
    QCOMPARE(fixture.log.entries().first().output,
             QStringLiteral("Switched to a new branch 'topic'"));
    QCOMPARE(model.status()->head.branch, QStringLiteral("topic"));

    const RepositoryModel::WriteBody pushed = [] {
        return QtFuture::makeReadyFuture(
            OperationOutput { QStringLiteral("  Everything up-to-date\n"),
                              QStringLiteral("To https://ada:s3cret@example.com/tool.git\n") });
    };
    QVERIFY(fixture.write(QStringLiteral("git push"), true, pushed));
    QCOMPARE(fixture.log.entries().size(), 2);
    QCOMPARE(fixture.log.entries().first().output,
             QStringLiteral("To https://***@example.com/tool.git\nEverything up-to-date"));
}

void RepositoryModelTests::failedWriteKeepsItsErrorUntilAWriteSucceeds()
{
    Fixture fixture;
    RepositoryModel &model = *fixture.model;
    QSignalSpy errored(&model, &RepositoryModel::operationErrorChanged);
    const std::shared_ptr<GitRepository> gateway = fixture.gateway();

    const RepositoryModel::WriteBody switchToMissing
        = [gateway] { return gateway->switchBranch(QStringLiteral("missing")); };
    const RepositoryModel::WriteBody refusedName
        = [gateway] { return gateway->switchBranch(QStringLiteral("-f")); };
    const RepositoryModel::WriteBody createBranch
        = [gateway] { return gateway->createBranch(QStringLiteral("topic"), std::nullopt); };

    QVERIFY(!fixture.write(QStringLiteral("git switch missing"), true, switchToMissing));
    const auto failure = errorOf<GitCommandError>(model.operationError());
    QVERIFY(failure);
    QVERIFY(failure->arguments.contains(QStringLiteral("missing")));
    QCOMPARE(fixture.log.entries().first().succeeded, false);
    QCOMPARE(fixture.log.entries().first().output, failure->output);
    QCOMPARE(model.refreshCount(), 1);

    // A body that throws before git runs fails the same way.
    QVERIFY(!fixture.write(QStringLiteral("git switch -f"), false, refusedName));
    QVERIFY(model.operationError() != nullptr);
    QVERIFY(!errorOf<GitCommandError>(model.operationError()));
    QCOMPARE(fixture.log.entries().size(), 2);
    QCOMPARE(fixture.log.entries().first().command, QStringLiteral("git switch -f"));
    QCOMPARE(fixture.log.entries().first().succeeded, false);

    QVERIFY(fixture.write(QStringLiteral("git switch -c topic"), false, createBranch));
    QVERIFY(!model.operationError());
    QCOMPARE(errored.count(), 3);
    QCOMPARE(model.refreshCount(), 3);

    QVERIFY(!fixture.write(QStringLiteral("git switch missing"), false, switchToMissing));
    model.clearOperationError();
    QVERIFY(!model.operationError());
}

void RepositoryModelTests::abortEndsTheOperationInProgress()
{
    Fixture fixture;
    RepositoryModel &model = *fixture.model;
    fixture.repo.git({ QStringLiteral("switch"), QStringLiteral("-c"), QStringLiteral("other") });
    fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "other\n" } }, QStringLiteral("Other"));
    fixture.repo.git({ QStringLiteral("switch"), QStringLiteral("main") });
    fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "main\n" } }, QStringLiteral("Main"));
    QVERIFY(fixture.repo.gitStatus({ QStringLiteral("merge"), QStringLiteral("other") }) != 0);
    fixture.refresh();
    QCOMPARE(model.status()->state, RepositoryState::merging);

    QVERIFY(test::waitForTask(model.abortInProgress(model.status()->state)));
    QCOMPARE(model.status()->state, RepositoryState::normal);
    QVERIFY(model.status()->isClean());
    QCOMPARE(fixture.log.entries().first().command, QStringLiteral("git merge --abort"));
    QCOMPARE(fixture.log.entries().first().succeeded, true);

    const int mergeRuns = fixture.runsOf(QStringLiteral("merge"));
    QVERIFY(test::waitForTask(model.abortInProgress(RepositoryState::normal)));
    QCOMPARE(fixture.log.entries().first().command, QStringLiteral("git "));
    QCOMPARE(fixture.log.entries().first().succeeded, true);
    QCOMPARE(fixture.runsOf(QStringLiteral("merge")), mergeRuns);
}

void RepositoryModelTests::abortEndsMailStoppedAtAConflict_data()
{
    QTest::addColumn<QStringList>("options");

    // Plain "git am" stops before it touches the work tree; with --3way it leaves conflict
    // markers and an unmerged index behind.
    QTest::newRow("git am") << QStringList();
    QTest::newRow("git am --3way") << QStringList { QStringLiteral("--3way") };
}

// git marks mail being applied as it marks a rebase, and refuses "git rebase --abort" then.
void RepositoryModelTests::abortEndsMailStoppedAtAConflict()
{
    QFETCH(QStringList, options);
    Fixture fixture;
    RepositoryModel &model = *fixture.model;
    test::TemporaryRepository &repo = fixture.repo;
    repo.git({ QStringLiteral("switch"), QStringLiteral("-c"), QStringLiteral("topic") });
    repo.commitFiles({ { QStringLiteral("a.txt"), "topic\n" } }, QStringLiteral("Topic"));
    const QString patch = repo.writePatch(QStringLiteral("topic"));
    repo.git({ QStringLiteral("switch"), QStringLiteral("main") });
    repo.commitFiles({ { QStringLiteral("a.txt"), "main\n" } }, QStringLiteral("Main"));
    const QString head = repo.head();
    QVERIFY(repo.gitStatus(QStringList { QStringLiteral("am") } << options << patch) != 0);
    fixture.refresh();
    QCOMPARE(model.status()->state, RepositoryState::rebasing);
    QVERIFY(model.status()->applyingMailbox);
    QVERIFY(!model.status()->rebaseInProgress);

    QVERIFY(test::waitForTask(model.abortInProgress(model.status()->state)));
    QCOMPARE(fixture.log.entries().first().command, QStringLiteral("git am --abort"));
    QCOMPARE(fixture.log.entries().first().succeeded, true);
    QCOMPARE(model.status()->state, RepositoryState::normal);
    QVERIFY(!model.status()->applyingMailbox);
    QVERIFY(model.status()->isClean());
    QCOMPARE(repo.head(), head);
    QCOMPARE(repo.git({ QStringLiteral("symbolic-ref"), QStringLiteral("HEAD") }).trimmed(),
             QByteArray("refs/heads/main"));
    QCOMPARE(repo.readFile(QStringLiteral("a.txt")), QByteArray("main\n"));
}

void RepositoryModelTests::continueSkipsNothingButACommitLeftEmpty_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("stop");
    // The advice shown above git's output; empty: git's output alone.
    QTest::addColumn<QString>("advice");

    const QString notApplied = QStringLiteral(
        "git stopped before applying “Mine two” (%1), so Continue can't go on. Abort the rebase "
        "and run it again, or apply the commit in a terminal.");
    // git's default backend drops the first commit, left empty, by itself; then it stops again
    // with nothing conflicted or staged, which a skip would pass over.
    QTest::newRow("merge: an untracked file in the way of the next commit")
        << QStringLiteral("merge") << QStringLiteral("untracked") << QString();
    QTest::newRow("merge: a failed exec step")
        << QStringLiteral("merge") << QStringLiteral("exec") << QString();
    // The apply backend stops before the next commit with nothing staged, as if that commit
    // had been left empty; only the model knows that it never saw it conflicted.
    QTest::newRow("apply: the untracked file moved away before Continue")
        << QStringLiteral("apply") << QStringLiteral("moved") << notApplied;
    QTest::newRow("apply: the untracked file left in place")
        << QStringLiteral("apply") << QStringLiteral("untracked") << notApplied;
    QTest::newRow("apply: Continue pressed twice at once")
        << QStringLiteral("apply") << QStringLiteral("twice") << notApplied;
    QTest::newRow("apply: resolved and staged before the model saw the conflict")
        << QStringLiteral("apply") << QStringLiteral("unseen")
        << QStringLiteral("git stopped before applying “Mine one” (%1), so Continue can't go "
                          "on. Abort the rebase and run it again, or apply the commit in a "
                          "terminal.");
}

void RepositoryModelTests::continueSkipsNothingButACommitLeftEmpty()
{
    QFETCH(QString, backend);
    QFETCH(QString, stop);
    QFETCH(QString, advice);
    Fixture fixture;
    RepositoryModel &model = *fixture.model;
    test::TemporaryRepository &repo = fixture.repo;
    repo.git({ QStringLiteral("config"), QStringLiteral("rebase.backend"), backend });
    const auto [one, two] = makeMineBesideUpstream(repo);
    QStringList rebase { QStringLiteral("rebase") };
    if (stop == QStringLiteral("exec"))
        rebase << QStringLiteral("--exec") << QStringLiteral("false");
    QVERIFY(repo.gitStatus(rebase << QStringLiteral("upstream")) != 0);
    const bool apply = backend == QStringLiteral("apply");
    // Under the apply backend the resolution keeps something of the commit, so that git
    // commits it and goes on to the next; the merge backend drops a commit left empty itself.
    const bool unseen = stop == QStringLiteral("unseen");
    if (!unseen)
        fixture.refresh();
    if (apply && !unseen)
        QVERIFY(model.status()->hasConflicts());
    repo.writeFile(QStringLiteral("a.txt"),
                   apply && !unseen ? "upstream and mine\n" : "upstream\n");
    repo.git({ QStringLiteral("add"), QStringLiteral("a.txt") });
    const bool inTheWay = stop != QStringLiteral("exec") && !unseen;
    if (inTheWay)
        repo.writeFile(QStringLiteral("b.txt"), "mine, not committed\n");
    fixture.refresh();
    if (apply && !unseen) {
        // git commits the resolution, then refuses to apply the next commit over the file.
        QVERIFY(!test::waitForTask(model.continueRebase()));
        test::waitForTask(model.loadAfterWrites());
        QCOMPARE(model.status()->rebaseHead, std::optional(two));
        // Already true: git am never applies the refused patch again, the file moved or not.
        QCOMPARE(GitErrorText::hint(model.operationError()).english(), advice.arg(two.left(7)));
        if (stop == QStringLiteral("moved") || stop == QStringLiteral("twice"))
            repo.removeFile(QStringLiteral("b.txt"));
        fixture.refresh();
    }
    const QString head = repo.head();
    const qsizetype logged = fixture.log.entries().size();

    if (stop == QStringLiteral("twice")) {
        QCoro::Task<bool> first = model.continueRebase();
        QVERIFY(model.isContinuing());
        QCoro::Task<bool> second = model.continueRebase();
        QVERIFY(second.isReady());
        QVERIFY(!test::waitForTask(std::move(second)));
        QVERIFY(!test::waitForTask(std::move(first)));
    } else {
        QVERIFY(!test::waitForTask(model.continueRebase()));
    }
    test::waitForTask(model.loadAfterWrites());

    QVERIFY(!model.isContinuing());
    QVERIFY(!model.skipRequest());
    QCOMPARE(fixture.log.entries().size(), logged + 1);
    QCOMPARE(fixture.log.entries().first().command, QStringLiteral("git rebase --continue"));
    for (const OperationLog::Entry &entry : fixture.log.entries())
        QVERIFY(entry.command != QStringLiteral("git rebase --skip"));
    const std::exception_ptr error = model.operationError();
    QVERIFY(error);
    if (advice.isEmpty()) {
        QVERIFY(errorOf<GitCommandError>(error));
    } else {
        QCOMPARE(GitErrorText::hint(error).english(), advice.arg((unseen ? one : two).left(7)));
        QVERIFY(!GitErrorText::output(error).isEmpty());
    }
    QCOMPARE(model.status()->state, RepositoryState::rebasing);
    QCOMPARE(repo.head(), head);
    if (stop == QStringLiteral("exec")) {
        QCOMPARE(model.status()->rebaseHead, std::nullopt);
        return;
    }
    // The rebase still stands at the commit, which is still to be applied.
    QCOMPARE(model.status()->rebaseHead, std::optional(unseen ? one : two));
    QFile::remove(repo.filePath(QStringLiteral("b.txt")));
    repo.git({ QStringLiteral("rebase"), QStringLiteral("--abort") });
    QCOMPARE(repo.head(), two);
}

void RepositoryModelTests::refusedContinueGivesAdviceThatLetsTheRebaseEnd_data()
{
    QTest::addColumn<QString>("stop");
    QTest::addColumn<bool>("edited");
    // The advice shown above git's output; empty: git's output alone.
    QTest::addColumn<QString>("advice");

    // git's merge backend put the refused commit back on its list and applies it at the next
    // Continue: git's words say what to do, and neither Abort nor staging is needed.
    QTest::newRow("a commit put back, the untracked file still in its way")
        << QStringLiteral("rescheduled") << false << QString();
    // Staging the edit would commit it alone under "Mine two", before "Mine two" itself.
    QTest::newRow("a commit put back, a tracked file edited")
        << QStringLiteral("rescheduled") << true << QString();
    // There Continue amends the commit with what is staged.
    QTest::newRow("an edit step, a tracked file edited")
        << QStringLiteral("edit") << true
        << QStringLiteral("Some changes aren't staged. Stage them to put them in this commit, or "
                          "discard them, then continue.");
}

// A Continue refused at a commit that the model never saw conflicted, under git's default merge
// backend: what the error banner says leads to a Continue that ends the rebase.
void RepositoryModelTests::refusedContinueGivesAdviceThatLetsTheRebaseEnd()
{
    QFETCH(QString, stop);
    QFETCH(bool, edited);
    QFETCH(QString, advice);
    Fixture fixture;
    RepositoryModel &model = *fixture.model;
    test::TemporaryRepository &repo = fixture.repo;
    const QString two = makeMineBesideUpstream(repo).second;
    const bool editStep = stop == QStringLiteral("edit");
    // The edit step is the second line of the list, "Mine two".
    const QStringList rebase = editStep
        ? QStringList { QStringLiteral("-c"),
                        QStringLiteral("sequence.editor=sed -i 2s/^pick/edit/"),
                        QStringLiteral("rebase"), QStringLiteral("-i"), QStringLiteral("upstream") }
        : QStringList { QStringLiteral("rebase"), QStringLiteral("upstream") };
    QVERIFY(repo.gitStatus(rebase) != 0);
    fixture.refresh();
    QVERIFY(model.status()->hasConflicts());
    repo.writeFile(QStringLiteral("a.txt"), "upstream and mine\n");
    repo.git({ QStringLiteral("add"), QStringLiteral("a.txt") });
    if (!editStep)
        repo.writeFile(QStringLiteral("b.txt"), "mine, not committed\n");
    fixture.refresh();

    // git commits "Mine one", then refuses "Mine two" over the untracked file or stops to let it
    // be amended.
    QCOMPARE(test::waitForTask(model.continueRebase()), editStep);
    test::waitForTask(model.loadAfterWrites());
    QCOMPARE(model.status()->rebaseHead, std::optional(two));
    // git's words alone: the refusal moved the rebase on to the commit.
    QCOMPARE(model.operationError() && errorOf<GitCommandError>(model.operationError()), !editStep);
    if (edited) {
        // Out of the way of "Mine two", which git has not applied.
        if (!editStep)
            repo.removeFile(QStringLiteral("b.txt"));
        repo.writeFile(QStringLiteral("a.txt"), "edited\n");
    }
    fixture.refresh();
    const QString head = repo.head();

    QVERIFY(!test::waitForTask(model.continueRebase()));
    test::waitForTask(model.loadAfterWrites());

    const std::exception_ptr error = model.operationError();
    QVERIFY(error);
    if (advice.isEmpty()) {
        QVERIFY(errorOf<GitCommandError>(error));
    } else {
        QCOMPARE(GitErrorText::hint(error).english(), advice);
        QVERIFY(!GitErrorText::output(error).isEmpty());
    }
    QVERIFY(!model.skipRequest());
    QCOMPARE(model.status()->state, RepositoryState::rebasing);
    QCOMPARE(model.status()->rebaseHead, std::optional(two));
    QCOMPARE(repo.head(), head);

    // What the banner said: the file moved away or the edit discarded, or the edit staged.
    if (editStep) {
        repo.git({ QStringLiteral("add"), QStringLiteral("a.txt") });
    } else {
        repo.removeFile(QStringLiteral("b.txt"));
        repo.git({ QStringLiteral("checkout"), QStringLiteral("--"), QStringLiteral("a.txt") });
    }
    fixture.refresh();
    QVERIFY(test::waitForTask(model.continueRebase()));
    test::waitForTask(model.loadAfterWrites());
    QCOMPARE(model.status()->state, RepositoryState::normal);
    QCOMPARE(QString::fromUtf8(repo.git({ QStringLiteral("log"), QStringLiteral("--format=%s"),
                                          QStringLiteral("upstream..main") })),
             QStringLiteral("Mine two\nMine one\n"));
    QCOMPARE(repo.git({ QStringLiteral("show"), QStringLiteral("main:a.txt") }),
             QByteArray(edited && editStep ? "edited\n" : "upstream and mine\n"));
    QCOMPARE(repo.git({ QStringLiteral("show"), QStringLiteral("main:b.txt") }), QByteArray("b\n"));
}

void RepositoryModelTests::loadAfterWritesWaitsForALoadThatSeesTheWrite()
{
    Fixture fixture;
    RepositoryModel &model = *fixture.model;
    const test::TemporaryRepository &repo = fixture.repo;
    const RepositoryModel::WriteBody addFile = [&repo] {
        repo.writeFile(QStringLiteral("new.txt"), "new\n");
        return QtFuture::makeReadyFuture(OperationOutput {});
    };

    // The write's own refresh read the status after it: nothing to wait for.
    QVERIFY(fixture.write(QStringLiteral("write"), false, addFile));
    QVERIFY(model.loadAfterWrites().isReady());

    // The write's refresh folds into one whose load began before the write.
    fixture.repo.removeFile(QStringLiteral("new.txt"));
    QCoro::Task<> running = model.refresh();
    QCoro::Task<bool> writing = model.write(QStringLiteral("write"), false, addFile);
    QVERIFY(writing.isReady());
    QCoro::Task<> waiting = model.loadAfterWrites();
    QVERIFY(!waiting.isReady());
    test::waitForTask(std::move(waiting));
    QCOMPARE(model.status()->entries.size(), 1);
    test::waitForTask(std::move(running));

    // A model that goes away ends the wait.
    QCoro::Task<> refreshing = model.refresh();
    QCoro::Task<bool> folded = model.write(QStringLiteral("write"), false, addFile);
    QCoro::Task<> orphaned = model.loadAfterWrites();
    fixture.model.reset();
    test::waitForTask(std::move(orphaned));
    test::waitForTask(std::move(refreshing));
}

void RepositoryModelTests::modelDestroyedWhileItsCoroutineWaitsIsNotTouched()
{
    Fixture fixture;
    QCoro::Task<> refreshing = fixture.model->refresh();
    fixture.model.reset();
    test::waitForTask(std::move(refreshing));

    fixture.model = std::make_unique<RepositoryModel>(
        recordFor(fixture.repo.path()), fixture.repo.process(), fixture.log,
        CommitDraftStore(fixture.database.dbQueue), nullptr, fixture.platform.services());
    QPromise<OperationOutput> promise;
    const QFuture<OperationOutput> future = promise.future();
    const RepositoryModel::WriteBody waiting = [future] { return future; };
    QCoro::Task<bool> writing = fixture.model->write(QStringLiteral("git fetch"), true, waiting);
    fixture.model.reset();
    promise.start();
    promise.setException(std::make_exception_ptr(GitCommandError(
        { QStringLiteral("fetch") }, GitResult { 128, {}, QStringLiteral("fatal: gone") })));
    promise.finish();

    QVERIFY(!test::waitForTask(std::move(writing)));
    // The repository left the list, but its entry still tells how the write ended.
    QCOMPARE(fixture.log.entries().size(), 1);
    QCOMPARE(fixture.log.entries().first().succeeded, false);
    QCOMPARE(fixture.log.entries().first().output, QStringLiteral("fatal: gone"));
}

void RepositoryModelTests::inspectionIds_data()
{
    using Inspection = RepositoryModel::Inspection;
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("expected");

    Commit commit;
    commit.oid = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    const QDateTime whole = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);

    QTest::newRow("blame at a commit")
        << Inspection { Inspection::Blame { QStringLiteral("src/a b.c"), commit } }.id()
        << QStringLiteral("blame 0123456789abcdef0123456789abcdef01234567 src/a b.c");
    QTest::newRow("blame of the working tree")
        << Inspection { Inspection::Blame { QStringLiteral("a.txt"), std::nullopt } }.id()
        << QStringLiteral("blame  a.txt");
    QTest::newRow("stash at a whole second") << Inspection {
        Inspection::Stash { Stash { QStringLiteral("stash@{0}"), {}, {}, whole } }
    }.id() << QStringLiteral("stash stash@{0} 1700000000.0");
    QTest::newRow("stash within a second") << Inspection {
        Inspection::Stash { Stash { QStringLiteral("stash@{1}"), {}, {}, whole.addMSecs(250) } }
    }.id() << QStringLiteral("stash stash@{1} 1700000000.25");
    QTest::newRow("compare") << Inspection {
        Inspection::Compare {
            CommitFileChange { QStringLiteral("b.txt"), std::nullopt, FileChange::modified },
            commit }
    }.id() << QStringLiteral("compare 0123456789abcdef0123456789abcdef01234567 b.txt");
}

void RepositoryModelTests::inspectionIds()
{
    QFETCH(QString, id);
    QFETCH(QString, expected);
    QCOMPARE(id, expected);
}

QTEST_GUILESS_MAIN(RepositoryModelTests)
#include "RepositoryModelTests.moc"
