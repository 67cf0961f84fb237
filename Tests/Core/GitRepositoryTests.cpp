/*
 * Qt Test suite for the GitRepository gateway and its value types. It covers DiffOptions
 * arguments, PullMode and ResetMode parsing, DiffArea equality and clone folder names. It also
 * opens and clones real temporary repositories, and drives gateways whose git is a FakeGit shell
 * script that records its runs in files in its own folder. recordedLines reads those files back,
 * and touch creates the files the scripts poll for, so a test can hold a git run open, release it,
 * and then check the order of runs. Write calls return a QFuture<OperationOutput>, and errors
 * surface when the future is waited on.
 */
#include "RavlenSourceControlCore/Domain/DiffArea.h"
#include "RavlenSourceControlCore/Domain/DiffOptions.h"
#include "RavlenSourceControlCore/Domain/GitRepository.h"
#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"
#include "RavlenSourceControlCore/Process/GitCommandError.h"
#include "RavlenSourceControlCore/Process/GitError.h"
#include "Support/FakeGit.h"
#include "Support/TemporaryRepository.h"
#include "Support/Thrown.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <filesystem>
#include <functional>

using namespace rsc;

using Call = std::function<void(GitRepository &)>;
// Registers the callable type so QTest data columns can carry one gateway call per row.
Q_DECLARE_METATYPE(Call)

