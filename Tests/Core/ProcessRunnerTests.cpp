#include "RavlenSourceControlCore/Error.h"
#include "RavlenSourceControlCore/Process/GitError.h"
#include "RavlenSourceControlCore/Process/ProcessRunner.h"
#include "Support/ProcessTable.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <future>
#include <sys/wait.h>
#include <thread>

using namespace rsc;
using namespace std::chrono_literals;

namespace {

// How a run ended: "completed", "cancelled", "timed out", or git's other failure.
QString outcome(const ProcessLaunch &launch, Duration timeLimit, std::stop_token stop)
{
    try {
        ProcessRunner::run(launch, std::nullopt, timeLimit, stop);
        return QStringLiteral("completed");
    } catch (const Cancelled &) {
        return QStringLiteral("cancelled");
    } catch (const GitError &error) {
        return error.kind() == GitError::Kind::timedOut ? QStringLiteral("timed out")
                                                        : QString::fromUtf8(error.what());
    }
}

ProcessLaunch shell(const QString &script)
{
    return ProcessLaunch { QStringLiteral("/bin/sh"), { QStringLiteral("-c"), script }, {}, {} };
}

// Waits until `condition` holds, failing after `limit`.
template<typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds limit = 10s)
{
    QDeadlineTimer deadline(limit);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

bool processExists(pid_t pid)
{
    return ::kill(pid, 0) == 0;
}

// Present and not ended: a zombie whose parent is gone may wait for a reaper that never comes.
bool isAlive(pid_t pid)
{
    const std::optional<test::ProcessTable::Entry> entry = test::ProcessTable::entry(pid);
    return entry && entry->state != 'Z' && entry->state != 'X';
}

pid_t readPid(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return pid_t(f.readAll().trimmed().toLongLong());
}

} // namespace

class ProcessRunnerTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void returnsExitCodeAndBothStreams_data();
    void returnsExitCodeAndBothStreams();
    void drainsLargeOutputOnBothStreamsWhileWritingInput();
    void sinkTakesTheWholeOutputInOrder_data();
    void sinkTakesTheWholeOutputInOrder();
    void sinkTakesOutputWhileTheChildRuns();
    void childThatExitsWithoutReadingInputStillReturns();
    void missingExecutableIsLaunchFailed();
    void emptyExecutableIsLaunchFailedWithEmptyPath();
    void environmentIsExactlyTheGivenOneOrInherited();
    void timeLimitTerminatesAndCarriesTheGivenLimit();
    void cancellationBeforeLaunchStartsNoChild();
    void cancellationWhileRunningWinsOverTimeout();
    void descendantHoldingStdoutDoesNotHoldTheRun();
    void childIgnoringTerminationIsKilledAfterGrace();
    void groupOutlivingTheChildIsKilledAfterGrace_data();
    void groupOutlivingTheChildIsKilledAfterGrace();
    void jobsInGroupsOfTheirOwnEndWithTheRun_data();
    void jobsInGroupsOfTheirOwnEndWithTheRun();
    void childLeadsASessionAndGroupOfItsOwn();
    void childGetsDefaultBrokenPipeBehaviour();
    void manyRunsLeaveNoDescriptorsOrChildrenBehind();
    void longestLimitIsNoImmediateTimeout();
};

