/*
 * Tests of RepositoryModel's remote operations against real git repositories: fetch, pull, push
 * and publishing a branch, the sign-in flow for a remote that wants an account, and finishing a
 * pull with rebase through continue and skip. Fixture builds a repository, a RemoteSignIn and a
 * RepositoryModel that share one OperationLog and a git environment with GIT_TRACE aimed at one
 * file. Tests can then check both what the log recorded and which git built-ins actually ran.
 * QSettings is sent to a temporary folder and cleared before each test, because the pull mode is
 * read from it.
 */
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"
#include "RavlenSourceControlApp/Services/EmptyRebaseCommitError.h"
#include "RavlenSourceControlApp/Services/GitErrorText.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/Services/RemoteSignIn.h"
#include "RavlenSourceControlCore/Data/AppDatabase.h"
#include "RavlenSourceControlCore/Process/GitCommandError.h"
#include "Support/App/TestPlatform.h"
#include "Support/PrivateRemote.h"
#include "Support/TemporaryRepository.h"
#include "Support/WaitForTask.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace rsc;

namespace {

using Operation = RepositoryModel::RemoteOperation;
using Request = RemoteSignIn::Request;

// A real repository with a model that shares a sign-in service, everything tracing its git runs
// into one file.
struct Fixture
{
    test::TemporaryRepository repo;
    std::unique_ptr<test::PrivateRemote> privateRemote;
    // Shared by the sign-in service and the model, so entries from both land in one list, newest
    // first.
    OperationLog log;
    // In memory, and used only to back the commit-draft store handed to the model.
    AppDatabase database = AppDatabase::inMemory();
    test::TestPlatform platform;
    // Held by pointer so the model can be given signIn.get(), and so the model can be reset on its
    // own while the sign-in service lives on.
    std::unique_ptr<RemoteSignIn> signIn;
    std::unique_ptr<RepositoryModel> model;
    // Hosts reported through setOnSignedIn, in the order the sign-ins succeeded.
    QStringList signedIn;

    // withCommit false leaves main unborn, for the push row of a branch without commits. GIT_TRACE
    // is added before either GitProcess is built from the environment, so runs by the sign-in
    // service and by the model are both traced.
    explicit Fixture(bool withCommit = true)
    {
        repo.init();
        if (withCommit)
            repo.commitFiles({ { QStringLiteral("a.txt"), "one\n" } }, QStringLiteral("First"));
        GitEnvironment environment = repo.environment();
        environment.extraVariables.insert(QStringLiteral("GIT_TRACE"), tracePath());
        signIn = std::make_unique<RemoteSignIn>(GitProcess(environment), log);
        signIn->setOnSignedIn([this](const QString &host) { signedIn.append(host); });
        model = std::make_unique<RepositoryModel>(
            RepositoryRecord { QStringLiteral("5F0C8E3A-1B2C-4D5E-8F90-A1B2C3D4E5F6"), repo.path(),
                               QStringLiteral("demo"), 0,
                               QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC), std::nullopt },
            GitProcess(environment), log, CommitDraftStore(database.dbQueue), signIn.get(),
            platform.services());
    }

    // One file under the repository's scratch folder collects every traced git run for the whole
    // test.
    QString tracePath() const
    {
        return repo.scratch(QStringLiteral("trace")) + QStringLiteral("/git.txt");
    }

    // The commands git ran as built-ins, each with its arguments, in order.
    QStringList traced(const QString &command) const
    {
        QFile trace(tracePath());
        if (!trace.open(QIODevice::ReadOnly))
            return {};
        QStringList found;
        static const QString marker = QStringLiteral("built-in: git ");
        for (const QString &line : QString::fromUtf8(trace.readAll()).split(u'\n')) {
            // Matching is on the text after the marker, so the command is a prefix. For example,
            // "push" matches "push --porcelain origin HEAD", and that whole remainder is what is
            // appended. A trace file that cannot be opened, such as one not written yet, gives an
            // empty list.
            const qsizetype at = line.indexOf(marker);
            if (at >= 0 && line.sliced(at + marker.size()).startsWith(command))
                found.append(line.sliced(at + marker.size()));
        }
        return found;
    }

    // "origin" becomes a bare repository on disk that has "main"; main tracks it when asked.
    void useFileRemote(bool tracked)
    {
        const QString bare
            = repo.scratch(QStringLiteral("file-remote")) + QStringLiteral("/origin.git");
        // The bare repository is created only once per fixture. main is pushed into it only when
        // main resolves, so an unborn main leaves the remote empty. A later call just points
        // origin back at the same folder, which is how tests leave the private remote.
        if (!QFile::exists(bare)) {
            repo.git({ QStringLiteral("init"), QStringLiteral("--quiet"), QStringLiteral("--bare"),
                       bare });
            if (repo.gitStatus({ QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                 QStringLiteral("main") })
                == 0)
                repo.git({ QStringLiteral("push"), QStringLiteral("--quiet"), bare,
                           QStringLiteral("main") });
        }
        setOrigin(QStringLiteral("file://") + bare);
        // Tracking needs origin/main locally, so it is fetched first. Without tracked, main keeps
        // no upstream.
        if (tracked) {
            repo.git(
                { QStringLiteral("fetch"), QStringLiteral("--quiet"), QStringLiteral("origin") });
            repo.git({ QStringLiteral("branch"), QStringLiteral("--quiet"),
                       QStringLiteral("--set-upstream-to=origin/main"), QStringLiteral("main") });
        }
    }

