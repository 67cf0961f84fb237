/*
 * Tests GitProcess, which runs git in a given folder with a fixed argument prefix and returns its
 * exit code, raw stdout and decoded stderr, along with the credential calls built on it. Most
 * tests give GitProcess an environment whose git is FakeGit, then read back the arguments, working
 * folder, environment and standard input it recorded, or whether it ran at all. Other tests use
 * the real git through TemporaryRepository::process to cover concurrent runs with stop tokens and
 * time limits, cleanup of hook processes after a timeout, and a round trip through a store helper.
 * Credential calls must refuse values holding line breaks or NUL before any git starts, and must
 * keep passwords out of error text.
 */
#include "RavlenSourceControlCore/Process/GitCommandError.h"
#include "RavlenSourceControlCore/Process/GitCredential.h"
#include "RavlenSourceControlCore/Process/GitError.h"
#include "RavlenSourceControlCore/Process/GitProcess.h"
#include "Support/FakeGit.h"
#include "Support/ProcessTable.h"
#include "Support/TemporaryRepository.h"

#include <QFile>
#include <QTest>
#include <array>
#include <stop_token>
#include <thread>
#include <vector>

using namespace rsc;
using namespace std::chrono_literals;

class GitProcessTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runPutsThePrefixFirstInTheGivenFolder();
    void runKeepsRawStdoutAndDecodesStderr();
    void runReportsExitCodesWithoutThrowing();
    void runOfAMissingGitIsLaunchFailed();
    void runsTheRealGit();
    void concurrentRunsFromManyThreadsKeepTheirOwnOutcomes();
    void commitOutOfTimeLeavesNoHookBehind();

    void credentialInput_data();
    void credentialInput();
    void lineBreakInAValueStartsNoGit_data();
    void lineBreakInAValueStartsNoGit();
    void approveAndRejectSendTheirRequests();
    void approveFailureIsACommandError();
    void savedUsernameReadsOnlyTheUserLine_data();
    void savedUsernameReadsOnlyTheUserLine();
    void hasCredentialHelper_data();
    void hasCredentialHelper();
    void credentialRoundTripThroughARealHelper();
};

// A readWrite run must not set GIT_OPTIONAL_LOCKS, and GIT_TERMINAL_PROMPT=0 keeps git from asking
// for input on a terminal.
void GitProcessTests::runPutsThePrefixFirstInTheGivenFolder()
{
    test::FakeGit fake;
    test::TemporaryRepository repository;
    const GitProcess git(repository.environment(fake.path()));
    git.run({ QStringLiteral("status") }, repository.path(), std::nullopt, GitAccess::readWrite,
            30s);

    QCOMPARE(
        fake.arguments(),
        (QStringList { QStringLiteral("-c"), QStringLiteral("color.ui=never"), QStringLiteral("-c"),
                       QStringLiteral("core.quotepath=false"), QStringLiteral("status") }));
    QCOMPARE(fake.workingDirectory(), repository.path());
    QVERIFY(!fake.environment().contains(QStringLiteral("GIT_OPTIONAL_LOCKS")));
    QCOMPARE(fake.environment().value(QStringLiteral("GIT_TERMINAL_PROMPT")), QStringLiteral("0"));
}

// The fake writes byte 0xff (printf octal 377) to both streams. stdout keeps the raw byte, while
// stderr and stdoutText decode it to U+FFFD, the replacement character for invalid UTF-8.
void GitProcessTests::runKeepsRawStdoutAndDecodesStderr()
{
    test::FakeGit fake(QStringLiteral("printf 'ok\\377\\n'; printf 'bad \\377 byte' >&2"));
    test::TemporaryRepository repository;
    const GitResult result = GitProcess(repository.environment(fake.path()))
                                 .run({ QStringLiteral("log") }, repository.path(), std::nullopt,
                                      GitAccess::readOnly, 30s);
    QCOMPARE(result.stdout, QByteArray("ok\xff\n"));
    QCOMPARE(result.stderr, QStringLiteral("bad \uFFFD byte"));
    QCOMPARE(result.stdoutText(), QStringLiteral("ok\uFFFD\n"));
}

// Exit 128 comes back in exitCode rather than as an exception, and the input "in" must reach git's
// standard input unchanged.
void GitProcessTests::runReportsExitCodesWithoutThrowing()
{
    test::FakeGit fake(QStringLiteral("echo 'fatal: no' >&2; exit 128"));
    test::TemporaryRepository repository;
    const GitResult result = GitProcess(repository.environment(fake.path()))
                                 .run({ QStringLiteral("fetch") }, repository.path(),
                                      QByteArray("in"), GitAccess::readWrite, 30s);
    QCOMPARE(result.exitCode, 128);
    QVERIFY(!result.succeeded());
    QCOMPARE(result.stderr, QStringLiteral("fatal: no\n"));
    QCOMPARE(fake.stdin(), QByteArray("in"));
}