void ProcessRunnerTests::returnsExitCodeAndBothStreams_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<std::optional<QByteArray>>("stdin");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("stdout");
    QTest::addColumn<QByteArray>("stderr");

    const std::optional<QByteArray> none;
    QTest::newRow("no input reads end of file from the null device")
        << "wc -c; exit 0" << none << 0 << QByteArray("0\n") << QByteArray();
    QTest::newRow("empty input is a pipe closed at once")
        << "wc -c" << std::optional<QByteArray>(QByteArray()) << 0 << QByteArray("0\n")
        << QByteArray();
    QTest::newRow("input reaches the child")
        << "cat" << std::optional<QByteArray>(QByteArray("a\0b\n", 4)) << 0
        << QByteArray("a\0b\n", 4) << QByteArray();
    QTest::newRow("non-zero exit is a success of the runner")
        << "printf out; printf err >&2; exit 3" << none << 3 << QByteArray("out")
        << QByteArray("err");
    QTest::newRow("exit 128") << "exit 128" << none << 128 << QByteArray() << QByteArray();
    QTest::newRow("a signal's number when a signal ends the child")
        << "kill -KILL $$" << none << int(SIGKILL) << QByteArray() << QByteArray();
}

void ProcessRunnerTests::returnsExitCodeAndBothStreams()
{
    QFETCH(QString, script);
    QFETCH(std::optional<QByteArray>, stdin);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, stdout);
    QFETCH(QByteArray, stderr);

    const ProcessOutput output = ProcessRunner::run(shell(script), stdin, 30s);
    QCOMPARE(output.exitCode, exitCode);
    QCOMPARE(output.stdout, stdout);
    QCOMPARE(output.stderr, stderr);
}

void ProcessRunnerTests::drainsLargeOutputOnBothStreamsWhileWritingInput()
{
    // Far more than a pipe holds on every stream at once: a runner that drained one stream
    // after the other, or wrote all input before reading, would deadlock here.
    QByteArray input(8 * 1024 * 1024, 'x');
    for (qsizetype i = 0; i < input.size(); i += 997)
        input[i] = char('a' + i % 26);
    const QString script = QStringLiteral("head -c 3000000 /dev/zero | tr '\\0' e >&2; cat; "
                                          "head -c 2000000 /dev/zero | tr '\\0' o");

    const ProcessOutput output = ProcessRunner::run(shell(script), input, 60s);
    QCOMPARE(output.exitCode, 0);
    QCOMPARE(output.stderr.size(), 3'000'000);
    QCOMPARE(output.stdout.size(), input.size() + 2'000'000);
    QVERIFY(output.stdout.startsWith(input));
}

void ProcessRunnerTests::sinkTakesTheWholeOutputInOrder_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<std::optional<QByteArray>>("stdin");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("stdout");
    QTest::addColumn<qsizetype>("stderrSize");

    QByteArray input(3 * 1024 * 1024, 'x');
    for (qsizetype i = 0; i < input.size(); i += 997)
        input[i] = char('a' + i % 26);
    QTest::newRow("nothing") << "exit 0" << std::optional<QByteArray>() << 0 << QByteArray()
                             << qsizetype(0);
    QTest::newRow("a failing child's output and errors")
        << "printf 'out\\0put'; printf err >&2; exit 3" << std::optional<QByteArray>() << 3
        << QByteArray("out\0put", 7) << qsizetype(3);
    QTest::newRow("far more than a pipe holds, with input and errors at once")
        << "head -c 2000000 /dev/zero | tr '\\0' e >&2; cat" << std::optional<QByteArray>(input)
        << 0 << input << qsizetype(2'000'000);
}

void ProcessRunnerTests::sinkTakesTheWholeOutputInOrder()
{
    QFETCH(QString, script);
    QFETCH(std::optional<QByteArray>, stdin);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, stdout);
    QFETCH(qsizetype, stderrSize);

    QByteArray received;
    const ProcessOutput output = ProcessRunner::run(
        shell(script), stdin, 60s, {}, [&received](QByteArrayView piece) { received += piece; });
    QCOMPARE(output.exitCode, exitCode);
    QCOMPARE(received, stdout);
    QVERIFY(output.stdout.isEmpty());
    QCOMPARE(output.stderr.size(), stderrSize);
}