    // "origin" wants alice's account, which is not saved yet.
    void usePrivateRemote()
    {
        // Replaces any earlier private remote, and origin now points at its URL.
        privateRemote = std::make_unique<test::PrivateRemote>(repo);
        setOrigin(privateRemote->url());
    }

    // Uses set-url when origin already exists and add otherwise, so tests can swap remotes several
    // times within one fixture.
    void setOrigin(const QString &url)
    {
        const bool exists = repo.gitStatus({ QStringLiteral("remote"), QStringLiteral("get-url"),
                                             QStringLiteral("origin") })
            == 0;
        repo.git({ QStringLiteral("remote"),
                   exists ? QStringLiteral("set-url") : QStringLiteral("add"),
                   QStringLiteral("origin"), url });
    }

    // setUpstream names the branch to publish. interactive decides whether a sign-in failure
    // raises the sign-in request at once: with false the failure is only kept as operationError.
    void run(Operation operation, const std::optional<QString> &setUpstream, bool interactive)
    {
        test::waitForTask(model->run(operation, setUpstream, interactive));
    }

    // A colleague's clone of "origin" (useFileRemote) commits the files and pushes them.
    void pushFromColleague(const QMap<QString, QByteArray> &files, const QString &message)
    {
        const QString colleague = repo.scratch(QStringLiteral("colleague"));
        // The colleague's clone is made on first use and then reused, so later calls stack commits
        // on top. It clones the bare repository from useFileRemote, which must already have run.
        if (!QFile::exists(colleague + QStringLiteral("/.git")))
            repo.gitIn(colleague,
                       { QStringLiteral("clone"), QStringLiteral("--quiet"),
                         QStringLiteral("--branch=main"),
                         QStringLiteral("file://") + repo.scratch(QStringLiteral("file-remote"))
                             + QStringLiteral("/origin.git"),
                         QStringLiteral(".") });
        for (auto file = files.cbegin(); file != files.cend(); ++file) {
            QFile out(colleague + u'/' + file.key());
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file.value());
        }
        repo.gitIn(colleague, { QStringLiteral("add"), QStringLiteral("--all") });
        repo.gitIn(
            colleague,
            { QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("-m"), message });
        repo.gitIn(colleague,
                   { QStringLiteral("push"), QStringLiteral("--quiet"), QStringLiteral("origin"),
                     QStringLiteral("main") });
    }

    // x.txt and y.txt, pushed to a tracked remote, where a colleague then changes both.
    void colleagueChangesBothFiles()
    {
        // Both files reach origin/main before the colleague edits them, so local commits touching
        // x.txt or y.txt made afterwards conflict during a rebase pull.
        repo.commitFiles({ { QStringLiteral("x.txt"), "x\n" }, { QStringLiteral("y.txt"), "y\n" } },
                         QStringLiteral("Menu"));
        useFileRemote(true);
        pushFromColleague({ { QStringLiteral("x.txt"), "x by a colleague\n" },
                            { QStringLiteral("y.txt"), "y by a colleague\n" } },
                          QStringLiteral("Colleague's menu"));
    }

    // The pull as the toolbar runs it, with the rebase setting, and the status it leaves.
    void pullWithRebase()
    {
        // The pull reads pullMode from QSettings, and init clears it, so the rebase mode must be
        // set here each time.
        QSettings().setValue(QStringLiteral("pullMode"), QStringLiteral("rebase"));
        run(Operation::pull, std::nullopt, true);
        // The status is reloaded so tests can read the rebase state and the conflicts the pull
        // left behind.
        test::waitForTask(model->loadAfterWrites());
    }

    // Continue in the banner, and the status it leaves.
    void continueRebase()
    {
        test::waitForTask(model->continueRebase());
        test::waitForTask(model->loadAfterWrites());
    }

    // The user marks a conflicted file resolved once its content is settled, as the Working
    // Copy tab does: the file holds no conflict markers any more, so no question is asked.
    void markResolved(const QString &path)
    {
        // Exactly one status entry must match, which fails early if the path is not in the status
        // at all.
        QList<StatusEntry> entries;
        for (const StatusEntry &entry : model->status()->entries) {
            if (entry.path == path)
                entries.append(entry);
        }
        QCOMPARE(entries.size(), 1);
        test::waitForTask(model->workingCopy().markResolved(entries));
        // No resolveRequest means the resolve went ahead without asking the user.
        QVERIFY(!model->workingCopy().resolveRequest());
        test::waitForTask(model->loadAfterWrites());
    }

    // The logged commands, oldest first.
    QStringList commands() const
    {
        // log.entries() is newest first, so prepending each entry yields oldest first.
        QStringList commands;
        for (const OperationLog::Entry &entry : log.entries())
            commands.prepend(entry.command);
        return commands;
    }

    QString git(const QStringList &arguments) const
    {
        // Trimmed so that rev-parse and log output compare without the trailing newline.
        return QString::fromUtf8(repo.git(arguments)).trimmed();
    }

    // The tests expect an empty result, meaning the account was taken and no further sign-in
    // request followed.
    std::optional<Request> submitRightPassword(const Request &request)
    {
        return test::waitForTask(
            signIn->submit(request, test::PrivateRemote::username, test::PrivateRemote::password));
    }
};

