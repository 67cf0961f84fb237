#include "RavlenSourceControlCore/Domain/GitRepository.h"
#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"
#include "RavlenSourceControlCore/Process/GitCommandError.h"
#include "RavlenSourceControlCore/Process/GitError.h"
#include "Support/FakeGit.h"
#include "Support/ProcessTable.h"
#include "Support/TemporaryRepository.h"
#include "Support/Thrown.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <functional>
#include <memory>
#include <utility>

using namespace rsc;

using Write = std::function<QFuture<OperationOutput>(GitRepository &)>;
// Registers the std::function type with Qt's meta-type system, which QTest needs before a data
// column can hold a Write and QFETCH can read it back.
Q_DECLARE_METATYPE(Write)

namespace {

// A repository with one commit of "a.txt" and a gateway on it.
struct Fixture
{
    // The order matters: the repository is initialised and given its first commit before the
    // gateway is created, so every test starts from a gateway on a repository with HEAD, a main
    // branch and "a.txt" holding "one\n".
    Fixture()
    {
        repository.init();
        repository.commitFiles({ { "a.txt", "one\n" } }, "first");
        gateway = GitRepository::create(repository.path(), repository.process());
    }

    // Runs a real git in the temporary repository and returns its output as trimmed UTF-8.
    // Single-line answers such as an id or a branch name then compare directly, and an answer with
    // no output becomes an empty string.
    QString git(const QStringList &arguments) const
    {
        return QString::fromUtf8(repository.git(arguments)).trimmed();
    }
    // Names in the index that differ from HEAD, and in the working tree that differ from the
    // index, each as "name" lines.
    QString staged() const { return git({ "diff", "--cached", "--name-only" }); }
    // Compares the working tree with the index, not with HEAD, so a change that is both staged and
    // unchanged since staging does not appear here.
    QString unstaged() const { return git({ "diff", "--name-only" }); }

    // Declared before gateway, so it is constructed first and destroyed last; the gateway never
    // outlives the folder it was created on.
    test::TemporaryRepository repository;
    std::shared_ptr<GitRepository> gateway;
};

// Builds a Commit with only the id and the parents set, which is all cherryPick and revert read in
// these rows: two parents add "-m 1" to the arguments, while zero or one add nothing.
Commit commitOf(const QString &oid, const QStringList &parents)
{
    Commit commit;
    commit.oid = oid;
    commit.parents = parents;
    return commit;
}

// Maps a data row's action name to the stash write it stands for; any name other than "apply" or
// "pop" falls through to a drop.
QFuture<OperationOutput> stashAction(GitRepository &gateway, const QString &action,
                                     const Stash &stash)
{
    if (action == QStringLiteral("apply"))
        return gateway.stashApply(stash);
    if (action == QStringLiteral("pop"))
        return gateway.stashPop(stash);
    return gateway.stashDrop(stash);
}

// Waits for the write to finish and returns the GitCommandError that waiting throws, or an empty
// optional when the write succeeded.
std::optional<GitCommandError> failureOf(QFuture<OperationOutput> future)
{
    return test::thrownBy<GitCommandError>([&] { future.waitForFinished(); });
}

// What the fake git does when asked "rev-parse": unstage first reads whether HEAD exists, and
// abort reads the git directory, here the fake's own folder, where a row may put a marker.
const QString headExists = QStringLiteral("exit 0");
// A non-zero exit from rev-parse is how the fake says HEAD does not exist, which makes unstage
// take its "rm --cached" form instead of restoring from HEAD.
const QString noHead = QStringLiteral("exit 1");
// Prints the fake's own folder as the git directory, so a marker file that FakeFixture creates
// there decides which abort command runs, and an absent marker means nothing is in progress.
const QString gitDirectoryIsFakeFolder = QStringLiteral("echo \"$FAKE_DIR\"; exit 0");

// The stash list a stash write reads first: the stash it acts on, "stash@{1}", is still there.
const QString stashStillThere
    = QStringLiteral("printf 'stash@{1}\\037%1\\037m\\0372023-11-14T22:13:20Z\\0'; exit 0")
          .arg(QString(40, u'c'));

// $5 and $6 are the first two arguments after the four that GitProcess::argumentPrefix puts in
// front; abortWithNothingInProgressRunsNoWrite drops the same four with mid(4). Each branch ends
// in an exit when it matches, so only a run that is none of the three reads falls through to
// `otherwise`, which is the write under test.
QString answeringRevParse(const QString &revParse, const QString &otherwise)
{
    // The reads a write makes first: "rev-parse", the status at the path a restore replaces
    // (empty here: the file is clean) and the stash list.
    return QStringLiteral("if [ \"$5\" = rev-parse ]; then %1; fi\n"
                          "if [ \"$5\" = status ]; then exit 0; fi\n"
                          "if [ \"$5 $6\" = 'stash list' ]; then %2; fi\n%3")
        .arg(revParse, stashStillThere, otherwise);
}

// A gateway on a fake git that answers "rev-parse" by `revParse` and every other run by
// `otherwise`, with `marker` (if any) in the git directory that abort reads.
struct FakeFixture
{
    // Members are initialised in declaration order, so fake and repository exist before gateway's
    // GitProcess is built from the fake's path and the repository's environment.
    FakeFixture(const QString &revParse, const QString &marker, const QString &otherwise)
        : fake(answeringRevParse(revParse, otherwise)),
          gateway(GitRepository::create(repository.path(),
                                        GitProcess(repository.environment(fake.path()))))
    {
        // Rows that are not abort rows pass no marker; abort rows name the file abortInProgress
        // looks for in the git directory.
        if (marker.isEmpty())
            return;
        // Opening for writing creates the file empty; only its presence in the folder the fake
        // names as the git directory matters.
        QFile file(QDir(fake.folder()).filePath(marker));
        // QVERIFY returns from the function when it fails, which a constructor with no return
        // value allows.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // The fake's script is written before the gateway is built on it, since gateway's initialiser
    // reads fake.path().
    test::FakeGit fake;
    test::TemporaryRepository repository;
    std::shared_ptr<GitRepository> gateway;
};

// A busy machine may take longer than a short limit; the read is tried again, and kept once it
// succeeded.
bool readsGitDirectory(const GitRepository &gateway)
{
    // Only a GitError, such as a time-out under a very short standard limit, counts as a failed
    // attempt; the caller's QTRY_VERIFY then tries again, and any other exception reaches the
    // test.
    try {
        gateway.gitDirectory();
    } catch (const GitError &) {
        return false;
    }
    return true;
}

// Stops a rebase of "topic" onto main at topic's one commit, which changes "a.txt" as main's
// last commit does too; `options` go to "git rebase" before "main". Returns topic's commit.
QString stopRebaseAtAConflict(Fixture &f, const QStringList &options = {})
{
    // Both branches change "a.txt" from "one\n" to different text, so replaying topic's commit on
    // top of main cannot merge cleanly and git stops with a conflict.
    f.repository.git({ "switch", "-q", "-c", "topic" });
    const QString topic = f.repository.commitFiles({ { "a.txt", "topic\n" } }, "on topic");
    f.repository.git({ "switch", "-q", "main" });
    f.repository.commitFiles({ { "a.txt", "main\n" } }, "on main");
    f.repository.git({ "switch", "-q", "topic" });
    // gitStatus hands back the exit code instead of failing on a non-zero one, which a rebase that
    // stops needs; options go before "main" so that, for example, "--exec" adds its step after the
    // replayed commit.
    f.repository.gitStatus(QStringList { "rebase" } + options + QStringList { "main" });
    return topic;
}

// "topic" with two commits, "one" and "two", each adding a file of its own ("c1.txt", "c2.txt"),
// beside a commit of main's that touches neither; topic checked out. Returns their ids.
std::pair<QString, QString> makeTopicOfTwoNewFiles(Fixture &f)
{
    f.repository.git({ "switch", "-q", "-c", "topic" });
    const QString one = f.repository.commitFiles({ { "c1.txt", "1\n" } }, "one");
    const QString two = f.repository.commitFiles({ { "c2.txt", "2\n" } }, "two");
    f.repository.git({ "switch", "-q", "main" });
    f.repository.commitFiles({ { "m.txt", "m\n" } }, "on main");
    f.repository.git({ "switch", "-q", "topic" });
    return { one, two };
}

// Rebases topic onto main by `steps`, git's todo list as the user would write it; returns git's
// exit code.
int rebaseTopicBy(Fixture &f, const QString &steps)
{
    const QString todo = f.repository.scratch("todo") + "/git-rebase-todo";
    QFile list(todo);
    if (!list.open(QIODevice::WriteOnly) || list.write(steps.toUtf8()) < 0)
        return -1;
    list.close();
    return f.repository.gitStatus(
        { "-c", "sequence.editor=cp '" + todo + "'", "rebase", "-i", "main" });
}

} // namespace

// Each private slot is a QTest test function; a slot ending in _data fills the rows that QTest
// runs the slot of the same name with, once per row.
class GitRepositoryWriteTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesPassTheirArgumentsAndInput_data();
    void writesPassTheirArgumentsAndInput();
    void writesAcceptOnlyExitCodeZero_data();
    void writesAcceptOnlyExitCodeZero();
    void writesRunWithTheirTimeLimit_data();
    void writesRunWithTheirTimeLimit();
    void writesOfNoPathsRunNoGit_data();
    void writesOfNoPathsRunNoGit();
    void writesOfNoPathsChangeNothing_data();
    void writesOfNoPathsChangeNothing();
    void writeCalledDuringAPreliminaryReadRunsAfterIt_data();
    void writeCalledDuringAPreliminaryReadRunsAfterIt();
    void abortWithNothingInProgressWaitsForEarlierWrites();
    void unstageThenStageEndsStaged();
    void fileWorkRunsInItsPlaceAmongTheWrites();
    void commitApprovalSeesEarlierWritesAndMayDecline();
    void stageApprovalSeesEarlierWritesAndMayDecline();
    void pathListsLongerThanAnArgumentListReachGit();
    void onlyTheChosenPathsChange_data();
    void onlyTheChosenPathsChange();
    void aLongUnstageLeavesEveryOtherStagedChange_data();
    void aLongUnstageLeavesEveryOtherStagedChange();
    void longListsStillRefuseWhatGitRefuses_data();
    void longListsStillRefuseWhatGitRefuses();

    // From here on, writes run against real repositories, and the tests check the resulting index,
    // working tree, stash list and state.
    void stageTakesPathsLiterallyAndStagesDeletions();
    void unstageWithoutHeadUsesRmCached();
    void unstageWithHeadRestoresTheIndex();
    void applyPatchModesTouchOnlyTheirSide();
    void applyPatchThatNoLongerFitsChangesNothing();
    void discardWithAndWithoutStagedChanges();
    void commitKeepsHashLinesAndAmends();

    void resetModes_data();
    void resetModes();
    void resetTakesItsRevisionAsARevisionOnly();
    void stashReferencesAreNotReadAsOptions_data();
    void stashReferencesAreNotReadAsOptions();
    void restoreWritesTheFileFromACommitOnly();
    void restoreLeavesAFileWithChangesAsItIs_data();
    void restoreLeavesAFileWithChangesAsItIs();
    void branchesAreCreatedSwitchedRenamedAndDeleted();
    void mergeConflictStopsWithConflictKind();
    void stashPushIncludesUntrackedFiles();
    void cherryPickConflictAndRevert();
    void skipEndsOnlyAnEmptyCherryPick_data();
    void skipEndsOnlyAnEmptyCherryPick();
    void continueRebaseCommitsTheResolutionWithItsOwnMessage();
    void continueRebaseIsNotHeldToTheStandardLimit();
    void continueRebaseEndsAtItsOwnLimit();
    void continueRebaseRunsNothingWithoutARebase_data();
    void continueRebaseRunsNothingWithoutARebase();
    void skipEndsOnlyARebaseCommitLeftEmpty_data();
    void skipEndsOnlyARebaseCommitLeftEmpty();
    void retryAfterALockedIndexSkipsNoOtherCommit();
    void retryAfterALockedIndexRunsNoStepPastAFailedExec();
    void retryAfterALockedIndexAppliesACommitPutBack();
    void stashApplyPopAndDropWithUntrackedFiles();
    void stashActionsRefuseASelectorThatNamesAnotherStash_data();
    void stashActionsRefuseASelectorThatNamesAnotherStash();
    void stashPushTellsWhichStashItMade();
    void popBackRunsOnlyWhereTheSwitchFoundHead_data();
    void popBackRunsOnlyWhereTheSwitchFoundHead();
    void abortWithNothingInProgressRunsNoWrite();
    void abortWhileBisectingResets();

    void fetchPullAndPushThroughAFileRemote();
    void pullRebasesLocalCommitsOnTheUpstream();
    void publishingSetsTheUpstream();
    void branchNameBeginningWithPlusIsNotForced();
    void tagsAreCreatedPushedAndDeleted();
    void namesGivenForAPushAreNotReadAsRefspecs_data();
    void namesGivenForAPushAreNotReadAsRefspecs();
};