void ProcessRunnerTests::sinkTakesOutputWhileTheChildRuns()
{
    // The child ends only once the sink has seen its first line: a runner that handed the
    // output over at the end would wait for it until the time limit.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString flag = folder.filePath(QStringLiteral("seen"));
    const QString script
        = QStringLiteral("echo first; while [ ! -e '%1' ]; do sleep 0.01; done; echo second")
              .arg(flag);

    QByteArray received;
    const ProcessOutput output
        = ProcessRunner::run(shell(script), std::nullopt, 60s, {}, [&](QByteArrayView piece) {
              received += piece;
              if (received.startsWith("first\n")) {
                  QFile seen(flag);
                  QVERIFY(seen.open(QIODevice::WriteOnly));
              }
          });
    QCOMPARE(output.exitCode, 0);
    QCOMPARE(received, QByteArray("first\nsecond\n"));
}

void ProcessRunnerTests::childThatExitsWithoutReadingInputStillReturns()
{
    const QByteArray input(4 * 1024 * 1024, 'z');
    const ProcessOutput output
        = ProcessRunner::run(shell(QStringLiteral("echo early; exit 7")), input, 30s);
    QCOMPARE(output.exitCode, 7);
    QCOMPARE(output.stdout, QByteArray("early\n"));
}

void ProcessRunnerTests::missingExecutableIsLaunchFailed()
{
    const QString missing = QStringLiteral("/nonexistent/folder/git");
    try {
        ProcessRunner::run(ProcessLaunch { missing, {}, {}, {} }, std::nullopt, 30s);
        QFAIL("expected launchFailed");
    } catch (const GitError &error) {
        QCOMPARE(error.kind(), GitError::Kind::launchFailed);
        QCOMPARE(error.path(), missing);
        QVERIFY(!error.reason().isEmpty());
    }
}

void ProcessRunnerTests::emptyExecutableIsLaunchFailedWithEmptyPath()
{
    try {
        ProcessRunner::run(ProcessLaunch {}, std::nullopt, 30s);
        QFAIL("expected launchFailed");
    } catch (const GitError &error) {
        QCOMPARE(error.kind(), GitError::Kind::launchFailed);
        QCOMPARE(error.path(), QString());
    }
}

void ProcessRunnerTests::environmentIsExactlyTheGivenOneOrInherited()
{
    qputenv("RSC_RUNNER_PROBE", "inherited");
    ProcessLaunch launch = shell(QStringLiteral("echo \"[$RSC_RUNNER_PROBE][$ONLY]\""));
    QCOMPARE(ProcessRunner::run(launch, std::nullopt, 30s).stdout, QByteArray("[inherited][]\n"));

    launch.environment
        = QMap<QString, QString> { { QStringLiteral("ONLY"), QStringLiteral("given") } };
    QCOMPARE(ProcessRunner::run(launch, std::nullopt, 30s).stdout, QByteArray("[][given]\n"));
    qunsetenv("RSC_RUNNER_PROBE");
}

void ProcessRunnerTests::timeLimitTerminatesAndCarriesTheGivenLimit()
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    try {
        ProcessRunner::run(shell(QStringLiteral("echo $$ > '%1'; exec sleep 30").arg(pidFile)),
                           std::nullopt, 300ms);
        QFAIL("expected timedOut");
    } catch (const GitError &error) {
        QCOMPARE(error.kind(), GitError::Kind::timedOut);
        QCOMPARE(error.timeout(), Duration(300ms));
        QCOMPARE(error, GitError::timedOut(300ms));
    }
    const pid_t pid = readPid(pidFile);
    QVERIFY(pid > 0);
    QVERIFY(waitUntil([pid] { return !processExists(pid); }));
}

void ProcessRunnerTests::cancellationBeforeLaunchStartsNoChild()
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("started"));
    std::stop_source source;
    source.request_stop();

    // Not even the child's first command runs: nothing is started at all.
    QVERIFY_THROWS_EXCEPTION(Cancelled,
                             ProcessRunner::run(shell(QStringLiteral("touch '%1'").arg(marker)),
                                                std::nullopt, 30s, source.get_token()));
    QVERIFY(!QFile::exists(marker));
    // Nor is a missing program looked for: the stop is the answer.
    QVERIFY_THROWS_EXCEPTION(
        Cancelled,
        ProcessRunner::run({ dir.filePath(QStringLiteral("missing")), {}, {}, {} }, std::nullopt,
                           30s, source.get_token()));
}