// Tells a failure that RemoteSignIn recognizes as needing an account from any other git failure.
bool needsSignIn(const std::exception_ptr &error)
{
    return RemoteSignIn::signInFailure(error).has_value();
}

} // namespace

class RemoteOperationTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void fetchWhileAPullRunsDoesNothing();
    void pullIsLoggedAsGitPullInEitherMode_data();
    void pullIsLoggedAsGitPullInEitherMode();
    void pushAsksToPublishOnlyANewBranchWithCommits_data();
    void pushAsksToPublishOnlyANewBranchWithCommits();
    void publishSetsTheUpstreamAndIsLoggedAsAPush();
    void backgroundFetchAsksNothingUntilTheBannerAsks();
    void aRunThatDoesNotNeedAnAccountForgetsTheFailure_data();
    void aRunThatDoesNotNeedAnAccountForgetsTheFailure();
    void anOpenRequestBlocksASecond();
    void twoPromptsAtOnceRaiseOneRequest();
    void publishRetryPushesTheSameBranchAgain();
    void retryAfterTheModelIsGoneRunsNothing();
    void retryWhileAnotherOperationRunsKeepsTheAccount();
    void pullWithRebaseStoppedTwiceIsFinishedWithContinue();
    void continueSkipsACommitTheResolutionLeftEmpty_data();
    void continueSkipsACommitTheResolutionLeftEmpty();
    void continueThatGitRefusesLeavesTheRebaseAsItWas();

private:
    // Holds the native settings for the whole test case, so QSettings writes here and not to the
    // user's own settings.
    QTemporaryDir m_settings;
};

// The organization and application names decide where QSettings() stores its values under the
// redirected path. They are set once, before any test makes a QSettings.
void RemoteOperationTests::initTestCase()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QCoreApplication::setOrganizationName(QStringLiteral("RavlenTests"));
    QCoreApplication::setApplicationName(QStringLiteral("RemoteOperationTests"));
}

// Clears pullMode between tests so that the rebase row cannot leak into the fast-forward row.
void RemoteOperationTests::init()
{
    QSettings().clear();
}

void RemoteOperationTests::fetchWhileAPullRunsDoesNothing()
{
    Fixture fixture;
    fixture.useFileRemote(true);
    RepositoryModel &model = *fixture.model;
    QSignalSpy running(&model, &RepositoryModel::runningOperationChanged);

    // The pull is started and left suspended, so the fetch below is requested while the pull is
    // the running operation.
    QCoro::Task<> pulling = model.run(Operation::pull, std::nullopt, true);
    QCOMPARE(model.runningOperation(), Operation::pull);
    QCoro::Task<> fetching = model.run(Operation::fetch, std::nullopt, true);
    // The fetch task is ready at once and adds no log entry. Since no fetch --prune is traced even
    // after the pull ends, the fetch was dropped, not queued.
    QVERIFY(fetching.isReady());
    QCOMPARE(fixture.log.entries().size(), 1);
    QCOMPARE(fixture.log.entries().first().command, QStringLiteral("git pull"));
    test::waitForTask(std::move(pulling));

    QVERIFY(!model.runningOperation());
    // One change when the pull started and one when it ended.
    QCOMPARE(running.count(), 2);
    QCOMPARE(fixture.log.entries().size(), 1);
    QCOMPARE(fixture.log.entries().first().succeeded, true);
    QVERIFY(fixture.traced(QStringLiteral("fetch --prune")).isEmpty());
    // The pull's write refreshed the model before the operation ended.
    QCOMPARE(model.refreshCount(), 1);
}

void RemoteOperationTests::pullIsLoggedAsGitPullInEitherMode_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("option");

    // With no pullMode setting the pull runs with --ff-only, and with "rebase" it runs with
    // --rebase. The log shows only "git pull" either way.
    QTest::newRow("fast-forward only") << QString() << QStringLiteral("--ff-only");
    QTest::newRow("rebase") << QStringLiteral("rebase") << QStringLiteral("--rebase");
}

void RemoteOperationTests::pullIsLoggedAsGitPullInEitherMode()
{
    QFETCH(QString, setting);
    QFETCH(QString, option);
    Fixture fixture;
    fixture.useFileRemote(true);
    if (!setting.isEmpty())
        QSettings().setValue(QStringLiteral("pullMode"), setting);

    fixture.run(Operation::pull, std::nullopt, true);

    QCOMPARE(fixture.log.entries().first().command, QStringLiteral("git pull"));
    QCOMPARE(fixture.log.entries().first().succeeded, true);
    QCOMPARE(fixture.traced(QStringLiteral("pull")),
             QStringList { QStringLiteral("pull ") + option });
}