// Each row pairs a write with the arguments git must receive after argumentPrefix, the bytes it
// must get on standard input, whether the network limit applies, the fake's answer to rev-parse
// and the marker abort looks for. The exit-code and time-limit tests reuse this table unchanged,
// so a row added here is checked by all three.
void GitRepositoryWriteTests::writesPassTheirArgumentsAndInput_data()
{
    QTest::addColumn<Write>("write");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("stdin");
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("revParse");
    QTest::addColumn<QString>("marker");

    const auto add = [](const char *name, Write write, QStringList arguments, QByteArray stdin,
                        bool network, QString revParse, QString marker) {
        QTest::newRow(name) << write << arguments << stdin << network << revParse << marker;
    };
    // Local rows: the standard limit, HEAD present and no marker, with empty standard input unless
    // one is given.
    const auto row
        = [&](const char *name, Write write, QStringList arguments, QByteArray stdin = {}) {
              add(name, write, arguments, stdin, false, headExists, {});
          };
    // Network rows differ only in expecting the network time limit; none of them writes to
    // standard input.
    const auto networkRow = [&](const char *name, Write write, QStringList arguments) {
        add(name, write, arguments, {}, true, headExists, {});
    };
    // Paths reach git NUL-separated on its standard input, however many there are.
    const QString pathsFromInput = QStringLiteral("--pathspec-from-file=-");
    const QString nulSeparated = QStringLiteral("--pathspec-file-nul");
    // Abort rows answer rev-parse with the fake's folder, so the marker named in the row is the
    // file abortInProgress finds there.
    const auto abortRow = [&](const char *name, const char *marker, QStringList arguments) {
        add(
            name, [](GitRepository &r) { return r.abortInProgress(); }, arguments, {}, false,
            gitDirectoryIsFakeFolder, marker);
    };
    // On a command line the bracket would make a glob and the leading dash an option; sent
    // NUL-separated on standard input under --literal-pathspecs, both stay plain names. The
    // explicit length 12 (8 + 1 + 2 + 1 bytes) keeps the embedded NULs, which would otherwise end
    // the literal at the first one.
    row(
        "stage",
        [](GitRepository &r) {
            return r.stage({ "a[1].txt", "-b" });
        },
        { "--literal-pathspecs", "add", "-A", pathsFromInput, nulSeparated },
        QByteArray("a[1].txt\0-b\0", 12));
    // With rev-parse exiting 0, HEAD exists and unstage restores the index entries of the given
    // paths from it.
    row(
        "unstage with HEAD", [](GitRepository &r) { return r.unstage({ "a" }); },
        { "--literal-pathspecs", "restore", "--staged", pathsFromInput, nulSeparated },
        QByteArray("a\0", 2));
    // noHead makes rev-parse fail, so unstage removes the paths from the index instead; "-r" lets
    // a folder name cover the entries beneath it.
    add("unstage without HEAD",
        [](GitRepository &r) {
            return r.unstage({ "a", "b" });
        },
        { "--literal-pathspecs", "rm", "--cached", "-r", "-q", pathsFromInput, nulSeparated },
        QByteArray("a\0b\0", 4), false, noHead, {});
    // With no paths, nothing goes on standard input; a quiet reset unstages everything.
    row("unstage all", [](GitRepository &r) { return r.unstageAll(); }, { "reset", "-q" });
    // Patch modes map to git apply flags: stage applies to the index, unstage reverses in the
    // index, discard reverses in the working tree. The patch bytes go to standard input unchanged.
    row(
        "apply stage", [](GitRepository &r) { return r.applyPatch("p", PatchMode::stage); },
        { "apply", "--cached", "--whitespace=nowarn", "-" }, "p");
    row(
        "apply unstage", [](GitRepository &r) { return r.applyPatch("p\n", PatchMode::unstage); },
        { "apply", "--cached", "--reverse", "--whitespace=nowarn", "-" }, "p\n");
    // Patch text reaches git as UTF-8: the two expected bytes are the UTF-8 encoding of "ä".
    row(
        "apply discard", [](GitRepository &r) { return r.applyPatch("ä", PatchMode::discard); },
        { "apply", "--reverse", "--whitespace=nowarn", "-" }, "\xc3\xa4");
    // Without the staged flag, discard restores only the working tree, from the index, so staged
    // edits survive.
    row(
        "discard",
        [](GitRepository &r) {
            return r.discard({ "a", "b" }, false);
        },
        { "--literal-pathspecs", "restore", "--worktree", pathsFromInput, nulSeparated },
        QByteArray("a\0b\0", 4));
    // With the staged flag, the source is HEAD and both index and working tree are restored, so
    // staged edits go as well.
    row(
        "discard staged", [](GitRepository &r) { return r.discard({ "ä" }, true); },
        { "--literal-pathspecs", "restore", "--source=HEAD", "--staged", "--worktree",
          pathsFromInput, nulSeparated },
        QByteArray("\xc3\xa4\0", 3));
    // The message goes on standard input through "-F -"; "--cleanup=whitespace" trims blank lines
    // and spaces but keeps lines starting with "#", as commitKeepsHashLinesAndAmends checks.
    row(
        "commit", [](GitRepository &r) { return r.commit("m", false); },
        { "commit", "-F", "-", "--cleanup=whitespace" }, "m");
    row(
        "amend", [](GitRepository &r) { return r.commit("m", true); },
        { "commit", "-F", "-", "--cleanup=whitespace", "--amend" }, "m");
    networkRow("fetch", [](GitRepository &r) { return r.fetch(); }, { "fetch", "--prune" });
    networkRow("pull ff", [](GitRepository &r) { return r.pull(PullMode::fastForwardOnly); },
               { "pull", "--ff-only" });
    networkRow("pull rebase", [](GitRepository &r) { return r.pull(PullMode::rebase); },
               { "pull", "--rebase" });
    // With no branch name, push sends HEAD to origin; "--porcelain" asks for git's
    // machine-readable output.
    networkRow("push", [](GitRepository &r) { return r.push(std::nullopt); },
               { "push", "--porcelain", "origin", "HEAD" });
    // A given name is sent as a full refs/heads/ path with "-u", so it also sets the upstream. The
    // next row shows a leading "+" staying part of the name instead of becoming git's force
    // prefix.
    networkRow("publish", [](GitRepository &r) { return r.push(QStringLiteral("topic")); },
               { "push", "--porcelain", "-u", "origin", "refs/heads/topic" });
    networkRow("publish plus", [](GitRepository &r) { return r.push(QStringLiteral("+main")); },
               { "push", "--porcelain", "-u", "origin", "refs/heads/+main" });
    row("switch", [](GitRepository &r) { return r.switchBranch("topic"); }, { "switch", "topic" });
    // HEAD is read first, in the switch's place.
    const auto record
        = [] { return std::make_shared<std::optional<GitRepository::HeadPosition>>(); };
    // Asking for HEAD's position to be recorded leaves the switch's own arguments as they are.
    row("switch recording HEAD",
        [record](GitRepository &r) { return r.switchBranch("topic", record()); },
        { "switch", "topic" });
    // The name reaches git unchanged as a single argument after "switch".
    row("switch, name with a leading space", [](GitRepository &r) { return r.switchBranch(" -x"); },
        { "switch", " -x" });
    // Without a start point the new branch starts at HEAD; with one, the start point follows the
    // name.
    row("create", [](GitRepository &r) { return r.createBranch("t", std::nullopt); },
        { "switch", "-c", "t" });
    row("create at", [](GitRepository &r) { return r.createBranch("t", QStringLiteral("v1")); },
        { "switch", "-c", "t", "v1" });
    // checkout detaches HEAD at the given revision instead of switching to a branch.
    row("checkout", [](GitRepository &r) { return r.checkout("abc"); },
        { "switch", "--detach", "abc" });
    row("checkout recording HEAD",
        [record](GitRepository &r) { return r.checkout("abc", record()); },
        { "switch", "--detach", "abc" });
    // An empty message makes a lightweight tag. Any other message, even a single space, makes an
    // annotated tag, with the message read from standard input.
    row("lightweight tag", [](GitRepository &r) { return r.createTag("v1", "HEAD", ""); },
        { "tag", "v1", "HEAD" });
    row(
        "annotated tag", [](GitRepository &r) { return r.createTag("v1", "HEAD", " "); },
        { "tag", "-a", "v1", "-F", "-", "HEAD" }, " ");
    // The fast-forward form refuses anything but a fast-forward; the other always creates a merge
    // and stops before committing it.
    row("merge ff", [](GitRepository &r) { return r.merge("topic", true); },
        { "merge", "--ff-only", "topic" });
    row("merge", [](GitRepository &r) { return r.merge("topic", false); },
        { "merge", "--no-commit", "--no-ff", "topic" });
    row("rename", [](GitRepository &r) { return r.renameBranch("a", "b"); },
        { "branch", "-m", "a", "b" });
    row("delete tag", [](GitRepository &r) { return r.deleteTag("v1"); }, { "tag", "-d", "v1" });
    networkRow("push tag", [](GitRepository &r) { return r.pushTag(QStringLiteral("release")); },
               { "push", "origin", "refs/tags/release" });
    networkRow("push tags", [](GitRepository &r) { return r.pushTag(std::nullopt); },
               { "push", "origin", "--tags" });
    row("delete branch", [](GitRepository &r) { return r.deleteBranch("t"); },
        { "branch", "-d", "t" });
    row("stash", [](GitRepository &r) { return r.stashPush(""); },
        { "stash", "push", "--include-untracked" });
    row("stash message", [](GitRepository &r) { return r.stashPush("wip x"); },
        { "stash", "push", "--include-untracked", "--message=wip x" });
    // A Stash as listed at "stash@{1}", with the id that the fake's stash list reports there. The
    // gateway's read of the list therefore finds this stash still in place and goes on to the
    // write.
    const Stash listed { "stash@{1}", QString(40, u'c'), "", {} };
    row("stash apply", [listed](GitRepository &r) { return r.stashApply(listed); },
        { "stash", "apply", "stash@{1}" });
    row("stash pop", [listed](GitRepository &r) { return r.stashPop(listed); },
        { "stash", "pop", "stash@{1}" });
    row("stash drop", [listed](GitRepository &r) { return r.stashDrop(listed); },
        { "stash", "drop", "stash@{1}" });
    // "--index" brings the stash's staged side back as staged, not only as working-tree changes.
    row("stash pop back",
        [listed](GitRepository &r) { return r.stashPopBack(listed, std::nullopt); },
        { "stash", "pop", "--index", "stash@{1}" });
    row("cherry-pick", [](GitRepository &r) { return r.cherryPick(commitOf("abc", {})); },
        { "cherry-pick", "abc" });
    // A merge commit needs a mainline to be picked against; the first parent is chosen.
    row("cherry-pick merge",
        [](GitRepository &r) {
            return r.cherryPick(commitOf("abc", { "p", "q" }));
        },
        { "cherry-pick", "-m", "1", "abc" });
    row("cherry-pick one parent",
        [](GitRepository &r) { return r.cherryPick(commitOf("abc", { "p" })); },
        { "cherry-pick", "abc" });
    // revert stages the inverse of the commit without committing it, adding "-m 1" only for a
    // merge; a root commit gets the same arguments as one with a single parent.
    row("revert", [](GitRepository &r) { return r.revert(commitOf("abc", { "p" })); },
        { "revert", "--no-commit", "abc" });
    row("revert root", [](GitRepository &r) { return r.revert(commitOf("abc", {})); },
        { "revert", "--no-commit", "abc" });
    row("revert merge",
        [](GitRepository &r) {
            return r.revert(commitOf("abc", { "p", "q" }));
        },
        { "revert", "--no-commit", "-m", "1", "abc" });
    // The trailing "--" makes git take the revision only as a revision, never as a path (see
    // resetTakesItsRevisionAsARevisionOnly).
    row("reset soft", [](GitRepository &r) { return r.reset("HEAD~1", ResetMode::soft); },
        { "reset", "--soft", "HEAD~1", "--" });
    row("reset mixed", [](GitRepository &r) { return r.reset("HEAD~1", ResetMode::mixed); },
        { "reset", "--mixed", "HEAD~1", "--" });
    row("reset hard", [](GitRepository &r) { return r.reset("HEAD~1", ResetMode::hard); },
        { "reset", "--hard", "HEAD~1", "--" });
    // The path follows "--" under --literal-pathspecs, so its leading dash is not an option and
    // its characters are not a pattern; the fake's empty status answer makes the path read as
    // clean, so the restore goes ahead.
    row("restore", [](GitRepository &r) { return r.restore("-a.txt", "abc"); },
        { "--literal-pathspecs", "restore", "--source=abc", "--worktree", "--", "-a.txt" });
    // Each marker in the git directory selects the abort of its own operation; bisect is ended
    // with "bisect reset", and both rebase markers lead to "rebase --abort".
    abortRow("abort merge", "MERGE_HEAD", { "merge", "--abort" });
    abortRow("abort rebase", "rebase-merge", { "rebase", "--abort" });
    abortRow("abort applying rebase", "rebase-apply", { "rebase", "--abort" });
    abortRow("abort cherry-pick", "CHERRY_PICK_HEAD", { "cherry-pick", "--abort" });
    abortRow("abort revert", "REVERT_HEAD", { "revert", "--abort" });
    abortRow("abort bisect", "BISECT_LOG", { "bisect", "reset" });
}

// Every run that reaches `otherwise` prints "out" on stdout and "err" on stderr, and the result
// must carry both streams, so a successful write returns git's output to the caller.
void GitRepositoryWriteTests::writesPassTheirArgumentsAndInput()
{
    QFETCH(Write, write);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, stdin);
    QFETCH(QString, revParse);
    QFETCH(QString, marker);
    FakeFixture f(revParse, marker, QStringLiteral("echo out; echo err >&2"));

    QCOMPARE(write(*f.gateway).result(), (OperationOutput { "out\n", "err\n" }));
    // For unstage, abort, restore and the stash rows, reads ran before the write; what is compared
    // here is the write's own run, including the argument prefix.
    QCOMPARE(f.fake.arguments(), GitProcess::argumentPrefix + arguments);
    QCOMPARE(f.fake.stdin(), stdin);
    QCOMPARE(f.fake.workingDirectory(), f.repository.path());
    // A write must run without GIT_OPTIONAL_LOCKS in its environment; the fake records the
    // environment it was started with.
    QVERIFY(!f.fake.environment().contains("GIT_OPTIONAL_LOCKS"));
}

