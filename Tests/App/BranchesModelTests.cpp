/*
 * Tests BranchesModel against real git repositories that are built afresh by each test's Fixture.
 * The model runs git through a wrapper script (failingGit) that normally passes everything to
 * /usr/bin/git, but fails chosen stash commands or stalls status reads while marker files lie in
 * its folder, and leaves an "answered.<pid>" file after each run. Each test builds its repository
 * state with direct repo.git calls, which bypass both the model and its log. It then drives one
 * model coroutine to completion and checks the OperationLog's commands, their success, the
 * resulting repository state and the error kept on the RepositoryModel. The assertions read the
 * log newest first: a stash push is the last entry and the pop after it is the first.
 */
#include "RavlenSourceControlApp/Models/BranchesModel.h"
#include "RavlenSourceControlApp/Models/CommitComposer.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/GitErrorText.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/Services/StashedChangesError.h"
#include "Support/App/ModelFixture.h"
#include "Support/FakeGit.h"
#include "Support/Thrown.h"
#include "Support/WaitForTask.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace rsc;
using Tab = RepositoryModel::Tab;

namespace {

// git itself, except that "stash push", "stash pop" or "stash list" fails while a file of that
// name lies in the script's folder, that a status read waits while "hold-status" lies there,
// and that every run leaves a file behind when git has answered.
const QString failingGit = QStringLiteral(
    "case \" $* \" in\n"
    "  *' stash push '*) [ -e \"$FAKE_DIR/fail-stash-push\" ] && "
    "{ echo 'fatal: cannot stash' >&2; exit 128; };;\n"
    "  *' stash pop '*) [ -e \"$FAKE_DIR/fail-stash-pop\" ] && "
    "{ echo 'error: cannot pop' >&2; exit 1; };;\n"
    "  *' stash list '*) [ -e \"$FAKE_DIR/fail-stash-list\" ] && "
    "{ echo 'fatal: cannot list stashes' >&2; exit 128; };;\n"
    "  *' status '*) while [ -e \"$FAKE_DIR/hold-status\" ]; do /bin/sleep 0.05; done;;\n"
    "esac\n"
    "/usr/bin/git \"$@\"\n"
    "status=$?\n"
    ": > \"$FAKE_DIR/answered.$$\"\n"
    "exit $status\n");

// A repository whose main holds one commit of "a.txt", its model run through the failing git
// and its branches model.
struct Fixture : test::ModelFixture
{
    // refreshed defaults to true; the "no status read yet" switch row passes false so the model
    // has never read a status. makeModel points the model at the wrapper script rather than at git
    // itself, and `first` keeps the full id of the single commit.
    explicit Fixture(bool refreshed = true)
    {
        first = repo.commitFiles({ { QStringLiteral("a.txt"), "one\n" } }, QStringLiteral("First"));
        makeModel(git.path());
        if (refreshed)
            refresh();
    }

    BranchesModel &branches() const { return model->branches(); }

    // Runs a load to completion, so branch and tag lists read afterwards reflect the repository as
    // it is now.
    void load() const { test::waitForTask(branches().load()); }

    // Loads, then gives the listed branch of that name.
    Branch branch(const QString &name) const
    {
        // Loading first makes the lookup see branches the test has just created with repo.git; a
        // missing name is recorded as a failure at this file and line, and the caller gets a
        // default-constructed Branch.
        load();
        for (const Branch &branch : branches().branches()) {
            if (branch.name == name)
                return branch;
        }
        QTest::qFail(qPrintable(QStringLiteral("no branch ") + name), __FILE__, __LINE__);
        return {};
    }

    // Unlike branch(), this does not load, so it relies on an earlier load having listed the tags.
    Tag tag(const QString &name) const
    {
        for (const Tag &tag : branches().tags()) {
            if (tag.name == name)
                return tag;
        }
        QTest::qFail(qPrintable(QStringLiteral("no tag ") + name), __FILE__, __LINE__);
        return {};
    }

    // A Commit with only its oid set is enough for create and createTag, which show a short id
    // derived from it and pass the full id to git.
    Commit commit(const QString &oid) const
    {
        Commit commit;
        commit.oid = oid;
        return commit;
    }

    // Reads HEAD directly with git rather than through the model, so the check does not depend on
    // the model having refreshed; it gives an empty string on a detached HEAD.
    QString currentBranch() const
    {
        return QString::fromUtf8(
                   repo.git({ QStringLiteral("branch"), QStringLiteral("--show-current") }))
            .trimmed();
    }

    // Makes a branch `name` at HEAD and checks it out in another worktree, where git refuses to
    // switch to it.
    void branchCheckedOutElsewhere(const QString &name) const
    {
        // The second worktree lies in a scratch folder outside the repository, and checking the
        // branch out there is what makes a later "git switch" to it fail with "already checked
        // out".
        repo.git({ QStringLiteral("branch"), name });
        repo.git({ QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("--quiet"),
                   repo.scratch(QStringLiteral("other")) + QStringLiteral("/wt"), name });
    }

    QString revision(const QString &name) const
    {
        return QString::fromUtf8(repo.git({ QStringLiteral("rev-parse"), name })).trimmed();
    }

    // Commands are collected in the log's own order, newest first, so expected lists are written
    // with the last command first.
    QStringList commands() const
    {
        QStringList commands;
        for (const OperationLog::Entry &entry : log.entries())
            commands.append(entry.command);
        return commands;
    }

    // Any entry whose succeeded is not true fails the check; an empty log counts as all succeeded,
    // so rows where nothing should run check the command list on its own.
    bool allSucceeded() const
    {
        for (const OperationLog::Entry &entry : log.entries()) {
            if (entry.succeeded != true)
                return false;
        }
        return true;
    }

    // "origin" is a bare repository reached by a file:// address, holding main and feature/x,
    // fetched; feature/x exists only as origin/feature/x here.
    void useRemote()
    {
        const QString bare = repo.scratch(QStringLiteral("remote")) + QStringLiteral("/origin.git");
        repo.git(
            { QStringLiteral("init"), QStringLiteral("--quiet"), QStringLiteral("--bare"), bare });
        repo.git({ QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                   QStringLiteral("file://") + bare });
        // "main:feature/x" pushes local main under a second name, so origin's main and feature/x
        // both point at the first commit, and the fetch creates origin/feature/x with no local
        // feature/x.
        repo.git({ QStringLiteral("push"), QStringLiteral("--quiet"), QStringLiteral("origin"),
                   QStringLiteral("main"), QStringLiteral("main:feature/x") });
        repo.git({ QStringLiteral("fetch"), QStringLiteral("--quiet"), QStringLiteral("origin") });
        // Remembered so tests can run git inside the bare repository, for example to list the tags
        // a push reached.
        remote = bare;
    }