void RemoteOperationTests::pushAsksToPublishOnlyANewBranchWithCommits_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<bool>("refreshed");
    QTest::addColumn<QString>("publish");

    // Only a named branch that has commits, has no upstream and whose status was already read
    // raises the publish question. The other rows push HEAD to origin directly.
    QTest::newRow("new branch with commits")
        << QStringLiteral("topic") << true << QStringLiteral("topic");
    QTest::newRow("branch with an upstream") << QStringLiteral("main") << true << QString();
    QTest::newRow("detached HEAD") << QStringLiteral("detached") << true << QString();
    QTest::newRow("branch without commits") << QStringLiteral("unborn") << true << QString();
    // Without a refresh the model has not read the branch yet, so even topic is pushed as HEAD.
    QTest::newRow("no status read yet") << QStringLiteral("topic") << false << QString();
}

void RemoteOperationTests::pushAsksToPublishOnlyANewBranchWithCommits()
{
    QFETCH(QString, head);
    QFETCH(bool, refreshed);
    QFETCH(QString, publish);
    // unborn is the only row built without a first commit, and only main gets a tracked upstream.
    Fixture fixture(head != QStringLiteral("unborn"));
    fixture.useFileRemote(head == QStringLiteral("main"));
    if (head == QStringLiteral("topic"))
        fixture.repo.git({ QStringLiteral("switch"), QStringLiteral("--quiet"),
                           QStringLiteral("-c"), QStringLiteral("topic") });
    if (head == QStringLiteral("detached"))
        fixture.repo.git(
            { QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("--detach") });
    RepositoryModel &model = *fixture.model;
    if (refreshed)
        test::waitForTask(model.refresh());

    test::waitForTask(model.push());

    // The publish question stops before any git push runs and before anything is logged.
    if (!publish.isEmpty()) {
        QCOMPARE(model.pendingPublish(), publish);
        QVERIFY(fixture.traced(QStringLiteral("push")).isEmpty());
        QVERIFY(fixture.log.entries().isEmpty());
        return;
    }
    QVERIFY(!model.pendingPublish());
    QCOMPARE(fixture.traced(QStringLiteral("push")),
             QStringList { QStringLiteral("push --porcelain origin HEAD") });
    QCOMPARE(fixture.log.entries().first().command, QStringLiteral("git push"));
}

// The first push raises the publish question for topic, and clearing it stands in for the user's
// answer. Running push with setUpstream "topic" then sets origin/topic as the upstream. It is
// logged as a plain "git push" and leaves no error and no sign-in request.
void RemoteOperationTests::publishSetsTheUpstreamAndIsLoggedAsAPush()
{
    Fixture fixture;
    fixture.useFileRemote(true);
    fixture.repo.git({ QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("-c"),
                       QStringLiteral("topic") });
    fixture.repo.commit(QStringLiteral("Topic"));
    RepositoryModel &model = *fixture.model;
    test::waitForTask(model.refresh());
    test::waitForTask(model.push());
    QCOMPARE(model.pendingPublish(), QStringLiteral("topic"));
    model.setPendingPublish(std::nullopt);

    fixture.run(Operation::push, QStringLiteral("topic"), true);

    QCOMPARE(fixture.log.entries().size(), 1);
    QCOMPARE(fixture.log.entries().first().command, QStringLiteral("git push"));
    QCOMPARE(fixture.log.entries().first().succeeded, true);
    QCOMPARE(model.status()->head.upstream, QStringLiteral("origin/topic"));
    QVERIFY(!model.operationError());
    QVERIFY(!model.pendingSignIn());
}

// A non-interactive fetch from the private remote fails with a sign-in error, is logged as failed
// and raises no request. Only askToSignIn, as the banner calls it, raises one. The request carries
// kind missing, the remote's http URL, the repository path and no username.
void RemoteOperationTests::backgroundFetchAsksNothingUntilTheBannerAsks()
{
    Fixture fixture;
    fixture.usePrivateRemote();
    RepositoryModel &model = *fixture.model;
    QSignalSpy asked(&model, &RepositoryModel::pendingSignInChanged);

    fixture.run(Operation::fetch, std::nullopt, false);
    QVERIFY(needsSignIn(model.operationError()));
    QVERIFY(!model.pendingSignIn());
    QCOMPARE(asked.count(), 0);
    QCOMPARE(fixture.log.entries().first().command, QStringLiteral("git fetch --prune"));
    QCOMPARE(fixture.log.entries().first().succeeded, false);

    test::waitForTask(model.askToSignIn());
    QCOMPARE(asked.count(), 1);
    QVERIFY(model.pendingSignIn());
    const Request request = *model.pendingSignIn();
    QCOMPARE(request.reason, Request::Reason(Request::Reason::Kind::missing));
    QCOMPARE(request.url, QStringLiteral("http://") + fixture.privateRemote->host());
    QCOMPARE(request.directory, fixture.repo.path());
    QCOMPARE(request.username, QString());

    // The right password reruns the fetch, giving two traced fetches, clears the error and reports
    // the host once.
    QVERIFY(!fixture.submitRightPassword(request));
    QCOMPARE(fixture.traced(QStringLiteral("fetch --prune")).size(), 2);
    QVERIFY(!model.operationError());
    QCOMPARE(fixture.signedIn, QStringList { fixture.privateRemote->host() });
    // origin/main resolving shows that the retried fetch brought the branch in.
    fixture.repo.git(
        { QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("origin/main") });
    // The retry itself asks nothing, and the view closes the sheet.
    QCOMPARE(asked.count(), 1);
}

