#include "RavlenSourceControlApp/Services/GitErrorText.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/Services/RemoteSignIn.h"
#include "RavlenSourceControlCore/Domain/GitRepository.h"
#include "RavlenSourceControlCore/Process/GitCommandError.h"
#include "RavlenSourceControlCore/Process/GitCredential.h"
#include "RavlenSourceControlCore/Process/GitError.h"
#include "Support/PrivateRemote.h"
#include "Support/TemporaryRepository.h"
#include "Support/Thrown.h"
#include "Support/WaitForTask.h"

#include <QFile>
#include <QTest>
#include <memory>

using namespace rsc;

namespace {

using Request = RemoteSignIn::Request;
using Kind = Request::Reason::Kind;

QCoro::Task<Request::RetryOutcome> succeeded()
{
    co_return {};
}

GitCommandError fetchFailure(const QString &message)
{
    return GitCommandError({ QStringLiteral("fetch"), QStringLiteral("--prune") },
                           GitResult { 128, {}, message });
}

// A repository whose remote wants alice's account, and the service, both tracing every git run
// into a file.
struct Fixture
{
    test::TemporaryRepository repo;
    std::unique_ptr<test::PrivateRemote> remote;
    OperationLog log;
    std::unique_ptr<RemoteSignIn> signIn;
    std::shared_ptr<GitRepository> gateway;
    QStringList signedIn;

    Fixture()
    {
        repo.init();
        repo.commit(QStringLiteral("First"));
        remote = std::make_unique<test::PrivateRemote>(repo);
        repo.git({ QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                   remote->url() });
        signIn = std::make_unique<RemoteSignIn>(process(), log);
        signIn->setOnSignedIn([this](const QString &host) { signedIn.append(host); });
        gateway = GitRepository::create(repo.path(), process());
    }

    GitProcess process() const
    {
        GitEnvironment environment = repo.environment();
        environment.extraVariables.insert(QStringLiteral("GIT_TRACE"), tracePath());
        return GitProcess(environment);
    }

    QString tracePath() const
    {
        return repo.scratch(QStringLiteral("trace")) + QStringLiteral("/git.txt");
    }

    int traced(const QString &command) const
    {
        QFile trace(tracePath());
        if (!trace.open(QIODevice::ReadOnly))
            return 0;
        return QString::fromUtf8(trace.readAll()).count(QStringLiteral("built-in: git ") + command);
    }

    // The request a fetch through the gateway raises, with a retry that fetches again.
    Request failedFetch()
    {
        const std::exception_ptr failure = fetchOnce(gateway);
        std::optional<Request> request
            = test::waitForTask(signIn->request(failure, repo.path(), retryFetch()));
        if (!request)
            QTest::qFail("the failed fetch raised no request", __FILE__, __LINE__);
        return request.value_or(Request());
    }

    Request::Retry retryFetch()
    {
        const std::shared_ptr<GitRepository> repository = gateway;
        int *count = &retries;
        return [repository, count] {
            ++*count;
            return fetchAgain(repository);
        };
    }

    static std::exception_ptr fetchOnce(const std::shared_ptr<GitRepository> &repository)
    {
        try {
            repository->fetch().result();
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    static QCoro::Task<Request::RetryOutcome> fetchAgain(std::shared_ptr<GitRepository> repository)
    {
        Request::RetryOutcome outcome;
        try {
            QFuture<OperationOutput> fetching = repository->fetch();
            co_await fetching;
        } catch (...) {
            outcome.error = std::current_exception();
        }
        co_return outcome;
    }

    int retries = 0;
};

} // namespace

class RemoteSignInTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestReason_data();
    void requestReason();
    void rightPasswordIsSavedAndTheOperationRunsAgain();
    void wrongPasswordIsTakenBackUnloggedAndAskedAgain();
    void passwordWithALineFeedFailsBeforeGitRuns();
    void requestWithoutRetryIsDoneOnceSaved();
    void signOutIsLoggedAndItsFailureThrown();
    void host_data();
    void host();
    void accountsOfTheRepositories();
    void accountsReadOneRepositoryAfterAnother();
};

void RemoteSignInTests::requestReason_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("helper");
    QTest::addColumn<bool>("gitRuns");
    // -1: no request.
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("username");