// The scratch folder is empty, so no git exists at this path. The launch failure must be a
// GitError of kind launchFailed that names the path.
void GitProcessTests::runOfAMissingGitIsLaunchFailed()
{
    test::TemporaryRepository repository;
    const QString missing = repository.scratch(QStringLiteral("bin")) + QStringLiteral("/git");
    try {
        GitProcess(repository.environment(missing))
            .run({ QStringLiteral("status") }, repository.path(), std::nullopt, GitAccess::readOnly,
                 30s);
        QFAIL("expected launchFailed");
    } catch (const GitError &error) {
        QCOMPARE(error.kind(), GitError::Kind::launchFailed);
        QCOMPARE(error.path(), missing);
    }
}

void GitProcessTests::runsTheRealGit()
{
    test::TemporaryRepository repository;
    repository.init();
    // The name holds a non-ASCII letter and a space, the case that git's default path quoting
    // would change.
    repository.commitFiles({ { QStringLiteral("ä b.txt"), "x\n" } }, QStringLiteral("first"));
    const GitResult result = repository.process().run(
        { QStringLiteral("ls-files") }, repository.path(), std::nullopt, GitAccess::readOnly, 30s);
    QVERIFY(result.succeeded());
    // core.quotepath=false: non-ASCII paths come out as they are, not as octal escapes.
    QCOMPARE(result.stdoutText(), QStringLiteral("ä b.txt\n"));
}

// Eight threads run four jobs each against one shared const GitProcess, and run % 4 picks the job.
// Cases 0 and 1 hash their own number through stdin and must get the hash computed beforehand.
// Case 2 hangs until its stop is requested and must throw Cancelled. Case 3 hangs under a 200 ms
// limit and must throw timedOut(200ms). For example, run 6 gives 6 % 4 = 2, so it is expected to
// be cancelled.
void GitProcessTests::concurrentRunsFromManyThreadsKeepTheirOwnOutcomes()
{
    test::TemporaryRepository repository;
    repository.init();
    const GitProcess git = repository.process();
    // A git that does not end on its own: an alias that runs a shell command as git's child.
    const QStringList hanging
        = { QStringLiteral("-c"), QStringLiteral("alias.hang=!sleep 30"), QStringLiteral("hang") };

    constexpr int threadCount = 8;
    constexpr int runsPerThread = 4;
    enum class Outcome { output, timedOut, cancelled, wrong };
    // Each run has its own stop source, outcome slot and expected hash, all indexed by run, so
    // threads only write disjoint elements and need no lock.
    std::array<std::stop_source, threadCount * runsPerThread> stops;
    std::array<Outcome, threadCount * runsPerThread> outcomes {};
    std::array<QByteArray, threadCount * runsPerThread> hashes;
    // The expected hashes are computed one after another before any thread starts, so the
    // concurrent runs cannot affect them.
    for (int run = 0; run < threadCount * runsPerThread; ++run)
        hashes[run] = repository.git({ QStringLiteral("hash-object"), QStringLiteral("--stdin") },
                                     QByteArray::number(run) + '\n');

    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            for (int r = 0; r < runsPerThread; ++r) {
                const int run = t * runsPerThread + r;
                try {
                    switch (run % 4) {
                    case 0:
                    case 1: {
                        const GitResult result
                            = git.run({ QStringLiteral("hash-object"), QStringLiteral("--stdin") },
                                      repository.path(), QByteArray::number(run) + '\n',
                                      GitAccess::readOnly, 30s, stops[run].get_token());
                        // A hash from another run's input counts as wrong, which shows outputs are
                        // not mixed between concurrent runs.
                        outcomes[run]
                            = result.stdout == hashes[run] ? Outcome::output : Outcome::wrong;
                        break;
                    }
                    case 2:
                        git.run(hanging, repository.path(), std::nullopt, GitAccess::readOnly, 30s,
                                stops[run].get_token());
                        // Reaching this line means a run that never ends on its own returned
                        // normally, so it counts as wrong.
                        outcomes[run] = Outcome::wrong;
                        break;
                    case 3:
                        git.run(hanging, repository.path(), std::nullopt, GitAccess::readOnly,
                                200ms, stops[run].get_token());
                        outcomes[run] = Outcome::wrong;
                        break;
                    }
                } catch (const Cancelled &) {
                    outcomes[run] = Outcome::cancelled;
                } catch (const GitError &error) {
                    // Any other GitError counts as wrong, such as a case-2 run that reached its 30
                    // s limit because its stop was not honoured.
                    outcomes[run]
                        = error == GitError::timedOut(200ms) ? Outcome::timedOut : Outcome::wrong;
                }
            }
        });
    }
    // Some of these stops come before their run is launched, some while it runs.
    for (int run = 2; run < threadCount * runsPerThread; run += 4)
        stops[run].request_stop();
    // Joining before the check ensures every outcome slot has been written.
    for (std::thread &thread : threads)
        thread.join();

    for (int run = 0; run < threadCount * runsPerThread; ++run) {
        // The array lists the expected outcome per case, in the same order as the switch above.
        const Outcome expected = std::array { Outcome::output, Outcome::output, Outcome::cancelled,
                                              Outcome::timedOut }[run % 4];
        QVERIFY2(outcomes[run] == expected, qPrintable(QStringLiteral("run %1").arg(run)));
    }
}