void RemoteOperationTests::aRunThatDoesNotNeedAnAccountForgetsTheFailure_data()
{
    QTest::addColumn<bool>("succeeds");

    QTest::newRow("succeeded") << true;
    QTest::newRow("failed otherwise") << false;
}

// After a sign-in failure, a later fetch that succeeds, or fails for some other reason, replaces
// the stored failure. askToSignIn then has nothing to ask, and pendingSignInChanged never fires.
void RemoteOperationTests::aRunThatDoesNotNeedAnAccountForgetsTheFailure()
{
    QFETCH(bool, succeeds);
    Fixture fixture;
    fixture.usePrivateRemote();
    RepositoryModel &model = *fixture.model;
    QSignalSpy asked(&model, &RepositoryModel::pendingSignInChanged);
    fixture.run(Operation::fetch, std::nullopt, false);
    QVERIFY(needsSignIn(model.operationError()));

    if (succeeds)
        fixture.useFileRemote(false);
    else
        fixture.setOrigin(fixture.repo.scratch(QStringLiteral("nothing")));
    fixture.run(Operation::fetch, std::nullopt, false);
    QCOMPARE(model.operationError() == nullptr, succeeds);
    test::waitForTask(model.askToSignIn());

    QVERIFY(!model.pendingSignIn());
    QCOMPARE(asked.count(), 0);
}

// While a request is open, a second interactive operation that also needs the account fails and is
// logged. The first request, with its id, stays in place, and no second one is raised.
void RemoteOperationTests::anOpenRequestBlocksASecond()
{
    Fixture fixture;
    fixture.usePrivateRemote();
    RepositoryModel &model = *fixture.model;
    QSignalSpy asked(&model, &RepositoryModel::pendingSignInChanged);
    fixture.run(Operation::fetch, std::nullopt, true);
    QCOMPARE(asked.count(), 1);
    QVERIFY(model.pendingSignIn());
    const QUuid first = model.pendingSignIn()->id;

    fixture.run(Operation::pull, std::nullopt, true);

    QVERIFY(needsSignIn(model.operationError()));
    QCOMPARE(asked.count(), 1);
    QCOMPARE(model.pendingSignIn()->id, first);
    QCOMPARE(fixture.log.entries().size(), 2);
}

void RemoteOperationTests::twoPromptsAtOnceRaiseOneRequest()
{
    Fixture fixture;
    fixture.usePrivateRemote();
    RepositoryModel &model = *fixture.model;
    QSignalSpy asked(&model, &RepositoryModel::pendingSignInChanged);
    fixture.run(Operation::fetch, std::nullopt, false);

    // Both pass the check before either has its request: the second leaves the first's sheet.
    QCoro::Task<> first = model.askToSignIn();
    // Both tasks are created before either is awaited. The second must find the first's request
    // and leave it, so only one change is signalled and the shown id stays.
    QCoro::Task<> second = model.askToSignIn();
    test::waitForTask(std::move(first));
    const QUuid shown = model.pendingSignIn()->id;
    test::waitForTask(std::move(second));

    QCOMPARE(asked.count(), 1);
    QCOMPARE(model.pendingSignIn()->id, shown);
}

// The push that fails for want of an account carries -u origin and the branch. After sign-in the
// retry repeats it exactly, so topic ends up published and tracking origin/topic.
void RemoteOperationTests::publishRetryPushesTheSameBranchAgain()
{
    Fixture fixture;
    fixture.usePrivateRemote();
    fixture.repo.git({ QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("-c"),
                       QStringLiteral("topic") });
    fixture.repo.commit(QStringLiteral("Topic"));
    RepositoryModel &model = *fixture.model;
    fixture.run(Operation::push, QStringLiteral("topic"), true);
    QVERIFY(model.pendingSignIn());
    // The server of this test only serves fetches: the retry pushes to a folder instead.
    fixture.useFileRemote(false);

    // Signing in reruns the stored push, now against the folder remote.
    QVERIFY(!fixture.submitRightPassword(*model.pendingSignIn()));

    const QStringList pushes = fixture.traced(QStringLiteral("push"));
    QCOMPARE(pushes.size(), 2);
    QCOMPARE(pushes[1], pushes[0]);
    QVERIFY2(pushes[0].startsWith(QStringLiteral("push --porcelain -u origin ")),
             qPrintable(pushes[0]));
    QVERIFY(pushes[0].endsWith(QStringLiteral("topic")));
    QCOMPARE(model.status()->head.upstream, QStringLiteral("origin/topic"));
    QCOMPARE(fixture.log.entries().first().command, QStringLiteral("git push"));
    QCOMPARE(fixture.log.entries().first().succeeded, true);
}