    // Leaves a file named `name` in the script's folder.
    void failing(const QString &name) const
    {
        // Opening for writing creates an empty file, and the temporary QFile closes it when the
        // statement ends; only the file's existence matters to the wrapper script.
        QFile(git.folder() + u'/' + name).open(QIODevice::WriteOnly);
    }

    // git runs the post-checkout hook once HEAD has moved, and a switch exits with its status.
    void failingCheckoutHook() const
    {
        // The hook gets execute permission for its owner only, which is enough for git to run it;
        // its exit 1 makes "git switch" report a failure after HEAD has already moved.
        const QString hook = repo.filePath(QStringLiteral(".git/hooks/post-checkout"));
        repo.writeFile(QStringLiteral(".git/hooks/post-checkout"),
                       "#!/bin/sh\necho 'hook: checkout refused' >&2\nexit 1\n");
        QFile::setPermissions(hook, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString stashSubjects() const
    {
        return QString::fromUtf8(repo.git({ QStringLiteral("stash"), QStringLiteral("list"),
                                            QStringLiteral("--format=%s") }))
            .trimmed();
    }

    // Each run of the wrapper that got past git leaves one file named by its process id, so this
    // count only grows and tells how many git runs have finished.
    qsizetype answeredRuns() const
    {
        return QDir(git.folder()).entryList({ QStringLiteral("answered.*") }, QDir::Files).size();
    }

    // Members are initialized before the constructor body runs, so the wrapper script already
    // exists when makeModel is given its path.
    const test::FakeGit git { failingGit, test::FakeGit::Stdin::leaveUnread };
    QString first;
    QString remote;
};

template<typename Task> auto run(Task task)
{
    return test::waitForTask(std::move(task));
}

} // namespace

// The branches model on real repositories, through a git that fails only where a test asks.
class BranchesModelTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadListsLocalAndRemoteInGitsOrder();
    void requestSwitch_data();
    void requestSwitch();
    void remoteBranchSwitchesToItsLocalName_data();
    void remoteBranchSwitchesToItsLocalName();
    void failedStashStopsTheSwitch();
    void failedSwitchBringsTheStashedChangesBack();
    void failedPopAfterAFailedSwitchNamesTheStash();
    void switchWhoseCheckoutHookFailsKeepsTheStash_data();
    void switchWhoseCheckoutHookFailsKeepsTheStash();
    void createTrimsItsName_data();
    void createTrimsItsName();
    void createTagTrimsNameAndMessage_data();
    void createTagTrimsNameAndMessage();
    void renameTrimsTheNewName_data();
    void renameTrimsTheNewName();
    void merge_data();
    void merge();
    void mergeMessageWaitsForAStatusThatKnowsTheMerge();
    void oneWriteOperations_data();
    void oneWriteOperations();
    void stashActionOnAStashListThatChangedDoesNothing_data();
    void stashActionOnAStashListThatChangedDoesNothing();
    void failedStashListKeepsTheOldStashes_data();
    void failedStashListKeepsTheOldStashes();
    void supersededOrStoppedLoadChangesNothing_data();
    void supersededOrStoppedLoadChangesNothing();
};

// zeta is created before alpha, yet the expected local list is alphabetical, matching the order
// git lists refs in rather than the order they were created.
void BranchesModelTests::loadListsLocalAndRemoteInGitsOrder()
{
    Fixture fixture;
    fixture.useRemote();
    fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("zeta") });
    fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("alpha") });
    BranchesModel &model = fixture.branches();
    QVERIFY(!model.hasLoaded());

    // Before this load, hasLoaded is false even though the fixture has already refreshed the
    // repository model; only a load of the branches model sets it.
    fixture.load();

    QVERIFY(model.hasLoaded());
    QStringList local;
    for (const Branch &branch : model.local())
        local.append(branch.name);
    QStringList remote;
    for (const Branch &branch : model.remote())
        remote.append(branch.name);
    QCOMPARE(
        local,
        QStringList({ QStringLiteral("alpha"), QStringLiteral("main"), QStringLiteral("zeta") }));
    QCOMPARE(remote,
             QStringList({ QStringLiteral("origin/feature/x"), QStringLiteral("origin/main") }));
    // The full branch list is the local branches followed by the remote ones, with no reordering
    // between them.
    QCOMPARE(model.local() + model.remote(), model.branches());
    // Loading only reads, so it adds nothing to the operation log.
    QCOMPARE(fixture.log.entries().size(), 0);
}

void BranchesModelTests::requestSwitch_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("switches");

    // Columns: the kind of working-copy change to make, the branch to request, and whether the
    // switch runs at once; staged or unstaged edits to tracked files hold the switch for the user,
    // while untracked files or an unknown status do not.
    QTest::newRow("current branch") << QString() << QStringLiteral("main") << false;
    QTest::newRow("clean") << QString() << QStringLiteral("topic") << true;
    QTest::newRow("no status read yet")
        << QStringLiteral("unread") << QStringLiteral("topic") << true;
    QTest::newRow("untracked only")
        << QStringLiteral("untracked") << QStringLiteral("topic") << true;
    QTest::newRow("staged") << QStringLiteral("staged") << QStringLiteral("topic") << false;
    QTest::newRow("unstaged") << QStringLiteral("unstaged") << QStringLiteral("topic") << false;
}