void ProcessRunnerTests::cancellationWhileRunningWinsOverTimeout()
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    std::stop_source source;
    // The child ignores SIGTERM long enough for the time limit to pass as well; the outcome is
    // still the cancellation, and the group is killed after the grace period.
    auto run = std::async(std::launch::async, [&] {
        ProcessRunner::run(
            shell(QStringLiteral("trap '' TERM; echo $$ > '%1'; sleep 1; sleep 1; sleep 1")
                      .arg(pidFile)),
            std::nullopt, 500ms, source.get_token());
    });
    QVERIFY(waitUntil([&] { return readPid(pidFile) > 0; }));
    source.request_stop();
    QVERIFY_THROWS_EXCEPTION(Cancelled, run.get());
}

void ProcessRunnerTests::descendantHoldingStdoutDoesNotHoldTheRun()
{
    // A child that leaves a daemon behind with its standard output still open (as an ssh
    // control master does): the run ends with the child, not with the daemon.
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("daemon"));
    QElapsedTimer timer;
    timer.start();
    const ProcessOutput output = ProcessRunner::run(
        shell(QStringLiteral("sleep 20 & echo $! > '%1'; echo done").arg(pidFile)), std::nullopt,
        30s);
    QVERIFY2(timer.elapsed() < 10'000, "the run waited for the descendant");
    QCOMPARE(output.exitCode, 0);
    QCOMPARE(output.stdout, QByteArray("done\n"));
    const pid_t daemon = readPid(pidFile);
    if (daemon > 0)
        ::kill(daemon, SIGKILL);
}

void ProcessRunnerTests::childIgnoringTerminationIsKilledAfterGrace()
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    QElapsedTimer timer;
    timer.start();
    QVERIFY_THROWS_EXCEPTION(
        GitError,
        ProcessRunner::run(shell(QStringLiteral("trap '' TERM; echo $$ > '%1'; "
                                                "while :; do sleep 1; done")
                                     .arg(pidFile)),
                           std::nullopt, 200ms));
    // SIGTERM is ignored, so only the SIGKILL that follows the grace period ends it.
    QVERIFY(timer.elapsed() < 15'000);
    const pid_t pid = readPid(pidFile);
    QVERIFY(pid > 0);
    QVERIFY(waitUntil([pid] { return !processExists(pid); }));
}

void ProcessRunnerTests::groupOutlivingTheChildIsKilledAfterGrace_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("time limit") << false;
    QTest::newRow("cancel") << true;
}