// The model is destroyed while its request is still open. Signing in still saves and reports the
// host, but the retry has no model to run on, so only the original fetch is traced.
void RemoteOperationTests::retryAfterTheModelIsGoneRunsNothing()
{
    Fixture fixture;
    fixture.usePrivateRemote();
    fixture.run(Operation::fetch, std::nullopt, true);
    QVERIFY(fixture.model->pendingSignIn());
    const Request request = *fixture.model->pendingSignIn();
    fixture.model.reset();

    QVERIFY(!fixture.submitRightPassword(request));

    QCOMPARE(fixture.traced(QStringLiteral("fetch --prune")).size(), 1);
    QCOMPARE(fixture.signedIn, QStringList { fixture.privateRemote->host() });
}

void RemoteOperationTests::retryWhileAnotherOperationRunsKeepsTheAccount()
{
    Fixture fixture;
    fixture.usePrivateRemote();
    RepositoryModel &model = *fixture.model;
    fixture.run(Operation::fetch, std::nullopt, true);
    QVERIFY(model.pendingSignIn());

    // A commit whose hook waits for a file holds the write chain, and a pull waits behind it.
    const QString release = fixture.repo.scratch(QStringLiteral("hook")) + QStringLiteral("/go");
    // The hook checks every 50 ms for the release file, so the commit stays running until the test
    // creates that file.
    const QString hook = fixture.repo.filePath(QStringLiteral(".git/hooks/pre-commit"));
    QFile script(hook);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.05; done\n")
                     .arg(release)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The commit holds the write chain. The pull started next waits behind it and is already
    // reported as the running operation.
    QFuture<OperationOutput> committing = model.repository()->commit(QStringLiteral("Held"), true);
    QCoro::Task<> pulling = model.run(Operation::pull, std::nullopt, false);
    QCOMPARE(model.runningOperation(), Operation::pull);

    // The password is submitted while the pull is still waiting.
    QVERIFY(!fixture.submitRightPassword(*model.pendingSignIn()));

    // The pull's old refusal was not taken for a wrong password: the account stays saved.
    QVERIFY(fixture.traced(QStringLiteral("credential reject")).isEmpty());
    QVERIFY(QFile(fixture.privateRemote->storeFile()).size() > 0);
    QCOMPARE(fixture.signedIn, QStringList { fixture.privateRemote->host() });
    // Creating the release file lets the hook exit. The commit is then awaited, and the pull after
    // it.
    QFile(release).open(QIODevice::WriteOnly);
    committing.waitForFinished();
    test::waitForTask(std::move(pulling));
    // Still one fetch --prune, the first one: no second fetch ran while the pull held the running
    // operation.
    QCOMPARE(fixture.traced(QStringLiteral("fetch --prune")).size(), 1);
}

// Two local commits each touch a file the colleague also changed, so the rebase stops at each in
// turn, and rebaseHead names the commit being replayed. Afterwards main is two ahead of
// origin/main and keeps both messages, including the first one's body. A push then makes origin's
// main equal to local HEAD.
void RemoteOperationTests::pullWithRebaseStoppedTwiceIsFinishedWithContinue()
{
    Fixture fixture;
    fixture.colleagueChangesBothFiles();
    const QString one = fixture.repo.commitFiles({ { QStringLiteral("x.txt"), "x mine\n" } },
                                                 QStringLiteral("Mine one\n\nWith a body."));
    const QString two = fixture.repo.commitFiles({ { QStringLiteral("y.txt"), "y mine\n" } },
                                                 QStringLiteral("Mine two"));
    RepositoryModel &model = *fixture.model;

    fixture.pullWithRebase();
    QCOMPARE(model.status()->state, RepositoryState::rebasing);
    QCOMPARE(model.status()->rebaseHead, one);
    QVERIFY(model.status()->hasConflicts());
    fixture.repo.writeFile(QStringLiteral("x.txt"), "x by both\n");
    fixture.markResolved(QStringLiteral("x.txt"));
    QVERIFY(!model.status()->hasConflicts());

    fixture.continueRebase();
    QCOMPARE(model.status()->state, RepositoryState::rebasing);
    QCOMPARE(model.status()->rebaseHead, two);
    QVERIFY(model.status()->hasConflicts());
    fixture.repo.writeFile(QStringLiteral("y.txt"), "y by both\n");
    fixture.markResolved(QStringLiteral("y.txt"));

    fixture.continueRebase();
    QCOMPARE(model.status()->state, RepositoryState::normal);
    QCOMPARE(model.status()->head.branch, QStringLiteral("main"));
    QCOMPARE(model.status()->head.ahead, std::int64_t(2));
    QCOMPARE(model.status()->head.behind, std::int64_t(0));
    QCOMPARE(fixture.git({ QStringLiteral("log"), QStringLiteral("-1"),
                           QStringLiteral("--format=%B"), QStringLiteral("main") }),
             QStringLiteral("Mine two"));
    QCOMPARE(fixture.git({ QStringLiteral("log"), QStringLiteral("-1"),
                           QStringLiteral("--format=%B"), QStringLiteral("main~1") }),
             QStringLiteral("Mine one\n\nWith a body."));
    QCOMPARE(fixture.git({ QStringLiteral("rev-parse"), QStringLiteral("main~2") }),
             fixture.git({ QStringLiteral("rev-parse"), QStringLiteral("origin/main") }));
    QCOMPARE(fixture.repo.readFile(QStringLiteral("x.txt")), QByteArray("x by both\n"));
    QCOMPARE(fixture.repo.readFile(QStringLiteral("y.txt")), QByteArray("y by both\n"));
    // The log holds only the steps the user took: the pull, each staging of a resolved file, and
    // each continue.
    QCOMPARE(fixture.commands(),
             QStringList({ QStringLiteral("git pull"), QStringLiteral("git add -A -- x.txt"),
                           QStringLiteral("git rebase --continue"),
                           QStringLiteral("git add -A -- y.txt"),
                           QStringLiteral("git rebase --continue") }));
    QVERIFY(!model.operationError());

    test::waitForTask(model.push());
    QVERIFY(!model.operationError());
    // ls-remote prints the 40-character hash before the ref name, so the first 40 characters are
    // compared with HEAD.
    QCOMPARE(fixture
                 .git({ QStringLiteral("ls-remote"), QStringLiteral("origin"),
                        QStringLiteral("refs/heads/main") })
                 .left(40),
             fixture.repo.head());
}