void BranchesModelTests::requestSwitch()
{
    QFETCH(QString, change);
    QFETCH(QString, target);
    QFETCH(bool, switches);
    // For the "unread" row the model never refreshes, so it holds no status and has no changes it
    // could use to hold the switch.
    Fixture fixture(change != QStringLiteral("unread"));
    fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("topic") });
    if (change == QStringLiteral("untracked")) {
        fixture.repo.writeFile(QStringLiteral("new.txt"), "new\n");
    } else if (change == QStringLiteral("staged")) {
        fixture.repo.writeFile(QStringLiteral("a.txt"), "staged\n");
        fixture.repo.git({ QStringLiteral("add"), QStringLiteral("a.txt") });
    } else if (change == QStringLiteral("unstaged")) {
        fixture.repo.writeFile(QStringLiteral("a.txt"), "unstaged\n");
    }
    // The refresh comes after the edits so the model's status includes them when requestSwitch
    // decides.
    if (change != QStringLiteral("unread"))
        fixture.refresh();
    const Branch branch = fixture.branch(target);
    BranchesModel &model = fixture.branches();

    run(model.requestSwitch(branch));

    if (switches) {
        QCOMPARE(fixture.commands(), QStringList({ QStringLiteral("git switch topic") }));
        QVERIFY(fixture.allSucceeded());
        QCOMPARE(fixture.currentBranch(), QStringLiteral("topic"));
        QVERIFY(!model.pendingSwitch());
    } else {
        QCOMPARE(fixture.commands(), QStringList());
        QCOMPARE(fixture.currentBranch(), QStringLiteral("main"));
        // The current branch asks nothing; a changed working copy waits for the user.
        QCOMPARE(model.pendingSwitch(),
                 branch.isHead ? std::optional<Branch>() : std::optional<Branch>(branch));
    }
}

void BranchesModelTests::remoteBranchSwitchesToItsLocalName_data()
{
    QTest::addColumn<bool>("stashingFirst");

    QTest::newRow("switch") << false;
    QTest::newRow("stash, then switch") << true;
}

void BranchesModelTests::remoteBranchSwitchesToItsLocalName()
{
    QFETCH(bool, stashingFirst);
    Fixture fixture;
    fixture.useRemote();
    // new.txt is written after the fixture's refresh and only a stash with --include-untracked
    // takes it, so whether it survives shows which path ran.
    fixture.repo.writeFile(QStringLiteral("new.txt"), "new\n");
    const Branch branch = fixture.branch(QStringLiteral("origin/feature/x"));
    QVERIFY(branch.isRemote);

    // switchTo is called directly with the stash choice, so no pending-switch check happens here.
    run(fixture.branches().switchTo(branch, stashingFirst));

    // A remote branch is switched to by its local name without the remote prefix; when stashing,
    // the push is the older entry and comes last in the list.
    QStringList expected { QStringLiteral("git switch feature/x") };
    if (stashingFirst)
        expected.append(QStringLiteral("git stash push --include-untracked"));
    QCOMPARE(fixture.commands(), expected);
    QVERIFY(fixture.allSucceeded());
    QCOMPARE(fixture.currentBranch(), QStringLiteral("feature/x"));
    // The new local feature/x must track origin/feature/x, so its upstream resolves to the same
    // commit.
    QCOMPARE(fixture.revision(QStringLiteral("feature/x@{upstream}")),
             fixture.revision(QStringLiteral("origin/feature/x")));
    if (stashingFirst) {
        // The stash subject names the local branch that was about to be checked out, not the
        // remote one.
        QCOMPARE(
            QString::fromUtf8(fixture.repo.git({ QStringLiteral("stash"), QStringLiteral("list"),
                                                 QStringLiteral("--format=%s") }))
                .trimmed(),
            QStringLiteral("On main: Before switching to feature/x"));
        QVERIFY(!QFile::exists(fixture.repo.filePath(QStringLiteral("new.txt"))));
    } else {
        QVERIFY(QFile::exists(fixture.repo.filePath(QStringLiteral("new.txt"))));
    }
}

void BranchesModelTests::failedStashStopsTheSwitch()
{
    Fixture fixture;
    fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("topic") });
    fixture.repo.writeFile(QStringLiteral("a.txt"), "changed\n");
    fixture.refresh();
    const Branch branch = fixture.branch(QStringLiteral("topic"));
    // The marker is laid down after the refresh and the branch lookup, so only the stash push made
    // by the model fails, with exit 128.
    fixture.failing(QStringLiteral("fail-stash-push"));

    run(fixture.branches().switchTo(branch, true));

    // The only logged command is the failed push: once stashing fails, no switch is attempted.
    QCOMPARE(fixture.commands(),
             QStringList({ QStringLiteral("git stash push --include-untracked") }));
    QCOMPARE(fixture.log.entries().first().succeeded, false);
    QVERIFY(fixture.log.entries().first().output.contains(QStringLiteral("cannot stash")));
    QVERIFY(fixture.model->operationError());
    QCOMPARE(fixture.currentBranch(), QStringLiteral("main"));
}

void BranchesModelTests::failedSwitchBringsTheStashedChangesBack()
{
    Fixture fixture;
    fixture.branchCheckedOutElsewhere(QStringLiteral("topic"));
    fixture.repo.writeFile(QStringLiteral("a.txt"), "older\n");
    // An older stash is pushed first, so the model's own stash lands at stash@{0} above it, and
    // popping must name that entry explicitly.
    fixture.repo.git({ QStringLiteral("stash"), QStringLiteral("push"), QStringLiteral("--quiet"),
                       QStringLiteral("--message=older") });
    // a.txt ends with a staged version and a different unstaged one, plus an untracked file, so
    // the pop must restore all three layers.
    fixture.repo.writeFile(QStringLiteral("a.txt"), "staged\n");
    fixture.repo.git({ QStringLiteral("add"), QStringLiteral("a.txt") });
    fixture.repo.writeFile(QStringLiteral("a.txt"), "changed\n");
    fixture.repo.writeFile(QStringLiteral("new.txt"), "new\n");
    fixture.refresh();
    const Branch branch = fixture.branch(QStringLiteral("topic"));

    run(fixture.branches().switchTo(branch, true));

    // Newest first: the stash push succeeds, the switch fails because topic is checked out
    // elsewhere, and the model then pops its own stash with --index to restore what was staged.
    QCOMPARE(fixture.commands(),
             QStringList({ QStringLiteral("git stash pop --index stash@{0}"),
                           QStringLiteral("git switch topic"),
                           QStringLiteral("git stash push --include-untracked") }));
    QCOMPARE(fixture.log.entries().at(1).succeeded, false);
    QCOMPARE(fixture.log.entries().at(0).succeeded, true);
    // The user is where they started, what was staged still staged, told why the switch failed;
    // the older stash stays.
    QCOMPARE(fixture.currentBranch(), QStringLiteral("main"));
    // ":a.txt" reads the index, proving the staged content came back as staged and not merged into
    // the working file.
    QCOMPARE(fixture.repo.git({ QStringLiteral("show"), QStringLiteral(":a.txt") }),
             QByteArray("staged\n"));
    QCOMPARE(fixture.repo.readFile(QStringLiteral("a.txt")), QByteArray("changed\n"));
    QCOMPARE(fixture.repo.readFile(QStringLiteral("new.txt")), QByteArray("new\n"));
    QCOMPARE(QString::fromUtf8(fixture.repo.git({ QStringLiteral("stash"), QStringLiteral("list"),
                                                  QStringLiteral("--format=%s") }))
                 .trimmed(),
             QStringLiteral("On main: older"));
    QVERIFY(fixture.model->operationError());
    QVERIFY(GitErrorText::output(fixture.model->operationError())
                .contains(QStringLiteral("already checked out")));
}