void ProcessRunnerTests::groupOutlivingTheChildIsKilledAfterGrace()
{
    QFETCH(bool, cancel);
    QTemporaryDir dir;
    const QString survivorFile = dir.filePath(QStringLiteral("survivor"));
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    const QString readyFile = dir.filePath(QStringLiteral("ready"));
    // The shell ends at SIGTERM; the sleep it started ignores SIGTERM, as a hook that traps it,
    // and says so once it does.
    const ProcessLaunch launch = shell(
        QStringLiteral("(trap '' TERM; : > '%3'; exec sleep 600) & echo $! > '%1'; echo $$ > "
                       "'%2'; wait")
            .arg(survivorFile, pidFile, readyFile));
    std::stop_source source;
    // When the group was told to end: the time limit's end, or the cancel. Taken no later than
    // the runner's own, so that the time since it is never less than the runner's.
    const Duration timeLimit = cancel ? Duration(600s) : Duration(2s);
    auto terminated = std::chrono::steady_clock::now() + timeLimit;
    auto run = std::async(std::launch::async,
                          [&] { return outcome(launch, timeLimit, source.get_token()); });
    QVERIFY(waitUntil([&] { return readPid(pidFile) > 0 && QFile::exists(readyFile); }));
    if (cancel) {
        terminated = std::chrono::steady_clock::now();
        source.request_stop();
    }
    QCOMPARE(run.get(), cancel ? QStringLiteral("cancelled") : QStringLiteral("timed out"));

    const pid_t group = readPid(pidFile);
    const pid_t survivor = readPid(survivorFile);
    QVERIFY(survivor > 0);
    // The run returned when the shell ended, not when the grace period did: the survivor is
    // still there. A machine too busy to look before the grace period ended cannot tell.
    const bool survived = test::ProcessTable::liveMembers(group).contains(survivor);
    if (std::chrono::steady_clock::now() - terminated < 2s)
        QVERIFY(survived);
    QVERIFY(waitUntil([group] { return test::ProcessTable::liveMembers(group).isEmpty(); }));
}

void ProcessRunnerTests::jobsInGroupsOfTheirOwnEndWithTheRun_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<bool>("cancel");
    // timeout moves itself and its command into a group of their own; they end at SIGTERM.
    const QString timeoutJob = QStringLiteral("/usr/bin/timeout 600 /bin/sleep 600");
    // A job in a group of its own that ignores SIGTERM ends only by the SIGKILL after the grace
    // period, when the run has long returned.
    const QString stubbornJob
        = QStringLiteral("/usr/bin/perl -e '$SIG{TERM} = \"IGNORE\"; setpgrp(0, 0); sleep 600'");
    QTest::newRow("time limit") << timeoutJob << false;
    QTest::newRow("cancel") << timeoutJob << true;
    QTest::newRow("ignoring SIGTERM, time limit") << stubbornJob << false;
    QTest::newRow("ignoring SIGTERM, cancel") << stubbornJob << true;
}

void ProcessRunnerTests::jobsInGroupsOfTheirOwnEndWithTheRun()
{
    QFETCH(QString, job);
    QFETCH(bool, cancel);
    QTemporaryDir dir;
    const QString jobFile = dir.filePath(QStringLiteral("job"));
    const QString daemonFile = dir.filePath(QStringLiteral("daemon"));
    // As a hook would: a job that leaves the shell's group, and a daemon (a credential cache,
    // an ssh master) that starts a session of its own and must outlive the run.
    const ProcessLaunch launch = shell(QStringLiteral("%1 & echo $! > '%2'; "
                                                      "/usr/bin/setsid /bin/sleep 600 & "
                                                      "echo $! > '%3'; wait")
                                           .arg(job, jobFile, daemonFile));
    std::stop_source source;
    const Duration timeLimit = cancel ? Duration(600s) : Duration(2s);
    auto run = std::async(std::launch::async,
                          [&] { return outcome(launch, timeLimit, source.get_token()); });
    // The job has left the shell's group before the run is ended.
    QVERIFY(waitUntil([&] {
        const pid_t jobPid = readPid(jobFile);
        const std::optional<test::ProcessTable::Entry> entry = test::ProcessTable::entry(jobPid);
        return readPid(daemonFile) > 0 && entry && entry->group == jobPid;
    }));
    const pid_t jobPid = readPid(jobFile);
    const pid_t daemon = readPid(daemonFile);
    const pid_t shellPid = test::ProcessTable::entry(jobPid)->session;
    QVERIFY(waitUntil([daemon] {
        const std::optional<test::ProcessTable::Entry> entry = test::ProcessTable::entry(daemon);
        return entry && entry->session == daemon;
    }));
    if (cancel)
        source.request_stop();
    QCOMPARE(run.get(), cancel ? QStringLiteral("cancelled") : QStringLiteral("timed out"));

    QVERIFY2(waitUntil([jobPid] { return !isAlive(jobPid); }), "the job outlived the run");
    QVERIFY(test::ProcessTable::liveMembers(shellPid).isEmpty());
    QVERIFY2(isAlive(daemon), "a process of its own session was ended");
    ::kill(daemon, SIGKILL);
}