    const QString refused = QStringLiteral("remote: Invalid credentials\nfatal: Authentication "
                                           "failed for 'https://example.com/a.git/'");
    const QString missing = QStringLiteral(
        "fatal: could not read Username for 'https://example.com': terminal prompts disabled");
    QTest::newRow("network failure")
        << QStringLiteral("fatal: unable to access 'https://example.com/a.git/': Could not "
                          "resolve host: example.com")
        << true << true << -1 << QString();
    QTest::newRow("SSH key refused")
        << QStringLiteral("git@example.com: Permission denied (publickey).\nfatal: Could not "
                          "read from remote repository.")
        << true << true << -1 << QString();
    QTest::newRow("saved account refused")
        << refused << true << true << int(Kind::refused) << QString();
    QTest::newRow("no account found") << missing << true << true << int(Kind::missing) << QString();
    QTest::newRow("refused without a helper")
        << refused << false << true << int(Kind::noHelper) << QString();
    QTest::newRow("missing without a helper")
        << missing << false << true << int(Kind::noHelper) << QString();
    QTest::newRow("helper question fails")
        << refused << false << false << int(Kind::refused) << QString();
    QTest::newRow("user in the address")
        << QStringLiteral("fatal: could not read Password for 'https://alice@example.com': "
                          "terminal prompts disabled")
        << true << true << int(Kind::missing) << QStringLiteral("alice");
    QTest::newRow("percent-encoded user")
        << QStringLiteral("fatal: Authentication failed for 'https://ada%40corp@example.com/a/'")
        << true << true << int(Kind::refused) << QStringLiteral("ada@corp");
    QTest::newRow("case of the words matters")
        << QStringLiteral("fatal: could not read Username for 'https://example.com': "
                          "authentication failed")
        << true << true << int(Kind::missing) << QString();
}

void RemoteSignInTests::requestReason()
{
    QFETCH(QString, output);
    QFETCH(bool, helper);
    QFETCH(bool, gitRuns);
    QFETCH(int, reason);
    QFETCH(QString, username);

    test::TemporaryRepository repo;
    repo.init();
    if (helper)
        repo.git({ QStringLiteral("config"), QStringLiteral("--global"),
                   QStringLiteral("credential.helper"), QStringLiteral("cache") });
    const GitProcess git(
        repo.environment(gitRuns ? QStringLiteral("/usr/bin/git")
                                 : repo.scratch(QStringLiteral("none")) + QStringLiteral("/git")));
    OperationLog log;
    RemoteSignIn signIn(git, log);
    int retries = 0;
    const Request::Retry retry = [&retries] {
        ++retries;
        return succeeded();
    };

    const GitCommandError failure = fetchFailure(output);
    const std::optional<Request> request
        = test::waitForTask(signIn.request(std::make_exception_ptr(failure), repo.path(), retry));

    if (reason < 0) {
        QVERIFY(!request);
        return;
    }
    QVERIFY(request);
    QCOMPARE(request->reason, Request::Reason(Kind(reason)));
    QCOMPARE(request->url, *failure.credentialURL);
    QCOMPARE(request->directory, repo.path());
    QCOMPARE(request->username, username);
    QVERIFY(!request->id.isNull());
    QVERIFY(request->retry);
    QCOMPARE(retries, 0);
    QVERIFY(log.entries().isEmpty());
}