void BranchesModelTests::failedPopAfterAFailedSwitchNamesTheStash()
{
    Fixture fixture;
    fixture.branchCheckedOutElsewhere(QStringLiteral("topic"));
    fixture.repo.writeFile(QStringLiteral("a.txt"), "changed\n");
    fixture.refresh();
    const Branch branch = fixture.branch(QStringLiteral("topic"));
    // With pops failing, the switch's failure leaves the changes stranded in the stash, the case
    // where the error must say where they are.
    fixture.failing(QStringLiteral("fail-stash-pop"));

    run(fixture.branches().switchTo(branch, true));

    // Stash push, failed switch and failed pop make three entries; entry 0, the newest, is the
    // pop.
    QCOMPARE(fixture.commands().size(), 3);
    QCOMPARE(fixture.log.entries().at(0).succeeded, false);
    // The changes are in the stash, and the failure shown says so, naming it.
    QCOMPARE(fixture.repo.readFile(QStringLiteral("a.txt")), QByteArray("one\n"));
    const std::exception_ptr error = fixture.model->operationError();
    QVERIFY(test::thrownBy<StashedChangesError>([&] { std::rethrow_exception(error); }));
    QCOMPARE(GitErrorText::hint(error).english(),
             QStringLiteral("Your changes are in the stash named below: the switch failed, and "
                            "bringing them back failed too."));
    const QString output = GitErrorText::output(error);
    // The error output starts with the stash's line in the stash list and then carries git's
    // message from the failed switch.
    QVERIFY2(output.startsWith(QStringLiteral("stash@{0}: On main: Before switching to topic\n")),
             qPrintable(output));
    QVERIFY(output.contains(QStringLiteral("already checked out")));
    QCOMPARE(QString::fromUtf8(fixture.repo.git({ QStringLiteral("stash"), QStringLiteral("list"),
                                                  QStringLiteral("--format=%s") }))
                 .trimmed(),
             QStringLiteral("On main: Before switching to topic"));
}

void BranchesModelTests::switchWhoseCheckoutHookFailsKeepsTheStash_data()
{
    // onTopic is the content topic commits to a.txt, or empty to give topic no commit of its own;
    // afterwards is the content a.txt must have once the switch is over.
    QTest::addColumn<QByteArray>("onTopic");
    QTest::addColumn<QByteArray>("afterwards");

    // Popped onto topic, the edit would conflict with topic's version.
    QTest::newRow("edited file differs between the branches")
        << QByteArray("topic\n") << QByteArray("topic\n");
    // Popped onto topic, the edit would silently move to the other branch.
    QTest::newRow("edited file shared by the branches") << QByteArray() << QByteArray("one\n");
}

void BranchesModelTests::switchWhoseCheckoutHookFailsKeepsTheStash()
{
    QFETCH(QByteArray, onTopic);
    QFETCH(QByteArray, afterwards);
    Fixture fixture;
    fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("topic") });
    // Only the diverging row gives topic its own commit of a.txt; the test switches back to main
    // with git directly so the model still starts on main.
    if (!onTopic.isEmpty()) {
        fixture.repo.git(
            { QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("topic") });
        fixture.repo.commitFiles({ { QStringLiteral("a.txt"), onTopic } },
                                 QStringLiteral("On topic"));
        fixture.repo.git(
            { QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("main") });
    }
    // The hook is installed only after the direct switches above, so those switches do not trigger
    // it.
    fixture.failingCheckoutHook();
    fixture.repo.writeFile(QStringLiteral("a.txt"), "changed\n");
    fixture.refresh();
    const Branch branch = fixture.branch(QStringLiteral("topic"));

    run(fixture.branches().switchTo(branch, true));

    // git switched, then failed for its hook: the switch is done, and the changes wait in the
    // stash as a stash and switch leaves them.
    QCOMPARE(fixture.currentBranch(), QStringLiteral("topic"));
    // The working copy shows topic's committed a.txt, because the edit stayed in the stash instead
    // of being popped onto the new branch.
    QCOMPARE(fixture.repo.readFile(QStringLiteral("a.txt")), afterwards);
    QCOMPARE(fixture.stashSubjects(), QStringLiteral("On main: Before switching to topic"));
    QCOMPARE(fixture.log.entries().last().succeeded, true);
    // value(1) returns a default entry when fewer than two were logged, so a short log fails the
    // comparison instead of reading out of range.
    QCOMPARE(fixture.log.entries().value(1).command, QStringLiteral("git switch topic"));
    QCOMPARE(fixture.log.entries().value(1).succeeded, false);
    // The pop back found HEAD moved and ran no git.
    QCOMPARE(fixture.log.entries().first().command,
             QStringLiteral("git stash pop --index stash@{0}"));
    QCOMPARE(fixture.log.entries().first().succeeded, false);
    QVERIFY(fixture.log.entries().first().output.contains(QStringLiteral("HEAD moved")));
    const std::exception_ptr error = fixture.model->operationError();
    QVERIFY(test::thrownBy<StashedChangesError>([&] { std::rethrow_exception(error); }));
    QCOMPARE(GitErrorText::hint(error).english(),
             QStringLiteral("The switch took place, but git reported a failure after it. Your "
                            "changes are in the stash named below."));
    const QString output = GitErrorText::output(error);
    QVERIFY2(output.startsWith(QStringLiteral("stash@{0}: On main: Before switching to topic\n")),
             qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("hook: checkout refused")), qPrintable(output));
}

void BranchesModelTests::createTrimsItsName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("atFirst");
    // "%1" stands for the first commit's short id; empty: nothing runs.
    QTest::addColumn<QString>("display");

    // The no-break space counts as blank, so the name trims to empty, nothing runs and create
    // reports false.
    QTest::newRow("spaces only") << QStringLiteral(" \t\u00a0 ") << false << QString();
    QTest::newRow("blanks around")
        << QStringLiteral("\t topic  ") << false << QStringLiteral("git switch -c topic");
    QTest::newRow("at a commit") << QStringLiteral(" topic") << true
                                 << QStringLiteral("git switch -c topic %1");
}