void RemoteOperationTests::continueSkipsACommitTheResolutionLeftEmpty_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("nextConflicts");
    QTest::addColumn<bool>("confirmed");

    // git's default drops such a commit by itself as it goes on.
    QTest::newRow("merge") << QStringLiteral("merge") << false << true;
    QTest::newRow("apply") << QStringLiteral("apply") << false << true;
    // The skip goes on with the next commit, which stops at a conflict of its own.
    QTest::newRow("merge, the next commit conflicts") << QStringLiteral("merge") << true << true;
    QTest::newRow("apply, the next commit conflicts") << QStringLiteral("apply") << true << true;
    // The user keeps the commit: the rebase stays where it stopped.
    QTest::newRow("apply, the skip cancelled") << QStringLiteral("apply") << false << false;
}

// At the first stop the colleague's version of x.txt is kept, so commit one has nothing to stage
// (stagedCount 0). The second commit touches y.txt, which conflicts, or z.txt, which cannot.
void RemoteOperationTests::continueSkipsACommitTheResolutionLeftEmpty()
{
    QFETCH(QString, backend);
    QFETCH(bool, nextConflicts);
    QFETCH(bool, confirmed);
    Fixture fixture;
    fixture.repo.git({ QStringLiteral("config"), QStringLiteral("rebase.backend"), backend });
    fixture.colleagueChangesBothFiles();
    const QString one = fixture.repo.commitFiles({ { QStringLiteral("x.txt"), "x mine\n" } },
                                                 QStringLiteral("Mine one"));
    const QString two = fixture.repo.commitFiles(
        { { nextConflicts ? QStringLiteral("y.txt") : QStringLiteral("z.txt"), "mine\n" } },
        QStringLiteral("Mine two"));
    RepositoryModel &model = *fixture.model;
    fixture.pullWithRebase();
    QCOMPARE(model.status()->rebaseHead, one);
    // The colleague's side is taken: the commit has nothing left to add.
    fixture.repo.writeFile(QStringLiteral("x.txt"), "x by a colleague\n");
    fixture.markResolved(QStringLiteral("x.txt"));
    QCOMPARE(model.status()->stagedCount(), std::int64_t(0));

    fixture.continueRebase();

    // With the merge backend the continue itself drops the empty commit. With apply the model
    // instead holds a skip question for that commit.
    const bool gitDropsIt = backend == QStringLiteral("merge");
    QStringList commands { QStringLiteral("git pull"), QStringLiteral("git add -A -- x.txt"),
                           QStringLiteral("git rebase --continue") };
    if (gitDropsIt) {
        QVERIFY(!model.skipRequest());
        // Nothing to say: a conflict of the next commit is git's own failure.
        QCOMPARE(model.operationError() != nullptr, nextConflicts);
    } else {
        // Nothing is skipped before the user says so.
        QCOMPARE(fixture.commands(), commands);
        const std::optional<RepositoryModel::SkipRequest> request = model.skipRequest();
        QVERIFY(request);
        QCOMPARE(request->commit.oid, one);
        QCOMPARE(request->commit.title(), QStringLiteral("Mine one"));
        // The question says what happened; git's refusal does not stand beside it.
        QVERIFY(!model.operationError());
        // Clearing the request stands in for the user's answer. The skip itself runs only through
        // skipEmptyRebaseCommit.
        model.setSkipRequest(std::nullopt);
        if (!confirmed) {
            QCOMPARE(model.status()->state, RepositoryState::rebasing);
            QCOMPARE(model.status()->rebaseHead, one);
            QCOMPARE(fixture.commands(), commands);
            return;
        }
        // When the next commit stops on a conflict, the skip's result may be false, so that row is
        // let through.
        QVERIFY(test::waitForTask(model.skipEmptyRebaseCommit(*request)) || nextConflicts);
        test::waitForTask(model.loadAfterWrites());
        commands << QStringLiteral("git rebase --skip");
        // After the skip, operationError carries a notice rather than git's failure. Its hint
        // names the skipped commit by title and 7-character short hash, and its output is that
        // hash followed by the title.
        QCOMPARE(GitErrorText::hint(model.operationError()).english(),
                 QStringLiteral("“Mine one” (%1) made no change once its conflicts were "
                                "resolved, so the rebase skipped it.")
                     .arg(one.left(7)));
        QCOMPARE(GitErrorText::output(model.operationError()),
                 one.left(7) + QStringLiteral(" Mine one"));
    }
    QCOMPARE(fixture.commands(), commands);
    // A conflicting second commit needs one more resolve and continue before the rebase ends.
    if (nextConflicts) {
        QCOMPARE(model.status()->state, RepositoryState::rebasing);
        QCOMPARE(model.status()->rebaseHead, two);
        QVERIFY(model.status()->hasConflicts());
        fixture.repo.writeFile(QStringLiteral("y.txt"), "y by both\n");
        fixture.markResolved(QStringLiteral("y.txt"));
        fixture.continueRebase();
    }
    QCOMPARE(model.status()->state, RepositoryState::normal);
    QCOMPARE(model.status()->head.branch, QStringLiteral("main"));
    // Only "Mine two" remains above origin/main, so the emptied commit is gone whichever way it
    // was dropped.
    QCOMPARE(fixture.git({ QStringLiteral("log"), QStringLiteral("--format=%s"),
                           QStringLiteral("origin/main..main") }),
             QStringLiteral("Mine two"));
    QCOMPARE(fixture.repo.readFile(QStringLiteral("x.txt")), QByteArray("x by a colleague\n"));
}