void ProcessRunnerTests::childLeadsASessionAndGroupOfItsOwn()
{
    // No descendant of git (ssh, a hook, a credential helper) can reach the terminal the
    // program was started from.
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    std::stop_source source;
    auto run = std::async(std::launch::async, [&] {
        ProcessRunner::run(shell(QStringLiteral("echo $$ > '%1'; exec sleep 600").arg(pidFile)),
                           std::nullopt, 600s, source.get_token());
    });
    QVERIFY(waitUntil([&] { return readPid(pidFile) > 0; }));
    const pid_t child = readPid(pidFile);
    const std::optional<test::ProcessTable::Entry> entry = test::ProcessTable::entry(child);
    source.request_stop();
    QVERIFY_THROWS_EXCEPTION(Cancelled, run.get());

    QVERIFY(entry.has_value());
    QCOMPARE(entry->group, child);
    QCOMPARE(entry->session, child);
    QCOMPARE(entry->terminal, 0);
}

void ProcessRunnerTests::childGetsDefaultBrokenPipeBehaviour()
{
    // The program ignores SIGPIPE; its children must not inherit that, or "yes | head" would
    // spin writing into a closed pipe forever.
    const ProcessOutput output
        = ProcessRunner::run(shell(QStringLiteral("yes | head -n 1")), std::nullopt, 30s);
    QCOMPARE(output.exitCode, 0);
    QCOMPARE(output.stdout, QByteArray("y\n"));
}

void ProcessRunnerTests::manyRunsLeaveNoDescriptorsOrChildrenBehind()
{
    const auto openDescriptors
        = [] { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files).size(); };
    const qsizetype before = openDescriptors();

    for (int i = 0; i < 200; ++i) {
        switch (i % 5) {
        case 0:
            QCOMPARE(ProcessRunner::run(shell(QStringLiteral("echo out; echo err >&2")),
                                        std::nullopt, 30s)
                         .stdout,
                     QByteArray("out\n"));
            break;
        case 1:
            QCOMPARE(ProcessRunner::run(shell(QStringLiteral("cat")), QByteArray("in"), 30s).stdout,
                     QByteArray("in"));
            break;
        case 2:
            QVERIFY_THROWS_EXCEPTION(
                GitError,
                ProcessRunner::run(ProcessLaunch { QStringLiteral("/nonexistent"), {}, {}, {} },
                                   QByteArray("in"), 30s));
            break;
        case 3:
            QVERIFY_THROWS_EXCEPTION(
                GitError,
                ProcessRunner::run(shell(QStringLiteral("exec sleep 30")), std::nullopt, 1ms));
            break;
        case 4: {
            std::stop_source source;
            source.request_stop();
            QVERIFY_THROWS_EXCEPTION(Cancelled,
                                     ProcessRunner::run(shell(QStringLiteral("exec sleep 30")),
                                                        QByteArray("in"), 30s, source.get_token()));
            break;
        }
        }
    }

    QCOMPARE(openDescriptors(), before);
    // Every child has been reaped: none is left, not even as a zombie.
    siginfo_t info {};
    QCOMPARE(::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT), -1);
    QCOMPARE(errno, ECHILD);
}

void ProcessRunnerTests::longestLimitIsNoImmediateTimeout()
{
    // The deadline saturates instead of wrapping round into the past.
    QCOMPARE(
        ProcessRunner::run(shell(QStringLiteral("echo ok")), std::nullopt, Duration::max()).stdout,
        QByteArray("ok\n"));
}

QTEST_GUILESS_MAIN(ProcessRunnerTests)
#include "ProcessRunnerTests.moc"