void BranchesModelTests::createTrimsItsName()
{
    QFETCH(QString, name);
    QFETCH(bool, atFirst);
    QFETCH(QString, display);
    Fixture fixture;
    // A second commit moves HEAD past `first`, so a branch made without a commit must land on the
    // second one and a branch made at the first commit can be told apart.
    const QString second = fixture.repo.commit(QStringLiteral("Second"));
    const std::optional<Commit> commit
        = atFirst ? std::optional<Commit>(fixture.commit(fixture.first)) : std::nullopt;
    // The refresh count is taken before create so the blank-name row can show that no refresh ran
    // either.
    const qint64 refreshes = fixture.model->refreshCount();

    const bool created = run(fixture.branches().create(name, commit));

    QCOMPARE(created, !display.isEmpty());
    if (display.isEmpty()) {
        QCOMPARE(fixture.commands(), QStringList());
        QCOMPARE(fixture.model->refreshCount(), refreshes);
        // The check is made at the git level as well as in the log: no switch command ran at all.
        QCOMPARE(fixture.runsOf(QStringLiteral("switch")), 0);
        return;
    }
    QCOMPARE(
        fixture.commands(),
        QStringList({ QString(display).replace(QStringLiteral("%1"), fixture.first.left(7)) }));
    QVERIFY(fixture.allSucceeded());
    QCOMPARE(fixture.currentBranch(), QStringLiteral("topic"));
    QCOMPARE(fixture.revision(QStringLiteral("topic")), atFirst ? fixture.first : second);
    // git is given the full id, never the short one of the display.
    if (atFirst) {
        // The trace records what git was really given, so the full 40-character id must appear in
        // it even though the log shows the short one.
        QFile trace(fixture.tracePath());
        QVERIFY(trace.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(trace.readAll())
                    .contains(QStringLiteral("git switch -c topic ") + fixture.first));
    }
}

void BranchesModelTests::createTagTrimsNameAndMessage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // "%1" stands for the first commit's short id; empty: nothing runs.
    QTest::addColumn<QString>("display");
    // Empty: a lightweight tag.
    QTest::addColumn<QString>("tagMessage");

    QTest::newRow("blank name") << QStringLiteral("  ") << QStringLiteral("Notes") << QString()
                                << QString();
    // The name is trimmed of tabs and spaces; a missing message, or one made only of blank lines,
    // gives a lightweight tag without -a.
    QTest::newRow("no message") << QStringLiteral(" v1\t") << QString()
                                << QStringLiteral("git tag v1 %1") << QString();
    QTest::newRow("blank lines as message") << QStringLiteral("v1") << QStringLiteral("\n \t\n  \n")
                                            << QStringLiteral("git tag v1 %1") << QString();
    // Blank lines and spaces around the message are removed, so "\n  Release\n\nnotes \n\n" is
    // written as "Release\n\nnotes", and the inner blank line is kept.
    QTest::newRow("message") << QStringLiteral("v1") << QStringLiteral("\n  Release\n\nnotes \n\n")
                             << QStringLiteral("git tag -a v1 %1")
                             << QStringLiteral("Release\n\nnotes");
}

void BranchesModelTests::createTagTrimsNameAndMessage()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, display);
    QFETCH(QString, tagMessage);
    Fixture fixture;
    fixture.repo.commit(QStringLiteral("Second"));

    run(fixture.branches().createTag(name, message, fixture.commit(fixture.first)));

    if (display.isEmpty()) {
        QCOMPARE(fixture.commands(), QStringList());
        QCOMPARE(fixture.runsOf(QStringLiteral("tag")), 0);
        return;
    }
    // The first commit is passed to createTag explicitly while HEAD sits on a later one, so the
    // tag must point at `first`.
    QCOMPARE(fixture.commands(), QStringList({ display.arg(fixture.first.left(7)) }));
    QVERIFY(fixture.allSucceeded());
    // ^{commit} peels an annotated tag down to its commit, so both kinds of tag compare against
    // `first`.
    QCOMPARE(fixture.revision(QStringLiteral("v1^{commit}")), fixture.first);
    const QString type
        = QString::fromUtf8(fixture.repo.git({ QStringLiteral("cat-file"), QStringLiteral("-t"),
                                               QStringLiteral("v1") }))
              .trimmed();
    // cat-file -t names a lightweight tag's object "commit" and an annotated tag's object "tag".
    QCOMPARE(type, tagMessage.isEmpty() ? QStringLiteral("commit") : QStringLiteral("tag"));
    if (!tagMessage.isEmpty()) {
        QCOMPARE(QString::fromUtf8(fixture.repo.git({ QStringLiteral("tag"), QStringLiteral("-l"),
                                                      QStringLiteral("--format=%(contents)"),
                                                      QStringLiteral("v1") }))
                     .trimmed(),
                 tagMessage);
    }
}

void BranchesModelTests::renameTrimsTheNewName_data()
{
    QTest::addColumn<QString>("newName");
    // Empty: nothing runs.
    QTest::addColumn<QString>("display");

    QTest::newRow("blank") << QStringLiteral(" \t ") << QString();
    // A new name that equals the old one after trimming is a no-op, just as a blank one is.
    QTest::newRow("same name") << QStringLiteral("topic") << QString();
    QTest::newRow("same name with blanks") << QStringLiteral("  topic\t") << QString();
    QTest::newRow("new name with blanks")
        << QStringLiteral(" renamed ") << QStringLiteral("git branch -m topic renamed");
}

void BranchesModelTests::renameTrimsTheNewName()
{
    QFETCH(QString, newName);
    QFETCH(QString, display);
    Fixture fixture;
    fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("topic") });
    const Branch branch = fixture.branch(QStringLiteral("topic"));

    run(fixture.branches().rename(branch, newName));

    if (display.isEmpty()) {
        QCOMPARE(fixture.commands(), QStringList());
        QCOMPARE(fixture.runsOf(QStringLiteral("branch")), 0);
        return;
    }
    QCOMPARE(fixture.commands(), QStringList({ display }));
    QVERIFY(fixture.allSucceeded());
    QCOMPARE(fixture.revision(QStringLiteral("renamed")), fixture.first);
}

