/*
 * Checks the gateway's read-only queries in two ways: against real temporary repositories for
 * results, and against a fake git script for exit codes, argument lists, refusals and run counts.
 * Data-driven tests store each read as a Read function in a QTest column and call it on a gateway
 * built over the fake. Shell lines given to the fake append to a "runs" file in its folder, which
 * the helpers parse back. Results covered include status during merges and rebases, branches,
 * tags, counts, remotes, stashes, paged and whole logs, file history, blame, contents and diffs of
 * each area.
 */
#include "RavlenSourceControlCore/Domain/GitRepository.h"
#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"
#include "RavlenSourceControlCore/Parsers/FileHistoryParser.h"
#include "RavlenSourceControlCore/Parsers/LogParser.h"
#include "RavlenSourceControlCore/Process/GitCommandError.h"
#include "Support/FakeGit.h"
#include "Support/TemporaryRepository.h"
#include "Support/Thrown.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>
#include <memory>

using namespace rsc;

using Read = std::function<void(const GitRepository &)>;
// Registers the function type with Qt's meta-type system so QTest data columns can carry it.
Q_DECLARE_METATYPE(Read)

namespace {

// A repository with one commit of "a.txt" and a gateway on it.
struct Fixture
{
    Fixture()
    {
        repository.init();
        // The first commit's id, which is compared against blame, branch, HEAD position and count
        // results.
        first = repository.commitFiles({ { "a.txt", "one\n" } }, "first");
        gateway = GitRepository::create(repository.path(), repository.process());
    }

    // A bare repository on a file:// address as "origin", holding the main branch.
    void addOrigin()
    {
        // The bare repository starts on main. Pushing with -u then creates origin/main as the
        // upstream, giving the remote-tracking refs the remote checks need.
        const QString bare = repository.scratch("origin.git");
        repository.gitIn(bare, { "init", "--bare", "--quiet", "--initial-branch=main" });
        repository.git({ "remote", "add", "origin", QUrl::fromLocalFile(bare).toString() });
        repository.git({ "push", "-q", "-u", "origin", "main" });
    }