void GitRepositoryWriteTests::writesAcceptOnlyExitCodeZero_data()
{
    writesPassTheirArgumentsAndInput_data();
}

// Every write run prints an error and exits 1 in this fake, while the preliminary reads are still
// answered as before. The error must carry the exit code and the write's arguments without
// argumentPrefix.
void GitRepositoryWriteTests::writesAcceptOnlyExitCodeZero()
{
    QFETCH(Write, write);
    QFETCH(QStringList, arguments);
    QFETCH(QString, revParse);
    QFETCH(QString, marker);
    FakeFixture f(revParse, marker, QStringLiteral("echo 'error: no' >&2; exit 1"));

    const auto error = failureOf(write(*f.gateway));
    QVERIFY(error);
    QCOMPARE(error->exitCode, 1);
    QCOMPARE(error->arguments, arguments);
}

void GitRepositoryWriteTests::writesRunWithTheirTimeLimit_data()
{
    writesPassTheirArgumentsAndInput_data();
}

void GitRepositoryWriteTests::writesRunWithTheirTimeLimit()
{
    QFETCH(Write, write);
    QFETCH(bool, network);
    // Every run outlasts its limit, and the time-out names the limit the run was given. The
    // reads that unstage and abort make before their write have the standard limit too.
    test::FakeGit fake(QStringLiteral("exec /bin/sleep 30"));
    test::TemporaryRepository repository;
    // Distinct limits of 10 ms and 20 ms let the check tell which one the time-out reports; both
    // are far below the fake's 30-second sleep.
    GitRepository::TimeLimits limits;
    limits.standard = std::chrono::milliseconds(10);
    limits.network = std::chrono::milliseconds(20);
    const auto gateway = GitRepository::create(
        repository.path(), GitProcess(repository.environment(fake.path())), nullptr, limits);

    // This fake sleeps on every run, reads included, so for unstage, abort, restore and the stash
    // rows it is a read that times out first.
    const auto error = test::thrownBy<GitError>([&] { write(*gateway).waitForFinished(); });
    QVERIFY(error);
    QCOMPARE(error->kind(), GitError::Kind::timedOut);
    // A network row must report the network limit, and every other row the standard one.
    QVERIFY(error->timeout() == (network ? limits.network : limits.standard));
}

// Only the path-taking writes appear here: each receives an empty list, both discard forms
// included.
void GitRepositoryWriteTests::writesOfNoPathsRunNoGit_data()
{
    QTest::addColumn<Write>("write");
    QTest::newRow("stage") << Write([](GitRepository &r) { return r.stage({}); });
    QTest::newRow("unstage") << Write([](GitRepository &r) { return r.unstage({}); });
    QTest::newRow("discard") << Write([](GitRepository &r) { return r.discard({}, false); });
    QTest::newRow("discard staged") << Write([](GitRepository &r) { return r.discard({}, true); });
}

// FakeGit with no script; ran() staying false shows that an empty path list returns an empty
// output without starting any process.
void GitRepositoryWriteTests::writesOfNoPathsRunNoGit()
{
    QFETCH(Write, write);
    test::FakeGit fake;
    test::TemporaryRepository repository;
    const auto gateway
        = GitRepository::create(repository.path(), GitProcess(repository.environment(fake.path())));
    QCOMPARE(write(*gateway).result(), OperationOutput {});
    QVERIFY(!fake.ran());
}

void GitRepositoryWriteTests::writesOfNoPathsChangeNothing_data()
{
    writesOfNoPathsRunNoGit_data();
}

// A real repository with a staged edit, an unstaged edit and an untracked file: an empty path list
// must not widen into the whole tree, so status and both files stay exactly as they were.
void GitRepositoryWriteTests::writesOfNoPathsChangeNothing()
{
    QFETCH(Write, write);
    Fixture f;
    f.repository.commitFiles({ { "b.txt", "b\n" } }, "second");
    f.repository.writeFile("a.txt", "staged\n");
    f.repository.git({ "add", "a.txt" });
    f.repository.writeFile("b.txt", "unstaged\n");
    f.repository.writeFile("new.txt", "new\n");
    const QString status = f.git({ "status", "--porcelain" });

    QCOMPARE(write(*f.gateway).result(), OperationOutput {});
    QCOMPARE(f.git({ "status", "--porcelain" }), status);
    QCOMPARE(f.repository.readFile("a.txt"), QByteArray("staged\n"));
    QCOMPARE(f.repository.readFile("b.txt"), QByteArray("unstaged\n"));
}