void GitProcessTests::commitOutOfTimeLeavesNoHookBehind()
{
    // git ends at SIGTERM, but its hook (and the hook's sleep) ignore it.
    test::TemporaryRepository repository;
    repository.init();
    const QString pidFile = repository.scratch(QStringLiteral("hook")) + QStringLiteral("/pid");
    const QString hook = repository.filePath(QStringLiteral(".git/hooks/pre-commit"));
    // The hook records its PID in a file outside the repository, ignores TERM and sleeps 600 s, so
    // it outlives git once git is terminated.
    repository.writeFile(QStringLiteral(".git/hooks/pre-commit"),
                         QStringLiteral("#!/bin/sh\necho $$ > '%1'\ntrap '' TERM\nsleep 600\n")
                             .arg(pidFile)
                             .toUtf8());
    // git skips hooks that are not executable, so without this the commit would not block at all.
    QVERIFY(QFile::setPermissions(hook, QFile::permissions(hook) | QFile::ExeOwner));

    try {
        // The 2 s limit runs out while the hook is still sleeping.
        repository.process().run({ QStringLiteral("commit"), QStringLiteral("--allow-empty"),
                                   QStringLiteral("-m"), QStringLiteral("out of time") },
                                 repository.path(), std::nullopt, GitAccess::readWrite, 2s);
        QFAIL("expected timedOut");
    } catch (const GitError &error) {
        QCOMPARE(error.kind(), GitError::Kind::timedOut);
    }

    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::optional<test::ProcessTable::Entry> hookEntry
        = test::ProcessTable::entry(pid_t(file.readAll().trimmed().toLongLong()));
    // The run returned when git ended, with the hook still there until the grace period is over.
    QVERIFY(hookEntry.has_value());
    // State 'Z' would mean the hook had already exited and was waiting to be reaped.
    QVERIFY(hookEntry->state != 'Z');
    // Within 10 s no live member of the hook's process group may remain, so the timeout cleanup
    // must reach the whole group and not only git.
    QTRY_VERIFY_WITH_TIMEOUT(test::ProcessTable::liveMembers(hookEntry->group).isEmpty(), 10000);
}

// The input is "key=value" lines ended by an empty line. The password "s3cr=t ü" is sent as is:
// "=" after the key needs no escaping, and "ü" becomes the UTF-8 bytes c3 bc. An empty user name
// still yields a "username=" line. A password with a line break is accepted as long as it is not
// sent.
void GitProcessTests::credentialInput_data()
{
    QTest::addColumn<GitCredential>("credential");
    QTest::addColumn<bool>("includingPassword");
    QTest::addColumn<QByteArray>("input");

    const GitCredential ada { QStringLiteral("https://example.com/r.git"), QStringLiteral("ada"),
                              QStringLiteral("s3cr=t ü") };
    QTest::newRow("with password")
        << ada << true
        << QByteArray("url=https://example.com/r.git\nusername=ada\npassword=s3cr=t \xc3\xbc\n\n");
    QTest::newRow("without password")
        << ada << false << QByteArray("url=https://example.com/r.git\nusername=ada\n\n");
    GitCredential emptyUser = ada;
    emptyUser.username.clear();
    QTest::newRow("empty value") << emptyUser << false
                                 << QByteArray("url=https://example.com/r.git\nusername=\n\n");
    GitCredential brokenPassword = ada;
    brokenPassword.password = QStringLiteral("a\nb");
    QTest::newRow("password not checked when not sent")
        << brokenPassword << false << QByteArray("url=https://example.com/r.git\nusername=ada\n\n");
}