    test::TemporaryRepository repository;
    QString first;
    std::shared_ptr<GitRepository> gateway;
};

std::shared_ptr<GitRepository> gatewayOn(const test::TemporaryRepository &repository,
                                         const test::FakeGit &fake)
{
    // The repository's environment is built for the fake's path, which points the gateway's git
    // runs at the fake script.
    return GitRepository::create(repository.path(),
                                 GitProcess(repository.environment(fake.path())));
}

// Every revision of the file's history, as the one run hands them over batch by batch.
QList<FileRevision> fileHistoryOf(const GitRepository &gateway, const QString &path,
                                  const QString &revision)
{
    QList<FileRevision> revisions;
    // The callback may be called several times; appending the batches in arrival order yields the
    // whole history.
    gateway.readFileHistory(path, revision,
                            [&revisions](QList<FileRevision> batch) { revisions += batch; });
    return revisions;
}

// Every commit the query lists, as the one run hands them over batch by batch.
QList<Commit> wholeLogOf(const GitRepository &gateway, const GitRepository::LogQuery &query)
{
    QList<Commit> commits;
    gateway.readLog(query, [&commits](QList<Commit> batch) { commits += batch; });
    return commits;
}

int runCount(const test::FakeGit &fake)
{
    // A script beginning with countingRuns appends one line per run, so the newline count equals
    // the number of runs. A missing file means nothing ran.
    QFile file(QDir(fake.folder()).filePath("runs"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(file.readAll().count('\n'));
}

// Shell line for the fake's script that appends "run" and a newline to the record file.
const QString countingRuns = QStringLiteral("echo run >> \"$FAKE_DIR/runs\"\n");

// Appends each run's arguments to "runs", the record of one run ending in the byte 0x1E.
const QString recordingEveryRun = QStringLiteral(
    "/bin/cat \"$FAKE_DIR/argv\" >> \"$FAKE_DIR/runs\"; printf '\\036' >> \"$FAKE_DIR/runs\"");

// Every run's arguments in the order of the runs, without the fixed prefix.
QList<QStringList> recordedRuns(const test::FakeGit &fake)
{
    QFile file(QDir(fake.folder()).filePath("runs"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // Each run is recorded as its arguments, each followed by a NUL, then the 0x1E mark. Dropping
    // the final mark stops split from yielding an empty last run.
    bytes.chop(1);
    QList<QStringList> runs;
    for (QByteArray run : bytes.split('\x1e')) {
        run.chop(1); // the NUL after the last argument
        QStringList arguments;
        for (const QByteArray &argument : run.split('\0'))
            arguments.append(QString::fromUtf8(argument));
        // The fixed prefix of GitProcess comes before each command's own arguments, so dropping
        // that many leaves what the read itself passed.
        runs.append(arguments.mid(GitProcess::argumentPrefix.size()));
    }
    return runs;
}

} // namespace

class GitRepositoryReadTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guardedReadsRefuseNamesBeforeAnyProcess_data();
    void guardedReadsRefuseNamesBeforeAnyProcess();
    void readsAcceptOnlyTheirExitCodes_data();
    void readsAcceptOnlyTheirExitCodes();
    void readsRunReadOnlyInTheTopLevel();
    void readFailureCarriesTheReadsOwnArguments();
    void readsPassTheirArguments_data();
    void readsPassTheirArguments();

    void statusReportsEntriesAndTheMergeInProgress();
    void statusTellsARebaseFromMailBeingApplied_data();
    void statusTellsARebaseFromMailBeingApplied();
    void branchesAndTagsAreListed();
    void canFastForwardAnswersByAncestry();
    void headPositionNamesTheBranchAndTheCommit();
    void commitsAfterCountsWhatAResetTakesOff();
    void commitCountThatIsNotANumberIsZero();
    void isHeadOnRemoteFollowsThePush();
    void isHeadOnRemoteWithoutCommitsRunsOnlyTheHeadCheck();
    void ignoredDirectoriesListsOnlyIgnoredFolders();
    void remoteURLOfAMissingRemoteIsAbsent();
    void remoteURLsListEachAddressOnce();
    void stashFilesListTrackedAndUntrackedFiles();

    void logReadsPagesAndFilters();
    void wholeLogComesInBatchesAsGitWrites();
    void historyOfARepositoryWithoutCommitsIsEmptyOnlyForHead();
    void fileHistoryFollowsRenames();
    void blameContentsAndCommitFiles();
    void diffOfEachArea();
    void stagedDiffIsNeverCut();
};

void GitRepositoryReadTests::guardedReadsRefuseNamesBeforeAnyProcess_data()
{
    QTest::addColumn<Read>("read");
    QTest::addColumn<QString>("refused");
    // Each row pairs a read with the exact value the gateway must name in its GitRepositoryError:
    // empty or dash-led revisions, refs and remote names, context counts below one shown as their
    // -U option, and paths holding the replacement character.
    QTest::newRow("fast-forward, empty")
        << Read([](const GitRepository &r) { r.canFastForward(""); }) << "";
    QTest::newRow("fast-forward, option")
        << Read([](const GitRepository &r) { r.canFastForward("-x"); }) << "-x";
    QTest::newRow("commits after")
        << Read([](const GitRepository &r) { r.commitsAfter("--all"); }) << "--all";
    QTest::newRow("remote") << Read([](const GitRepository &r) { r.remoteURL("-v"); }) << "-v";
    QTest::newRow("log") << Read([](const GitRepository &r) {
        r.log({ .revision = "-p", .limit = 1 });
    }) << "-p";
    QTest::newRow("file history") << Read([](const GitRepository &r) { fileHistoryOf(r, "a", ""); })
                                  << "";
    QTest::newRow("blame revision")
        << Read([](const GitRepository &r) { r.blame("a", QStringLiteral("-L1")); }) << "-L1";
    QTest::newRow("contents") << Read([](const GitRepository &r) { r.fileContents("a", "-"); })
                              << "-";
    QTest::newRow("commit files") << Read([](const GitRepository &r) { r.commitFiles(""); }) << "";
    QTest::newRow("stash files") << Read([](const GitRepository &r) {
        // A stash's first field is its reference; one starting with a dash is refused.
        r.stashFiles({ "--all", "", "", {} });
    }) << "--all";
    QTest::newRow("diff of a commit") << Read([](const GitRepository &r) {
        r.diff("a", std::nullopt, DiffArea::commit("--all"), DiffOptions {});
    }) << "--all";
    QTest::newRow("diff against a revision") << Read([](const GitRepository &r) {
        r.diff("a", std::nullopt, DiffArea::workingCopy(""), DiffOptions {});
    }) << "";
    // Patches are cut from these diffs: git apply would put a hunk without context at the end.
    QTest::newRow("diff without context") << Read([](const GitRepository &r) {
        r.diff("a", std::nullopt, DiffArea::unstaged(), DiffOptions { 0, false });
    }) << "-U0";
    QTest::newRow("diff with negative context") << Read([](const GitRepository &r) {
        r.diff("a", std::nullopt, DiffArea::staged(), DiffOptions { -1, false });
    }) << "-U-1";
    // A path decoded from bytes that are not UTF-8 names no file git knows.
    const QString notUtf8 = u"caf\uFFFD.txt"_qs;
    QTest::newRow("diff of a path that is not UTF-8") << Read([=](const GitRepository &r) {
        r.diff(notUtf8, std::nullopt, DiffArea::untracked(), DiffOptions {});
    }) << notUtf8;
    QTest::newRow("diff of a rename from a path that is not UTF-8") << Read(
        [=](const GitRepository &r) { r.diff("a", notUtf8, DiffArea::staged(), DiffOptions {}); })
                                                                    << notUtf8;
    QTest::newRow("log of a path that is not UTF-8") << Read([=](const GitRepository &r) {
        r.log({ .revision = "HEAD", .path = notUtf8, .limit = 1 });
    }) << notUtf8;
    QTest::newRow("file history of a path that is not UTF-8")
        << Read([=](const GitRepository &r) { fileHistoryOf(r, notUtf8, "HEAD"); }) << notUtf8;
    QTest::newRow("blame of a path that is not UTF-8")
        << Read([=](const GitRepository &r) { r.blame(notUtf8, std::nullopt); }) << notUtf8;
    QTest::newRow("contents of a path that is not UTF-8")
        << Read([=](const GitRepository &r) { r.fileContents(notUtf8, "HEAD"); }) << notUtf8;
}

void GitRepositoryReadTests::guardedReadsRefuseNamesBeforeAnyProcess()
{
    QFETCH(Read, read);
    QFETCH(QString, refused);
    test::FakeGit fake;
    // The repository is never initialised: the refusal must happen before any git process starts,
    // which fake.ran() confirms.
    test::TemporaryRepository repository;
    const auto gateway = gatewayOn(repository, fake);
    const auto error = test::thrownBy<GitRepositoryError>([&] { read(*gateway); });
    QVERIFY(error);
    QCOMPARE(error->value(), refused);
    QVERIFY(!fake.ran());
}

void GitRepositoryReadTests::readsAcceptOnlyTheirExitCodes_data()
{
    QTest::addColumn<Read>("read");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("accepted");
    // Each row says whether a read treats the fake's exit code as success. An accepted code gives
    // no GitCommandError; a refused one must carry that code.
    const auto row = [](const char *name, Read read, int exitCode, bool accepted) {
        QTest::newRow(name) << read << exitCode << accepted;
    };
    const Read status = [](const GitRepository &r) { r.status(); };
    const Read fastForward = [](const GitRepository &r) { r.canFastForward("topic"); };
    const Read remote = [](const GitRepository &r) { r.remoteURL("origin"); };
    const Read headOnRemote = [](const GitRepository &r) { r.isHeadOnRemote(); };
    const auto diff = [](DiffArea area) {
        return Read(
            [area](const GitRepository &r) { r.diff("a", std::nullopt, area, DiffOptions {}); });
    };
    row("status, 1", status, 1, false);
    // merge-base --is-ancestor exits 1 for "not an ancestor", which is an answer, while 2 is a
    // failure.
    row("fast-forward, 1", fastForward, 1, true);
    row("fast-forward, 2", fastForward, 2, false);
    // remote get-url exits 2 for a missing remote, which is read as no address, while 1 is an
    // error.
    row("remote address, 2", remote, 2, true);
    row("remote address, 1", remote, 1, false);
    // The HEAD check accepts 1, which it gets when HEAD does not resolve, and refuses 128.
    row("HEAD check, 1", headOnRemote, 1, true);
    row("HEAD check, 128", headOnRemote, 128, false);
    // For an untracked diff, 0 is accepted. git diff --no-index uses 1 to mean a difference, so 1
    // only counts together with diff output, and this fake prints none.
    row("untracked diff, 0", diff(DiffArea::untracked()), 0, true);
    // git says "Could not access" with exit code 1 and no diff: not a file without change.
    row("untracked diff, 1 without a diff", diff(DiffArea::untracked()), 1, false);
    row("untracked diff, 2", diff(DiffArea::untracked()), 2, false);
    // The tracked diffs carry no --exit-code in the argument table, so any nonzero code from them
    // is a failure.
    row("unstaged diff, 1", diff(DiffArea::unstaged()), 1, false);
    row(
        "staged diff, 1", [](const GitRepository &r) { r.stagedDiff(); }, 1, false);
    row(
        "commits after, 1", [](const GitRepository &r) { r.commitsAfter("v1"); }, 1, false);
    row(
        "git directory, 1", [](const GitRepository &r) { r.gitDirectory(); }, 1, false);
    row(
        "branches, 1", [](const GitRepository &r) { r.branches(); }, 1, false);
    row(
        "remote addresses, 2", [](const GitRepository &r) { r.remoteURLs(); }, 2, false);
    const Read headPosition = [](const GitRepository &r) { r.headPosition(); };
    row("HEAD position, 1", headPosition, 1, true);
    row("HEAD position, 128", headPosition, 128, false);
}

void GitRepositoryReadTests::readsAcceptOnlyTheirExitCodes()
{
    QFETCH(Read, read);
    QFETCH(int, exitCode);
    QFETCH(bool, accepted);
    // The fake only exits, so an accepted read sees empty output.
    test::FakeGit fake(QStringLiteral("exit %1").arg(exitCode));
    test::TemporaryRepository repository;
    const auto error = test::thrownBy<GitCommandError>([&] { read(*gatewayOn(repository, fake)); });
    QCOMPARE(!error, accepted);
    if (error)
        QCOMPARE(error->exitCode, exitCode);
}

void GitRepositoryReadTests::readsRunReadOnlyInTheTopLevel()
{
    // The fake prints one fetch line in the shape git remote -v uses, so the parsed list holds its
    // one address.
    test::FakeGit fake(QStringLiteral("printf 'origin\\tgit@host:a.git (fetch)\\n'"));
    test::TemporaryRepository repository;
    const auto gateway = gatewayOn(repository, fake);
    QCOMPARE(gateway->remoteURLs(), QStringList { "git@host:a.git" });
    // The full argument list seen by the fake starts with the fixed prefix before the command.
    QCOMPARE(fake.arguments(), (GitProcess::argumentPrefix + QStringList { "remote", "-v" }));
    QCOMPARE(fake.workingDirectory(), repository.path());
    // GIT_OPTIONAL_LOCKS=0 makes git skip optional locks, such as the index refresh a status may
    // write, so reads do not contend with other git commands.
    QCOMPARE(fake.environment().value("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
}

void GitRepositoryReadTests::readFailureCarriesTheReadsOwnArguments()
{
    Fixture f;
    const auto error
        = test::thrownBy<GitCommandError>([&] { f.gateway->canFastForward("no-such-ref"); });
    QVERIFY(error);
    QCOMPARE(error->arguments,
             (QStringList { "merge-base", "--is-ancestor", "HEAD", "no-such-ref" }));
}

void GitRepositoryReadTests::statusReportsEntriesAndTheMergeInProgress()
{
    Fixture f;
    // Both branches change a.txt from the same base, so merging topic into main conflicts; new.txt
    // stays untracked.
    f.repository.git({ "switch", "-q", "-c", "topic" });
    f.repository.commitFiles({ { "a.txt", "topic\n" } }, "on topic");
    f.repository.git({ "switch", "-q", "main" });
    f.repository.commitFiles({ { "a.txt", "main\n" } }, "on main");
    f.repository.writeFile("new.txt", "new\n");

    RepositoryStatus status = f.gateway->status();
    QCOMPARE(status.state, RepositoryState::normal);
    QCOMPARE(status.head.branch, QStringLiteral("main"));
    QCOMPARE(status.untrackedCount(), 1);

    // The conflicting merge makes git fail but leaves the merge in progress for status to report.
    QVERIFY(test::thrownBy<GitCommandError>(
        [&] { f.gateway->merge("topic", false).waitForFinished(); }));
    status = f.gateway->status();
    QCOMPARE(status.state, RepositoryState::merging);
    QVERIFY(status.hasConflicts());

    // The abort must succeed with nothing on stderr and restore main's content of a.txt.
    QCOMPARE(f.gateway->abortInProgress().result().stderr, QString());
    status = f.gateway->status();
    QCOMPARE(status.state, RepositoryState::normal);
    QVERIFY(!status.hasConflicts());
    QCOMPARE(f.repository.readFile("a.txt"), QByteArray("main\n"));
}

void GitRepositoryReadTests::statusTellsARebaseFromMailBeingApplied_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("rebase");
    QTest::addColumn<bool>("mail");
    QTest::addColumn<bool>("applyBackend");
    QTest::addColumn<bool>("amends");
    // The commit git stopped at: "topic", "beside" or none.
    QTest::addColumn<QString>("stoppedAt");

    // Rebasing topic onto main conflicts on a.txt and stops at topic's commit. The apply and merge
    // backend rows differ only in rebaseByApplyBackend.
    QTest::newRow("rebase, merge backend")
        << "merge"
        << "rebase" << true << false << false << false << "topic";
    QTest::newRow("rebase, apply backend") << "apply"
                                           << "rebase" << true << false << true << false << "topic";
    // git marks it with "rebase-apply" as well, and refuses "git rebase --continue" then.
    QTest::newRow("git am") << ""
                            << "am" << false << true << false << false << "";
    // Between commits: the exec step after the last pick failed.
    QTest::newRow("failed exec step") << "merge"
                                      << "exec" << true << false << false << false << "";
    // git applied the commit and waits for it to be amended.
    QTest::newRow("edit step") << "merge"
                               << "edit" << true << false << false << true << "beside";
}

void GitRepositoryReadTests::statusTellsARebaseFromMailBeingApplied()
{
    QFETCH(QString, backend);
    QFETCH(QString, start);
    QFETCH(bool, rebase);
    QFETCH(bool, mail);
    QFETCH(bool, applyBackend);
    QFETCH(bool, amends);
    QFETCH(QString, stoppedAt);
    Fixture f;
    if (!backend.isEmpty())
        f.repository.git({ "config", "rebase.backend", backend });
    f.repository.git({ "switch", "-q", "-c", "topic" });
    const QString topic = f.repository.commitFiles({ { "a.txt", "topic\n" } }, "on topic");
    const QString patch = f.repository.writePatch("topic");
    f.repository.git({ "switch", "-q", "main" });
    f.repository.commitFiles({ { "a.txt", "main\n" } }, "on main");
    QStringList starting;
    QString beside;
    // Rebase rows move topic, whose change to a.txt conflicts with main's.
    if (start == "rebase") {
        f.repository.git({ "switch", "-q", "topic" });
        starting = QStringList { "rebase", "main" };
    } else if (start == "am") {
        // git am applies topic's patch on main, where a.txt differs, so the mailbox stops part
        // way.
        starting = QStringList { "am", patch };
    } else {
        // beside starts at the first commit and only adds b.txt, so its pick onto main applies
        // cleanly and the stop comes from the exec or edit step.
        f.repository.git({ "switch", "-q", "-c", "beside", f.first });
        beside = f.repository.commitFiles({ { "b.txt", "b\n" } }, "beside");
        starting = start == "exec" ? QStringList { "rebase", "--exec", "false", "main" }
                                   : QStringList { "-c", "sequence.editor=sed -i -e 1s/^pick/edit/",
                                                   "rebase", "-i", "main" };
    }
    // Before anything starts, status must show no rebase.
    QVERIFY(!f.gateway->status().rebaseInProgress);

    // git ends an edit step with success: it did what it was told.
    QCOMPARE(f.repository.gitStatus(starting) != 0, start != "edit");

    const RepositoryStatus status = f.gateway->status();
    QCOMPARE(status.state, RepositoryState::rebasing);
    QCOMPARE(status.rebaseInProgress, rebase);
    QCOMPARE(status.applyingMailbox, mail);
    QCOMPARE(status.rebaseByApplyBackend, applyBackend);
    QCOMPARE(status.rebaseAmendsHead, amends);
    QCOMPARE(status.rebaseHead,
             stoppedAt.isEmpty() ? std::nullopt
                                 : std::optional(stoppedAt == "topic" ? topic : beside));
    // The abort tells them apart by the same markers: git refuses the other's command.
    QCOMPARE(f.gateway->abortInProgress().result().stderr, QString());
    // After the abort every marker is cleared and the state is normal again.
    const RepositoryStatus after = f.gateway->status();
    QCOMPARE(after.state, RepositoryState::normal);
    QVERIFY(!after.rebaseInProgress);
    QVERIFY(!after.applyingMailbox);
    QVERIFY(!after.rebaseByApplyBackend);
    QVERIFY(!after.rebaseAmendsHead);
    QCOMPARE(after.rebaseHead, std::nullopt);
}

void GitRepositoryReadTests::branchesAndTagsAreListed()
{
    Fixture f;
    // topic and the lightweight tag old stay at the first commit; new is annotated and tags the
    // second.
    f.repository.git({ "branch", "topic" });
    f.repository.git({ "tag", "old" });
    f.repository.commit("second");
    f.repository.git({ "tag", "-a", "-m", "notes", "new" });

    const QList<Branch> branches = f.gateway->branches();
    QCOMPARE(branches.size(), 2);
    QCOMPARE(branches.at(0).name, QStringLiteral("main"));
    QVERIFY(branches.at(0).isHead);
    QCOMPARE(branches.at(1).oid, f.first);

    const QList<Tag> tags = f.gateway->tags();
    QCOMPARE(tags.size(), 2);
    // Tags are sorted newest creation date first, so the annotated tag made after the second
    // commit precedes old, whose date is its commit's.
    QCOMPARE(tags.at(0).name, QStringLiteral("new"));
    // An annotated tag's oid is the commit it tags, not the tag object.
    QCOMPARE(tags.at(0).oid, f.repository.head());
    QCOMPARE(tags.at(1).name, QStringLiteral("old"));

    // A tag of a tag, and of that one, stands for the commit under both, as git decorates it.
    f.repository.git({ "tag", "-a", "-m", "again", "again", "new" });
    f.repository.git({ "tag", "-a", "-m", "thrice", "thrice", "again" });
    QStringList standFor;
    for (const Tag &tag : f.gateway->tags())
        standFor.append(tag.name + u' '
                        + (tag.oid == f.repository.head() ? QStringLiteral("head") : tag.oid));
    // Sorting makes the comparison independent of the listing order.
    standFor.sort();
    QCOMPARE(standFor, (QStringList { "again head", "new head", "old " + f.first, "thrice head" }));
}

void GitRepositoryReadTests::canFastForwardAnswersByAncestry()
{
    Fixture f;
    // behind stays at the first commit while ahead gains one, so behind can fast-forward. A commit
    // on behind makes the two diverge and the answer false.
    f.repository.git({ "branch", "behind" });
    f.repository.git({ "switch", "-q", "-c", "ahead" });
    f.repository.commit("ahead");
    f.repository.git({ "switch", "-q", "behind" });
    QVERIFY(f.gateway->canFastForward("ahead"));
    f.repository.commit("diverged");
    QVERIFY(!f.gateway->canFastForward("ahead"));
}

void GitRepositoryReadTests::headPositionNamesTheBranchAndTheCommit()
{
    using Position = GitRepository::HeadPosition;
    Fixture f;
    // A branch gives its full ref and commit, a detached HEAD only the commit, and an orphan
    // branch its ref with no commit yet.
    QCOMPARE(f.gateway->headPosition(), (Position { "refs/heads/main", f.first }));
    f.repository.git({ "switch", "-q", "--detach" });
    QCOMPARE(f.gateway->headPosition(), (Position { std::nullopt, f.first }));
    f.repository.git({ "switch", "-q", "--orphan", "fresh" });
    QCOMPARE(f.gateway->headPosition(), (Position { "refs/heads/fresh", std::nullopt }));
}

void GitRepositoryReadTests::commitsAfterCountsWhatAResetTakesOff()
{
    Fixture f;
    f.addOrigin();
    // The first count is the commits after the revision up to HEAD, the second those of them on no
    // remote, matching the two rev-list runs in the argument table. After the push the second
    // drops to 0.
    QCOMPARE(f.gateway->commitsAfter("HEAD"), (GitRepository::CommitCounts { 0, 0 }));
    f.repository.commit("second");
    f.repository.commit("third");
    QCOMPARE(f.gateway->commitsAfter(f.first), (GitRepository::CommitCounts { 2, 2 }));
    f.repository.git({ "push", "-q", "origin", "main" });
    QCOMPARE(f.gateway->commitsAfter(f.first), (GitRepository::CommitCounts { 2, 0 }));
}

void GitRepositoryReadTests::commitCountThatIsNotANumberIsZero()
{
    // Both count runs print " 12x", which does not parse as a number, so both counts fall back to
    // 0.
    test::FakeGit fake(QStringLiteral("echo ' 12x'"));
    test::TemporaryRepository repository;
    const auto gateway = gatewayOn(repository, fake);
    QCOMPARE(gateway->commitsAfter("v1"), (GitRepository::CommitCounts { 0, 0 }));
    // mid(4) drops the first four arguments. The list seen is the second run's, so an unparsable
    // first count does not stop the second run.
    QCOMPARE(fake.arguments().mid(4),
             (QStringList { "rev-list", "--count", "v1..HEAD", "--not", "--remotes" }));
}

void GitRepositoryReadTests::isHeadOnRemoteFollowsThePush()
{
    Fixture f;
    f.addOrigin();
    // After addOrigin, HEAD is on origin/main; a new local commit is on no remote ref.
    QVERIFY(f.gateway->isHeadOnRemote());
    f.repository.commit("local");
    QVERIFY(!f.gateway->isHeadOnRemote());
}

void GitRepositoryReadTests::isHeadOnRemoteWithoutCommitsRunsOnlyTheHeadCheck()
{
    // The fake counts its runs and fails each one. After the failed HEAD check the gateway answers
    // false without listing remote refs.
    test::FakeGit fake(countingRuns + QStringLiteral("exit 1"));
    test::TemporaryRepository repository;
    const auto gateway = gatewayOn(repository, fake);
    QVERIFY(!gateway->isHeadOnRemote());
    QCOMPARE(runCount(fake), 1);
    QCOMPARE(fake.arguments().mid(4), (QStringList { "rev-parse", "--verify", "--quiet", "HEAD" }));
}

void GitRepositoryReadTests::ignoredDirectoriesListsOnlyIgnoredFolders()
{
    Fixture f;
    // Only build/ is an ignored folder: the *.log files are ignored files, and untracked/ holds an
    // untracked file, not an ignored one.
    f.repository.writeFile(".gitignore", "build/\n*.log\n");
    f.repository.writeFile("build/out.o", "x");
    f.repository.writeFile("sub/cache/tmp.log", "x");
    f.repository.writeFile("debug.log", "x");
    f.repository.writeFile("untracked/file.txt", "x");
    QCOMPARE(f.gateway->ignoredDirectories(), QStringList { "build/" });
}

void GitRepositoryReadTests::remoteURLOfAMissingRemoteIsAbsent()
{
    Fixture f;
    // A missing remote gives nullopt rather than an error.
    QCOMPARE(f.gateway->remoteURL("origin"), std::nullopt);
    f.repository.git({ "remote", "add", "origin", "git@example.com:team/app.git" });
    QCOMPARE(f.gateway->remoteURL("origin"), (RemoteURL { "git@example.com:team/app.git" }));
}

void GitRepositoryReadTests::remoteURLsListEachAddressOnce()
{
    Fixture f;
    f.repository.git({ "remote", "add", "origin", "https://example.com/a.git" });
    f.repository.git({ "remote", "add", "mirror", "https://example.com/a.git" });
    f.repository.git({ "remote", "add", "other", "/srv/my repos/b" });
    // origin and mirror share one address, listed once in first-seen order, and the path with a
    // space survives whole.
    QCOMPARE(f.gateway->remoteURLs(),
             (QStringList { "https://example.com/a.git", "/srv/my repos/b" }));

    // Only the last of these four lines has both a tab and the " (fetch)" ending. The others are
    // skipped without error, which leaves "z".
    test::FakeGit fake(QStringLiteral("printf 'no tab here (fetch)\\nx\\tnospace\\n"
                                      "a b\\tc\\ny\\tz (fetch)\\n'"));
    QCOMPARE(gatewayOn(f.repository, fake)->remoteURLs(), QStringList { "z" });
}

void GitRepositoryReadTests::stashFilesListTrackedAndUntrackedFiles()
{
    Fixture f;
    // The first stash holds only a tracked change. The second, pushed later and therefore
    // stash@{0}, also holds the untracked new.txt.
    f.repository.writeFile("a.txt", "changed\n");
    f.repository.git({ "stash", "push", "-q" });
    f.repository.writeFile("a.txt", "again\n");
    f.repository.writeFile("new.txt", "new\n");
    f.repository.git({ "stash", "push", "-q", "--include-untracked" });
    const QList<Stash> stashes = f.gateway->stashes();
    QCOMPARE(stashes.size(), 2);

    const GitRepository::StashFiles withUntracked = f.gateway->stashFiles(stashes.at(0));
    QCOMPARE(withUntracked.tracked.size(), 1);
    QCOMPARE(withUntracked.tracked.at(0).path, QStringLiteral("a.txt"));
    QCOMPARE(withUntracked.untracked.size(), 1);
    QCOMPARE(withUntracked.untracked.at(0).change, FileChange::added);
    // A stash keeps its untracked files in its third parent, hence the ^3 revision.
    QCOMPARE(GitRepository::untrackedRevision(stashes.at(0)), QStringLiteral("stash@{0}^3"));

    const GitRepository::StashFiles trackedOnly = f.gateway->stashFiles(stashes.at(1));
    QCOMPARE(trackedOnly.tracked.size(), 1);
    // Without a third parent the untracked list is empty rather than an error.
    QVERIFY(trackedOnly.untracked.isEmpty());
}

void GitRepositoryReadTests::readsPassTheirArguments_data()
{
    QTest::addColumn<Read>("read");
    QTest::addColumn<QList<QStringList>>("runs");
    const auto row = [](const char *name, Read read, QList<QStringList> runs) {
        QTest::newRow(name) << read << runs;
    };
    const QString logFormat = LogParser::format();
    // Options every diff shares: no colour, no external or textconv tools, rename detection, fixed
    // a/ and b/ prefixes and three lines of context.
    const QStringList diffOptions { "--no-color", "--no-ext-diff",   "--no-textconv",
                                    "-M",         "--src-prefix=a/", "--dst-prefix=b/",
                                    "-U3" };
    // Lists a commit's files by name and status, NUL-separated, with renames, against the first
    // parent only; --root makes a root commit list its files too.
    const auto commitFilesOf = [](const QString &revision) {
        return QStringList { "diff-tree",
                             "--no-commit-id",
                             "--root",
                             "-r",
                             "-M",
                             "-z",
                             "--name-status",
                             "--diff-merges=first-parent",
                             revision };
    };

    // status takes a second run to ask for the git directory.
    row("status", [](const GitRepository &r) { r.status(); },
        { { "status", "--porcelain=v2", "-z", "--branch", "--untracked-files=all" },
          { "rev-parse", "--absolute-git-dir" } });
    row("branches", [](const GitRepository &r) { r.branches(); },
        { { "for-each-ref",
            "--format=%(refname)%00%(objectname)%00%(upstream:short)%00%(upstream:track)%00%(HEAD)",
            "refs/heads", "refs/remotes" } });
    row("tags", [](const GitRepository &r) { r.tags(); },
        { { "for-each-ref", "--sort=-creatordate",
            "--format=%(refname:strip=2)%00%(objectname)%00%(*objectname)%00"
            "%(creatordate:iso-strict)%00%(contents:subject)%00%(*objecttype)",
            "refs/tags" } });
    row("can fast-forward", [](const GitRepository &r) { r.canFastForward("topic"); },
        { { "merge-base", "--is-ancestor", "HEAD", "topic" } });
    row("commits after", [](const GitRepository &r) { r.commitsAfter("v1"); },
        { { "rev-list", "--count", "v1..HEAD" },
          { "rev-list", "--count", "v1..HEAD", "--not", "--remotes" } });
    row("HEAD on a remote", [](const GitRepository &r) { r.isHeadOnRemote(); },
        { { "rev-parse", "--verify", "--quiet", "HEAD" },
          { "for-each-ref", "--contains=HEAD", "--count=1", "--format=%(refname)",
            "refs/remotes" } });
    row("ignored folders", [](const GitRepository &r) { r.ignoredDirectories(); },
        { { "status", "--porcelain=v2", "-z", "--ignored=matching", "--untracked-files=normal" } });
    row("stashes", [](const GitRepository &r) { r.stashes(); },
        { { "stash", "list", "-z", "--format=%gd%x1f%H%x1f%cI%x1f%s" } });
    row("stash files",
        [](const GitRepository &r) {
            // The gateway first checks whether the third parent exists. The recording fake exits
            // 0, confirming it, so both the stash and that parent are listed.
            r.stashFiles({ "stash@{1}", "", "", {} });
        },
        { { "rev-parse", "--quiet", "--verify", "stash@{1}^3" },
          commitFilesOf("stash@{1}"),
          commitFilesOf("stash@{1}^3") });
    row("remote address", [](const GitRepository &r) { r.remoteURL("origin"); },
        { { "remote", "get-url", "origin" } });
    row("remote addresses", [](const GitRepository &r) { r.remoteURLs(); }, { { "remote", "-v" } });
    row("git directory", [](const GitRepository &r) { r.gitDirectory(); },
        { { "rev-parse", "--absolute-git-dir" } });

    // HEAD's own commit comes first in any order: without a commit-graph file, --date-order
    // would make git sort the whole history to name it.
    row("last commit", [](const GitRepository &r) { r.log({ .revision = "HEAD", .limit = 1 }); },
        { { "log", "-z", "--decorate=full", logFormat, "--max-count=1", "HEAD" } });
    // Listing every branch brings back --date-order and adds the branch, remote and tag refs.
    row("one commit of every branch",
        [](const GitRepository &r) {
            r.log({ .revision = "HEAD", .allBranches = true, .limit = 1 });
        },
        { { "log", "-z", "--decorate=full", logFormat, "--max-count=1", "--date-order",
            "--branches", "--remotes", "--tags", "HEAD" } });
    // A limit above one keeps --date-order.
    row("first two commits",
        [](const GitRepository &r) { r.log({ .revision = "main", .limit = 2 }); },
        { { "log", "-z", "--decorate=full", logFormat, "--max-count=2", "--date-order", "main" } });
    row("log, path, empty grep, all branches",
        [](const GitRepository &r) {
            // A path turns on --literal-pathspecs, so "a*.txt" is one name rather than a pattern,
            // and it goes after "--". An empty grep still passes "--grep=", and with allBranches
            // HEAD replaces the given main.
            r.log({ .revision = "main",
                    .allBranches = true,
                    .path = QStringLiteral("a*.txt"),
                    .grep = QString(),
                    .limit = 50 });
        },
        { { "--literal-pathspecs", "log", "-z", "--decorate=full", logFormat, "--max-count=50",
            "--fixed-strings", "--regexp-ignore-case", "--grep=", "--branches", "--remotes",
            "--tags", "HEAD", "--", "a*.txt" } });
    // A listing is read whole, by one run, however far the list is paged.
    row("whole log",
        [](const GitRepository &r) { wholeLogOf(r, { .revision = "main", .limit = 1 }); },
        { { "log", "-z", "--decorate=full", logFormat, "--date-order", "main" } });
    // With a filter, the whole log omits --date-order, which the unfiltered whole log keeps.
    row("whole log of a search",
        [](const GitRepository &r) {
            wholeLogOf(r, { .revision = "main", .author = QStringLiteral("Ann") });
        },
        { { "log", "-z", "--decorate=full", logFormat, "--fixed-strings", "--regexp-ignore-case",
            "--author=Ann", "main" } });
    row("log, grep and author",
        [](const GitRepository &r) {
            // Searches are literal and case-insensitive, and grep comes before author.
            r.log({ .revision = "main",
                    .grep = QStringLiteral("fix"),
                    .author = QStringLiteral("Ann"),
                    .limit = 5 });
        },
        { { "log", "-z", "--decorate=full", logFormat, "--max-count=5", "--fixed-strings",
            "--regexp-ignore-case", "--grep=fix", "--author=Ann", "main" } });
    row("log, author only",
        [](const GitRepository &r) {
            r.log({ .revision = "main", .author = QStringLiteral("Ann"), .limit = 5 });
        },
        { { "log", "-z", "--decorate=full", logFormat, "--max-count=5", "--fixed-strings",
            "--regexp-ignore-case", "--author=Ann", "main" } });
    // --follow tracks the file across renames. The dash-led path sits after "--", where git reads
    // it as a path.
    row("file history", [](const GitRepository &r) { fileHistoryOf(r, "-a.txt", "main"); },
        { { "--literal-pathspecs", "log", "-z", "--follow", "--name-status", "-M",
            "--diff-merges=first-parent", "--decorate=full", FileHistoryParser::format(), "main",
            "--", "-a.txt" } });
    // Without a revision blame reads the working file; a revision goes before "--".
    row("blame", [](const GitRepository &r) { r.blame("a.txt", std::nullopt); },
        { { "--literal-pathspecs", "blame", "--porcelain", "--", "a.txt" } });
    row("blame at a revision",
        [](const GitRepository &r) { r.blame("-a.txt", QStringLiteral("v1")); },
        { { "--literal-pathspecs", "blame", "--porcelain", "v1", "--", "-a.txt" } });
    // Contents take revision:path as one argument with spaces kept, and no --literal-pathspecs is
    // passed.
    row("contents", [](const GitRepository &r) { r.fileContents("dir/a b.txt", "v1"); },
        { { "cat-file", "blob", "v1:dir/a b.txt" } });
    row("commit files", [](const GitRepository &r) { r.commitFiles("abc"); },
        { commitFilesOf("abc") });
    row("diff of a commit with a rename",
        [](const GitRepository &r) {
            // A commit diff uses show with an empty format to drop the header, compares with the
            // first parent, and lists the old path before the new one. The true flag adds
            // --ignore-all-space.
            r.diff("new", QStringLiteral("old"), DiffArea::commit("abc"), DiffOptions { 3, true });
        },
        { QStringList { "--literal-pathspecs", "show", "--format=", "--diff-merges=first-parent" }
          + diffOptions + QStringList { "--ignore-all-space", "abc", "--", "old", "new" } });
    row("diff against a revision",
        [](const GitRepository &r) {
            r.diff("a", std::nullopt, DiffArea::workingCopy("v1"), DiffOptions { 3, false });
        },
        { QStringList { "--literal-pathspecs", "diff" } + diffOptions
          + QStringList { "v1", "--", "a" } });
    row("unstaged diff",
        [](const GitRepository &r) {
            r.diff("new", QStringLiteral("old"), DiffArea::unstaged(), DiffOptions { 3, false });
        },
        { QStringList { "--literal-pathspecs", "diff" } + diffOptions
          + QStringList { "--", "old", "new" } });
    row("staged diff of one file",
        [](const GitRepository &r) {
            r.diff("a", std::nullopt, DiffArea::staged(), DiffOptions { 3, false });
        },
        { QStringList { "--literal-pathspecs", "diff", "--cached" } + diffOptions
          + QStringList { "--", "a" } });
    row("untracked diff",
        [](const GitRepository &r) {
            // An untracked diff compares /dev/null with the file through --no-index, drops the
            // original path and --literal-pathspecs, and keeps the context count, here 5.
            r.diff("new", QStringLiteral("old"), DiffArea::untracked(), DiffOptions { 5, false });
        },
        { { "diff", "--no-index", "--no-color", "--no-ext-diff", "--no-textconv", "-M",
            "--src-prefix=a/", "--dst-prefix=b/", "-U5", "--", "/dev/null", "new" } });
    // The staged diff of everything passes no pathspec.
    row("staged diff", [](const GitRepository &r) { r.stagedDiff(); },
        { QStringList { "diff", "--cached" } + diffOptions });
}

void GitRepositoryReadTests::readsPassTheirArguments()
{
    QFETCH(Read, read);
    QFETCH(QList<QStringList>, runs);
    test::FakeGit fake(recordingEveryRun);
    test::TemporaryRepository repository;
    read(*gatewayOn(repository, fake));
    QCOMPARE(recordedRuns(fake), runs);
}

void GitRepositoryReadTests::logReadsPagesAndFilters()
{
    Fixture f;
    // With these the log holds three commits, newest first: "Change a (fix)", "Add B", "first".
    f.repository.commitFiles({ { "b.txt", "b\n" } }, "Add B");
    f.repository.commitFiles({ { "a.txt", "two\n" } }, "Change a (fix)");
    const auto summaries = [](const QList<Commit> &commits) {
        QStringList summaries;
        for (const Commit &commit : commits)
            summaries << commit.summary();
        return summaries;
    };
    const auto log = [&](std::optional<QString> path, std::optional<QString> grep,
                         std::int64_t limit) {
        return summaries(
            f.gateway->log({ .revision = "HEAD", .path = path, .grep = grep, .limit = limit }));
    };
    // The limit caps the count, and a path keeps only commits that touch a.txt.
    QCOMPARE(log(std::nullopt, std::nullopt, 1), QStringList { "Change a (fix)" });
    QCOMPARE(log(std::nullopt, std::nullopt, 2), (QStringList { "Change a (fix)", "Add B" }));
    QCOMPARE(log(QStringLiteral("a.txt"), std::nullopt, 5),
             (QStringList { "Change a (fix)", "first" }));
    // The grep is literal and ignores case, so an unbalanced parenthesis matches instead of
    // failing as a pattern.
    QCOMPARE(log(std::nullopt, QStringLiteral("A (FIX"), 5), QStringList { "Change a (fix)" });
    QCOMPARE(summaries(wholeLogOf(*f.gateway, { .revision = "HEAD" })),
             (QStringList { "Change a (fix)", "Add B", "first" }));
    QCOMPARE(summaries(wholeLogOf(*f.gateway, { .revision = "HEAD", .grep = "add" })),
             QStringList { "Add B" });

    // An empty revision is refused even with allBranches, where git is given HEAD instead.
    const auto error = test::thrownBy<GitRepositoryError>(
        [&] { f.gateway->log({ .revision = "", .allBranches = true, .limit = 1 }); });
    QVERIFY(error);
}

void GitRepositoryReadTests::wholeLogComesInBatchesAsGitWrites()
{
    Fixture f;
    // Enough commits that git's output fills more than one read of the pipe.
    QByteArray stream;
    // fast-import builds 3000 commits on branch long, each with a 200-byte body and a rising
    // timestamp; each follows the branch's previous tip, giving one line of history.
    for (int i = 1; i <= 3000; ++i) {
        const QByteArray message
            = "Commit " + QByteArray::number(i) + '\n' + QByteArray(200, 'x') + '\n';
        stream += "commit refs/heads/long\ncommitter Ada <ada@example.com> "
            + QByteArray::number(1700000000 + i) + " +0000\ndata "
            + QByteArray::number(message.size()) + '\n' + message + '\n';
    }
    f.repository.git({ "fast-import", "--quiet" }, stream);
    int batches = 0;
    QList<Commit> commits;
    f.gateway->readLog({ .revision = "long" }, [&](QList<Commit> batch) {
        ++batches;
        // No batch may be empty.
        QVERIFY(!batch.isEmpty());
        commits += batch;
    });
    QVERIFY(batches > 1);
    QCOMPARE(commits.size(), 3000);
    // Newest first: the highest timestamp leads.
    QCOMPARE(commits.first().summary(), QStringLiteral("Commit 3000"));
    QCOMPARE(commits.last().summary(), QStringLiteral("Commit 1"));
    // The batched read and one paged read of the same length must give equal lists.
    QCOMPARE(commits, f.gateway->log({ .revision = "long", .limit = 3000 }));

    // A stop ends the run, as it does any read.
    std::stop_source stop;
    // Requesting the stop before the call makes readLog throw Cancelled instead of returning.
    stop.request_stop();
    QVERIFY(test::thrownBy<Cancelled>([&] {
        f.gateway->readLog(
            { .revision = "long" }, [](QList<Commit>) {}, stop.get_token());
    }));
}

void GitRepositoryReadTests::historyOfARepositoryWithoutCommitsIsEmptyOnlyForHead()
{
    test::TemporaryRepository repository;
    repository.init();
    const auto gateway = GitRepository::create(repository.path(), repository.process());
    // With no commit yet, HEAD gives an empty paged log, whole log and file history. Naming main
    // instead is an error from git.
    QVERIFY(gateway->log({ .revision = "HEAD", .limit = 1 }).isEmpty());
    QVERIFY(wholeLogOf(*gateway, { .revision = "HEAD" }).isEmpty());
    QVERIFY(fileHistoryOf(*gateway, "a.txt", "HEAD").isEmpty());
    QVERIFY(
        test::thrownBy<GitCommandError>([&] { gateway->log({ .revision = "main", .limit = 1 }); }));
    QVERIFY(test::thrownBy<GitCommandError>([&] { wholeLogOf(*gateway, { .revision = "main" }); }));
    QVERIFY(test::thrownBy<GitCommandError>([&] { fileHistoryOf(*gateway, "a.txt", "main"); }));
}

void GitRepositoryReadTests::fileHistoryFollowsRenames()
{
    Fixture f;
    // a.txt is committed twice and then moved, so history read from renamed.txt reaches all three
    // commits only by following the rename.
    f.repository.commitFiles({ { "a.txt", "one\nmore\n" } }, "grow");
    f.repository.git({ "mv", "a.txt", "renamed.txt" });
    f.repository.commit("rename");
    const QList<FileRevision> all = fileHistoryOf(*f.gateway, "renamed.txt", "HEAD");
    QCOMPARE(all.size(), 3);
    QCOMPARE(all.at(0).commit.summary(), QStringLiteral("rename"));
    // The rename's revision carries both names; the earlier revisions carry the old one.
    QCOMPARE(all.at(0).file->path, QStringLiteral("renamed.txt"));
    QCOMPARE(all.at(0).file->originalPath, QStringLiteral("a.txt"));
    QCOMPARE(all.at(1).file->path, QStringLiteral("a.txt"));
    QCOMPARE(all.at(2).commit.summary(), QStringLiteral("first"));
}

void GitRepositoryReadTests::blameContentsAndCommitFiles()
{
    Fixture f;
    // Holds NUL, CR and LF bytes among others, and must come back from fileContents unchanged.
    const QByteArray binary("\x00\x01\xff\r\n", 5);
    f.repository.commitFiles({ { "bin.dat", binary }, { "b.txt", "b\n" } }, "second");
    f.repository.writeFile("a.txt", "one\nlocal\n");

    const QList<BlameLine> lines = f.gateway->blame("a.txt", std::nullopt);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).oid, f.first);
    // The second line is not committed, so it gets git's placeholder id of forty zeros.
    QCOMPARE(lines.at(1).oid, QString(40, u'0'));
    // Blaming at HEAD sees only the committed line.
    QCOMPARE(f.gateway->blame("a.txt", QStringLiteral("HEAD")).size(), 1);

    QCOMPARE(f.gateway->fileContents("bin.dat", "HEAD"), binary);

    const QList<CommitFileChange> root = f.gateway->commitFiles(f.first);
    // The root commit lists its one file as added.
    QCOMPARE(root.size(), 1);
    QCOMPARE(root.at(0).change, FileChange::added);
    QCOMPARE(f.gateway->commitFiles(f.repository.head()).size(), 2);
}

void GitRepositoryReadTests::diffOfEachArea()
{
    Fixture f;
    const DiffOptions options { 3, false };
    // An unchanged file gives an empty list, not an error.
    QVERIFY(f.gateway->diff("a.txt", std::nullopt, DiffArea::unstaged(), options).isEmpty());

    f.repository.writeFile("a.txt", "one\ntwo\n");
    QList<DiffFile> files = f.gateway->diff("a.txt", std::nullopt, DiffArea::unstaged(), options);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].path(), QStringLiteral("a.txt"));
    QCOMPARE(files[0].hunks.size(), 1);