void BranchesModelTests::merge_data()
{
    QTest::addColumn<bool>("diverged");
    QTest::addColumn<bool>("detached");
    QTest::addColumn<bool>("composerOpened");
    QTest::addColumn<QString>("display");
    // Empty: the composer and the tab are left alone.
    QTest::addColumn<QString>("message");

    // Columns: main has its own commit, HEAD is detached, the composer exists beforehand, the
    // command expected, and the composer's draft message; a fast-forward uses --ff-only, while a
    // merge of diverged history stops before committing so the composer can take the message.
    QTest::newRow("fast-forward") << false << false << false
                                  << QStringLiteral("git merge --ff-only topic") << QString();
    QTest::newRow("no fast-forward, composer made")
        << true << false << false << QStringLiteral("git merge --no-commit --no-ff topic")
        << QStringLiteral("+ Update +\n - Merge topic into main");
    QTest::newRow("no fast-forward, composer open")
        << true << false << true << QStringLiteral("git merge --no-commit --no-ff topic")
        << QStringLiteral("+ Update +\n - Merge topic into main");
    QTest::newRow("detached head")
        << true << true << false << QStringLiteral("git merge --no-commit --no-ff topic")
        << QStringLiteral("+ Update +\n - Merge topic into HEAD");
}

void BranchesModelTests::merge()
{
    QFETCH(bool, diverged);
    QFETCH(bool, detached);
    QFETCH(bool, composerOpened);
    QFETCH(QString, display);
    QFETCH(QString, message);
    Fixture fixture;
    fixture.repo.git({ QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("-c"),
                       QStringLiteral("topic") });
    fixture.repo.commitFiles({ { QStringLiteral("b.txt"), "topic\n" } }, QStringLiteral("Topic"));
    fixture.repo.git(
        { QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("main") });
    if (diverged)
        fixture.repo.commitFiles({ { QStringLiteral("c.txt"), "main\n" } }, QStringLiteral("Main"));
    if (detached)
        fixture.repo.git({ QStringLiteral("switch"), QStringLiteral("--quiet"),
                           QStringLiteral("--detach"), QStringLiteral("main") });
    fixture.refresh();
    RepositoryModel &repositoryModel = *fixture.model;
    // In the "composer open" row, composer() is called before the merge and its address kept, so
    // the test can check that the merge reuses that composer.
    const CommitComposer *opened = composerOpened ? &repositoryModel.composer() : nullptr;
    // The tab is set to branches first so that the merge's move to the working-copy tab can be
    // observed.
    repositoryModel.setTab(Tab::branches);
    const Branch branch = fixture.branch(QStringLiteral("topic"));

    run(fixture.branches().merge(branch));

    QCOMPARE(fixture.commands(), QStringList({ display }));
    QVERIFY(fixture.allSucceeded());
    if (message.isEmpty()) {
        QCOMPARE(fixture.revision(QStringLiteral("main")),
                 fixture.revision(QStringLiteral("topic")));
        // A fast-forward leaves the composer exactly as it was, null unless it was opened above,
        // and keeps the tab.
        QCOMPARE(repositoryModel.openedComposer(), opened);
        QCOMPARE(repositoryModel.tab(), Tab::branches);
        return;
    }
    // After --no-commit the repository is mid-merge, and the refreshed status must say so before
    // the composer is filled.
    QCOMPARE(repositoryModel.status()->state, RepositoryState::merging);
    QVERIFY(repositoryModel.openedComposer());
    if (opened)
        QCOMPARE(repositoryModel.openedComposer(), opened);
    QCOMPARE(repositoryModel.openedComposer()->draft().message(), message);
    QCOMPARE(repositoryModel.tab(), Tab::workingCopy);
}

void BranchesModelTests::mergeMessageWaitsForAStatusThatKnowsTheMerge()
{
    Fixture fixture;
    fixture.repo.git({ QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("-c"),
                       QStringLiteral("topic") });
    fixture.repo.commitFiles({ { QStringLiteral("b.txt"), "topic\n" } }, QStringLiteral("Topic"));
    fixture.repo.git(
        { QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("main") });
    fixture.repo.commitFiles({ { QStringLiteral("c.txt"), "main\n" } }, QStringLiteral("Main"));
    fixture.refresh();
    const Branch branch = fixture.branch(QStringLiteral("topic"));
    const QString hold = QStringLiteral("hold-status");
    // While this marker exists, every status read by the wrapper loops in a sleep, holding any
    // refresh in its status step.
    fixture.failing(hold);

    // A refresh whose status read began before the merge is still running when the merge's
    // write ends, so that write's refresh folds into it.
    QCoro::Task<> refreshing = fixture.model->refresh();
    QCoro::Task<> merging = fixture.branches().merge(branch);
    // The merge's write must finish while the earlier refresh is still blocked; QTRY_VERIFY keeps
    // the event loop running while it polls, for up to 60 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(
        !fixture.log.entries().isEmpty() && fixture.log.entries().first().succeeded, 60000);
    // The composer is still closed here because no status taken after the merge has come in yet.
    QVERIFY(!fixture.model->openedComposer());
    // Removing the marker releases the held status read, which then sees the merge and lets the
    // composer open.
    QFile::remove(fixture.git.folder() + u'/' + hold);
    run(std::move(merging));
    run(std::move(refreshing));

    QVERIFY(fixture.model->openedComposer());
    QCOMPARE(fixture.model->openedComposer()->draft().message(),
             QStringLiteral("+ Update +\n - Merge topic into main"));
    QCOMPARE(fixture.model->tab(), Tab::workingCopy);
}

void BranchesModelTests::oneWriteOperations_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("display");

    QTest::newRow("delete") << QStringLiteral("delete") << QStringLiteral("git branch -d topic");
    QTest::newRow("delete tag") << QStringLiteral("deleteTag") << QStringLiteral("git tag -d v1");
    QTest::newRow("push one tag") << QStringLiteral("pushTag")
                                  << QStringLiteral("git push origin refs/tags/v1");
    QTest::newRow("push all tags")
        << QStringLiteral("pushTags") << QStringLiteral("git push origin --tags");
    // A blank stash message is trimmed away, so git gets no message; a non-blank one does not show
    // in the displayed command.
    QTest::newRow("stash, blank message")
        << QStringLiteral("stash") << QStringLiteral("git stash push --include-untracked");
    QTest::newRow("stash with a message")
        << QStringLiteral("stashNamed") << QStringLiteral("git stash push --include-untracked");
    QTest::newRow("apply") << QStringLiteral("apply")
                           << QStringLiteral("git stash apply stash@{0}");
    QTest::newRow("pop") << QStringLiteral("pop") << QStringLiteral("git stash pop stash@{0}");
    QTest::newRow("drop") << QStringLiteral("drop") << QStringLiteral("git stash drop stash@{0}");
}