void RemoteSignInTests::rightPasswordIsSavedAndTheOperationRunsAgain()
{
    Fixture fixture;
    QVERIFY(fixture.remote->isValid());
    const Request request = fixture.failedFetch();
    QCOMPARE(request.reason, Request::Reason(Kind::missing));
    QCOMPARE(request.url, QStringLiteral("http://") + fixture.remote->host());
    QCOMPARE(fixture.traced(QStringLiteral("fetch")), 1);

    const std::optional<Request> next = test::waitForTask(fixture.signIn->submit(
        request, test::PrivateRemote::username, test::PrivateRemote::password));

    QVERIFY(!next);
    QCOMPARE(fixture.retries, 1);
    QCOMPARE(fixture.traced(QStringLiteral("fetch")), 2);
    fixture.repo.git(
        { QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("origin/main") });
    QCOMPARE(fixture.signedIn, QStringList { fixture.remote->host() });
    QCOMPARE(fixture.log.entries().size(), 1);
    const OperationLog::Entry entry = fixture.log.entries().first();
    QCOMPARE(entry.repository, fixture.remote->host());
    QCOMPARE(
        entry.command,
        QStringLiteral("git credential approve http://%1 (alice)").arg(fixture.remote->host()));
    QCOMPARE(entry.succeeded, true);
    QCOMPARE(entry.output, QString());
    QVERIFY(!entry.command.contains(test::PrivateRemote::password));
}

void RemoteSignInTests::wrongPasswordIsTakenBackUnloggedAndAskedAgain()
{
    Fixture fixture;
    // A second helper that writes down what each call hands it, to tell our reject (no
    // password) apart from the erase git makes itself when the remote refuses an account.
    const QString calls = fixture.repo.scratch(QStringLiteral("helper")) + QStringLiteral("/calls");
    const QString recorder
        = fixture.repo.scratch(QStringLiteral("helper")) + QStringLiteral("/record");
    QFile script(recorder);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\n{ echo \"action=$1\"; /bin/cat; } >> '%1'\n")
                     .arg(calls)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    fixture.repo.git({ QStringLiteral("config"), QStringLiteral("--global"),
                       QStringLiteral("--add"), QStringLiteral("credential.helper"), recorder });
    const Request request = fixture.failedFetch();

    const std::optional<Request> next = test::waitForTask(
        fixture.signIn->submit(request, QStringLiteral("alice"), QStringLiteral("wrong")));

    QVERIFY(next);
    QCOMPARE(next->reason, Request::Reason(Kind::wrongPassword));
    QCOMPARE(next->username, QStringLiteral("alice"));
    QCOMPARE(next->id, request.id);
    QCOMPARE(fixture.retries, 1);
    QVERIFY(fixture.signedIn.isEmpty());
    QCOMPARE(fixture.traced(QStringLiteral("credential reject")), 1);
    QFile recorded(calls);
    QVERIFY(recorded.open(QIODevice::ReadOnly));
    const QString all = QString::fromUtf8(recorded.readAll());
    QStringList erases;
    for (const QString &call : all.split(QStringLiteral("action="), Qt::SkipEmptyParts)) {
        if (call.startsWith(QStringLiteral("erase\n")))
            erases.append(call);
    }
    // git's own erase of the refused account carries its password; ours names the user only.
    const QString ours = QStringLiteral("erase\nprotocol=http\nhost=%1\nusername=alice\n")
                             .arg(fixture.remote->host());
    QVERIFY2(erases.count(ours) == 1, qPrintable(all));
    QCOMPARE(fixture.log.entries().size(), 1);
    QVERIFY(fixture.log.entries().first().command.startsWith(
        QStringLiteral("git credential approve ")));
}

void RemoteSignInTests::passwordWithALineFeedFailsBeforeGitRuns()
{
    Fixture fixture;
    const Request request = fixture.failedFetch();
    const int credentialRuns = fixture.traced(QStringLiteral("credential"));

    const std::optional<Request> next = test::waitForTask(fixture.signIn->submit(
        request, QStringLiteral("alice"), QStringLiteral("s3cret\nusername=mallory")));

    const QString message = GitErrorText::output(std::make_exception_ptr(GitCredentialError()));
    QVERIFY(next);
    QCOMPARE(next->reason, Request::Reason::failed(message));
    QVERIFY(next->reason != Request::Reason::failed(QStringLiteral("other")));
    QCOMPARE(next->username, QStringLiteral("alice"));
    QCOMPARE(fixture.retries, 0);
    QCOMPARE(fixture.traced(QStringLiteral("credential")), credentialRuns);
    QVERIFY(fixture.signedIn.isEmpty());
    QCOMPARE(fixture.log.entries().size(), 1);
    QCOMPARE(fixture.log.entries().first().succeeded, false);
    QCOMPARE(fixture.log.entries().first().output, message);
}