namespace {

// A fake git that logs each run's first two arguments and holds its preliminary reads (whether
// HEAD exists, the git directory) until the test's "release" file exists. The git directory it
// names is its own folder, where a test may put an operation's marker.
const QString holdingReadsGit
    = QStringLiteral("echo \"$5 $6\" >> \"$FAKE_DIR/log\"\n"
                     "if [ \"$5\" = rev-parse ]; then\n"
                     "  : > \"$FAKE_DIR/started\"\n"
                     "  while [ ! -e \"$FAKE_DIR/release\" ]; do /bin/sleep 0.01; done\n"
                     "  if [ \"$6\" = --absolute-git-dir ]; then echo \"$FAKE_DIR\"; fi\n"
                     "fi\n");

// A fake git that logs each run's first two arguments and holds a write whose second argument is
// "hold" until the test's "release" file exists, then logs "held".
const QString holdingWriteGit
    = QStringLiteral("echo \"$5 $6\" >> \"$FAKE_DIR/log\"\n"
                     "if [ \"$6\" = hold ]; then\n"
                     "  : > \"$FAKE_DIR/started\"\n"
                     "  while [ ! -e \"$FAKE_DIR/release\" ]; do /bin/sleep 0.01; done\n"
                     "  echo held >> \"$FAKE_DIR/log\"\n"
                     "fi\n");

// Reads the log the holding scripts append to, one "first second" line per run plus their "held"
// lines; when no run has written a log yet, the list is empty.
QStringList loggedRuns(const test::FakeGit &fake)
{
    QFile file(QDir(fake.folder()).filePath("log"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Waits up to ten seconds for the held run to create "started" before creating "release". The
// calls the test made before this one have therefore met a run that was really holding, and only
// then is it let go.
void release(const test::FakeGit &fake)
{
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(fake.folder()).filePath("started")), 10000);
    QFile file(QDir(fake.folder()).filePath("release"));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

// Each row lists, in order, the runs the log must show: the preliminary read, the write it leads
// to (none when nothing is in progress), then the switch called while the read was held.
void GitRepositoryWriteTests::writeCalledDuringAPreliminaryReadRunsAfterIt_data()
{
    QTest::addColumn<Write>("write");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QStringList>("runs");
    QTest::newRow("unstage") << Write([](GitRepository &r) { return r.unstage({ "a" }); })
                             << QString()
                             << QStringList { "rev-parse --verify", "--literal-pathspecs restore",
                                              "switch next" };
    QTest::newRow("abort") << Write([](GitRepository &r) { return r.abortInProgress(); })
                           << "MERGE_HEAD"
                           << QStringList { "rev-parse --absolute-git-dir", "merge --abort",
                                            "switch next" };
    QTest::newRow("abort with nothing in progress")
        << Write([](GitRepository &r) { return r.abortInProgress(); }) << QString()
        << QStringList { "rev-parse --absolute-git-dir", "switch next" };
}

// The switch is called while the first write's read is still held; it must wait until that whole
// write has finished rather than slipping in between the read and the write.
void GitRepositoryWriteTests::writeCalledDuringAPreliminaryReadRunsAfterIt()
{
    QFETCH(Write, write);
    QFETCH(QString, marker);
    QFETCH(QStringList, runs);
    test::FakeGit fake(holdingReadsGit);
    test::TemporaryRepository repository;
    if (!marker.isEmpty()) {
        QFile file(QDir(fake.folder()).filePath(marker));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const auto gateway
        = GitRepository::create(repository.path(), GitProcess(repository.environment(fake.path())));

    QFuture<OperationOutput> first = write(*gateway);
    QFuture<OperationOutput> next = gateway->switchBranch("next");
    release(fake);
    next.waitForFinished();
    // next has finished, so first must have finished already, since writes complete in the order
    // they were called.
    QVERIFY(first.isFinished());
    first.waitForFinished();
    QCOMPARE(loggedRuns(fake), runs);
}

// abortInProgress finds nothing to abort here, yet its read of the git directory must still wait
// until the held switch ends, as the log order checks.
void GitRepositoryWriteTests::abortWithNothingInProgressWaitsForEarlierWrites()
{
    // The extra branch answers rev-parse with the fake's folder, where no operation marker exists,
    // so the abort has nothing to do.
    test::FakeGit fake(
        holdingWriteGit
        + QStringLiteral("if [ \"$5\" = rev-parse ]; then echo \"$FAKE_DIR\"; fi\n"));
    test::TemporaryRepository repository;
    const auto gateway
        = GitRepository::create(repository.path(), GitProcess(repository.environment(fake.path())));

    QFuture<OperationOutput> held = gateway->switchBranch("hold");
    QFuture<OperationOutput> abort = gateway->abortInProgress();
    release(fake);
    QCOMPARE(abort.result(), OperationOutput {});
    QVERIFY(held.isFinished());
    QCOMPARE(loggedRuns(fake),
             (QStringList { "switch hold", "held", "rev-parse --absolute-git-dir" }));
}

void GitRepositoryWriteTests::fileWorkRunsInItsPlaceAmongTheWrites()
{
    test::FakeGit fake(holdingWriteGit);
    test::TemporaryRepository repository;
    const auto gateway
        = GitRepository::create(repository.path(), GitProcess(repository.environment(fake.path())));
    const QString log = QDir(fake.folder()).filePath("log");
    // FileWork is a callable the gateway runs in the queue of writes; appending "trash" to the
    // same log makes its place among the git runs visible.
    const GitRepository::FileWork trash = [log] {
        QFile file(log);
        if (file.open(QIODevice::Append))
            file.write("trash\n");
    };

    // All four calls are queued behind the held switch: a discard with a path and file work, a
    // discard with only file work, and an ignore.
    QFuture<OperationOutput> held = gateway->switchBranch("hold");
    QFuture<OperationOutput> discard = gateway->discard({ "a" }, false, trash);
    QFuture<OperationOutput> trashOnly = gateway->discard({}, false, trash);
    QFuture<OperationOutput> ignore = gateway->ignore({ "x", "y z" });
    // No .gitignore yet: ignore writes its file in its place in the queue, not when it is called.
    QVERIFY(!QFile::exists(repository.filePath(".gitignore")));
    release(fake);
    ignore.waitForFinished();
    QVERIFY(held.isFinished() && discard.isFinished() && trashOnly.isFinished());
    // "trash" before the restore shows that a discard's file work runs before its git run; the
    // second "trash" comes from the discard with no paths, which still runs its file work but no
    // git.
    QCOMPARE(
        loggedRuns(fake),
        (QStringList { "switch hold", "held", "trash", "--literal-pathspecs restore", "trash" }));
    // Each name is written anchored with a leading slash, one per line, and a name with a space
    // stays whole.
    QCOMPARE(repository.readFile(".gitignore"), QByteArray("/x\n/y z\n"));
}

void GitRepositoryWriteTests::commitApprovalSeesEarlierWritesAndMayDecline()
{
    Fixture f;
    const QString first = f.repository.head();
    f.repository.writeFile("b.txt", "b\n");
    QStringList seen;
    // The approval is given the repository just before the commit would run; it records what
    // stagedDiff reports then, and returning false ends the commit with an empty output and no new
    // commit.
    const GitRepository::CommitApproval decline = [&seen](const GitRepository &repository) {
        for (const DiffFile &file : repository.stagedDiff())
            seen.append(file.path());
        return false;
    };
    // The stage is called first, so the approval reads what it staged.
    QFuture<OperationOutput> stage = f.gateway->stage({ "b.txt" });
    QCOMPARE(f.gateway->commit("m", false, decline).result(), OperationOutput {});
    QVERIFY(stage.isFinished());
    QCOMPARE(seen, QStringList { "b.txt" });
    QCOMPARE(f.repository.head(), first);

    // Approval given: the commit runs, HEAD moves and nothing is left staged.
    const GitRepository::CommitApproval approve = [](const GitRepository &) { return true; };
    f.gateway->commit("m", false, approve).waitForFinished();
    QVERIFY(f.repository.head() != first);
    QCOMPARE(f.staged(), QString());
}

void GitRepositoryWriteTests::stageApprovalSeesEarlierWritesAndMayDecline()
{
    Fixture f;
    f.repository.writeFile("a.txt", "changed\n");
    f.repository.writeFile("b.txt", "b\n");
    QByteArray seen;
    // The approval runs before the stage and records a.txt's contents at that moment; declining
    // stages neither path.
    const GitRepository::StageApproval decline = [&seen, &f](const GitRepository &) {
        seen = f.repository.readFile("a.txt");
        return false;
    };
    // The discard is called first, so the approval reads the file it restored.
    QFuture<OperationOutput> discard = f.gateway->discard({ "a.txt" }, false);
    QCOMPARE(f.gateway->stage({ "a.txt", "b.txt" }, decline).result(), OperationOutput {});
    QVERIFY(discard.isFinished());
    QCOMPARE(seen, QByteArray("one\n"));
    QCOMPARE(f.staged(), QString());

    const GitRepository::StageApproval approve = [](const GitRepository &) { return true; };
    f.gateway->stage({ "a.txt", "b.txt" }, approve).waitForFinished();
    // Only "b.txt" shows as staged, because the earlier discard made "a.txt" match HEAD again.
    QCOMPARE(f.staged(), QStringLiteral("b.txt"));
}

namespace {

// `count` files in folders of 100 that git already tracks (so that git lists each new file on
// its own), each path about 72 bytes long: "folder-of-generated-files-0000/generated-file-0000
// -with-a-longer-name.txt".
QStringList manyPaths(int count, const QString &prefix = QString())
{
    // The folder number is i / 100 and the file number i % 100, each padded to four digits: i =
    // 12345 gives folder 0123 and file 0045.
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.append(QStringLiteral("%1folder-of-generated-files-%2/generated-file-%3"
                                    "-with-a-longer-name.txt")
                         .arg(prefix)
                         .arg(i / 100, 4, 10, QChar(u'0'))
                         .arg(i % 100, 4, 10, QChar(u'0')));
    return paths;
}

// Creates missing folders first. A failing QVERIFY here returns only from this helper; the test
// records the failure, but the caller goes on.
void writeFiles(const test::TemporaryRepository &repository, const QStringList &paths,
                const QByteArray &contents)
{
    for (const QString &path : paths) {
        const QString file = repository.filePath(path);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(contents);
    }
}

// `count` paths as manyPaths() makes them, their folders committed (a "keep" file in each), the
// files themselves not written.
QStringList manyPathsInTrackedFolders(const Fixture &f, int count)
{
    const QStringList paths = manyPaths(count);
    QStringList keepers;
    // Each folder holds 100 consecutive paths, so every hundredth path starts a new folder and
    // gets one keep file: 2500 paths need 25.
    for (qsizetype i = 0; i < paths.size(); i += 100)
        keepers.append(paths[i].section(u'/', 0, 0) + QStringLiteral("/keep"));
    writeFiles(f.repository, keepers, "keep\n");
    // At this point only the keep files exist, so the commit holds exactly the folders and nothing
    // of the generated files.
    f.repository.git({ "add", "-A" });
    f.repository.git({ "commit", "-q", "-m", "folders" });
    return paths;
}

// git's --name-only output ends each name with a newline, and the output here is not trimmed, so
// the newline count is the name count.
int lineCount(const QByteArray &output)
{
    return int(output.count('\n'));
}

} // namespace

void GitRepositoryWriteTests::pathListsLongerThanAnArgumentListReachGit()
{
    // 50,000 paths of about 72 bytes are 3.6 MB, more than Linux takes on a command line.
    Fixture f;
    const QStringList paths = manyPathsInTrackedFolders(f, 50000);
    writeFiles(f.repository, paths, "new\n");

    // At this size the stage can only work through standard input, and all 50,000 names must come
    // out staged.
    f.gateway->stage(paths).waitForFinished();
    QCOMPARE(lineCount(f.repository.git({ "diff", "--cached", "--name-only" })), 50000);
    f.gateway->unstage(paths).waitForFinished();
    QCOMPARE(f.staged(), QString());
    // All but one: the one left out stays untracked.
    f.gateway->stage(paths.mid(1)).waitForFinished();
    QCOMPARE(lineCount(f.repository.git({ "diff", "--cached", "--name-only" })), 49999);
    QCOMPARE(f.git({ "ls-files", "--others", "--exclude-standard" }), paths.first());
    // Unstaging all but the first two leaves exactly paths[1] staged, since paths[0] was never
    // staged.
    f.gateway->unstage(paths.mid(2)).waitForFinished();
    QCOMPARE(f.staged(), paths[1]);
}

// Eight rows: stage, unstage and discard on 3 and on 2500 chosen paths, plus an unstage in a
// repository without a commit for each size.
void GitRepositoryWriteTests::onlyTheChosenPathsChange_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("withHead");
    // Short lists go to git as pathspecs; long ones take the forms without pathspec matching.
    for (const int count : { 3, 2500 }) {
        for (const char *operation : { "stage", "unstage", "discard" }) {
            QTest::addRow("%s %d", operation, count)
                << QString::fromLatin1(operation) << count << true;
        }
        QTest::addRow("unstage %d without a commit", count)
            << QStringLiteral("unstage") << count << false;
    }
}

// Each row changes a chosen group and a left-alone group of each kind, then checks that the write
// touched only the chosen group.
void GitRepositoryWriteTests::onlyTheChosenPathsChange()
{
    QFETCH(QString, operation);
    QFETCH(int, count);
    QFETCH(bool, withHead);
    test::TemporaryRepository repository;
    repository.init();
    const auto gateway = GitRepository::create(repository.path(), repository.process());
    // Chosen: modified files, a new one and a deleted one. Left alone: one of each kind.
    const QStringList modified = manyPaths(count);
    const QStringList leftModified = manyPaths(1, QStringLiteral("left-"));
    writeFiles(repository,
               modified + leftModified + QStringList { "chosen-deleted.txt", "left-deleted.txt" },
               "old\n");
    // Without HEAD nothing is committed, so every file is simply new and the deleted files vanish
    // with no record.
    if (withHead) {
        repository.git({ "add", "-A" });
        repository.git({ "commit", "-q", "-m", "files" });
    }
    writeFiles(repository, modified + leftModified, "new\n");
    writeFiles(repository, { "chosen-new.txt", "left-new.txt" }, "new\n");
    QFile::remove(repository.filePath("chosen-deleted.txt"));
    QFile::remove(repository.filePath("left-deleted.txt"));
    // Sorted so the comparison ignores the order git lists names in.
    const auto staged = [&] {
        QStringList names = QString::fromUtf8(repository.git({ "diff", "--cached", "--name-only" }))
                                .split(u'\n', Qt::SkipEmptyParts);
        names.sort();
        return names;
    };

    QStringList chosen = modified + QStringList { "chosen-new.txt", "chosen-deleted.txt" };
    QStringList expected;
    if (operation == QStringLiteral("stage")) {
        gateway->stage(chosen).waitForFinished();
        expected = chosen;
    } else if (operation == QStringLiteral("unstage")) {
        // Everything is staged first, giving unstage both chosen and left-alone entries to tell
        // apart.
        repository.git({ "add", "-A" });
        const QStringList everything = staged();
        // Without a commit the deleted file was never in an index, so only the modified files and
        // the new chosen file are unstaged.
        gateway->unstage(withHead ? chosen : modified + QStringList { "chosen-new.txt" })
            .waitForFinished();
        expected = withHead ? leftModified + QStringList { "left-deleted.txt", "left-new.txt" }
                            : leftModified + QStringList { "left-new.txt" };
        // Guards against a pass where nothing was staged to begin with.
        QVERIFY(everything.size() > expected.size());
    } else {
        // Discard restores the working tree from the index, which here matches HEAD: the chosen
        // files return to "old\n", the deleted one comes back, and the left-alone files keep their
        // edits or stay missing.
        gateway->discard(modified + QStringList { "chosen-deleted.txt" }, false).waitForFinished();
        QCOMPARE(repository.readFile(modified.last()), QByteArray("old\n"));
        QCOMPARE(repository.readFile("chosen-deleted.txt"), QByteArray("old\n"));
        QCOMPARE(repository.readFile(leftModified.first()), QByteArray("new\n"));
        QVERIFY(!QFile::exists(repository.filePath("left-deleted.txt")));
        QVERIFY(QFile::exists(repository.filePath("chosen-new.txt")));
    }
    expected.sort();
    // For stage, only the chosen files; for discard, nothing, because discard must stage nothing.
    QCOMPARE(staged(), expected);
}

void GitRepositoryWriteTests::aLongUnstageLeavesEveryOtherStagedChange_data()
{
    // Each row stages one change besides the chosen files, of a kind that only a comparison of
    // the whole entry (mode, id, presence) with HEAD's tells apart.
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QString>("path");
    QTest::newRow("mode only") << QStringList { "update-index", "--chmod=+x", "a.txt" }
                               << QStringLiteral("a.txt");
    QTest::newRow("deleted from the index")
        << QStringList { "rm", "--cached", "-q", "a.txt" } << QStringLiteral("a.txt");
    QTest::newRow("marked to be added")
        << QStringList { "add", "-N", "later.txt" } << QStringLiteral("later.txt");
}

// 2500 paths take the long-list form; the extra change is made after the paths are staged, so the
// unstage must undo exactly its own paths and keep that entry's difference from HEAD.
void GitRepositoryWriteTests::aLongUnstageLeavesEveryOtherStagedChange()
{
    QFETCH(QStringList, change);
    QFETCH(QString, path);
    Fixture f;
    const QStringList paths = manyPathsInTrackedFolders(f, 2500);
    writeFiles(f.repository, paths + QStringList { "later.txt" }, "new\n");
    // "add --" with the generated paths stages only those, not later.txt.
    f.repository.git(QStringList { "add", "--" } + paths);
    f.repository.git(change);

    f.gateway->unstage(paths).waitForFinished();
    // "diff --cached" leaves out a file marked to be added; the index's own comparison does not.
    QCOMPARE(f.git({ "diff-index", "--cached", "--name-only", "HEAD" }), path);
    // The generated files, new to HEAD, return to untracked rather than being deleted.
    QVERIFY(f.git({ "ls-files", "--others", "--exclude-standard" }).contains(paths.last()));
}

void GitRepositoryWriteTests::longListsStillRefuseWhatGitRefuses_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("short list") << 3;
    QTest::newRow("long list") << 2500;
}

void GitRepositoryWriteTests::longListsStillRefuseWhatGitRefuses()
{
    QFETCH(int, count);
    Fixture f;
    f.repository.writeFile(".gitignore", "*.log\n");
    const QStringList paths = manyPaths(count);
    writeFiles(f.repository, paths, "new\n");
    f.repository.writeFile("ignored.log", "x\n");
    // git refuses to stage an ignored file it is named, whichever form the list takes.
    const auto error = failureOf(f.gateway->stage(paths + QStringList { "ignored.log" }));
    QVERIFY(error);
    QVERIFY(!f.git({ "ls-files" }).contains("ignored.log"));
}

void GitRepositoryWriteTests::unstageThenStageEndsStaged()
{
    Fixture f;
    f.repository.writeFile("a.txt", "two\n");
    f.repository.git({ "add", "a.txt" });
    // Two quick clicks: the stage is called while the unstage still reads whether HEAD exists.
    for (int click = 0; click < 5; ++click) {
        QFuture<OperationOutput> unstage = f.gateway->unstage({ "a.txt" });
        QFuture<OperationOutput> stage = f.gateway->stage({ "a.txt" });
        stage.waitForFinished();
        QVERIFY(unstage.isFinished());
        QCOMPARE(f.staged(), QStringLiteral("a.txt"));
    }
}

void GitRepositoryWriteTests::stageTakesPathsLiterallyAndStagesDeletions()
{
    Fixture f;
    f.repository.writeFile("a[1].txt", "x");
    f.repository.writeFile("a1.txt", "y");
    f.repository.removeFile("a.txt");
    // "a1.txt" would match "a[1].txt" read as a pattern; taken literally, only "a[1].txt" is
    // added, and the deletion of "a.txt" is staged alongside it.
    f.gateway->stage({ "a[1].txt", "a.txt" }).waitForFinished();
    QCOMPARE(f.git({ "diff", "--cached", "--name-status" }),
             QStringLiteral("D\ta.txt\nA\ta[1].txt"));
}

void GitRepositoryWriteTests::unstageWithoutHeadUsesRmCached()
{
    test::TemporaryRepository repository;
    repository.init();
    repository.writeFile("dir/new.txt", "x");
    repository.git({ "add", "dir/new.txt" });
    const auto gateway = GitRepository::create(repository.path(), repository.process());

    // The folder name covers its entry; the entry leaves the index while the file stays on disk.
    gateway->unstage({ "dir" }).waitForFinished();
    QCOMPARE(QString::fromUtf8(repository.git({ "ls-files" })), QString());
    QCOMPARE(repository.readFile("dir/new.txt"), QByteArray("x"));
}

void GitRepositoryWriteTests::unstageWithHeadRestoresTheIndex()
{
    Fixture f;
    f.repository.writeFile("a.txt", "two\n");
    f.repository.git({ "add", "a.txt" });
    // The index returns to HEAD while the working tree keeps "two\n", so the change moves from
    // staged to unstaged.
    f.gateway->unstage({ "a.txt" }).waitForFinished();
    QCOMPARE(f.staged(), QString());
    QCOMPARE(f.unstaged(), QStringLiteral("a.txt"));
}

void GitRepositoryWriteTests::applyPatchModesTouchOnlyTheirSide()
{
    Fixture f;
    f.repository.writeFile("a.txt", "one\ntwo\n");
    // The patch is the unstaged diff that adds the line "two".
    const QByteArray patch = f.repository.git({ "diff" });

    f.gateway->applyPatch(patch, PatchMode::stage).waitForFinished();
    QCOMPARE(f.staged(), QStringLiteral("a.txt"));
    QCOMPARE(f.unstaged(), QString());

    // Reversed in the index, the patch returns the index to HEAD while the file keeps the added
    // line.
    f.gateway->applyPatch(patch, PatchMode::unstage).waitForFinished();
    QCOMPARE(f.staged(), QString());
    QCOMPARE(f.repository.readFile("a.txt"), QByteArray("one\ntwo\n"));

    // Reversed in the working tree, it removes the line from the file; the index is untouched.
    f.gateway->applyPatch(patch, PatchMode::discard).waitForFinished();
    QCOMPARE(f.repository.readFile("a.txt"), QByteArray("one\n"));
    QCOMPARE(f.staged(), QString());
}

void GitRepositoryWriteTests::applyPatchThatNoLongerFitsChangesNothing()
{
    Fixture f;
    f.repository.writeFile("a.txt", "one\ntwo\n");
    const QByteArray patch = f.repository.git({ "diff" });
    // The file no longer matches the patch's context, so git apply refuses; the kind
    // patchDoesNotApply and the unchanged file show nothing was half applied.
    f.repository.writeFile("a.txt", "changed\n");

    const auto error = failureOf(f.gateway->applyPatch(patch, PatchMode::discard));
    QVERIFY(error);
    QCOMPARE(error->kind, GitCommandError::Kind::patchDoesNotApply);
    QCOMPARE(error->arguments, (QStringList { "apply", "--reverse", "--whitespace=nowarn", "-" }));
    QCOMPARE(f.repository.readFile("a.txt"), QByteArray("changed\n"));
}

void GitRepositoryWriteTests::discardWithAndWithoutStagedChanges()
{
    Fixture f;
    f.repository.writeFile("a.txt", "staged\n");
    f.repository.git({ "add", "a.txt" });
    f.repository.writeFile("a.txt", "unstaged\n");

    // Without the staged flag, the file goes back to its staged version and stays staged.
    f.gateway->discard({ "a.txt" }, false).waitForFinished();
    QCOMPARE(f.repository.readFile("a.txt"), QByteArray("staged\n"));
    QCOMPARE(f.staged(), QStringLiteral("a.txt"));

    // With it, both index and file go back to HEAD's "one\n".
    f.gateway->discard({ "a.txt" }, true).waitForFinished();
    QCOMPARE(f.repository.readFile("a.txt"), QByteArray("one\n"));
    QCOMPARE(f.staged(), QString());
}

void GitRepositoryWriteTests::commitKeepsHashLinesAndAmends()
{
    Fixture f;
    f.repository.writeFile("a.txt", "two\n");
    f.repository.git({ "add", "a.txt" });
    // Leading and trailing blank lines and trailing spaces go, the run of blank lines inside
    // becomes one, and "# kept" stays because the cleanup mode is whitespace, not strip.
    f.gateway->commit("\n\nSubject\n# kept\n\n\n\nBody  ", false).waitForFinished();
    QCOMPARE(f.git({ "log", "-1", "--format=%B" }), QStringLiteral("Subject\n# kept\n\nBody"));

    // The amend replaces the last commit's message: the log shows "Reworded" then "first", with no
    // commit added.
    f.gateway->commit("Reworded", true).waitForFinished();
    QCOMPARE(f.git({ "log", "--format=%s" }), QStringLiteral("Reworded\nfirst"));

    // git refuses a commit with an empty message.
    const auto error = failureOf(f.gateway->commit("", false));
    QVERIFY(error);
}

void GitRepositoryWriteTests::resetModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("staged");
    QTest::addColumn<QString>("unstaged");
    QTest::addColumn<QByteArray>("file");
    // After resetting from "second" to "first": soft leaves the change staged, mixed leaves it in
    // the working tree only, and hard returns the file to "one\n".
    QTest::newRow("soft") << int(ResetMode::soft) << "a.txt"
                          << "" << QByteArray("two\n");
    QTest::newRow("mixed") << int(ResetMode::mixed) << ""
                           << "a.txt" << QByteArray("two\n");
    QTest::newRow("hard") << int(ResetMode::hard) << ""
                          << "" << QByteArray("one\n");
}

void GitRepositoryWriteTests::resetModes()
{
    QFETCH(int, mode);
    QFETCH(QString, staged);
    QFETCH(QString, unstaged);
    QFETCH(QByteArray, file);
    Fixture f;
    const QString first = f.repository.head();
    f.repository.commitFiles({ { "a.txt", "two\n" } }, "second");

    // The row stores the mode as an int; it is converted back through ResetMode::Value.
    f.gateway->reset(first, ResetMode(ResetMode::Value(mode))).waitForFinished();
    QCOMPARE(f.repository.head(), first);
    QCOMPARE(f.staged(), staged);
    QCOMPARE(f.unstaged(), unstaged);
    QCOMPARE(f.repository.readFile("a.txt"), file);
}

void GitRepositoryWriteTests::resetTakesItsRevisionAsARevisionOnly()
{
    // Without "--" after it, git reads a revision that names no commit as a path and resets
    // that file's index entry instead.
    Fixture f;
    const QString head = f.repository.head();
    f.repository.writeFile("a.txt", "two\n");
    f.repository.git({ "add", "a.txt" });

    // "a.txt" names no commit; with the trailing "--" git fails instead of resetting that file's
    // index entry, so the staged change and HEAD stay.
    const auto error = failureOf(f.gateway->reset("a.txt", ResetMode::mixed));
    QVERIFY(error);
    QCOMPARE(error->arguments, (QStringList { "reset", "--mixed", "a.txt", "--" }));
    QCOMPARE(f.staged(), QStringLiteral("a.txt"));
    QCOMPARE(f.repository.head(), head);
}

// Each ref looks like a git option; the gateway must refuse it, naming the ref in a
// GitRepositoryError.
void GitRepositoryWriteTests::stashReferencesAreNotReadAsOptions_data()
{
    QTest::addColumn<Write>("write");
    QTest::addColumn<QString>("refused");
    QTest::newRow("drop -q") << Write([](GitRepository &r) {
        return r.stashDrop({ "-q", "0123abc", "", {} });
    }) << "-q";
    QTest::newRow("pop --index") << Write([](GitRepository &r) {
        return r.stashPop({ "--index", "0123abc", "", {} });
    }) << "--index";
    QTest::newRow("apply --quiet") << Write([](GitRepository &r) {
        return r.stashApply({ "--quiet", "0123abc", "", {} });
    }) << "--quiet";
}

void GitRepositoryWriteTests::stashReferencesAreNotReadAsOptions()
{
    QFETCH(Write, write);
    QFETCH(QString, refused);
    Fixture f;
    f.repository.writeFile("a.txt", "stashed\n");
    f.gateway->stashPush("first").waitForFinished();
    const QString stashes = f.git({ "stash", "list" });

    // The write is not waited on, so the refusal is thrown by the call itself, before any future
    // exists; stash list and status then show that nothing changed.
    const auto error = test::thrownBy<GitRepositoryError>([&] { write(*f.gateway); });
    QVERIFY(error);
    QCOMPARE(error->value(), refused);
    QCOMPARE(f.git({ "stash", "list" }), stashes);
    QCOMPARE(f.git({ "status", "--porcelain" }), QString());
}

void GitRepositoryWriteTests::restoreWritesTheFileFromACommitOnly()
{
    Fixture f;
    const QString first = f.repository.head();
    f.repository.commitFiles({ { "a.txt", "two\n" } }, "second");
    // Only the working tree changes: nothing is staged, and "a.txt" now differs from the index.
    f.gateway->restore("a.txt", first).waitForFinished();
    QCOMPARE(f.repository.readFile("a.txt"), QByteArray("one\n"));
    QCOMPARE(f.staged(), QString());
    QCOMPARE(f.unstaged(), QStringLiteral("a.txt"));
}

// Each row makes one kind of change; "restores" tells whether the restore of that path may still
// go ahead.
void GitRepositoryWriteTests::restoreLeavesAFileWithChangesAsItIs_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("restores");
    QTest::newRow("unstaged edit") << "a.txt"
                                   << "unstaged" << false;
    QTest::newRow("staged edit") << "a.txt"
                                 << "staged" << false;
    QTest::newRow("deleted") << "a.txt"
                             << "deleted" << false;
    // gone.txt existed at the source commit and was then deleted, so an untracked file at that
    // path holds work the restore would overwrite.
    QTest::newRow("untracked file where the commit had one") << "gone.txt"
                                                             << "untracked" << false;
    QTest::newRow("another file changed") << "a.txt"
                                          << "other" << true;
    // A name git would read as a pattern covering the changed "ab.txt" is taken literally.
    QTest::newRow("pattern-like name") << "a*.txt"
                                       << "other" << true;
}