void BranchesModelTests::oneWriteOperations()
{
    QFETCH(QString, operation);
    QFETCH(QString, display);
    Fixture fixture;
    fixture.useRemote();
    fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("topic") });
    fixture.repo.git({ QStringLiteral("tag"), QStringLiteral("v1") });
    fixture.repo.git({ QStringLiteral("tag"), QStringLiteral("v2") });
    fixture.repo.writeFile(QStringLiteral("a.txt"), "changed\n");
    fixture.repo.writeFile(QStringLiteral("new.txt"), "new\n");
    // The three stash actions need one stash to act on; it takes both the edit and the untracked
    // file, leaving the working copy clean.
    if (operation == QStringLiteral("apply") || operation == QStringLiteral("pop")
        || operation == QStringLiteral("drop")) {
        fixture.repo.git({ QStringLiteral("stash"), QStringLiteral("push"),
                           QStringLiteral("--quiet"), QStringLiteral("--include-untracked"),
                           QStringLiteral("--message=saved") });
    }
    // Refresh and load come after all set-up, so the model lists the tags and the stash it will
    // act on.
    fixture.refresh();
    fixture.load();
    BranchesModel &model = fixture.branches();
    const auto stashList = [&] {
        return QString::fromUtf8(fixture.repo.git({ QStringLiteral("stash"), QStringLiteral("list"),
                                                    QStringLiteral("--format=%s") }))
            .trimmed();
    };
    const auto remoteTags = [&] {
        return QString::fromUtf8(fixture.repo.gitIn(fixture.remote, { QStringLiteral("tag") }))
            .trimmed();
    };

    if (operation == QStringLiteral("delete"))
        run(model.deleteBranch(fixture.branch(QStringLiteral("topic"))));
    else if (operation == QStringLiteral("deleteTag"))
        run(model.deleteTag(fixture.tag(QStringLiteral("v1"))));
    else if (operation == QStringLiteral("pushTag"))
        run(model.pushTag(fixture.tag(QStringLiteral("v1"))));
    else if (operation == QStringLiteral("pushTags"))
        run(model.pushTag(std::nullopt));
    else if (operation == QStringLiteral("stash"))
        run(model.stash(QStringLiteral(" \t ")));
    else if (operation == QStringLiteral("stashNamed"))
        run(model.stash(QStringLiteral("  Halfway there\t")));
    else if (operation == QStringLiteral("apply"))
        run(model.apply(model.stashes().value(0)));
    else if (operation == QStringLiteral("pop"))
        run(model.pop(model.stashes().value(0)));
    else if (operation == QStringLiteral("drop"))
        run(model.drop(model.stashes().value(0)));

    QCOMPARE(fixture.commands(), QStringList({ display }));
    // On failure the newest entry's output is printed, which holds git's message.
    QVERIFY2(fixture.allSucceeded(), qPrintable(fixture.log.entries().first().output));
    if (operation == QStringLiteral("delete")) {
        // rev-parse --verify --quiet exits 1 when the ref no longer exists, which is how a deleted
        // branch or tag is shown.
        QCOMPARE(fixture.repo.gitStatus({ QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                          QStringLiteral("--quiet"), QStringLiteral("topic") }),
                 1);
    } else if (operation == QStringLiteral("deleteTag")) {
        QCOMPARE(fixture.repo.gitStatus({ QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                          QStringLiteral("--quiet"), QStringLiteral("v1") }),
                 1);
    } else if (operation == QStringLiteral("pushTag")) {
        // Pushing one tag must send only v1, although v2 exists locally too.
        QCOMPARE(remoteTags(), QStringLiteral("v1"));
    } else if (operation == QStringLiteral("pushTags")) {
        QCOMPARE(remoteTags(), QStringLiteral("v1\nv2"));
    } else if (operation == QStringLiteral("stash")) {
        // git was given no message: it names the stash itself.
        QCOMPARE(stashList(), QStringLiteral("WIP on main: %1 First").arg(fixture.first.left(7)));
        // --include-untracked took new.txt into the stash as well.
        QVERIFY(!QFile::exists(fixture.repo.filePath(QStringLiteral("new.txt"))));
    } else if (operation == QStringLiteral("stashNamed")) {
        QCOMPARE(stashList(), QStringLiteral("On main: Halfway there"));
    } else if (operation == QStringLiteral("apply")) {
        // Apply leaves the stash in the list while restoring the edit.
        QCOMPARE(stashList(), QStringLiteral("On main: saved"));
        QCOMPARE(fixture.repo.readFile(QStringLiteral("a.txt")), QByteArray("changed\n"));
    } else if (operation == QStringLiteral("pop")) {
        QCOMPARE(stashList(), QString());
        QCOMPARE(fixture.repo.readFile(QStringLiteral("new.txt")), QByteArray("new\n"));
    } else if (operation == QStringLiteral("drop")) {
        QCOMPARE(stashList(), QString());
        // Dropping discards the stash without applying it, so a.txt keeps its committed content.
        QCOMPARE(fixture.repo.readFile(QStringLiteral("a.txt")), QByteArray("one\n"));
    }
}

void BranchesModelTests::stashActionOnAStashListThatChangedDoesNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("apply") << QStringLiteral("apply");
    QTest::newRow("pop") << QStringLiteral("pop");
    QTest::newRow("drop") << QStringLiteral("drop");
}