void RemoteSignInTests::requestWithoutRetryIsDoneOnceSaved()
{
    Fixture fixture;
    const Request request(fixture.remote->url(), fixture.repo.path(), QString(), Kind::missing);

    const std::optional<Request> next = test::waitForTask(fixture.signIn->submit(
        request, test::PrivateRemote::username, test::PrivateRemote::password));

    QVERIFY(!next);
    QCOMPARE(fixture.signedIn, QStringList { fixture.remote->host() });
    QCOMPARE(fixture.traced(QStringLiteral("fetch")), 0);
    fixture.repo.git({ QStringLiteral("fetch") });
}

void RemoteSignInTests::signOutIsLoggedAndItsFailureThrown()
{
    Fixture fixture;
    const QString url = QStringLiteral("http://") + fixture.remote->host();
    fixture.repo.git({ QStringLiteral("credential"), QStringLiteral("approve") },
                     (QStringLiteral("url=") + url + QStringLiteral("\nusername=alice\npassword=")
                      + test::PrivateRemote::password + QStringLiteral("\n\n"))
                         .toUtf8());
    QVERIFY(QFile(fixture.remote->storeFile()).size() > 0);

    test::waitForTask(fixture.signIn->signOut(url, QStringLiteral("alice"), fixture.repo.path()));

    QCOMPARE(QFile(fixture.remote->storeFile()).size(), 0);
    QCOMPARE(fixture.log.entries().size(), 1);
    QCOMPARE(fixture.log.entries().first().repository, fixture.remote->host());
    QCOMPARE(fixture.log.entries().first().command,
             QStringLiteral("git credential reject %1 (alice)").arg(url));
    QCOMPARE(fixture.log.entries().first().succeeded, true);

    // git refuses an address without a scheme.
    const auto failure = test::thrownBy<GitCommandError>([&fixture] {
        test::waitForTask(fixture.signIn->signOut(QStringLiteral("example.com"),
                                                  QStringLiteral("alice"), fixture.repo.path()));
    });
    QVERIFY(failure);
    QCOMPARE(fixture.log.entries().size(), 2);
    QCOMPARE(fixture.log.entries().first().repository, QStringLiteral("example.com"));
    QCOMPARE(fixture.log.entries().first().succeeded, false);
    QCOMPARE(fixture.log.entries().first().output, failure->output);
}

void RemoteSignInTests::host_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");

    QTest::newRow("https") << QStringLiteral("https://example.com/acme/tool.git")
                           << QStringLiteral("example.com");
    QTest::newRow("port kept") << QStringLiteral("https://git.example.com:8443/tool")
                               << QStringLiteral("git.example.com:8443");
    QTest::newRow("case kept") << QStringLiteral("HTTPS://B10.Example.com")
                               << QStringLiteral("B10.Example.com");
    QTest::newRow("user and password left out")
        << QStringLiteral("https://ada:pa%2Fss@example.com:443/x")
        << QStringLiteral("example.com:443");
    QTest::newRow("ssh with a port") << QStringLiteral("ssh://git@example.com:2222/tool.git")
                                     << QStringLiteral("example.com:2222");
    QTest::newRow("IPv6") << QStringLiteral("http://[::1]:8080/x") << QStringLiteral("[::1]:8080");
    QTest::newRow("scp-like, whole") << QStringLiteral("git@github.com:acme/tool.git")
                                     << QStringLiteral("git@github.com:acme/tool.git");
    QTest::newRow("local path, whole")
        << QStringLiteral("/srv/git/tool.git") << QStringLiteral("/srv/git/tool.git");
    QTest::newRow("file URL, whole")
        << QStringLiteral("file:///srv/git/tool.git") << QStringLiteral("file:///srv/git/tool.git");
    QTest::newRow("blank, whole") << QStringLiteral("https://exa mple.com/x")
                                  << QStringLiteral("https://exa mple.com/x");
    QTest::newRow("port out of range, whole") << QStringLiteral("https://example.com:70000/")
                                              << QStringLiteral("https://example.com:70000/");
    QTest::newRow("empty") << QString() << QString();
}