void GitProcessTests::credentialInput()
{
    QFETCH(GitCredential, credential);
    QFETCH(bool, includingPassword);
    QFETCH(QByteArray, input);
    QCOMPARE(credential.input(includingPassword), input);
}

// Each row puts a CR, LF or NUL into one value. Such a character would end or split a key=value
// line, so "ada\r\nhost=evil" would smuggle in a host line. The call must throw lineBreakInValue,
// and fake.ran() must show that no git was started.
void GitProcessTests::lineBreakInAValueStartsNoGit_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<GitCredential>("credential");

    const QString url = QStringLiteral("https://example.com");
    QTest::newRow("approve: CRLF in user name")
        << "approve"
        << GitCredential { url, QStringLiteral("ada\r\nhost=evil"), QStringLiteral("p") };
    QTest::newRow("approve: line feed in password")
        << "approve" << GitCredential { url, QStringLiteral("ada"), QStringLiteral("p\nx") };
    QTest::newRow("approve: NUL in address")
        << "approve"
        << GitCredential { url + QChar(0), QStringLiteral("ada"), QStringLiteral("p") };
    QTest::newRow("reject: carriage return in user name")
        << "reject" << GitCredential { url, QStringLiteral("ada\r"), QStringLiteral("p") };
    QTest::newRow("savedUsername: line feed in address")
        << "savedUsername" << GitCredential { url + QStringLiteral("\nusername=x"), {}, {} };
}

void GitProcessTests::lineBreakInAValueStartsNoGit()
{
    QFETCH(QString, operation);
    QFETCH(GitCredential, credential);

    test::FakeGit fake;
    test::TemporaryRepository repository;
    const GitProcess git(repository.environment(fake.path()));
    try {
        if (operation == QStringLiteral("approve"))
            git.approve(credential, repository.path());
        else if (operation == QStringLiteral("reject"))
            git.reject(credential, repository.path());
        else
            git.savedUsername(credential.url, repository.path());
        QFAIL("expected lineBreakInValue");
    } catch (const GitCredentialError &error) {
        QCOMPARE(error.kind, GitCredentialError::Kind::lineBreakInValue);
        // The error text must not repeat the injected part of the value.
        QVERIFY(!QByteArray(error.what()).contains("evil"));
    }
    QVERIFY(!fake.ran());
}

// approve sends the full input including the password and sets no GIT_OPTIONAL_LOCKS. reject sends
// only url and username.
void GitProcessTests::approveAndRejectSendTheirRequests()
{
    test::FakeGit fake;
    test::TemporaryRepository repository;
    const GitProcess git(repository.environment(fake.path()));
    const GitCredential credential { QStringLiteral("https://example.com"), QStringLiteral("ada"),
                                     QStringLiteral("token") };

    git.approve(credential, repository.path());
    QCOMPARE(fake.arguments(),
             (GitProcess::argumentPrefix
              + QStringList { QStringLiteral("credential"), QStringLiteral("approve") }));
    QCOMPARE(fake.stdin(), credential.input(true));
    QVERIFY(!fake.environment().contains(QStringLiteral("GIT_OPTIONAL_LOCKS")));

    git.reject(credential, repository.path());
    QCOMPARE(fake.arguments(),
             (GitProcess::argumentPrefix
              + QStringList { QStringLiteral("credential"), QStringLiteral("reject") }));
    QCOMPARE(fake.stdin(), QByteArray("url=https://example.com\nusername=ada\n\n"));
}

// A failing approve becomes a GitCommandError that carries the arguments without the fixed prefix,
// the exit code, and stderr without its trailing line feed ("fatal: helper broke"). Its message
// must not contain the password.
void GitProcessTests::approveFailureIsACommandError()
{
    test::FakeGit fake(QStringLiteral("echo 'fatal: helper broke' >&2; exit 128"));
    test::TemporaryRepository repository;
    const GitProcess git(repository.environment(fake.path()));
    try {
        git.approve({ QStringLiteral("https://example.com"), QStringLiteral("ada"),
                      QStringLiteral("hunter2") },
                    repository.path());
        QFAIL("expected a command error");
    } catch (const GitCommandError &error) {
        QCOMPARE(error.arguments,
                 (QStringList { QStringLiteral("credential"), QStringLiteral("approve") }));
        QCOMPARE(error.exitCode, 128);
        QCOMPARE(error.output, QStringLiteral("fatal: helper broke"));
        QVERIFY(!QByteArray(error.what()).contains("hunter2"));
    }
}