// Here marking resolved leaves nothing staged, like an emptied commit, so the continue is refused.
// That refusal must remain an error: no skip question, and a hint about unstaged changes. The
// rebase must still be stopped, with HEAD and the edited file untouched.
void RemoteOperationTests::continueThatGitRefusesLeavesTheRebaseAsItWas()
{
    Fixture fixture;
    fixture.repo.commitFiles({ { QStringLiteral("x.txt"), "x\n" } }, QStringLiteral("Menu"));
    fixture.useFileRemote(true);
    fixture.pushFromColleague({ { QStringLiteral("x.txt"), "x by a colleague\n" } },
                              QStringLiteral("Colleague's menu"));
    fixture.repo.commitFiles({ { QStringLiteral("x.txt"), "x mine\n" } }, QStringLiteral("Mine"));
    RepositoryModel &model = *fixture.model;
    fixture.pullWithRebase();
    fixture.repo.writeFile(QStringLiteral("x.txt"), "x by a colleague\n");
    fixture.markResolved(QStringLiteral("x.txt"));
    // Nothing staged, as for a commit left empty; but an edit after the resolution is not
    // staged, and git goes on only with what is staged. Skipping would reset the edit away.
    fixture.repo.writeFile(QStringLiteral("x.txt"), "x edited again\n");
    // HEAD is recorded to show that the refused continue moved nothing.
    const QString head = fixture.repo.head();

    fixture.continueRebase();

    QCOMPARE(fixture.commands(),
             QStringList({ QStringLiteral("git pull"), QStringLiteral("git add -A -- x.txt"),
                           QStringLiteral("git rebase --continue") }));
    // The newest entry, the continue, is logged as failed.
    QCOMPARE(fixture.log.entries().first().succeeded, false);
    // git's words send the user to mark conflicts resolved, which are all marked: the advice
    // says what is really missing, above git's output.
    const std::exception_ptr error = model.operationError();
    QVERIFY(error);
    QCOMPARE(GitErrorText::hint(error).english(),
             QStringLiteral("Some changes aren't staged. Stage them to put them in this commit, "
                            "or discard them, then continue."));
    const QString output = GitErrorText::output(error);
    QVERIFY2(output.contains(QStringLiteral("mark them as resolved")), qPrintable(output));
    QVERIFY(!model.skipRequest());
    QCOMPARE(model.status()->state, RepositoryState::rebasing);
    QCOMPARE(fixture.repo.head(), head);
    QCOMPARE(fixture.repo.readFile(QStringLiteral("x.txt")), QByteArray("x edited again\n"));
}

// These tests open no widgets, so they run without a GUI application.
QTEST_GUILESS_MAIN(RemoteOperationTests)
#include "RemoteOperationTests.moc"