void GitRepositoryWriteTests::restoreLeavesAFileWithChangesAsItIs()
{
    QFETCH(QString, path);
    QFETCH(QString, change);
    QFETCH(bool, restores);
    Fixture f;
    // "more" adds the three files the rows use and becomes the restore's source; "second" then
    // changes "a.txt" and "a*.txt", and "gone.txt" is deleted in a later commit.
    f.repository.commitFiles(
        { { "a*.txt", "star one\n" }, { "ab.txt", "ab\n" }, { "gone.txt", "gone one\n" } }, "more");
    const QString source = f.repository.head();
    f.repository.commitFiles({ { "a.txt", "two\n" }, { "a*.txt", "star two\n" } }, "second");
    f.repository.git({ "rm", "-q", "gone.txt" });
    f.repository.git({ "commit", "-q", "-m", "gone" });
    if (change == "unstaged" || change == "staged") {
        f.repository.writeFile(path, "edited\n");
        if (change == "staged")
            f.repository.git({ "add", path });
    } else if (change == "deleted") {
        f.repository.removeFile(path);
    } else if (change == "untracked") {
        f.repository.writeFile(path, "edited\n");
    } else {
        f.repository.writeFile("ab.txt", "edited\n");
    }
    // Status, existence and contents are taken before the call, so a refusal can be shown to have
    // changed nothing.
    const QString status = f.git({ "status", "--porcelain" });
    const QFileInfo before(f.repository.filePath(path));
    const QByteArray contents = before.exists() ? f.repository.readFile(path) : QByteArray();

    QFuture<OperationOutput> restoring = f.gateway->restore(path, source);
    const auto refusal = test::thrownBy<GitRepositoryError>([&] { restoring.waitForFinished(); });

    // A restore that goes ahead leaves the file byte-for-byte as git show prints it at the source
    // commit.
    if (restores) {
        QVERIFY(!refusal);
        QCOMPARE(f.repository.readFile(path), f.repository.git({ "show", source + ":" + path }));
        return;
    }
    // A refusal has kind uncommittedChanges, names the path, and leaves status, existence and
    // contents as they were.
    QVERIFY(refusal);
    QCOMPARE(refusal->kind(), GitRepositoryError::Kind::uncommittedChanges);
    QCOMPARE(refusal->value(), path);
    QCOMPARE(f.git({ "status", "--porcelain" }), status);
    QCOMPARE(QFileInfo::exists(f.repository.filePath(path)), before.exists());
    if (before.exists())
        QCOMPARE(f.repository.readFile(path), contents);
}

void GitRepositoryWriteTests::branchesAreCreatedSwitchedRenamedAndDeleted()
{
    Fixture f;
    const QString first = f.repository.head();
    f.repository.commit("second");
    // createBranch with a start point switches to the new branch, so HEAD moves back to the first
    // commit.
    f.gateway->createBranch("topic", first).waitForFinished();
    QCOMPARE(f.git({ "branch", "--show-current" }), QStringLiteral("topic"));
    QCOMPARE(f.repository.head(), first);

    f.gateway->switchBranch("main").waitForFinished();
    f.gateway->renameBranch("topic", "renamed").waitForFinished();
    // checkout of a bare id detaches HEAD, so no current branch is shown.
    f.gateway->checkout(first).waitForFinished();
    QCOMPARE(f.git({ "branch", "--show-current" }), QString());

    f.gateway->switchBranch("main").waitForFinished();
    f.gateway->createBranch("unmerged", std::nullopt).waitForFinished();
    f.repository.commit("only here");
    f.gateway->switchBranch("main").waitForFinished();
    // "unmerged" has a commit main lacks; deleteBranch uses "-d", so git refuses with
    // branchNotFullyMerged and the branch remains.
    const auto error = failureOf(f.gateway->deleteBranch("unmerged"));
    QVERIFY(error);
    QCOMPARE(error->kind, GitCommandError::Kind::branchNotFullyMerged);
    f.gateway->deleteBranch("renamed").waitForFinished();
    QCOMPARE(f.git({ "branch", "--format=%(refname:short)" }), QStringLiteral("main\nunmerged"));
}

void GitRepositoryWriteTests::mergeConflictStopsWithConflictKind()
{
    Fixture f;
    f.repository.git({ "switch", "-q", "-c", "topic" });
    f.repository.commitFiles({ { "a.txt", "topic\n" } }, "on topic");
    f.repository.git({ "switch", "-q", "main" });
    f.repository.commitFiles({ { "a.txt", "main\n" } }, "on main");

    const auto error = failureOf(f.gateway->merge("topic", false));
    QVERIFY(error);
    QCOMPARE(error->kind, GitCommandError::Kind::conflict);
    // MERGE_HEAD still exists, so the merge stopped in place rather than being undone.
    QCOMPARE(f.repository.gitStatus({ "rev-parse", "-q", "--verify", "MERGE_HEAD" }), 0);

    // The branches have diverged, so a fast-forward-only merge also fails.
    const auto fastForward = failureOf(f.gateway->merge("topic", true));
    QVERIFY(fastForward);
}

void GitRepositoryWriteTests::stashPushIncludesUntrackedFiles()
{
    Fixture f;
    f.repository.writeFile("a.txt", "changed\n");
    f.repository.writeFile("new.txt", "new\n");
    f.gateway->stashPush("wip").waitForFinished();
    QCOMPARE(f.git({ "status", "--porcelain" }), QString());
    QCOMPARE(f.git({ "stash", "list", "--format=%s" }), QStringLiteral("On main: wip"));
    // The third parent of a stash commit is where git keeps its untracked files; a 40-character id
    // shows one exists.
    QCOMPARE(f.git({ "rev-parse", "-q", "--verify", "stash@{0}^3" }).size(), 40);
}