// Only the username line is read; the password in the answer is ignored. A present but empty
// username gives an empty string, not nullopt, while a missing line or a failing git gives
// nullopt.
void GitProcessTests::savedUsernameReadsOnlyTheUserLine_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<std::optional<QString>>("username");

    QTest::newRow("full answer")
        << "printf 'protocol=https\\nhost=example.com\\nusername=ada\\npassword=hunter2\\n'"
        << std::optional<QString>(QStringLiteral("ada"));
    QTest::newRow("empty user name is not absent")
        << "printf 'protocol=https\\nusername=\\npassword=x\\n'"
        << std::optional<QString>(QString());
    QTest::newRow("no user line") << "printf 'protocol=https\\n'" << std::optional<QString>();
    QTest::newRow("git fails") << "echo 'fatal: could not read Username' >&2; exit 128"
                               << std::optional<QString>();
}

void GitProcessTests::savedUsernameReadsOnlyTheUserLine()
{
    QFETCH(QString, body);
    QFETCH(std::optional<QString>, username);

    test::FakeGit fake(body);
    test::TemporaryRepository repository;
    const GitProcess git(repository.environment(fake.path()));
    QCOMPARE(git.savedUsername(QStringLiteral("https://example.com"), repository.path()), username);
    // credential.interactive=false keeps fill from prompting, stdin carries only the URL, and
    // GIT_OPTIONAL_LOCKS=0 tells git to skip optional locks for this query.
    QCOMPARE(fake.arguments(),
             (GitProcess::argumentPrefix
              + QStringList { QStringLiteral("-c"), QStringLiteral("credential.interactive=false"),
                              QStringLiteral("credential"), QStringLiteral("fill") }));
    QCOMPARE(fake.stdin(), QByteArray("url=https://example.com\n\n"));
    QCOMPARE(fake.environment().value(QStringLiteral("GIT_OPTIONAL_LOCKS")), QStringLiteral("0"));
}

void GitProcessTests::hasCredentialHelper_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("expected");

    // A non-empty configured value means a helper exists. A bare line feed, or exit 1 (git
    // config's code when no value matches), gives false.
    QTest::newRow("a helper") << "echo osxkeychain" << true;
    QTest::newRow("only a line feed") << "echo" << false;
    QTest::newRow("no value matches") << "exit 1" << false;
}

void GitProcessTests::hasCredentialHelper()
{
    QFETCH(QString, body);
    QFETCH(bool, expected);

    test::FakeGit fake(body);
    test::TemporaryRepository repository;
    const GitProcess git(repository.environment(fake.path()));
    QCOMPARE(git.hasCredentialHelper(QStringLiteral("https://example.com"), repository.path()),
             expected);
    // --get-urlmatch takes the URL, so helper settings scoped to a matching URL also count.
    QCOMPARE(fake.arguments(),
             (GitProcess::argumentPrefix
              + QStringList { QStringLiteral("config"), QStringLiteral("--get-urlmatch"),
                              QStringLiteral("credential.helper"),
                              QStringLiteral("https://example.com") }));
}

void GitProcessTests::credentialRoundTripThroughARealHelper()
{
    test::TemporaryRepository repository;
    repository.init();
    const GitProcess git = repository.process();
    const QString url = QStringLiteral("https://git.example.com/team/repo.git");
    // The repository's environment starts with no helper configured for this URL.
    QVERIFY(!git.hasCredentialHelper(url, repository.path()));

    const QString store
        = repository.scratch(QStringLiteral("credentials")) + QStringLiteral("/store");
    // A store helper writing to a file in the scratch folder is set with --global inside the
    // repository's environment. That makes hasCredentialHelper true while nothing is stored yet,
    // so savedUsername still gives nullopt.
    repository.git({ QStringLiteral("config"), QStringLiteral("--global"),
                     QStringLiteral("credential.helper"),
                     QStringLiteral("store --file=%1").arg(store) });
    QVERIFY(git.hasCredentialHelper(url, repository.path()));
    QCOMPARE(git.savedUsername(url, repository.path()), std::optional<QString>());

    const GitCredential credential { url, QStringLiteral("ada"), QStringLiteral("token-123") };
    // approve saves the credential through the helper, so fill now answers with the user name.
    git.approve(credential, repository.path());
    QCOMPARE(git.savedUsername(url, repository.path()),
             std::optional<QString>(QStringLiteral("ada")));

    // reject erases the saved entry, so savedUsername returns to nullopt.
    git.reject(credential, repository.path());
    QCOMPARE(git.savedUsername(url, repository.path()), std::optional<QString>());
}

QTEST_GUILESS_MAIN(GitProcessTests)
#include "GitProcessTests.moc"