namespace {

// Returns the non-empty lines of a file the fake git wrote. A missing file yields an empty list,
// so a script that never ran counts as zero runs rather than failing the test.
QStringList recordedLines(const test::FakeGit &fake, const QString &name)
{
    // The fake's scripts write under $FAKE_DIR, which is this folder.
    QFile file(QDir(fake.folder()).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Creates an empty file in the fake's folder, which is the signal the scripts wait for, such as
// "ready" or "release". A failed open fails the test but returns only from this helper.
void touch(const test::FakeGit &fake, const QString &name)
{
    QFile file(QDir(fake.folder()).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// A fake git whose "switch" writes log the name they were given and wait for the test's
// "release" file when the name is "hold"; a fetch logs itself and never ends; other runs print a
// git directory.
const QString holdingGit = QStringLiteral(
    "if [ \"$5\" = fetch ]; then echo fetch >> \"$FAKE_DIR/log\"; exec /bin/sleep 30; fi\n"
    "if [ \"$5\" = switch ]; then\n"
    "  echo \"$6\" >> \"$FAKE_DIR/log\"\n"
    "  if [ \"$6\" = hold ]; then\n"
    "    : > \"$FAKE_DIR/started\"\n"
    "    while [ ! -e \"$FAKE_DIR/release\" ]; do /bin/sleep 0.01; done\n"
    "  fi\n"
    "  if [ \"$6\" = fail ]; then echo 'fatal: invalid reference: fail' >&2; exit 128; fi\n"
    "  echo \"switched to $6\"\n"
    "  exit 0\n"
    "fi\n"
    "printf '/repo/.git\\n'\n");

// Standard error of a run that found the index locked. The gateway must classify it as indexLocked
// and retry writes, but not reads, on it.
const QString indexLockedMessage
    = QStringLiteral("fatal: Unable to create '/repo/.git/index.lock': File exists.");

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the slot of the same
// name.
class GitRepositoryTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void diffOptionsArguments_data();
    void diffOptionsArguments();
    void modesComeOnlyFromExactRawValues_data();
    void modesComeOnlyFromExactRawValues();
    void modesListTheirCasesInOrder();
    void diffAreasAreEqualByCaseAndText();
    void cloneFolderNameFromAddress_data();
    void cloneFolderNameFromAddress();

    void openFindsTheTopLevelFromASubfolder();
    void openKeepsATrailingSpaceOfTheTopLevel();
    void openOutsideARepositoryFailsWithNotARepository();
    void missingFolderIsReportedAsNoSuchFile();
    void cloneCopiesTheRepositoryIntoTheDestination_data();
    void cloneCopiesTheRepositoryIntoTheDestination();
    void failedCloneReportsItsFourArguments();
    void gitDirectoryIsAskedOnceAndCached();
    void failedGitDirectoryReadIsNotCached();
    void timeLimitsOfTheGateway();

    void guardRefusesNamesBeforeAnyProcess_data();
    void guardRefusesNamesBeforeAnyProcess();
    void indexLockedWriteIsRetriedOnceAfterAPause_data();
    void indexLockedWriteIsRetriedOnceAfterAPause();
    void readIsNotRetriedWhenTheIndexIsLocked();
    void writesKeepTheirOrderAfterAFailureAndATimeOut();
    void readRunsWhileAWriteRuns();
    void writeRunsToItsEndWhenItsCallerStopsWaiting();
    void gatewayLivesUntilItsLastWriteHasFinished();
};

void GitRepositoryTests::diffOptionsArguments_data()
{
    // Each row gives a context line count and a whitespace flag, and expects the exact git
    // arguments.
    QTest::addColumn<qint64>("context");
    QTest::addColumn<bool>("ignoresWhitespace");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("ten, whitespace ignored")
        << qint64(10) << true << QStringList { "-U10", "--ignore-all-space" };
    // wholeFile becomes the largest 32-bit int as the -U count.
    QTest::newRow("whole file") << qint64(DiffOptions::wholeFile) << false
                                << QStringList { "-U2147483647" };
    // A negative context is passed through as "-U-1", not clamped or dropped.
    QTest::newRow("no bound") << qint64(-1) << false << QStringList { "-U-1" };
}

void GitRepositoryTests::diffOptionsArguments()
{
    QFETCH(qint64, context);
    QFETCH(bool, ignoresWhitespace);
    QFETCH(QStringList, arguments);
    // The extra parentheses keep the braced initializer's comma from splitting the macro
    // arguments.
    QCOMPARE((DiffOptions { context, ignoresWhitespace }).arguments(), arguments);
}

void GitRepositoryTests::modesComeOnlyFromExactRawValues_data()
{
    // A column holds -1 when the raw string must not parse into that enum, so each row checks both
    // parsers.
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("pullMode");
    QTest::addColumn<int>("resetMode");
    QTest::newRow("fastForwardOnly") << "fastForwardOnly" << int(PullMode::fastForwardOnly) << -1;
    QTest::newRow("rebase") << "rebase" << int(PullMode::rebase) << -1;
    // Parsing is case-sensitive, and " hard" below shows that no trimming is done.
    QTest::newRow("wrong case") << "FastForwardOnly" << -1 << -1;
    QTest::newRow("soft") << "soft" << -1 << int(ResetMode::soft);
    QTest::newRow("mixed") << "mixed" << -1 << int(ResetMode::mixed);
    QTest::newRow("hard") << "hard" << -1 << int(ResetMode::hard);
    QTest::newRow("padded") << " hard" << -1 << -1;
    QTest::newRow("empty") << "" << -1 << -1;
}

void GitRepositoryTests::modesComeOnlyFromExactRawValues()
{
    QFETCH(QString, raw);
    QFETCH(int, pullMode);
    QFETCH(int, resetMode);
    const std::optional<PullMode> pull = PullMode::fromRaw(raw);
    QCOMPARE(pull ? int(*pull) : -1, pullMode);
    // A parsed mode must give back the very string it came from.
    if (pull)
        QCOMPARE(pull->raw(), raw);
    const std::optional<ResetMode> reset = ResetMode::fromRaw(raw);
    QCOMPARE(reset ? int(*reset) : -1, resetMode);
    if (reset)
        QCOMPARE(reset->raw(), raw);
}

void GitRepositoryTests::modesListTheirCasesInOrder()
{
    // allCases lists the cases in declaration order.
    QCOMPARE(PullMode::allCases(),
             (QList<PullMode> { PullMode::fastForwardOnly, PullMode::rebase }));
    QCOMPARE(ResetMode::allCases(),
             (QList<ResetMode> { ResetMode::soft, ResetMode::mixed, ResetMode::hard }));
    // Equal modes hash equally, which QHash and QSet keys rely on.
    QCOMPARE(qHash(PullMode(PullMode::rebase)), qHash(PullMode(PullMode::rebase)));
}

void GitRepositoryTests::diffAreasAreEqualByCaseAndText()
{
    // Equality compares both the kind of area and its text.
    QCOMPARE(DiffArea::commit("abc"), DiffArea::commit("abc"));
    QVERIFY(DiffArea::commit("abc") != DiffArea::commit("abd"));
    // The same text under a different kind is a different area.
    QVERIFY(DiffArea::commit("HEAD") != DiffArea::workingCopy("HEAD"));
    QCOMPARE(DiffArea::staged(), DiffArea::staged());
    QVERIFY(DiffArea::staged() != DiffArea::unstaged());
}

// cloneFolderName trims trailing whitespace and trailing slashes, then takes the part after the
// last slash or scp colon and strips one ".git" suffix.
void GitRepositoryTests::cloneFolderNameFromAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::newRow("path with .git and slash") << "/srv/repos/app.git/"
                                              << "app";
    QTest::newRow("scp form") << "repos:app.git"
                              << "app";
    QTest::newRow("trailing spaces") << "team/app   "
                                     << "app";
    QTest::newRow("https") << "https://example.com/team/app.git"
                           << "app";
    QTest::newRow("ssh scp form") << "git@example.com:team/tool"
                                  << "tool";
    QTest::newRow(".git folder") << "a/b/.git"
                                 << "b";
    // Only one ".git" is stripped.
    QTest::newRow("double .git") << "app.git.git"
                                 << "app.git";
    // The suffix match is case-sensitive.
    QTest::newRow("upper-case GIT") << "app.GIT"
                                    << "app.GIT";
    QTest::newRow("empty") << ""
                           << "";
    // Any address whose name would be empty, "." or ".." gives an empty name.
    QTest::newRow("slash") << "/"
                           << "";
    QTest::newRow(".git alone") << ".git"
                                << "";
    QTest::newRow("spaces") << "   "
                            << "";
    QTest::newRow("dot") << "."
                         << "";
    QTest::newRow("dot-dot") << "a/.."
                             << "";
    // "..git" loses its suffix to become "..", which is then refused.
    QTest::newRow("dot-dot with .git") << "host:..git"
                                       << "";
    // Only "." and ".." are refused, so "..." is a valid name.
    QTest::newRow("three dots is a name") << "a/..."
                                          << "...";
}

void GitRepositoryTests::cloneFolderNameFromAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    QCOMPARE(GitRepository::cloneFolderName(address), name);
}

// Opening from a nested folder must resolve to the repository's top level.
void GitRepositoryTests::openFindsTheTopLevelFromASubfolder()
{
    test::TemporaryRepository repository;
    repository.init();
    repository.writeFile("src/deep/file.txt", "x");
    const auto gateway = GitRepository::open(repository.filePath("src/deep"), repository.process());
    QCOMPARE(gateway->root(), repository.path());
    // The gateway keeps the process it was given.
    QCOMPARE(gateway->git(), repository.process());
}

// The top-level path from git must lose only its line ending, not the space that is part of the
// folder name.
void GitRepositoryTests::openKeepsATrailingSpaceOfTheTopLevel()
{
    test::TemporaryRepository repository;
    const QString folder = repository.scratch("spaced ");
    repository.gitIn(folder, { "init", "--quiet" });
    QDir().mkpath(folder + "/sub");
    const auto gateway = GitRepository::open(folder + "/sub", repository.process());
    QCOMPARE(gateway->root(), folder);
}

// Without init the temporary folder is not a repository, so open must fail.
void GitRepositoryTests::openOutsideARepositoryFailsWithNotARepository()
{
    test::TemporaryRepository repository;
    const auto error = test::thrownBy<GitCommandError>(
        [&] { GitRepository::open(repository.path(), repository.process()); });
    QVERIFY(error);
    QCOMPARE(error->kind, GitCommandError::Kind::notARepository);
    // The recorded arguments are only the subcommand's, without the options the gateway puts
    // before them.
    QCOMPARE(error->arguments, (QStringList { "rev-parse", "--show-toplevel" }));
}

// A missing folder must surface as std::filesystem error no_such_file_or_directory from every
// entry point, not as a git error.
void GitRepositoryTests::missingFolderIsReportedAsNoSuchFile()
{
    test::TemporaryRepository repository;
    repository.init();
    const QString missing = repository.scratch("gone");
    QDir(missing).removeRecursively();
    const auto isNoSuchFile = [](const std::optional<std::filesystem::filesystem_error> &error) {
        return error && error->code() == std::errc::no_such_file_or_directory;
    };

    QVERIFY(isNoSuchFile(test::thrownBy<std::filesystem::filesystem_error>(
        [&] { GitRepository::open(missing, repository.process()); })));
    QVERIFY(isNoSuchFile(test::thrownBy<std::filesystem::filesystem_error>([&] {
        GitRepository::clone(repository.path(), missing + "/copy", repository.process());
    })));

    // create does not check the folder, so the failure appears only on first use.
    const auto gateway = GitRepository::create(missing, repository.process());
    QVERIFY(isNoSuchFile(
        test::thrownBy<std::filesystem::filesystem_error>([&] { gateway->gitDirectory(); })));
    // For an asynchronous write, the exception is rethrown by waitForFinished.
    QVERIFY(isNoSuchFile(test::thrownBy<std::filesystem::filesystem_error>(
        [&] { gateway->unstageAll().waitForFinished(); })));
}

void GitRepositoryTests::cloneCopiesTheRepositoryIntoTheDestination_data()
{
    // The destination is checked with and without a trailing slash.
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "copy";
    QTest::newRow("trailing slash") << "copy/";
}

void GitRepositoryTests::cloneCopiesTheRepositoryIntoTheDestination()
{
    QFETCH(QString, folder);
    test::TemporaryRepository repository;
    repository.init();
    repository.commitFiles({ { "readme.txt", "hello\n" } }, "first");
    const QString destination = repository.scratch("clones") + "/" + folder;

    const OperationOutput output = GitRepository::clone(
        QUrl::fromLocalFile(repository.path()).toString(), destination, repository.process());
    // git writes its clone progress to standard error, which the output keeps.
    QVERIFY(output.stderr.contains("Cloning into"));
    QFile file(destination + "/readme.txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("hello\n"));
}

void GitRepositoryTests::failedCloneReportsItsFourArguments()
{
    test::TemporaryRepository repository;
    const QString destination = repository.scratch("clones") + "/copy";
    // Points at a folder that is not a repository, so git clone fails.
    const QString address = "file://" + repository.scratch("nothing-here");
    const auto error = test::thrownBy<GitCommandError>(
        [&] { GitRepository::clone(address, destination, repository.process()); });
    QVERIFY(error);
    // "--" comes before the address, so neither the address nor the destination can be read as an
    // option.
    QCOMPARE(error->arguments, (QStringList { "clone", "--", address, destination }));
}

void GitRepositoryTests::gitDirectoryIsAskedOnceAndCached()
{
    // The fake prints a path with a trailing space and two newlines, and counts each run in
    // "runs".
    test::FakeGit fake(
        QStringLiteral("echo run >> \"$FAKE_DIR/runs\"; printf '/repo/.git \\n\\n'"));
    test::TemporaryRepository repository;
    const auto gateway
        = GitRepository::create(repository.path(), GitProcess(repository.environment(fake.path())));
    // Only the line endings are stripped; the trailing space stays.
    QCOMPARE(gateway->gitDirectory(), QStringLiteral("/repo/.git "));
    QCOMPARE(gateway->gitDirectory(), QStringLiteral("/repo/.git "));
    // Two calls but one run shows the value is cached after the first success.
    QCOMPARE(recordedLines(fake, "runs").size(), 1);
    // mid(4) skips the four arguments the gateway places before every subcommand.
    QCOMPARE(fake.arguments().mid(4), (QStringList { "rev-parse", "--absolute-git-dir" }));
}

void GitRepositoryTests::failedGitDirectoryReadIsNotCached()
{
    // The fake fails with exit 128 until "ready" exists, then prints the git directory.
    test::FakeGit fake(QStringLiteral("echo run >> \"$FAKE_DIR/runs\"\n"
                                      "if [ ! -e \"$FAKE_DIR/ready\" ]; then exit 128; fi\n"
                                      "echo /repo/.git"));
    test::TemporaryRepository repository;
    const auto gateway
        = GitRepository::create(repository.path(), GitProcess(repository.environment(fake.path())));
    // The first call fails, and the failure must not be cached.
    QVERIFY(test::thrownBy<GitCommandError>([&] { gateway->gitDirectory(); }));
    touch(fake, "ready");
    QCOMPARE(gateway->gitDirectory(), QStringLiteral("/repo/.git"));
    QCOMPARE(gateway->gitDirectory(), QStringLiteral("/repo/.git"));
    // There are two runs: the failed one and the first success. The third call is answered from
    // the cache.
    QCOMPARE(recordedLines(fake, "runs").size(), 2);
}

void GitRepositoryTests::timeLimitsOfTheGateway()
{
    const GitRepository::TimeLimits limits;
    // Default limits are 30 s for ordinary commands and 120 s for network ones; clones get one
    // hour.
    QVERIFY(limits.standard == std::chrono::seconds(30));
    QVERIFY(limits.network == std::chrono::seconds(120));
    QVERIFY(GitRepository::cloneTimeLimit == std::chrono::seconds(3600));
}

void GitRepositoryTests::guardRefusesNamesBeforeAnyProcess_data()
{
    // Each row is a call with bad input and the exact value the guard must report.
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("refused");

    // Names starting with "-", empty names, refspecs with ":" and patterns such as "*" are
    // refused.
    QTest::newRow("push -f") << Call([](GitRepository &r) { r.push(QStringLiteral("-f")); })
                             << "-f";
    QTest::newRow("push empty") << Call([](GitRepository &r) { r.push(QString()); }) << "";
    QTest::newRow("push refspec") << Call([](GitRepository &r) { r.push(QStringLiteral("a:b")); })
                                  << "a:b";
    QTest::newRow("push pattern") << Call([](GitRepository &r) { r.push(QStringLiteral("*")); })
                                  << "*";
    QTest::newRow("switch") << Call([](GitRepository &r) { r.switchBranch("-x"); }) << "-x";
    QTest::newRow("create, empty start")
        << Call([](GitRepository &r) { r.createBranch("topic", QString()); }) << "";
    // With two bad arguments, the one checked first is reported: here the branch name before the
    // start point.
    QTest::newRow("create, bad name first")
        << Call([](GitRepository &r) { r.createBranch("-n", QStringLiteral("-s")); }) << "-n";
    QTest::newRow("checkout") << Call([](GitRepository &r) { r.checkout("--orphan"); })
                              << "--orphan";
    QTest::newRow("tag name") << Call([](GitRepository &r) { r.createTag("", "HEAD", "m"); }) << "";
    QTest::newRow("tag revision") << Call([](GitRepository &r) { r.createTag("v1", "-r", ""); })
                                  << "-r";
    QTest::newRow("merge") << Call([](GitRepository &r) { r.merge("-", true); }) << "-";
    QTest::newRow("rename, new name")
        << Call([](GitRepository &r) { r.renameBranch("a", "-x"); }) << "-x";
    // The empty old name is reported before the bad new name.
    QTest::newRow("rename, both") << Call([](GitRepository &r) { r.renameBranch("", "-x"); }) << "";
    QTest::newRow("delete tag") << Call([](GitRepository &r) { r.deleteTag("-d"); }) << "-d";
    QTest::newRow("push tag") << Call([](GitRepository &r) { r.pushTag(QStringLiteral("-t")); })
                              << "-t";
    QTest::newRow("push tag refspec")
        << Call([](GitRepository &r) { r.pushTag(QStringLiteral("v1:main")); }) << "v1:main";
    QTest::newRow("delete branch") << Call([](GitRepository &r) { r.deleteBranch("-D"); }) << "-D";
    QTest::newRow("reset") << Call([](GitRepository &r) { r.reset("-q", ResetMode::hard); })
                           << "-q";
    // Stash entries are checked field by field; each of these rows makes exactly one of the first
    // two fields bad.
    QTest::newRow("stash apply") << Call([](GitRepository &r) {
        r.stashApply({ "--index", "0123abc", "", {} });
    }) << "--index";
    QTest::newRow("stash pop") << Call([](GitRepository &r) {
        r.stashPop({ "", "0123abc", "", {} });
    }) << "";
    QTest::newRow("stash drop") << Call([](GitRepository &r) {
        r.stashDrop({ "-q", "0123abc", "", {} });
    }) << "-q";
    QTest::newRow("stash commit id") << Call([](GitRepository &r) {
        r.stashDrop({ "stash@{0}", "--all", "", {} });
    }) << "--all";
    QTest::newRow("restore revision")
        << Call([](GitRepository &r) { r.restore("-file", "-s"); }) << "-s";
}

// The guard must throw from the call itself, before any future or process exists.
void GitRepositoryTests::guardRefusesNamesBeforeAnyProcess()
{
    QFETCH(Call, call);
    QFETCH(QString, refused);
    test::FakeGit fake;
    test::TemporaryRepository repository;
    const auto gateway
        = GitRepository::create(repository.path(), GitProcess(repository.environment(fake.path())));
    const auto error = test::thrownBy<GitRepositoryError>([&] { call(*gateway); });
    QVERIFY(error);
    QCOMPARE(error->kind(), GitRepositoryError::Kind::invalidArgument);
    QCOMPARE(error->value(), refused);
    // The fake never running proves that no git process was started.
    QVERIFY(!fake.ran());
}

void GitRepositoryTests::indexLockedWriteIsRetriedOnceAfterAPause_data()
{
    // The n-th run prints the n-th message and exits 128; any later run prints "done".
    QTest::addColumn<QStringList>("failures");
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("succeeds");
    // A lock followed by success takes two runs; two locks also take two runs and then fail; any
    // other failure is not retried.
    QTest::newRow("second attempt succeeds") << QStringList { indexLockedMessage } << 2 << true;
    QTest::newRow("locked twice") << QStringList { indexLockedMessage, indexLockedMessage } << 2
                                  << false;
    QTest::newRow("other failure") << QStringList { "fatal: something else" } << 1 << false;
}

void GitRepositoryTests::indexLockedWriteIsRetriedOnceAfterAPause()
{
    QFETCH(QStringList, failures);
    QFETCH(int, runs);
    QFETCH(bool, succeeds);
    // Run n prints the n-th failure message, if there is one, and fails.
    QString body = QStringLiteral("echo run >> \"$FAKE_DIR/runs\"\n"
                                  "n=$(/usr/bin/wc -l < \"$FAKE_DIR/runs\")\n");
    // For example, one failure yields "if [ $n -eq 1 ]...". n counts the lines in "runs" after
    // this run appends its own, so the first run sees 1.
    for (qsizetype i = 0; i < failures.size(); ++i)
        body += QStringLiteral("if [ $n -eq %1 ]; then echo \"%2\" >&2; exit 128; fi\n")
                    .arg(i + 1)
                    .arg(failures.at(i));
    body += QStringLiteral("echo done\n");
    test::FakeGit fake(body);
    test::TemporaryRepository repository;
    const auto gateway
        = GitRepository::create(repository.path(), GitProcess(repository.environment(fake.path())));

    QElapsedTimer timer;
    timer.start();
    QFuture<OperationOutput> future = gateway->unstageAll();
    // If result() throws, the comparison never runs and thrownBy captures the error; if it
    // succeeds, the output must be exactly "done\n".
    const auto error = test::thrownBy<GitCommandError>([&] {
        QCOMPARE(future.result(), (OperationOutput { "done\n", "" }));
    });
    QCOMPARE(recordedLines(fake, "runs").size(), runs);
    QCOMPARE(!error, succeeds);
    // A retry must come after a pause of at least 300 ms.
    if (runs == 2)
        QVERIFY(timer.elapsed() >= 300);
    if (error)
        QCOMPARE(error->output, failures.last());
}

void GitRepositoryTests::readIsNotRetriedWhenTheIndexIsLocked()
{
    // Every run fails with the locked-index message.
    test::FakeGit fake(QStringLiteral("echo run >> \"$FAKE_DIR/runs\"; echo \"%1\" >&2; exit 128")
                           .arg(indexLockedMessage));
    test::TemporaryRepository repository;
    const auto gateway
        = GitRepository::create(repository.path(), GitProcess(repository.environment(fake.path())));
    // branches is a read, so it must fail on the first locked run without a retry.
    const auto error = test::thrownBy<GitCommandError>([&] { gateway->branches(); });
    QVERIFY(error);
    QCOMPARE(error->kind, GitCommandError::Kind::indexLocked);
    QCOMPARE(recordedLines(fake, "runs").size(), 1);
}

void GitRepositoryTests::writesKeepTheirOrderAfterAFailureAndATimeOut()
{
    // Only the fetch is meant to run out of time: it alone gets a short limit, so that the
    // writes around it succeed or fail on their own however busy the machine is.
    test::FakeGit fake(holdingGit);
    test::TemporaryRepository repository;
    GitRepository::TimeLimits limits;
    // The fake's fetch sleeps 30 s, so it is sure to pass this limit.
    limits.network = std::chrono::milliseconds(300);
    const auto gateway = GitRepository::create(
        repository.path(), GitProcess(repository.environment(fake.path())), nullptr, limits);

    // Three writes are queued: one fails, one times out, and one must still succeed afterwards.
    QFuture<OperationOutput> failing = gateway->switchBranch("fail");
    QFuture<OperationOutput> slow = gateway->fetch();
    QFuture<OperationOutput> last = gateway->switchBranch("last");

    // Writes run in order, so once the last one is done the earlier two must be finished.
    last.waitForFinished();
    QVERIFY(failing.isFinished() && slow.isFinished());
    // The log proves that each write started only after the previous one had ended.
    QCOMPARE(recordedLines(fake, "log"), (QStringList { "fail", "fetch", "last" }));
    const auto commandError = test::thrownBy<GitCommandError>([&] { failing.waitForFinished(); });
    QVERIFY(commandError);
    QCOMPARE(commandError->arguments, (QStringList { "switch", "fail" }));
    // A time-out comes as a GitError with kind timedOut, not as a GitCommandError.
    const auto timeOut = test::thrownBy<GitError>([&] { slow.waitForFinished(); });
    QVERIFY(timeOut);
    QCOMPARE(timeOut->kind(), GitError::Kind::timedOut);
    QCOMPARE(last.result().stdout, QStringLiteral("switched to last\n"));
}

// Reads must not wait behind the write queue.
void GitRepositoryTests::readRunsWhileAWriteRuns()
{
    test::FakeGit fake(holdingGit);
    test::TemporaryRepository repository;
    const auto gateway
        = GitRepository::create(repository.path(), GitProcess(repository.environment(fake.path())));
    QFuture<OperationOutput> held = gateway->switchBranch("hold");
    // Waits until the held switch is really running before the read is issued.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(fake.folder()).filePath("started")), 10000);

    // The read is answered by the fake's default branch while the switch is still blocked.
    QCOMPARE(gateway->gitDirectory(), QStringLiteral("/repo/.git"));
    QVERIFY(!held.isFinished());

    // Releasing the switch lets it finish with its normal output.
    touch(fake, "release");
    QCOMPARE(held.result().stdout, QStringLiteral("switched to hold\n"));
}

// Cancelling a write's future must not stop the write or leave the queue stuck.
void GitRepositoryTests::writeRunsToItsEndWhenItsCallerStopsWaiting()
{
    test::FakeGit fake(holdingGit);
    test::TemporaryRepository repository;
    const auto gateway
        = GitRepository::create(repository.path(), GitProcess(repository.environment(fake.path())));
    QFuture<OperationOutput> held = gateway->switchBranch("hold");
    QFuture<OperationOutput> next = gateway->switchBranch("next");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(fake.folder()).filePath("started")), 10000);
    // Both futures are cancelled while "hold" is running and "next" is still queued.
    held.cancel();
    next.cancel();
    touch(fake, "release");

    // Both writes still ran, in order.
    QTRY_COMPARE_WITH_TIMEOUT(recordedLines(fake, "log"), (QStringList { "hold", "next" }), 10000);
    // A later write goes through, so the queue kept moving.
    QCOMPARE(gateway->switchBranch("after").result().stdout, QStringLiteral("switched to after\n"));
}

// Pending writes keep the gateway alive after its last outside owner lets go.
void GitRepositoryTests::gatewayLivesUntilItsLastWriteHasFinished()
{
    test::FakeGit fake(holdingGit);
    test::TemporaryRepository repository;
    auto gateway
        = GitRepository::create(repository.path(), GitProcess(repository.environment(fake.path())));
    const std::weak_ptr<GitRepository> watcher = gateway;
    QFuture<OperationOutput> held = gateway->switchBranch("hold");
    QFuture<OperationOutput> queued = gateway->switchBranch("queued");
    // Drops the test's only owning pointer while two writes are pending.
    gateway.reset();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(fake.folder()).filePath("started")), 10000);
    // The gateway must still exist while the held write runs.
    QVERIFY(!watcher.expired());

    touch(fake, "release");
    QCOMPARE(queued.result().stdout, QStringLiteral("switched to queued\n"));
    // Once the queued write has finished, the gateway must be released.
    QTRY_VERIFY_WITH_TIMEOUT(watcher.expired(), 10000);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(GitRepositoryTests)
#include "GitRepositoryTests.moc"