void GitRepositoryWriteTests::stashApplyPopAndDropWithUntrackedFiles()
{
    Fixture f;
    f.repository.writeFile("a.txt", "changed\n");
    f.repository.writeFile("new.txt", "new\n");
    f.gateway->stashPush("").waitForFinished();
    f.repository.writeFile("b.txt", "b\n");
    f.gateway->stashPush("second").waitForFinished();
    // Stashes are listed newest first: index 0 is "second" and index 1 the unnamed first stash.
    const QList<Stash> stashes = f.gateway->stashes();
    QCOMPARE(stashes.size(), 2);
    QCOMPARE(stashes.at(0).message, QStringLiteral("On main: second"));

    // Apply brings back the older stash's files but keeps it in the list.
    f.gateway->stashApply(stashes.at(1)).waitForFinished();
    QCOMPARE(f.repository.readFile("new.txt"), QByteArray("new\n"));
    QCOMPARE(f.repository.readFile("a.txt"), QByteArray("changed\n"));
    QCOMPARE(f.gateway->stashes().size(), 2);

    // Popping the same stash over its already applied changes fails, and the failed pop leaves the
    // list at two.
    const auto error = failureOf(f.gateway->stashPop(stashes.at(1)));
    QVERIFY(error);
    QCOMPARE(f.gateway->stashes().size(), 2);

    // After "again" is pushed, index 1 is the stash named "second", holding "b.txt"; popping it
    // removes it, so the list is back to two.
    f.gateway->stashPush("again").waitForFinished();
    f.gateway->stashPop(f.gateway->stashes().at(1)).waitForFinished();
    QCOMPARE(f.repository.readFile("b.txt"), QByteArray("b\n"));
    QCOMPARE(f.gateway->stashes().size(), 2);

    // Dropping the newest, "again", leaves only the unnamed first stash, whose message git begins
    // with "WIP on main:".
    f.gateway->stashDrop(f.gateway->stashes().at(0)).waitForFinished();
    const QList<Stash> left = f.gateway->stashes();
    QCOMPARE(left.size(), 1);
    QVERIFY(left.at(0).message.startsWith("WIP on main:"));
}

void GitRepositoryWriteTests::stashActionsRefuseASelectorThatNamesAnotherStash_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("apply") << "apply";
    QTest::newRow("pop") << "pop";
    QTest::newRow("drop") << "drop";
}

void GitRepositoryWriteTests::stashActionsRefuseASelectorThatNamesAnotherStash()
{
    QFETCH(QString, action);
    Fixture f;
    // Three stashes, A oldest, each holding a change of its own file.
    f.repository.writeFile("a.txt", "A\n");
    f.gateway->stashPush("A").waitForFinished();
    f.repository.writeFile("b.txt", "B\n");
    f.gateway->stashPush("B").waitForFinished();
    f.repository.writeFile("c.txt", "C\n");
    f.gateway->stashPush("C").waitForFinished();
    const QList<Stash> listed = f.gateway->stashes();
    QCOMPARE(listed.size(), 3);
    // B as listed, stash@{1}; once C above it is popped, stash@{1} is A.
    const Stash b = listed.at(1);
    QCOMPARE(b.message, QStringLiteral("On main: B"));
    f.gateway->stashPop(listed.at(0)).waitForFinished();
    const QString status = f.git({ "status", "--porcelain" });

    // The gateway refuses with stashListChanged naming the ref; the list, the status and "a.txt"
    // show that A was not touched.
    const auto refusal = test::thrownBy<GitRepositoryError>(
        [&] { stashAction(*f.gateway, action, b).waitForFinished(); });

    QVERIFY(refusal);
    QCOMPARE(refusal->kind(), GitRepositoryError::Kind::stashListChanged);
    QCOMPARE(refusal->value(), QStringLiteral("stash@{1}"));
    QCOMPARE(f.git({ "stash", "list", "--format=%gd %s" }),
             QStringLiteral("stash@{0} On main: B\nstash@{1} On main: A"));
    QCOMPARE(f.git({ "status", "--porcelain" }), status);
    QCOMPARE(f.repository.readFile("a.txt"), QByteArray("one\n"));

    // B listed anew is acted on.
    const Stash current = f.gateway->stashes().at(0);
    QCOMPARE(current.oid, b.oid);
    stashAction(*f.gateway, action, current).waitForFinished();
    QCOMPARE(f.git({ "stash", "list", "--format=%s" }),
             action == "apply" ? QStringLiteral("On main: B\nOn main: A")
                               : QStringLiteral("On main: A"));
}

void GitRepositoryWriteTests::stashPushTellsWhichStashItMade()
{
    Fixture f;
    f.repository.writeFile("a.txt", "older\n");
    f.gateway->stashPush("older").waitForFinished();

    // Nothing to stash: git succeeds without a stash, and the older one is not taken for it.
    const auto nothing = std::make_shared<std::optional<Stash>>();
    f.gateway->stashPush("nothing", nothing).waitForFinished();
    // The optional stays empty; the stash already on the list is not reported as the one made.
    QCOMPARE(*nothing, std::nullopt);

    f.repository.writeFile("new.txt", "new\n");
    const auto made = std::make_shared<std::optional<Stash>>();
    f.gateway->stashPush("mine", made).waitForFinished();
    QVERIFY(made->has_value());
    QCOMPARE((*made)->ref, QStringLiteral("stash@{0}"));
    QCOMPARE((*made)->message, QStringLiteral("On main: mine"));
    // The reported id is the one now at the top of the stash list.
    QCOMPARE((*made)->oid, f.git({ "rev-parse", "stash@{0}" }));
}

void GitRepositoryWriteTests::popBackRunsOnlyWhereTheSwitchFoundHead_data()
{
    QTest::addColumn<bool>("detached");
    QTest::addColumn<bool>("hookFails");

    // Rows: a switch git refuses before HEAD moves, and a switch or detached checkout whose
    // post-checkout hook fails after HEAD has moved.
    QTest::newRow("switch refused") << false << false;
    QTest::newRow("switch whose hook failed") << false << true;
    QTest::newRow("checkout whose hook failed") << true << true;
}

void GitRepositoryWriteTests::popBackRunsOnlyWhereTheSwitchFoundHead()
{
    QFETCH(bool, detached);
    QFETCH(bool, hookFails);
    Fixture f;
    f.repository.commitFiles({ { "b.txt", "b\n" } }, "second");
    // "topic" sits one commit back, where "b.txt" does not exist yet.
    f.repository.git({ "branch", "topic", "HEAD~1" });
    if (hookFails) {
        // git runs the hook once HEAD has moved, and exits with its status.
        f.repository.writeFile(".git/hooks/post-checkout", "#!/bin/sh\nexit 1\n");
        QFile::setPermissions(f.repository.filePath(".git/hooks/post-checkout"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else {
        // git refuses a branch checked out in another worktree before it touches HEAD.
        f.repository.git({ "worktree", "add", "--quiet",
                           f.repository.scratch("other") + QStringLiteral("/wt"), "topic" });
    }
    // HEAD's id is taken before the stash, to compare with the position the switch records.
    const QString head = f.git({ "rev-parse", "HEAD" });
    // A staged edit and a later unstaged edit on the same file, so a pop back must restore both
    // sides separately.
    f.repository.writeFile("a.txt", "staged\n");
    f.repository.git({ "add", "a.txt" });
    f.repository.writeFile("a.txt", "changed\n");
    const auto made = std::make_shared<std::optional<Stash>>();
    f.gateway->stashPush("before switching", made).waitForFinished();
    QVERIFY(made->has_value());

    const auto before = std::make_shared<std::optional<GitRepository::HeadPosition>>();
    // Both cases fail; in both, the recorded position is main with the id HEAD had before the
    // call.
    QVERIFY(failureOf(detached ? f.gateway->checkout("topic", before)
                               : f.gateway->switchBranch("topic", before)));
    QCOMPARE(*before, (GitRepository::HeadPosition { "refs/heads/main", head }));

    // stashPopBack compares HEAD with the recorded position and pops with "--index" only when HEAD
    // has not moved.
    QFuture<OperationOutput> popped = f.gateway->stashPopBack(**made, *before);
    const auto refused = test::thrownBy<GitRepositoryError>([&] { popped.waitForFinished(); });
    if (hookFails) {
        // HEAD moved: the switch took place, and the changes stay in the stash.
        QVERIFY(refused);
        QCOMPARE(refused->kind(), GitRepositoryError::Kind::headMoved);
        QCOMPARE(f.git({ "stash", "list", "--format=%H" }), (*made)->oid);
        // "a.txt" is topic's version, "one\n", and none of the stashed edits came back.
        QCOMPARE(f.repository.readFile("a.txt"), QByteArray("one\n"));
    } else {
        // Back as they were: the staged change staged, the later edit beside it.
        QVERIFY(!refused);
        QCOMPARE(f.git({ "stash", "list" }), QString());
        QCOMPARE(f.git({ "show", ":a.txt" }), QStringLiteral("staged"));
        QCOMPARE(f.repository.readFile("a.txt"), QByteArray("changed\n"));
    }
}

void GitRepositoryWriteTests::abortWithNothingInProgressRunsNoWrite()
{
    // The fake logs each run and answers every one with its own folder, which holds no marker, so
    // abort must end after its single read.
    test::FakeGit fake(QStringLiteral("echo run >> \"$FAKE_DIR/runs\"; echo \"$FAKE_DIR\""));
    test::TemporaryRepository repository;
    const auto gateway
        = GitRepository::create(repository.path(), GitProcess(repository.environment(fake.path())));
    QCOMPARE(gateway->abortInProgress().result(), OperationOutput {});
    QFile runs(QDir(fake.folder()).filePath("runs"));
    QVERIFY(runs.open(QIODevice::ReadOnly));
    QCOMPARE(runs.readAll(), QByteArray("run\n"));
    // mid(4) drops the four arguments that argumentPrefix puts first.
    QCOMPARE(fake.arguments().mid(4), (QStringList { "rev-parse", "--absolute-git-dir" }));
}

void GitRepositoryWriteTests::abortWhileBisectingResets()
{
    Fixture f;
    f.repository.commit("second");
    f.repository.git({ "bisect", "start", "HEAD", "HEAD~1" });
    QCOMPARE(f.gateway->status().state, RepositoryState::bisecting);
    // With BISECT_LOG present, abort runs "bisect reset", which also returns HEAD to main.
    f.gateway->abortInProgress().waitForFinished();
    QCOMPARE(f.gateway->status().state, RepositoryState::normal);
    QCOMPARE(f.git({ "branch", "--show-current" }), QStringLiteral("main"));
}

void GitRepositoryWriteTests::cherryPickConflictAndRevert()
{
    Fixture f;
    f.repository.git({ "switch", "-q", "-c", "topic" });
    f.repository.commitFiles({ { "a.txt", "topic\n" } }, "on topic");
    f.repository.git({ "switch", "-q", "main" });
    f.repository.commitFiles({ { "a.txt", "main\n" } }, "on main");
    // The newest commit of topic, read through the gateway so it carries its parents for
    // cherryPick.
    const QList<Commit> topic = f.gateway->log({ .revision = "topic", .limit = 1 });

    const auto error = failureOf(f.gateway->cherryPick(topic.at(0)));
    QVERIFY(error);
    QCOMPARE(error->kind, GitCommandError::Kind::conflict);
    QCOMPARE(f.gateway->status().state, RepositoryState::cherryPicking);
    f.gateway->abortInProgress().waitForFinished();
    QCOMPARE(f.gateway->status().state, RepositoryState::normal);

    const QList<Commit> head = f.gateway->log({ .revision = "HEAD", .limit = 1 });
    // Reverting "on main" stages the inverse without committing: "a.txt" goes back to "one\n",
    // staged, and HEAD does not move.
    f.gateway->revert(head.at(0)).waitForFinished();
    QCOMPARE(f.repository.readFile("a.txt"), QByteArray("one\n"));
    QCOMPARE(f.staged(), QStringLiteral("a.txt"));
    QCOMPARE(f.repository.head(), head.at(0).oid);
}

void GitRepositoryWriteTests::skipEndsOnlyAnEmptyCherryPick_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("skips");
    // Rows: nothing staged, a staged change that a skip would lose, and a pick already ended
    // outside the gateway, where the skip has nothing to do.
    QTest::newRow("nothing staged") << "nothing" << true;
    // git's skip resets the index and the files staged in it to HEAD: the change would be lost.
    QTest::newRow("a change staged") << "staged" << false;
    QTest::newRow("the pick ended in a terminal") << "ended" << true;
}

void GitRepositoryWriteTests::skipEndsOnlyAnEmptyCherryPick()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, skips);
    Fixture f;
    f.repository.commitFiles({ { "a.txt", "two\n" } }, "second");
    const QString head = f.repository.head();
    // Picking HEAD again: git stops, as its changes are there already.
    QVERIFY(f.repository.gitStatus({ "cherry-pick", head }) != 0);
    QCOMPARE(f.gateway->status().state, RepositoryState::cherryPicking);
    // The edited tracked file and the untracked file must come through every row unchanged.
    f.repository.writeFile("a.txt", "edited\n");
    f.repository.writeFile("new.txt", "new\n");
    if (meanwhile == "staged") {
        f.repository.writeFile("b.txt", "staged\n");
        f.repository.git({ "add", "b.txt" });
    } else if (meanwhile == "ended") {
        f.repository.git({ "cherry-pick", "--abort" });
    }
    const QString status = f.git({ "status", "--porcelain" });

    QFuture<OperationOutput> skipping = f.gateway->skipEmptyCherryPick();
    const auto refusal = test::thrownBy<GitRepositoryError>([&] { skipping.waitForFinished(); });

    // In every row HEAD, status and "a.txt" stay as they were; only the in-progress pick may end.
    QCOMPARE(f.repository.head(), head);
    QCOMPARE(f.git({ "status", "--porcelain" }), status);
    QCOMPARE(f.repository.readFile("a.txt"), QByteArray("edited\n"));
    if (skips) {
        QVERIFY(!refusal);
        QCOMPARE(f.gateway->status().state, RepositoryState::normal);
        return;
    }
    QVERIFY(refusal);
    // A refusal has kind cherryPickNotEmpty and leaves the pick in progress with "b.txt" still
    // staged.
    QCOMPARE(refusal->kind(), GitRepositoryError::Kind::cherryPickNotEmpty);
    QCOMPARE(f.gateway->status().state, RepositoryState::cherryPicking);
    QCOMPARE(f.staged(), QStringLiteral("b.txt"));
}