void RemoteSignInTests::host()
{
    QFETCH(QString, url);
    QFETCH(QString, host);
    QCOMPARE(RemoteSignIn::host(url), host);
}

void RemoteSignInTests::accountsOfTheRepositories()
{
    test::TemporaryRepository first;
    first.init();
    test::TemporaryRepository second;
    second.init();
    const auto addRemote
        = [](const test::TemporaryRepository &repo, const QString &name, const QString &url) {
              repo.git({ QStringLiteral("remote"), QStringLiteral("add"), name, url });
          };
    addRemote(first, QStringLiteral("origin"), QStringLiteral("https://b9.example.com/one.git"));
    addRemote(first, QStringLiteral("mirror"), QStringLiteral("https://a10.example.com/one.git"));
    addRemote(first, QStringLiteral("local"), QStringLiteral("/srv/git/one.git"));
    addRemote(second, QStringLiteral("origin"), QStringLiteral("HTTPS://b9.example.com/two.git"));
    addRemote(second, QStringLiteral("big"), QStringLiteral("https://B10.example.com/two.git"));
    addRemote(second, QStringLiteral("port"),
              QStringLiteral("http://alice@a9.example.com:8443/two.git"));
    second.git({ QStringLiteral("config"), QStringLiteral("--global"),
                 QStringLiteral("credential.helper"),
                 QStringLiteral("store --file=") + second.scratch(QStringLiteral("store"))
                     + QStringLiteral("/file") });
    second.git({ QStringLiteral("credential"), QStringLiteral("approve") },
               "url=http://a9.example.com:8443\nusername=alice\npassword=s3cret\n\n");
    OperationLog log;
    RemoteSignIn signIn(second.process(), log);

    const RemoteSignIn::Accounts found = test::waitForTask(
        signIn.accounts({ GitRepository::create(first.path(), first.process()),
                          GitRepository::create(second.path(), second.process()) }));

    const QList<RemoteSignIn::Account> expected = {
        { QStringLiteral("http://a9.example.com:8443"), second.path(), QStringLiteral("alice") },
        { QStringLiteral("https://a10.example.com"), first.path(), std::nullopt },
        { QStringLiteral("https://b9.example.com"), first.path(), std::nullopt },
        { QStringLiteral("https://B10.example.com"), second.path(), std::nullopt },
    };
    QCOMPARE(found.accounts, expected);
    QVERIFY(!found.usesSSH);
    QVERIFY(log.entries().isEmpty());
}

void RemoteSignInTests::accountsReadOneRepositoryAfterAnother()
{
    test::TemporaryRepository ssh;
    ssh.init();
    ssh.git({ QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
              QStringLiteral("git@github.com:acme/tool.git") });
    test::TemporaryRepository sshURL;
    sshURL.init();
    sshURL.git({ QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                 QStringLiteral("ssh://git@example.com/tool.git") });
    test::TemporaryRepository local;
    local.init();
    local.git({ QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                QStringLiteral("/srv/git/tool.git") });
    OperationLog log;
    RemoteSignIn signIn(local.process(), log);
    const std::shared_ptr<GitRepository> missing = GitRepository::create(
        local.scratch(QStringLiteral("gone")) + QStringLiteral("/repo"), local.process());

    const RemoteSignIn::Accounts onlyLocal = test::waitForTask(
        signIn.accounts({ missing, GitRepository::create(local.path(), local.process()) }));
    QVERIFY(onlyLocal.accounts.isEmpty());
    QVERIFY(!onlyLocal.usesSSH);

    for (const test::TemporaryRepository *repo : { &ssh, &sshURL }) {
        const RemoteSignIn::Accounts viaSSH = test::waitForTask(
            signIn.accounts({ GitRepository::create(repo->path(), repo->process()),
                              GitRepository::create(local.path(), local.process()) }));
        QVERIFY(viaSSH.accounts.isEmpty());
        QVERIFY(viaSSH.usesSSH);
    }
}

QTEST_GUILESS_MAIN(RemoteSignInTests)
#include "RemoteSignInTests.moc"