    f.repository.git({ "add", "a.txt" });
    QCOMPARE(f.gateway->diff("a.txt", std::nullopt, DiffArea::staged(), options).size(), 1);
    // Against HEAD the working copy still differs, since the change is staged but not committed.
    QCOMPARE(f.gateway->diff("a.txt", std::nullopt, DiffArea::workingCopy("HEAD"), options).size(),
             1);

    f.repository.writeFile("new.txt", "new\n");
    // The original path plays no part for an untracked file, and the diff is an addition.
    files = f.gateway->diff("new.txt", QStringLiteral("ignored"), DiffArea::untracked(), options);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].change, DiffFile::Change::added);

    f.repository.git({ "commit", "-q", "-m", "second" });
    files = f.gateway->diff("a.txt", std::nullopt, DiffArea::commit(f.repository.head()), options);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].hunks.size(), 1);
    // A dash-led revision is refused for the working-copy area too.
    QVERIFY(test::thrownBy<GitRepositoryError>(
        [&] { f.gateway->diff("a.txt", std::nullopt, DiffArea::workingCopy("-p"), options); }));
}

void GitRepositoryReadTests::stagedDiffIsNeverCut()
{
    Fixture f;
    QByteArray big;
    // 20010 numbered lines: enough for the area diff to mark the file too large, which stagedDiff
    // must not do.
    for (int i = 0; i < 20010; ++i)
        big += QByteArray::number(i) + '\n';
    f.repository.writeFile("big.txt", big);
    f.repository.git({ "add", "big.txt" });
    const QList<DiffFile> files = f.gateway->stagedDiff();
    QCOMPARE(files.size(), 1);
    QVERIFY(!files.at(0).isTooLarge);
    QVERIFY(!files.at(0).hunks.isEmpty());
    const QList<DiffFile> cut
        = f.gateway->diff("big.txt", std::nullopt, DiffArea::staged(), DiffOptions { 3, false });
    QCOMPARE(cut.size(), 1);
    QVERIFY(cut[0].isTooLarge);
}

QTEST_GUILESS_MAIN(GitRepositoryReadTests)
#include "GitRepositoryReadTests.moc"