void GitRepositoryWriteTests::continueRebaseCommitsTheResolutionWithItsOwnMessage()
{
    Fixture f;
    const QString topic = stopRebaseAtAConflict(f);
    const QString main = f.git({ "rev-parse", "main" });
    QCOMPARE(f.gateway->status().state, RepositoryState::rebasing);
    f.repository.writeFile("a.txt", "resolved\n");
    f.repository.git({ "add", "a.txt" });
    const auto before = std::make_shared<std::optional<RebaseStop>>();

    f.gateway->continueRebase(before).waitForFinished();

    // Before going on, the gateway records where the rebase stood: HEAD at main and topic's commit
    // being applied.
    QCOMPARE(*before, std::optional(RebaseStop { main, topic }));
    QCOMPARE(f.gateway->status().state, RepositoryState::normal);
    // The rebase ends back on topic, with topic's commit replayed on main and the resolved
    // contents kept.
    QCOMPARE(f.git({ "symbolic-ref", "--short", "HEAD" }), QStringLiteral("topic"));
    QCOMPARE(f.git({ "log", "--format=%s", "main..topic" }), QStringLiteral("on topic"));
    QCOMPARE(f.git({ "rev-parse", "topic~1" }), main);
    QCOMPARE(f.repository.readFile("a.txt"), QByteArray("resolved\n"));
}

void GitRepositoryWriteTests::continueRebaseIsNotHeldToTheStandardLimit()
{
    Fixture f;
    // "sleep 1" runs after the replayed commit, well beyond the 300 ms standard limit set below.
    stopRebaseAtAConflict(f, { "--exec", "sleep 1" });
    QCOMPARE(f.gateway->status().state, RepositoryState::rebasing);
    f.repository.writeFile("a.txt", "resolved\n");
    f.repository.git({ "add", "a.txt" });
    // The exec step after the commit outlasts the standard limit given here, not the rebase
    // limit. Only the git directory needs a run within the standard one, read once and kept.
    GitRepository::TimeLimits limits;
    limits.standard = std::chrono::milliseconds(300);
    const auto gateway
        = GitRepository::create(f.repository.path(), f.repository.process(), nullptr, limits);
    // Retried for up to a minute until one read of the git directory succeeds within 300 ms.
    QTRY_VERIFY_WITH_TIMEOUT(readsGitDirectory(*gateway), 60000);

    QFuture<OperationOutput> continuing = gateway->continueRebase();
    const auto failure = test::thrownBy<GitError>([&] { continuing.waitForFinished(); });

    QVERIFY(!failure);
    // The state is read through the fixture's own gateway, which has the default limits.
    QCOMPARE(f.gateway->status().state, RepositoryState::normal);
}

void GitRepositoryWriteTests::continueRebaseEndsAtItsOwnLimit()
{
    Fixture f;
    stopRebaseAtAConflict(f);
    f.repository.writeFile("a.txt", "resolved\n");
    f.repository.git({ "add", "a.txt" });
    const QString stopped = f.repository.head();
    // The hook of the commit that goes on never ends; it leaves its process id behind.
    const QString pidFile = f.repository.scratch("hook") + QStringLiteral("/pid");
    // The hook writes its own process id, then becomes a sleep that outlasts the 2-second rebase
    // limit.
    f.repository.writeHook(
        "prepare-commit-msg",
        QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec sleep 3600\n").arg(pidFile).toUtf8());
    GitRepository::TimeLimits limits;
    limits.rebase = std::chrono::seconds(2);
    const auto gateway
        = GitRepository::create(f.repository.path(), f.repository.process(), nullptr, limits);

    QFuture<OperationOutput> continuing = gateway->continueRebase();
    const auto failure = test::thrownBy<GitError>([&] { continuing.waitForFinished(); });

    QVERIFY(failure);
    QCOMPARE(failure->kind(), GitError::Kind::timedOut);
    QVERIFY(failure->timeout() == limits.rebase);
    // The hook went with git: nothing of the run is left.
    QFile pid(pidFile);
    // When the hook never wrote its id, the process check is skipped.
    if (pid.open(QIODevice::ReadOnly)) {
        const pid_t hook = pid.readAll().trimmed().toInt();
        // Absent from the process table, or left as a zombie that has exited, both count as ended.
        QTRY_VERIFY_WITH_TIMEOUT(!test::ProcessTable::entry(hook)
                                     || test::ProcessTable::entry(hook)->state == 'Z',
                                 10000);
    }
    // No index.lock is left behind, and the rebase still stands where it stopped.
    QVERIFY(!QFileInfo::exists(f.repository.filePath(".git/index.lock")));
    QCOMPARE(f.gateway->status().state, RepositoryState::rebasing);
    QCOMPARE(f.repository.head(), stopped);

    // With the hook gone, the rebase goes on from where it stopped.
    QVERIFY(QFile::remove(f.repository.filePath(".git/hooks/prepare-commit-msg")));
    gateway->continueRebase().waitForFinished();
    QCOMPARE(f.gateway->status().state, RepositoryState::normal);
    QCOMPARE(f.git({ "log", "--format=%s", "main..topic" }), QStringLiteral("on topic"));
    QCOMPARE(f.repository.readFile("a.txt"), QByteArray("resolved\n"));
}

void GitRepositoryWriteTests::continueRebaseRunsNothingWithoutARebase_data()
{
    QTest::addColumn<QString>("inProgress");
    // The state the repository is in before and after; continueRebase must not change it.
    QTest::addColumn<RepositoryState>("state");

    QTest::newRow("nothing") << "nothing" << RepositoryState::normal;
    // git marks it as it marks a rebase, and would refuse to go on.
    QTest::newRow("git am") << "am" << RepositoryState::rebasing;
    QTest::newRow("a merge") << "merge" << RepositoryState::merging;
    QTest::newRow("a rebase ended in a terminal") << "ended" << RepositoryState::normal;
}

void GitRepositoryWriteTests::continueRebaseRunsNothingWithoutARebase()
{
    QFETCH(QString, inProgress);
    QFETCH(RepositoryState, state);
    Fixture f;
    if (inProgress == "ended") {
        stopRebaseAtAConflict(f);
        f.repository.git({ "rebase", "--abort" });
    } else if (inProgress != "nothing") {
        f.repository.git({ "switch", "-q", "-c", "topic" });
        f.repository.commitFiles({ { "a.txt", "topic\n" } }, "on topic");
        // The patch of topic's commit, taken before main changes "a.txt", so both "git am" and a
        // merge of topic conflict.
        const QString patch = f.repository.scratch("mail") + "/topic.patch";
        QFile file(patch);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(f.repository.git({ "format-patch", "-1", "--stdout" }));
        file.close();
        f.repository.git({ "switch", "-q", "main" });
        f.repository.commitFiles({ { "a.txt", "main\n" } }, "on main");
        const QStringList start
            = inProgress == "am" ? QStringList { "am", patch } : QStringList { "merge", "topic" };
        QVERIFY(f.repository.gitStatus(start) != 0);
    }
    const QString head = f.repository.head();
    const QString status = f.git({ "status", "--porcelain" });
    const auto before = std::make_shared<std::optional<RebaseStop>>();

    // When no rebase it can continue is in progress, continueRebase returns an empty output, runs
    // nothing, and leaves `before` unset.
    QCOMPARE(f.gateway->continueRebase(before).result(), OperationOutput {});

    QCOMPARE(f.gateway->status().state, state);
    QCOMPARE(f.repository.head(), head);
    QCOMPARE(f.git({ "status", "--porcelain" }), status);
    QCOMPARE(*before, std::nullopt);
}

void GitRepositoryWriteTests::skipEndsOnlyARebaseCommitLeftEmpty_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("skips");

    QTest::newRow("nothing to commit") << "nothing" << true;
    // git's skip resets the index and the work tree to HEAD: these changes would be lost.
    QTest::newRow("a change staged") << "staged" << false;
    QTest::newRow("a tracked file changed") << "edited" << false;
    QTest::newRow("a file conflicted again") << "conflicted" << false;
    // Not the commit the skip was meant for.
    QTest::newRow("the rebase stands elsewhere") << "elsewhere" << false;
    QTest::newRow("the rebase ended in a terminal") << "ended" << true;
}

void GitRepositoryWriteTests::skipEndsOnlyARebaseCommitLeftEmpty()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, skips);
    Fixture f;
    // The apply backend stops at a commit left empty instead of dropping it.
    f.repository.git({ "config", "rebase.backend", "apply" });
    const QString topic = stopRebaseAtAConflict(f);
    const QString main = f.git({ "rev-parse", "main" });
    // The resolution takes main's side.
    f.repository.writeFile("a.txt", "main\n");
    f.repository.git({ "add", "a.txt" });
    // An untracked file that must survive every row, skip or not.
    f.repository.writeFile("new.txt", "new\n");
    // The stop as the gateway sees it: HEAD at main, and topic's commit left empty.
    RebaseStop stop = RebaseStop::of(f.gateway->status());
    QCOMPARE(stop, (RebaseStop { main, topic }));
    if (meanwhile == "staged") {
        f.repository.writeFile("b.txt", "staged\n");
        f.repository.git({ "add", "b.txt" });
    } else if (meanwhile == "edited") {
        f.repository.writeFile("a.txt", "edited\n");
    } else if (meanwhile == "conflicted") {
        // Recreates the conflict in "a.txt" after it was resolved.
        f.repository.git({ "checkout", "--merge", "--", "a.txt" });
    } else if (meanwhile == "elsewhere") {
        // The stop passed to the skip names main instead of the commit git stands at, so it no
        // longer matches.
        stop.commit = main;
    } else if (meanwhile == "ended") {
        f.repository.git({ "rebase", "--abort" });
    }
    const QString head = f.repository.head();
    const QString status = f.git({ "status", "--porcelain" });
    const QByteArray contents = f.repository.readFile("a.txt");
    const auto skipped = std::make_shared<std::optional<Commit>>();

    // The gateway compares the given stop and the index and working tree with what git shows now,
    // and refuses when they differ.
    QFuture<OperationOutput> skipping = f.gateway->skipEmptyRebaseCommit(stop, skipped);
    const auto refusal = test::thrownBy<GitRepositoryError>([&] { skipping.waitForFinished(); });

    QCOMPARE(f.repository.readFile("new.txt"), QByteArray("new\n"));
    if (skips) {
        QVERIFY(!refusal);
        QCOMPARE(f.gateway->status().state, RepositoryState::normal);
        QCOMPARE(f.git({ "symbolic-ref", "--short", "HEAD" }), QStringLiteral("topic"));
        if (meanwhile == "ended") {
            QCOMPARE(*skipped, std::nullopt);
            return;
        }
        // Nothing of topic's commit is left on topic.
        QCOMPARE(f.repository.head(), main);
        QVERIFY(*skipped);
        QCOMPARE((*skipped)->oid, topic);
        QCOMPARE((*skipped)->title(), QStringLiteral("on topic"));
        return;
    }
    // A refusal has kind rebaseStopChanged, reports no skipped commit, and leaves state, HEAD,
    // status and "a.txt" as they were.
    QVERIFY(refusal);
    QCOMPARE(refusal->kind(), GitRepositoryError::Kind::rebaseStopChanged);
    QCOMPARE(*skipped, std::nullopt);
    QCOMPARE(f.gateway->status().state, RepositoryState::rebasing);
    QCOMPARE(f.repository.head(), head);
    QCOMPARE(f.git({ "status", "--porcelain" }), status);
    QCOMPARE(f.repository.readFile("a.txt"), contents);
}

void GitRepositoryWriteTests::retryAfterALockedIndexSkipsNoOtherCommit()
{
    Fixture f;
    f.repository.git({ "config", "rebase.backend", "apply" });
    f.repository.git({ "switch", "-q", "-c", "topic" });
    // Two commits on topic: the first conflicts on "a.txt", the second adds "b.txt".
    const QString topic = f.repository.commitFiles({ { "a.txt", "topic\n" } }, "on topic");
    const QString next = f.repository.commitFiles({ { "b.txt", "b\n" } }, "next on topic");
    f.repository.git({ "switch", "-q", "main" });
    f.repository.commitFiles({ { "a.txt", "main\n" } }, "on main");
    f.repository.git({ "switch", "-q", "topic" });
    QVERIFY(f.repository.gitStatus({ "rebase", "main" }) != 0);
    // The resolution takes main's side: the commit is left empty.
    f.repository.writeFile("a.txt", "main\n");
    f.repository.git({ "add", "a.txt" });
    const RebaseStop stop = RebaseStop::of(f.gateway->status());
    QCOMPARE(stop.commit, std::optional(topic));
    // Once, as git goes on to the next commit after the skip, another git holds the index
    // until git has given up; the write's retry would find it free.
    f.repository.writeHook("applypatch-msg",
                           "#!/bin/sh\n"
                           "[ -e .git/held ] && exit 0\n"
                           ": > .git/held\n"
                           ": > .git/index.lock\n"
                           "am=$PPID\n"
                           "(while kill -0 $am 2>/dev/null; do sleep 0.01; done;"
                           " rm -f .git/index.lock) </dev/null >/dev/null 2>&1 &\n");

    // git fails on the locked index after the skip; the gateway's retry must not skip again and
    // thereby drop "next on topic".
    QFuture<OperationOutput> skipping = f.gateway->skipEmptyRebaseCommit(stop);
    const auto failure = test::thrownBy<GitCommandError>([&] { skipping.waitForFinished(); });

    QVERIFY(failure);
    QCOMPARE(failure->kind, GitCommandError::Kind::indexLocked);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(f.repository.filePath(".git/index.lock")), 10000);
    // The emptied commit is skipped; the next one was never applied, and the rebase stands at it.
    const RepositoryStatus status = f.gateway->status();
    QCOMPARE(status.state, RepositoryState::rebasing);
    // The rebase stands at the next commit, not yet applied, and HEAD is still main.
    QCOMPARE(status.rebaseHead, std::optional(next));
    QCOMPARE(f.repository.head(), f.git({ "rev-parse", "main" }));
    f.repository.git({ "rebase", "--abort" });
    // Aborting returns topic to its original tip, which still holds "next on topic".
    QCOMPARE(f.git({ "rev-parse", "topic" }), next);
}