void BranchesModelTests::stashActionOnAStashListThatChangedDoesNothing()
{
    QFETCH(QString, operation);
    Fixture fixture;
    // Stashes A, B and C, newest first in the list; each holds a file of its own.
    for (const QString &name : { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") }) {
        fixture.repo.writeFile(name + QStringLiteral(".txt"), name.toUtf8() + '\n');
        fixture.repo.git({ QStringLiteral("stash"), QStringLiteral("push"),
                           QStringLiteral("--quiet"), QStringLiteral("--include-untracked"),
                           QStringLiteral("--message=") + name });
    }
    fixture.refresh();
    fixture.load();
    BranchesModel &model = fixture.branches();
    QCOMPARE(model.stashes().size(), 3);
    // The menu or the confirmation holds B as it was listed: stash@{1}.
    const Stash b = model.stashes().at(1);
    QCOMPARE(b.message, QStringLiteral("On main: B"));
    // Popping C shifts the list, so stash@{1} now names A, while B moves to stash@{0}.
    run(model.pop(model.stashes().at(0)));
    // The working-copy status after the pop is kept so the test can show later that the refused
    // action touched nothing.
    const QString status = QString::fromUtf8(
        fixture.repo.git({ QStringLiteral("status"), QStringLiteral("--porcelain") }));

    if (operation == QStringLiteral("apply"))
        run(model.apply(b));
    else if (operation == QStringLiteral("pop"))
        run(model.pop(b));
    else
        run(model.drop(b));

    // stash@{1} is A now: nothing ran, and the user is told the list changed.
    QCOMPARE(fixture.log.entries().first().command,
             QStringLiteral("git stash ") + operation + QStringLiteral(" stash@{1}"));
    QCOMPARE(fixture.log.entries().first().succeeded, false);
    QCOMPARE(GitErrorText::hint(fixture.model->operationError()).english(),
             QStringLiteral("The stash list changed since you chose this stash, so nothing was "
                            "done. Choose it again in the new list."));
    QCOMPARE(QString::fromUtf8(fixture.repo.git({ QStringLiteral("stash"), QStringLiteral("list"),
                                                  QStringLiteral("--format=%s") }))
                 .trimmed(),
             QStringLiteral("On main: B\nOn main: A"));
    QCOMPARE(QString::fromUtf8(
                 fixture.repo.git({ QStringLiteral("status"), QStringLiteral("--porcelain") })),
             status);
    // The list shows the stashes as they are now.
    QCOMPARE(model.stashes().size(), 2);
    // After the refusal the model has listed the stashes again: B keeps its oid but is now shown
    // as stash@{0}.
    QCOMPARE(model.stashes().at(0).oid, b.oid);
    QCOMPARE(model.stashes().at(0).ref, QStringLiteral("stash@{0}"));
}

void BranchesModelTests::failedStashListKeepsTheOldStashes_data()
{
    QTest::addColumn<bool>("firstLoad");

    QTest::newRow("first load") << true;
    QTest::newRow("later load") << false;
}

void BranchesModelTests::failedStashListKeepsTheOldStashes()
{
    QFETCH(bool, firstLoad);
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("a.txt"), "changed\n");
    fixture.repo.git({ QStringLiteral("stash"), QStringLiteral("push"), QStringLiteral("--quiet"),
                       QStringLiteral("--message=saved") });
    BranchesModel &model = fixture.branches();
    // In the later-load row one successful load lists the stash first; in the first-load row the
    // model has never loaded, so its saved stash list is empty.
    if (!firstLoad) {
        fixture.load();
        QCOMPARE(model.stashes().size(), 1);
    }
    const QList<Stash> stashes = model.stashes();
    fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("later") });
    fixture.repo.git({ QStringLiteral("tag"), QStringLiteral("v2") });
    // The stash is dropped and a branch and tag are added behind the model's back, so a successful
    // load would change all three lists.
    fixture.repo.git(
        { QStringLiteral("stash"), QStringLiteral("drop"), QStringLiteral("--quiet") });
    fixture.failing(QStringLiteral("fail-stash-list"));
    QSignalSpy stashesChanged(&model, &BranchesModel::stashesChanged);

    // With stash listing failing, the load still takes the new branches and tags, counts as
    // loaded, and keeps the old stash list without emitting stashesChanged.
    fixture.load();

    QVERIFY(model.hasLoaded());
    QCOMPARE(model.stashes(), stashes);
    QCOMPARE(stashesChanged.size(), 0);
    QStringList branches;
    for (const Branch &branch : model.branches())
        branches.append(branch.name);
    QCOMPARE(branches, QStringList({ QStringLiteral("later"), QStringLiteral("main") }));
    QCOMPARE(model.tags().size(), 1);
    QCOMPARE(model.tags().first().name, QStringLiteral("v2"));
    // A read is no operation: nothing is logged, no error is kept.
    QCOMPARE(fixture.log.entries().size(), 0);
    QVERIFY(!fixture.model->operationError());
}

void BranchesModelTests::supersededOrStoppedLoadChangesNothing_data()
{
    QTest::addColumn<bool>("superseded");

    QTest::newRow("superseded") << true;
    QTest::newRow("stopped") << false;
}

void BranchesModelTests::supersededOrStoppedLoadChangesNothing()
{
    QFETCH(bool, superseded);
    Fixture fixture;
    BranchesModel &model = fixture.branches();
    QList<QStringList> shown;
    // Every emission of branchesChanged records the branch names shown at that moment, so stray
    // updates from an older load would appear in `shown`.
    connect(&model, &BranchesModel::branchesChanged, &model, [&] {
        QStringList names;
        for (const Branch &branch : model.branches())
            names.append(branch.name);
        shown.append(names);
    });
    QSignalSpy hasLoadedChanged(&model, &BranchesModel::hasLoadedChanged);
    // Runs already answered by the fixture's own set-up are counted here, so only the older load's
    // runs are counted below.
    const qsizetype answered = fixture.answeredRuns();

    // The older load's reads all answer before the main thread gets back to it.
    QCoro::Task<> older = model.load();
    const QDeadlineTimer deadline(60000);
    // A busy wait without the event loop lets the older load's three git reads finish on their
    // workers while the main thread cannot resume the load to apply their results; the deadline is
    // 60 seconds.
    while (fixture.answeredRuns() < answered + 3 && !deadline.hasExpired())
        QThread::msleep(10);
    QCOMPARE(fixture.answeredRuns(), answered + 3);
    // "later" is created after the older load has read, so only a newer load can show it.
    fixture.repo.git({ QStringLiteral("branch"), QStringLiteral("later") });
    if (superseded) {
        QCoro::Task<> newer = model.load();
        run(std::move(older));
        run(std::move(newer));
        // The superseded load's results are dropped: the list is shown once, with "later", and
        // hasLoaded changes only once.
        QCOMPARE(shown,
                 QList<QStringList>({ { QStringLiteral("later"), QStringLiteral("main") } }));
        QCOMPARE(hasLoadedChanged.size(), 1);
        QVERIFY(model.hasLoaded());
    } else {
        // After stopLoading the older load applies nothing, so no list is shown and the model
        // stays unloaded.
        model.stopLoading();
        run(std::move(older));
        QCOMPARE(shown, QList<QStringList>());
        QCOMPARE(hasLoadedChanged.size(), 0);
        QVERIFY(!model.hasLoaded());
    }
}

QTEST_GUILESS_MAIN(BranchesModelTests)
#include "BranchesModelTests.moc"