void GitRepositoryWriteTests::retryAfterALockedIndexRunsNoStepPastAFailedExec()
{
    Fixture f;
    const auto [one, two] = makeTopicOfTwoNewFiles(f);
    // Each exec step fails once; the second one because the git it runs finds the index locked,
    // as an editor's git or a test suite's may. git runs neither again, and its output then holds
    // git's words about the lock.
    QVERIFY(rebaseTopicBy(f,
                          QStringLiteral("pick %1\n"
                                         "exec test -e .git/a-ran || { : > .git/a-ran; exit 1; }\n"
                                         "exec test -e .git/b-ran || { : > .git/b-ran; "
                                         ": > .git/index.lock; "
                                         "git commit -q --allow-empty -m probe; rc=$?; "
                                         "rm -f .git/index.lock; exit $rc; }\n"
                                         "pick %2\n")
                              .arg(one, two))
            != 0);
    // HEAD after "one" is applied; neither exec step moves it.
    const QString head = f.repository.head();
    // Between commits, the same after either exec step: HEAD, and no REBASE_HEAD.
    QCOMPARE(RebaseStop::of(f.gateway->status()), (RebaseStop { head, std::nullopt }));

    // Continuing runs the second exec step, which fails because of the lock it takes; the
    // gateway's retry must not go on past it to "two".
    QFuture<OperationOutput> continuing = f.gateway->continueRebase();
    const auto failure = test::thrownBy<GitCommandError>([&] { continuing.waitForFinished(); });

    QVERIFY(failure);
    QCOMPARE(failure->kind, GitCommandError::Kind::indexLocked);
    // b-ran shows the second exec step ran; the checks below show that nothing after it did.
    QVERIFY(QFileInfo::exists(f.repository.filePath(".git/b-ran")));
    // The rebase stands after the second exec step, "two" not applied.
    const RepositoryStatus status = f.gateway->status();
    QCOMPARE(status.state, RepositoryState::rebasing);
    QCOMPARE(RebaseStop::of(status), (RebaseStop { head, std::nullopt }));
    QVERIFY(!QFileInfo::exists(f.repository.filePath("c2.txt")));
}

void GitRepositoryWriteTests::retryAfterALockedIndexAppliesACommitPutBack()
{
    Fixture f;
    const auto [one, two] = makeTopicOfTwoNewFiles(f);
    // git refuses "two" over an untracked file and puts it back on its list.
    QVERIFY(
        rebaseTopicBy(
            f, QStringLiteral("pick %1\nexec echo in the way > c2.txt\npick %2\n").arg(one, two))
        != 0);
    const QString head = f.repository.head();
    // git put "two" back, and REBASE_HEAD names it.
    QCOMPARE(f.gateway->status().rebaseHead, std::optional(two));
    // Removing the file lets "two" apply on the next attempt.
    f.repository.removeFile("c2.txt");
    // Once, from the moment git starts on "two" (it deletes REBASE_HEAD) until it has put it back
    // again (it sets REBASE_HEAD), another git holds the index. The rebase then stands where it
    // stood, with the same steps left; only what git has done grew.
    f.repository.writeHook("reference-transaction",
                           "#!/bin/sh\n"
                           "[ \"$1\" = committed ] || exit 0\n"
                           "case \"$(cat)\" in\n"
                           "*' 0000000000000000000000000000000000000000 REBASE_HEAD')\n"
                           "    [ -e .git/held ] || { : > .git/held; : > .git/index.lock; } ;;\n"
                           "*' REBASE_HEAD')\n"
                           "    rm -f .git/index.lock ;;\n"
                           "esac\n");

    QFuture<OperationOutput> continuing = f.gateway->continueRebase();
    const auto failure = test::thrownBy<GitCommandError>([&] { continuing.waitForFinished(); });

    // On failure, git's output is printed to show why.
    QVERIFY2(!failure, failure ? qPrintable(failure->output) : "");
    // The lock was really taken, so the run with a locked index and the retry both happened.
    QVERIFY(QFileInfo::exists(f.repository.filePath(".git/held")));
    QCOMPARE(f.gateway->status().state, RepositoryState::normal);
    QCOMPARE(f.git({ "log", "-1", "--format=%s", "topic" }), QStringLiteral("two"));
    // "two" sits directly on the head the rebase had reached.
    QCOMPARE(f.git({ "rev-parse", "topic~1" }), head);
}

namespace {

// A bare repository on a file:// address as "origin" of the fixture, holding its main branch,
// and a second clone of it to change the remote with.
struct RemoteFixture : Fixture
{
    // The bare repository starts with main, the fixture pushes main to it with "-u" so main tracks
    // origin/main, and "other" is a clone used to move origin on its own.
    RemoteFixture()
    {
        const QString bare = repository.scratch("origin.git");
        repository.gitIn(bare, { "init", "--bare", "--quiet", "--initial-branch=main" });
        address = QUrl::fromLocalFile(bare).toString();
        repository.git({ "remote", "add", "origin", address });
        repository.git({ "push", "-q", "-u", "origin", "main" });
        other = repository.scratch("other");
        repository.gitIn(other, { "clone", "-q", address, "." });
    }

    // Pulls first so "other" is on origin's latest commit, then commits one file and pushes it,
    // moving origin's main by one commit.
    void commitInOther(const QString &file, const QByteArray &contents)
    {
        repository.gitIn(other, { "pull", "-q", "--ff-only" });
        QFile out(other + "/" + file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(contents);
        out.close();
        repository.gitIn(other, { "add", file });
        repository.gitIn(other, { "commit", "-q", "-m", "from other" });
        repository.gitIn(other, { "push", "-q", "origin", "HEAD" });
    }

    // Runs git inside the bare origin and returns its trimmed output.
    QString remote(const QStringList &arguments) const
    {
        return QString::fromUtf8(repository.gitIn(repository.scratch("origin.git"), arguments))
            .trimmed();
    }

    QString address;
    QString other;
};

} // namespace

void GitRepositoryWriteTests::fetchPullAndPushThroughAFileRemote()
{
    RemoteFixture f;
    f.commitInOther("b.txt", "b\n");
    f.gateway->fetch().waitForFinished();
    // After the fetch, origin/main is one commit ahead of the local main.
    QCOMPARE(f.git({ "rev-list", "--count", "main..origin/main" }), QStringLiteral("1"));

    f.gateway->pull(PullMode::fastForwardOnly).waitForFinished();
    QCOMPARE(f.repository.readFile("b.txt"), QByteArray("b\n"));

    f.repository.commit("local");
    // The porcelain output names the pushed ref, and origin's main now equals the local HEAD.
    const OperationOutput output = f.gateway->push(std::nullopt).result();
    QVERIFY(output.stdout.contains("refs/heads/main"));
    QCOMPARE(f.remote({ "rev-parse", "main" }), f.repository.head());

    f.commitInOther("c.txt", "c\n");
    f.repository.commit("diverging");
    // Local and origin now each have a commit the other lacks, so a fast-forward-only pull fails;
    // the error's arguments exclude the prefix.
    const auto error = failureOf(f.gateway->pull(PullMode::fastForwardOnly));
    QVERIFY(error);
    QCOMPARE(error->arguments, (QStringList { "pull", "--ff-only" }));
}

void GitRepositoryWriteTests::pullRebasesLocalCommitsOnTheUpstream()
{
    RemoteFixture f;
    f.commitInOther("b.txt", "b\n");
    f.repository.commitFiles({ { "c.txt", "c\n" } }, "local");
    f.gateway->pull(PullMode::rebase).waitForFinished();
    // The local commit is replayed on top of other's, giving a straight history with no merge
    // commit.
    QCOMPARE(f.git({ "log", "--format=%s" }), QStringLiteral("local\nfrom other\nfirst"));
    QCOMPARE(f.git({ "rev-list", "--merges", "--count", "HEAD" }), QStringLiteral("0"));
}

void GitRepositoryWriteTests::publishingSetsTheUpstream()
{
    RemoteFixture f;
    f.repository.git({ "switch", "-q", "-c", "topic" });
    f.repository.commit("topic work");
    // Publishing pushes topic and sets its upstream to origin/topic.
    f.gateway->push(QStringLiteral("topic")).waitForFinished();
    QCOMPARE(f.git({ "rev-parse", "--abbrev-ref", "topic@{upstream}" }),
             QStringLiteral("origin/topic"));
    QCOMPARE(f.remote({ "rev-parse", "topic" }), f.repository.head());
}

void GitRepositoryWriteTests::branchNameBeginningWithPlusIsNotForced()
{
    RemoteFixture f;
    // origin's main moves on; the local main falls behind and must not be forced onto it.
    f.commitInOther("b.txt", "b\n");
    const QString remoteMain = f.remote({ "rev-parse", "main" });
    f.repository.git({ "switch", "-q", "-c", "+main" });
    f.repository.commit("plus work");

    // A leading "+" on a refspec would force; sent as "refs/heads/+main", it creates that branch
    // on origin, and origin's main keeps other's commit.
    f.gateway->push(QStringLiteral("+main")).waitForFinished();
    QCOMPARE(f.remote({ "rev-parse", "main" }), remoteMain);
    QCOMPARE(f.remote({ "rev-parse", "refs/heads/+main" }), f.repository.head());
    // The upstream is recorded under the full branch name, including the plus sign.
    QCOMPARE(f.git({ "config", "branch.+main.merge" }), QStringLiteral("refs/heads/+main"));
}

void GitRepositoryWriteTests::tagsAreCreatedPushedAndDeleted()
{
    RemoteFixture f;
    f.gateway->createTag("light", "HEAD", "").waitForFinished();
    f.gateway->createTag("release", "HEAD", "Release notes").waitForFinished();
    // A lightweight tag points directly at the commit; an annotated tag is a tag object carrying
    // its message.
    QCOMPARE(f.git({ "cat-file", "-t", "light" }), QStringLiteral("commit"));
    QCOMPARE(f.git({ "cat-file", "-t", "release" }), QStringLiteral("tag"));
    QCOMPARE(f.git({ "tag", "-l", "--format=%(contents)", "release" }),
             QStringLiteral("Release notes"));

    // Pushing a named tag sends only that tag; pushing with no name sends every tag.
    f.gateway->pushTag(QStringLiteral("release")).waitForFinished();
    QCOMPARE(f.remote({ "tag", "-l" }), QStringLiteral("release"));
    f.gateway->pushTag(std::nullopt).waitForFinished();
    QCOMPARE(f.remote({ "tag", "-l" }), QStringLiteral("light\nrelease"));

    // deleteTag removes the tag locally only; origin keeps both.
    f.gateway->deleteTag("light").waitForFinished();
    QCOMPARE(f.git({ "tag", "-l" }), QStringLiteral("release"));
}

void GitRepositoryWriteTests::namesGivenForAPushAreNotReadAsRefspecs_data()
{
    QTest::addColumn<Write>("write");
    QTest::addColumn<QString>("refused");
    // Each name would act as a refspec: a leading colon deletes, a colon maps onto another ref,
    // and "*" matches many refs.
    QTest::newRow("upstream deleting a branch")
        << Write([](GitRepository &r) { return r.push(QStringLiteral(":topic")); }) << ":topic";
    QTest::newRow("upstream onto another branch")
        << Write([](GitRepository &r) { return r.push(QStringLiteral("main:stolen")); })
        << "main:stolen";
    QTest::newRow("upstream pattern")
        << Write([](GitRepository &r) { return r.push(QStringLiteral("*")); }) << "*";
    QTest::newRow("tag onto a branch") << Write([](GitRepository &r) {
        return r.pushTag(QStringLiteral("light:refs/heads/stolen"));
    }) << "light:refs/heads/stolen";
    QTest::newRow("tag pattern") << Write([](GitRepository &r) {
        return r.pushTag(QStringLiteral("*"));
    }) << "*";
}

void GitRepositoryWriteTests::namesGivenForAPushAreNotReadAsRefspecs()
{
    QFETCH(Write, write);
    QFETCH(QString, refused);
    RemoteFixture f;
    f.repository.git({ "tag", "light" });
    f.repository.git({ "branch", "topic" });
    f.repository.git({ "push", "-q", "origin", "topic" });
    const QString remoteRefs = f.remote({ "for-each-ref" });

    // The refusal names the refspec-like input, and origin's refs are identical before and after.
    const auto error
        = test::thrownBy<GitRepositoryError>([&] { write(*f.gateway).waitForFinished(); });
    QVERIFY(error);
    QCOMPARE(error->value(), refused);
    QCOMPARE(f.remote({ "for-each-ref" }), remoteRefs);
}

// Runs the tests without a GUI application object; the included .moc file supplies the meta-object
// code for the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(GitRepositoryWriteTests)
#include "GitRepositoryWriteTests.moc"
