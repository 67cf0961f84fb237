/*
 * Drives the CommitComposer of a RepositoryModel on real temporary git repositories, checking its
 * blockers and warnings, the amend and raw switches, the commit path with its optional scan of
 * staged content and its push, and how the draft is saved and kept aside. Each test builds a
 * Fixture, which commits a.txt, stages a second version of it and refreshes the model, then opens
 * the composer through composer() and asserts on its state, the OperationLog entries, git run
 * counts from runsOf and what CommitDraftStore holds. Asynchronous work comes back as QCoro tasks
 * that the tests finish with test::waitForTask or poll with QTRY macros, and delayed saves wait on
 * the platform's manual clock, which the tests advance by hand. Some tests hold git with hooks, a
 * wrapper script or a gated upload-pack so that commits, status reads and fetches overlap in a set
 * order.
 */
#include "RavlenSourceControlApp/Models/BranchesModel.h"
#include "RavlenSourceControlApp/Models/CommitComposer.h"
#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "Support/App/ModelFixture.h"
#include "Support/FakeGit.h"
#include "Support/WaitForTask.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace rsc;
using Blocker = CommitComposer::Blocker;

namespace {

// Builds a draft with the update keyword and a single fresh line holding detail, which renders as
// "+ Update +\n - detail" (headMessage checks this form after commits); an empty detail gives an
// empty draft whose message is just "+ Update +", as the amendSwitch rows expect.
CommitDraft outline(const QString &detail, bool pushAfterCommit = false)
{
    return CommitDraft(CommitKeyword::update, { CommitDraft::Line::fresh(false, detail) },
                       std::nullopt, pushAfterCommit);
}

// A repository with one commit and a staged change, and the model of it, refreshed.
struct Fixture : test::ModelFixture
{
    // gitPath lets a test send every git call of the model through a wrapper script; withCommit
    // false leaves main unborn, which pushAfterCommitWaitsForAStatusThatKnowsTheCommit checks
    // through status()->head.isUnborn().
    explicit Fixture(const QString &gitPath = QStringLiteral("/usr/bin/git"),
                     bool withCommit = true)
    {
        // The first commit's message "+ Create +\n - a" is the last commit message that
        // amendSwitch expects switching amend on to load.
        if (withCommit)
            repo.commitFiles({ { QStringLiteral("a.txt"), "one\n" } },
                             QStringLiteral("+ Create +\n - a"));
        // Rewriting a.txt and staging it leaves one staged modification, "M  a.txt" in porcelain
        // status, so a commit has something to commit and NothingStaged is not raised.
        repo.writeFile(QStringLiteral("a.txt"), "two\n");
        repo.git({ QStringLiteral("add"), QStringLiteral("a.txt") });
        // The model is made only after the repository is set up, and refreshed at once, because
        // blockers and canAmend read the loaded status rather than asking git themselves.
        makeModel(gitPath);
        refresh();
    }

    // "origin" is a bare repository beside the working tree; with `tracked`, main is on it and
    // follows it.
    QString useRemote(bool tracked)
    {
        // The returned path is what tests pass to gitIn to read the remote's main after a push.
        const QString bare = repo.scratch(QStringLiteral("remote")) + QStringLiteral("/origin.git");
        repo.git(
            { QStringLiteral("init"), QStringLiteral("--quiet"), QStringLiteral("--bare"), bare });
        repo.git(
            { QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), bare });
        // Only with tracked does main get an upstream through push -u; without it origin exists
        // but main follows nothing, and a commit asked to push ends with pendingPublish set to
        // "main" instead of a push.
        if (tracked)
            repo.git({ QStringLiteral("push"), QStringLiteral("--quiet"), QStringLiteral("-u"),
                       QStringLiteral("origin"), QStringLiteral("main") });
        // Refreshed so the model's status knows about the remote and the tracking before the
        // composer is opened.
        refresh();
        return bare;
    }

    // The composer is made on the first call: startsFromTheStoredDraftOrTheFreshOne sees
    // openedComposer() null before it and the same object from every call after.
    CommitComposer &composer() const { return model->composer(); }

    // Reads through a new CommitDraftStore on the shared queue, so it shows what reached the
    // database, not what the composer holds in memory.
    std::optional<CommitDraft> stored() const
    {
        return CommitDraftStore(database.dbQueue).draft(model->id());
    }

    // The draft a typed message is moved to while an operation's message occupies the composer;
    // empty once the typed draft is back.
    std::optional<CommitDraft> storedKeptAside() const
    {
        return CommitDraftStore(database.dbQueue).keptAsideDraft(model->id());
    }

    // main: "a.txt" one, then two. "other" adds "b.txt" beside the first commit; "clash" writes
    // "a.txt" there too.
    void makeOperationBranches()
    {
        // Commits the staged "two" as "Two", so main has two commits; "other" and "clash" both
        // start from main~1, the first commit.
        repo.git({ QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("-m"),
                   QStringLiteral("Two") });
        repo.git({ QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("-c"),
                   QStringLiteral("other"), QStringLiteral("main~1") });
        // b.txt touches nothing main changed, so merging "other" applies cleanly but stops before
        // committing.
        repo.commitFiles({ { QStringLiteral("b.txt"), "b\n" } },
                         QStringLiteral("+ Create +\n - b"));
        repo.git({ QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("-c"),
                   QStringLiteral("clash"), QStringLiteral("main~1") });
        // "clash" sets a.txt to "three" where main has "two", so cherry-picking it onto main stops
        // on a conflict in a.txt.
        repo.commitFiles({ { QStringLiteral("a.txt"), "three\n" } },
                         QStringLiteral("+ Update +\n - a three"));
        // Back on main and refreshed, so operations start from main with a status that knows the
        // three branches.
        repo.git({ QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("main") });
        refresh();
    }

    // Reverts the top of main, cherry-picks "clash" (which stops on a conflict) or merges
    // "other" without committing, through the models as the History and Branches tabs do; gives
    // the message handed to the composer.
    QString startOperation(const QString &operation) const
    {
        // Looks up one commit by revision through the repository's log; value(0) yields a default
        // Commit if the log comes back empty.
        const auto commitAt = [this](const QString &revision) {
            return model->repository()->log({ .revision = revision, .limit = 1 }).value(0);
        };
        // Reverting main's top commit "Two"; the expected message is built from its short OID and
        // title, e.g. "+ Update +\n - Revert <short oid>: Two".
        if (operation == QStringLiteral("revert")) {
            const Commit reverted = commitAt(QStringLiteral("main"));
            test::waitForTask(model->history().revert(reverted));
            return QStringLiteral("+ Update +\n - Revert ") + reverted.shortOID()
                + QStringLiteral(": ") + reverted.title();
        }
        // A cherry-pick hands over the picked commit's own message unchanged, here "+ Update +\n -
        // a three".
        if (operation == QStringLiteral("cherry-pick")) {
            const Commit picked = commitAt(QStringLiteral("clash"));
            test::waitForTask(model->history().cherryPick(picked));
            return picked.message;
        }
        // The branch list is filled by load(), so it must finish before "other" is searched for.
        test::waitForTask(model->branches().load());
        const QList<Branch> branches = model->branches().branches();
        const auto other = std::find_if(branches.cbegin(), branches.cend(), [](const Branch &b) {
            return b.name == QStringLiteral("other");
        });
        // An empty string returned here makes the caller's comparison with the composer's message
        // fail instead of crashing on a missing branch.
        if (other == branches.cend())
            return QString();
        test::waitForTask(model->branches().merge(*other));
        return QStringLiteral("+ Update +\n - Merge other into main");
    }

    // A hook that holds every commit until the test lets it go.
    void holdCommits() { repo.holdCommits(); }
    // The hold hook creates "started" when a commit reaches it, so a true result means git is
    // inside the commit and waiting.
    bool commitStarted() const
    {
        return QFile::exists(repo.scratch(QStringLiteral("hold")) + QStringLiteral("/started"));
    }
    // Opening for writing creates the empty "release" file that ends the hook's wait; the
    // temporary QFile is closed as soon as the statement ends.
    void releaseCommits() const
    {
        QFile(repo.scratch(QStringLiteral("hold")) + QStringLiteral("/release"))
            .open(QIODevice::WriteOnly);
    }

    // %B is the raw message body; trimmed() drops the trailing newline git adds, so the result
    // compares equal to a draft's message().
    QString headMessage() const
    {
        return QString::fromUtf8(repo.git({ QStringLiteral("log"), QStringLiteral("-1"),
                                            QStringLiteral("--format=%B") }))
            .trimmed();
    }
};

} // namespace

// The commit composer on real repositories, its delayed save timed on a manual clock.
class CommitComposerTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsFromTheStoredDraftOrTheFreshOne();
    void blockersComeInTheirOrder();
    void blockersAndWarningsOfTheMessage();
    void amendSwitch_data();
    void amendSwitch();
    void rawAndOutline();
    void checkAmendRunsGitOnlyWhenHeadChanged();
    void checkAmendOnAPushedCommitSwitchesAmendOff();
    void blockedOrRunningCommitRunsNoGit();
    void findingsStopTheCommitQuietly();
    void failedStagedDiffReadIsOneQuietFailedWrite();
    void scanSeesWhatWasStagedJustBeforeTheCommit();
    void commitGivesAFreshDraftWithThePushFlag();
    void editsDuringTheCommitAreKept();
    void failedCommitKeepsDraftAndAmend();
    void pushAfterCommitPushesTheNewCommit();
    void pushAfterCommitWaitsForAStatusThatKnowsTheCommit();
    void unstageFindingsUnstagesTheirFiles();
    void delayedSaveWritesTheLastDraftHalfASecondLater();
    void equalDraftIsSavedToo();
    void failedSaveIsShownOnceAndKeepsTheDraft();
    void exitSavesOnlyWhatThisInstanceChanged();
    void pushAfterCommitWaitsForARunningRemoteOperation();
    void typedDraftComesBackWhenTheOperationEnds_data();
    void typedDraftComesBackWhenTheOperationEnds();
    void typedDraftSurvivesAQuitDuringTheOperation_data();
    void typedDraftSurvivesAQuitDuringTheOperation();
    void operationCommitLocksItsMessageUntilTheTypedDraftIsBack();
    void failedSaveOfTheDraftKeptAsideIsShownAndTriedAgain();
    void rebaseInProgressBlocksTheCommit_data();
    void rebaseInProgressBlocksTheCommit();
};

// A composer without a stored draft starts from a fresh, empty update draft and writes nothing on
// opening; a draft saved before the composer exists is read back whole, push flag included.
void CommitComposerTests::startsFromTheStoredDraftOrTheFreshOne()
{
    Fixture fixture;
    // Nothing is opened until composer() is first called.
    QVERIFY(!fixture.model->openedComposer());
    CommitComposer &composer = fixture.composer();
    QCOMPARE(fixture.model->openedComposer(), &composer);
    QCOMPARE(&fixture.model->composer(), &composer);
    QCOMPARE(composer.draft().keyword, CommitKeyword::update);
    QCOMPARE(composer.draft().lines.size(), 1);
    QVERIFY(composer.draft().isEmpty());
    QVERIFY(!composer.draft().pushAfterCommit);
    QVERIFY(!fixture.stored());

    Fixture storedFixture;
    const CommitDraft draft = outline(QStringLiteral("kept"), true);
    // Saved straight into the store before the composer is made, so the composer must take it from
    // the database.
    CommitDraftStore(storedFixture.database.dbQueue).save(draft, storedFixture.model->id());
    QCOMPARE(storedFixture.composer().draft(), draft);
}

// Builds a merge with two conflicted files: main holds a.txt "two" and b.txt "main", "other" sets
// both to "other" from the first commit, so merging conflicts on a.txt and b.txt, giving Conflicts
// { 2 }.
void CommitComposerTests::blockersComeInTheirOrder()
{
    Fixture fixture;
    fixture.repo.git({ QStringLiteral("commit"), QStringLiteral("-qm"), QStringLiteral("Two") });
    fixture.repo.git({ QStringLiteral("switch"), QStringLiteral("-qc"), QStringLiteral("other"),
                       QStringLiteral("HEAD~1") });
    fixture.repo.commitFiles(
        { { QStringLiteral("a.txt"), "other\n" }, { QStringLiteral("b.txt"), "other\n" } },
        QStringLiteral("Other"));
    fixture.repo.git({ QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main") });
    fixture.repo.commitFiles({ { QStringLiteral("b.txt"), "main\n" } }, QStringLiteral("B"));
    // A non-zero exit shows the merge stopped on its conflicts rather than completing.
    QVERIFY(fixture.repo.gitStatus({ QStringLiteral("merge"), QStringLiteral("other") }) != 0);
    fixture.refresh();
    CommitComposer &composer = fixture.composer();

    // The order is conflicts, then nothing staged, then an empty message, with no warnings for an
    // empty draft.
    QCOMPARE(composer.blockers(),
             (QList<Blocker> { { Blocker::Conflicts { 2 } },
                               { Blocker::NothingStaged() },
                               { Blocker::EmptyMessage() } }));
    QVERIFY(composer.warnings().isEmpty());

    // Amending needs nothing staged.
    composer.setDraft(outline(QStringLiteral("Merge")));
    // With a non-empty message and amend on, only the conflicts remain: amending lifts
    // NothingStaged and the text lifts EmptyMessage.
    composer.setAmend(true);
    QCOMPARE(composer.blockers(), QList<Blocker> { { Blocker::Conflicts { 2 } } });
}

// Message issues are numbered by line of the rendered message, starting at 1.
void CommitComposerTests::blockersAndWarningsOfTheMessage()
{
    Fixture fixture;
    CommitComposer &composer = fixture.composer();
    QVERIFY(composer.blockers() == QList<Blocker> { { Blocker::EmptyMessage() } });

    composer.setDraft(outline(QStringLiteral("Add the parser")));
    QVERIFY(composer.blockers().isEmpty());
    QVERIFY(composer.warnings().isEmpty());

    composer.use(QStringLiteral("+ Update +\n - Tidy\n\n - more"));
    QCOMPARE(composer.blockers(),
             QList<Blocker> { { Blocker::Message { CommitMessageIssue::blankLine(3) } } });

    composer.setDraft(outline(QStringLiteral("Th\u00EAm t\u1EC7p")));
    QVERIFY(composer.blockers().isEmpty());
    QCOMPARE(composer.warnings(),
             QList<CommitMessageIssue> { CommitMessageIssue::nonEnglishText(2) });
}

// Each row sets the draft (empty, or typed), whether amend is already on, the value it is switched
// to, and the message and raw state expected afterwards.
void CommitComposerTests::amendSwitch_data()
{
    QTest::addColumn<bool>("withCommit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("startOn");
    QTest::addColumn<bool>("switchTo");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("raw");

    const QString last = QStringLiteral("+ Create +\n - a");
    // Switching on over an empty draft loads the last commit's message.
    QTest::newRow("on over an empty draft") << true << QString() << false << true << last << false;
    // A typed draft is not replaced when amend goes on.
    QTest::newRow("on over a draft") << true << QStringLiteral("mine") << false << true
                                     << QStringLiteral("+ Update +\n - mine") << false;
    // startOn had amend go on over "x", so nothing was loaded; switching off leaves the emptied
    // draft, "+ Update +".
    QTest::newRow("off") << true << QString() << true << false << QStringLiteral("+ Update +")
                         << false;
    // Amend is already on, so setting it on again loads nothing and the emptied draft stays.
    QTest::newRow("on again") << true << QString() << true << true << QStringLiteral("+ Update +")
                              << false;
    // With main unborn there is no last commit to load, and the draft stays empty.
    QTest::newRow("no last commit")
        << false << QString() << false << true << QStringLiteral("+ Update +") << false;
    // A message that is not in the outline form comes into the composer as raw text.
    QTest::newRow("free prose arrives raw")
        << true << QString() << false << true << QStringLiteral("Fix it\n\nFor real") << true;
}

void CommitComposerTests::amendSwitch()
{
    QFETCH(bool, withCommit);
    QFETCH(QString, typed);
    QFETCH(bool, startOn);
    QFETCH(bool, switchTo);
    QFETCH(QString, message);
    QFETCH(bool, raw);
    Fixture fixture;
    // For the raw row the staged change is committed with free prose, so that prose is HEAD's
    // message; the refresh lets lastCommit() see it.
    if (raw) {
        fixture.repo.git({ QStringLiteral("commit"), QStringLiteral("-qm"), message });
        fixture.refresh();
    }
    // Deleting the HEAD ref makes main unborn while a.txt stays staged.
    if (!withCommit) {
        fixture.repo.git(
            { QStringLiteral("update-ref"), QStringLiteral("-d"), QStringLiteral("HEAD") });
        fixture.refresh();
        QVERIFY(!fixture.model->lastCommit());
    }
    CommitComposer &composer = fixture.composer();
    // Turned on over "x" so the last message is not loaded, then emptied, leaving amend on with an
    // empty draft.
    if (startOn) {
        // Switched on over a draft that is then emptied again.
        composer.setDraft(outline(QStringLiteral("x")));
        composer.setAmend(true);
        composer.setDraft(outline(QString()));
    }
    composer.setDraft(outline(typed));

    composer.setAmend(switchTo);

    QCOMPARE(composer.amend(), switchTo);
    QCOMPARE(composer.draft().message(), message);
    QCOMPARE(composer.isRaw(), raw);
}

// setRaw(true) renders the outline into rawText; setRaw(false) parses rawText back into keyword
// and lines, and if the text cannot be parsed the composer stays raw and reports
// outlineSwitchFailed.
void CommitComposerTests::rawAndOutline()
{
    Fixture fixture;
    CommitComposer &composer = fixture.composer();
    composer.setDraft(outline(QStringLiteral("detail")));

    composer.setRaw(true);
    // The outline from outline("detail") rendered as text.
    QCOMPARE(composer.draft().rawText, QStringLiteral("+ Update +\n - detail"));
    composer.setDraft([&] {
        CommitDraft draft = composer.draft();
        draft.rawText = QStringLiteral("+ Fix Bug +\n - the crash");
        return draft;
    }());
    // Already raw: the raw text is not rendered again.
    composer.setRaw(true);
    QCOMPARE(composer.draft().rawText, QStringLiteral("+ Fix Bug +\n - the crash"));

    // Parsing "+ Fix Bug +\n - the crash" gives the keyword from the header and one line "the
    // crash".
    composer.setRaw(false);
    QVERIFY(!composer.isRaw());
    QCOMPARE(composer.draft().keyword, CommitKeyword::fixBug);
    QCOMPARE(composer.draft().lines.first().text, QStringLiteral("the crash"));

    // Prose without the outline's header puts the composer into raw mode.
    composer.use(QStringLiteral("Just prose"));
    QVERIFY(composer.isRaw());
    composer.setRaw(false);
    // The switch back to the outline is refused, and the prose is left untouched.
    QVERIFY(composer.outlineSwitchFailed());
    QCOMPARE(composer.draft().rawText, QStringLiteral("Just prose"));
}

// checkAmend runs for-each-ref once per HEAD: a second check of the same HEAD reuses the answer, a
// new commit costs one run more, and an unborn HEAD is answered false without git.
void CommitComposerTests::checkAmendRunsGitOnlyWhenHeadChanged()
{
    Fixture fixture;
    CommitComposer &composer = fixture.composer();
    // Counted from here so that runs made while the fixture was built do not count.
    const int before = fixture.runsOf(QStringLiteral("for-each-ref"));

    test::waitForTask(composer.checkAmend());
    test::waitForTask(composer.checkAmend());

    QVERIFY(composer.canAmend());
    QCOMPARE(fixture.runsOf(QStringLiteral("for-each-ref")), before + 1);

    // A new HEAD commit, refreshed into the model, makes the next check ask git again: before + 2.
    fixture.repo.git({ QStringLiteral("commit"), QStringLiteral("-qm"), QStringLiteral("Two") });
    fixture.refresh();
    test::waitForTask(composer.checkAmend());
    QCOMPARE(fixture.runsOf(QStringLiteral("for-each-ref")), before + 2);

    // Without a HEAD commit nothing can be amended, and git is not asked.
    fixture.repo.git(
        { QStringLiteral("update-ref"), QStringLiteral("-d"), QStringLiteral("HEAD") });
    fixture.refresh();
    test::waitForTask(composer.checkAmend());
    QVERIFY(!composer.canAmend());
    QCOMPARE(fixture.runsOf(QStringLiteral("for-each-ref")), before + 2);
}

// Pointing refs/remotes/origin/main at HEAD makes HEAD appear on a remote without any remote being
// configured.
void CommitComposerTests::checkAmendOnAPushedCommitSwitchesAmendOff()
{
    Fixture fixture;
    fixture.repo.git({ QStringLiteral("update-ref"), QStringLiteral("refs/remotes/origin/main"),
                       QStringLiteral("HEAD") });
    CommitComposer &composer = fixture.composer();
    // Amend is on before the check, so the check itself has to turn it off.
    composer.setAmend(true);

    test::waitForTask(composer.checkAmend());

    QVERIFY(!composer.canAmend());
    QVERIFY(!composer.amend());
}

// An empty draft is blocked, so commit finishes without running git commit; a second commit while
// one runs returns a ready task at once and starts nothing.
void CommitComposerTests::blockedOrRunningCommitRunsNoGit()
{
    Fixture fixture;
    CommitComposer &composer = fixture.composer();

    test::waitForTask(composer.commit(false, false));
    QCOMPARE(fixture.runsOf(QStringLiteral("commit")), 0);
    QVERIFY(!composer.isCommitting());

    composer.setDraft(outline(QStringLiteral("Change a")));
    // isCommitting is already true when commit returns its task, before any git has run.
    QCoro::Task<> running = composer.commit(false, false);
    QVERIFY(composer.isCommitting());
    // This call asks for the scan; the diff count staying 0 shows it ran no part of the commit.
    QCoro::Task<> second = composer.commit(false, true);
    QVERIFY(second.isReady());
    test::waitForTask(std::move(running));

    QCOMPARE(fixture.runsOf(QStringLiteral("commit")), 1);
    // No scan was asked for by the running commit (second argument false), so git diff never ran.
    QCOMPARE(fixture.runsOf(QStringLiteral("diff")), 0);
    QVERIFY(!composer.isCommitting());
    QCOMPARE(fixture.headMessage(), QStringLiteral("+ Update +\n - Change a"));
}

// The second commit argument asks for the scan of staged content: a staged .env gives one finding,
// stops the commit with no log entry and no git commit, keeps the draft and remembers the push
// argument in pushAfterFindings.
void CommitComposerTests::findingsStopTheCommitQuietly()
{
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral(".env"), "TOKEN=1\n");
    fixture.repo.git({ QStringLiteral("add"), QStringLiteral(".env") });
    fixture.refresh();
    CommitComposer &composer = fixture.composer();
    const CommitDraft draft = outline(QStringLiteral("Add settings"));
    composer.setDraft(draft);

    test::waitForTask(composer.commit(true, true));

    QCOMPARE(composer.findings().size(), 1);
    QCOMPARE(composer.findings().first().path, QStringLiteral(".env"));
    QVERIFY(composer.pushAfterFindings());
    QVERIFY(!composer.isCommitting());
    QCOMPARE(composer.draft(), draft);
    QVERIFY(fixture.log.entries().isEmpty());
    QCOMPARE(fixture.runsOf(QStringLiteral("commit")), 0);

    // The warning's commit-anyway action commits without the check.
    composer.setFindings({});
    test::waitForTask(composer.commit(false, false));
    QCOMPARE(fixture.headMessage(), QStringLiteral("+ Update +\n - Add settings"));
}

// The wrapper runs real git for everything except diff --cached, which prints an error and exits
// with 128.
void CommitComposerTests::failedStagedDiffReadIsOneQuietFailedWrite()
{
    // git itself, except that the staged diff cannot be read.
    const test::FakeGit git(QStringLiteral("case \" $* \" in *' diff --cached '*) "
                                           "echo 'fatal: unable to read index' >&2; exit 128;; "
                                           "esac\nexec /usr/bin/git \"$@\""),
                            test::FakeGit::Stdin::leaveUnread);
    Fixture fixture(git.path());
    CommitComposer &composer = fixture.composer();
    const CommitDraft draft = outline(QStringLiteral("Change a"));
    composer.setDraft(draft);
    // Baseline so the failure can be shown to cause exactly one refresh.
    const qint64 refreshes = fixture.model->refreshCount();

    // The failed read shows as a single failed log entry for "git diff --cached" with git's
    // message, sets operationError, refreshes once, runs no commit and leaves the draft as it was.
    test::waitForTask(composer.commit(false, true));

    QCOMPARE(fixture.log.entries().size(), 1);
    QCOMPARE(fixture.log.entries().first().command, QStringLiteral("git diff --cached"));
    QCOMPARE(fixture.log.entries().first().succeeded, false);
    QVERIFY(fixture.log.entries().first().output.contains(QStringLiteral("unable to read index")));
    QVERIFY(fixture.model->operationError());
    QCOMPARE(fixture.model->refreshCount(), refreshes + 1);
    QCOMPARE(fixture.runsOf(QStringLiteral("commit")), 0);
    QVERIFY(!composer.isCommitting());
    QCOMPARE(composer.draft(), draft);
}

// A post-checkout hook holds branch creation until a release file appears, so staging .env and the
// commit are both requested while that write is still running.
void CommitComposerTests::scanSeesWhatWasStagedJustBeforeTheCommit()
{
    Fixture fixture;
    // A branch switch whose hook holds it until the test lets it go: a slow write ahead of the
    // clicks.
    const QString hold = fixture.repo.scratch(QStringLiteral("hold"));
    const QString hook = fixture.repo.filePath(QStringLiteral(".git/hooks/post-checkout"));
    fixture.repo.writeFile(QStringLiteral(".git/hooks/post-checkout"),
                           QStringLiteral("#!/bin/sh\n: > '%1/started'\n"
                                          "while [ ! -e '%1/release' ]; do sleep 0.01; done\n")
                               .arg(hold)
                               .toUtf8());
    // Git runs only hooks it may execute, so the owner-execute bit is set.
    QFile::setPermissions(hook, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    fixture.repo.writeFile(QStringLiteral(".env"), "TOKEN=1\n");
    fixture.refresh();
    const QString head = fixture.repo.head();
    QFuture<OperationOutput> held
        = fixture.model->repository()->createBranch(QStringLiteral("held"), std::nullopt);
    // Waits, up to 10 s, until the hook has really started, so the held write is in progress
    // before staging is requested.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(hold + QStringLiteral("/started")), 10000);

    // Stage ".env", then press Commit at once: the scan reads what the commit would commit.
    CommitComposer &composer = fixture.composer();
    composer.setDraft(outline(QStringLiteral("Add settings")));
    // The status entry lists .env as untracked on both sides, as the working copy shows a new
    // file.
    QCoro::Task<> staging = fixture.model->workingCopy().stage(
        { { QStringLiteral(".env"), std::nullopt, FileChange::untracked, FileChange::untracked,
            false } });
    // Called right after staging was requested and before either has run: the scan must see .env
    // staged, or the commit would go through.
    QCoro::Task<> committing = composer.commit(false, true);
    QVERIFY(composer.isCommitting());
    // Creating the release file lets the hook return; only the file's existence matters to the
    // hook.
    QFile release(hold + QStringLiteral("/release"));
    QVERIFY(release.open(QIODevice::WriteOnly));
    test::waitForTask(std::move(staging));
    test::waitForTask(std::move(committing));
    held.waitForFinished();

    QCOMPARE(composer.findings().size(), 1);
    QCOMPARE(composer.findings().first().path, QStringLiteral(".env"));
    // HEAD unchanged and no git commit: the finding on .env stopped the commit.
    QCOMPARE(fixture.repo.head(), head);
    QCOMPARE(fixture.runsOf(QStringLiteral("commit")), 0);
    QVERIFY(!composer.isCommitting());
}

// After a successful commit the composer holds a fresh, empty outline draft with the update
// keyword, the push flag copied from the committed draft, and amend off.
void CommitComposerTests::commitGivesAFreshDraftWithThePushFlag()
{
    Fixture fixture;
    CommitComposer &composer = fixture.composer();
    composer.setDraft(outline(QStringLiteral("Change a"), true));
    // Amend toggled on and straight off with text already typed, so the commit is a plain one: the
    // log shows "git commit", not "--amend".
    composer.setAmend(true);
    composer.setAmend(false);

    test::waitForTask(composer.commit(false, true));

    QCOMPARE(fixture.headMessage(), QStringLiteral("+ Update +\n - Change a"));
    QCOMPARE(fixture.log.entries().first().command, QStringLiteral("git commit"));
    QCOMPARE(fixture.log.entries().first().succeeded, true);
    QVERIFY(composer.draft().isEmpty());
    QVERIFY(!composer.isRaw());
    QCOMPARE(composer.draft().keyword, CommitKeyword::update);
    QVERIFY(composer.draft().pushAfterCommit);
    QVERIFY(!composer.amend());
    // The staged a.txt was the only change, so after the commit and its refresh the status is
    // clean.
    QVERIFY(fixture.model->status()->isClean());
}

// The message is taken when commit starts; a draft set while git runs is what the composer keeps
// afterwards, not the fresh draft a commit otherwise leaves.
void CommitComposerTests::editsDuringTheCommitAreKept()
{
    Fixture fixture;
    CommitComposer &composer = fixture.composer();
    composer.setDraft(outline(QStringLiteral("Change a")));

    QCoro::Task<> committing = composer.commit(false, false);
    const CommitDraft edited = outline(QStringLiteral("Next change"));
    composer.setDraft(edited);
    test::waitForTask(std::move(committing));

    QCOMPARE(fixture.headMessage(), QStringLiteral("+ Update +\n - Change a"));
    QCOMPARE(composer.draft(), edited);
}

void CommitComposerTests::failedCommitKeepsDraftAndAmend()
{
    Fixture fixture;
    // A pre-commit hook that exits 1 makes every commit attempt fail.
    fixture.repo.writeFile(QStringLiteral(".git/hooks/pre-commit"), "#!/bin/sh\nexit 1\n");
    QFile::setPermissions(fixture.repo.filePath(QStringLiteral(".git/hooks/pre-commit")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    CommitComposer &composer = fixture.composer();
    const CommitDraft draft = outline(QStringLiteral("Change a"));
    composer.setDraft(draft);
    composer.setAmend(true);

    // Asked to push and to amend, the commit fails, so the draft and amend stay as they were and
    // nothing is queued for publishing.
    test::waitForTask(composer.commit(true, false));

    QCOMPARE(fixture.log.entries().first().command, QStringLiteral("git commit --amend"));
    QCOMPARE(fixture.log.entries().first().succeeded, false);
    QCOMPARE(composer.draft(), draft);
    QVERIFY(composer.amend());
    QVERIFY(!composer.isCommitting());
    QVERIFY(!fixture.model->pendingPublish());
}

// With main following origin, a commit asked to push pushes at once; the log holds the push at
// index 0 and the commit at index 1.
void CommitComposerTests::pushAfterCommitPushesTheNewCommit()
{
    Fixture fixture;
    const QString remote = fixture.useRemote(true);
    CommitComposer &composer = fixture.composer();
    composer.setDraft(outline(QStringLiteral("Change a")));

    test::waitForTask(composer.commit(true, true));

    QCOMPARE(fixture.log.entries().size(), 2);
    QCOMPARE(fixture.log.entries().at(1).command, QStringLiteral("git commit"));
    QCOMPARE(fixture.log.entries().at(0).command, QStringLiteral("git push"));
    QCOMPARE(fixture.log.entries().at(0).succeeded, true);
    // The remote's main must equal the local HEAD, that is the new commit.
    QCOMPARE(fixture.repo.gitIn(remote, { QStringLiteral("rev-parse"), QStringLiteral("main") })
                 .trimmed(),
             fixture.repo.head().toUtf8());
    QVERIFY(!composer.isCommitting());
}

// The wrapper keeps every status call waiting while a "hold" file exists in the wrapper's folder,
// then runs real git.
void CommitComposerTests::pushAfterCommitWaitsForAStatusThatKnowsTheCommit()
{
    // git itself, except that a status read waits while the test holds it.
    const test::FakeGit git(QStringLiteral("case \" $* \" in *' status '*) "
                                           "while [ -e \"$FAKE_DIR/hold\" ]; do /bin/sleep 0.05; "
                                           "done;; esac\nexec /usr/bin/git \"$@\""),
                            test::FakeGit::Stdin::leaveUnread);
    // No first commit, so main is unborn, and origin is added without tracking.
    Fixture fixture(git.path(), false);
    fixture.useRemote(false);
    QVERIFY(fixture.model->status()->head.isUnborn());
    CommitComposer &composer = fixture.composer();
    composer.setDraft(outline(QStringLiteral("First")));
    const QString hold = git.folder() + QStringLiteral("/hold");
    // Creating the hold file blocks status reads from here on.
    QFile(hold).open(QIODevice::WriteOnly);

    // A refresh whose status read began before the commit is still running when the commit's
    // write ends, so that write's refresh folds into it.
    QCoro::Task<> refreshing = fixture.model->refresh();
    QCoro::Task<> committing = composer.commit(true, false);
    // Waits, up to 60 s, until git commit is logged as succeeded: the commit is made, but the
    // composer must still be waiting.
    QTRY_VERIFY_WITH_TIMEOUT(
        !fixture.log.entries().isEmpty() && fixture.log.entries().first().succeeded, 60000);
    QVERIFY(composer.isCommitting());
    // Nothing is published while the only status read began before the commit.
    QVERIFY(!fixture.model->pendingPublish());
    // Removing the hold file lets the blocked status read and every later one finish.
    QFile::remove(hold);
    test::waitForTask(std::move(committing));
    test::waitForTask(std::move(refreshing));

    // Main has no upstream, so the commit ends with main waiting to be published rather than a
    // push: no push run and the commit as the single log entry.
    QCOMPARE(fixture.model->pendingPublish(), QStringLiteral("main"));
    QCOMPARE(fixture.runsOf(QStringLiteral("push")), 0);
    QCOMPARE(fixture.log.entries().size(), 1);
    QVERIFY(!composer.isCommitting());
}

// A staged id_rsa gives a finding; unstageFindings unstages it, leaving a.txt staged and id_rsa
// untracked.
void CommitComposerTests::unstageFindingsUnstagesTheirFiles()
{
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("id_rsa"), "key\n");
    fixture.repo.git({ QStringLiteral("add"), QStringLiteral("id_rsa") });
    fixture.refresh();
    CommitComposer &composer = fixture.composer();
    composer.setDraft(outline(QStringLiteral("Add a key")));
    // No push, with the scan, to produce the findings the next call acts on.
    test::waitForTask(composer.commit(false, true));
    QVERIFY(!composer.findings().isEmpty());

    test::waitForTask(composer.unstageFindings());

    QVERIFY(composer.findings().isEmpty());
    QCOMPARE(fixture.repo.git({ QStringLiteral("status"), QStringLiteral("--porcelain") }),
             QByteArray("M  a.txt\n?? id_rsa\n"));

    // Findings whose files left the status unstage nothing.
    composer.setFindings({ { QStringLiteral("gone"), SensitiveRule::environmentFile, {}, {} } });
    const qint64 refreshes = fixture.model->refreshCount();
    test::waitForTask(composer.unstageFindings());
    QCOMPARE(fixture.model->refreshCount(), refreshes);
    QVERIFY(fixture.log.entries().isEmpty());
}

// Each setDraft restarts the wait, so the first pending save is cancelled and a single sleeper
// remains; 499 ms later nothing is stored, at 500 ms the second draft is.
void CommitComposerTests::delayedSaveWritesTheLastDraftHalfASecondLater()
{
    Fixture fixture;
    CommitComposer &composer = fixture.composer();
    composer.setDraft(outline(QStringLiteral("first")));
    composer.setDraft(outline(QStringLiteral("second")));
    // The first save is cancelled: only the second one still waits.
    QTRY_COMPARE(fixture.platform.clock->sleepers(), 1);

    fixture.platform.clock->advance(std::chrono::milliseconds(499));
    // Lets any continuation woken by the clock run before asserting that nothing was stored.
    QCoreApplication::processEvents();
    QVERIFY(!fixture.stored());

    fixture.platform.clock->advance(std::chrono::milliseconds(1));
    QTRY_VERIFY(fixture.stored());
    QCOMPARE(fixture.stored()->lines.first().text, QStringLiteral("second"));
    // No sleeper left once the save has run.
    QCOMPARE(fixture.platform.clock->sleepers(), 0);
}

// Setting a draft equal to the current one emits no draftChanged but still schedules a save, so
// the fresh draft reaches the database after saveDelay.
void CommitComposerTests::equalDraftIsSavedToo()
{
    Fixture fixture;
    CommitComposer &composer = fixture.composer();
    const CommitDraft draft = composer.draft();
    QSignalSpy changed(&composer, &CommitComposer::draftChanged);

    composer.setDraft(draft);

    QCOMPARE(changed.count(), 0);
    QCOMPARE(fixture.platform.clock->sleepers(), 1);
    fixture.platform.clock->advance(CommitComposer::saveDelay);
    QTRY_VERIFY(fixture.stored());
    QCOMPARE(*fixture.stored(), draft);
}

// The class is declared above, so the moc include and the slot bodies after the main macro still
// compile and link.
QTEST_GUILESS_MAIN(CommitComposerTests)
#include "CommitComposerTests.moc"

void CommitComposerTests::failedSaveIsShownOnceAndKeepsTheDraft()
{
    // saveNow saves at once, so each check right after it sees its result.
    Fixture fixture;
    CommitComposer &composer = fixture.composer();
    // Triggers on commit_drafts that abort every insert and update with "the disk is full";
    // dropping them lets writes through again.
    const auto refuseSaves = [&](bool refuse) {
        fixture.database.dbQueue->write([refuse](SQLite::Database &db) {
            if (refuse) {
                db.exec("CREATE TRIGGER refuse_insert BEFORE INSERT ON commit_drafts "
                        "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
                db.exec("CREATE TRIGGER refuse_update BEFORE UPDATE ON commit_drafts "
                        "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
            } else {
                db.exec("DROP TRIGGER refuse_insert");
                db.exec("DROP TRIGGER refuse_update");
            }
        });
    };
    QSignalSpy failures(&composer, &CommitComposer::saveFailureChanged);
    refuseSaves(true);

    composer.setDraft(outline(QStringLiteral("first")));
    // The first failure sets saveFailure, signals once, and logs one failed entry under "Save the
    // commit message draft" with the repository's name and the database's message.
    composer.saveNow();
    QVERIFY2(composer.saveFailure().contains(QStringLiteral("the disk is full")),
             qPrintable(composer.saveFailure()));
    QCOMPARE(failures.count(), 1);
    QCOMPARE(fixture.log.entries().size(), 1);
    const OperationLog::Entry logged = fixture.log.entries().first();
    QCOMPARE(logged.command, QStringLiteral("Save the commit message draft"));
    QCOMPARE(logged.repository, fixture.model->record().name);
    QCOMPARE(logged.succeeded, false);
    QVERIFY(logged.output.contains(QStringLiteral("the disk is full")));

    // Typing on: the text stays in memory, each save tries again, and the log says it once.
    const CommitDraft second = outline(QStringLiteral("second"));
    // Failing again with the same cause keeps the draft in memory and unsaved, adds no log entry
    // and no signal: failures stays 1 until the success below.
    composer.setDraft(second);
    composer.saveNow();
    QCOMPARE(composer.draft(), second);
    QVERIFY(composer.hasUnsavedChanges());
    QCOMPARE(fixture.log.entries().size(), 1);
    QVERIFY(!fixture.stored());

    // The disk has room again: the next save stores the text and the failure goes away.
    refuseSaves(false);
    // With the triggers gone the save succeeds, clears saveFailure (the second signal) and marks
    // the draft saved.
    composer.saveNow();
    QVERIFY(composer.saveFailure().isEmpty());
    QCOMPARE(failures.count(), 2);
    QCOMPARE(fixture.stored(), std::optional(second));
    QVERIFY(!composer.hasUnsavedChanges());

    // A later failure is a new one, and is logged again.
    refuseSaves(true);
    composer.setDraft(outline(QStringLiteral("third")));
    composer.saveNow();
    QVERIFY(!composer.saveFailure().isEmpty());
    QCOMPARE(fixture.log.entries().size(), 2);
}

void CommitComposerTests::exitSavesOnlyWhatThisInstanceChanged()
{
    // A second AppDatabase on the same file and a second model of the same repository act as
    // another running instance.
    Fixture fixture;
    // A second instance of the application: its own connection to the same file and its own
    // model of the same repository, whose composer is open with the draft it read.
    const AppDatabase secondDatabase(
        fixture.databaseFolder.filePath(QStringLiteral("repositories.sqlite")));
    // Its draft store uses the second connection, so it saves through its own queue into the same
    // file.
    RepositoryModel second(fixture.model->record(), GitProcess(fixture.repo.environment()),
                           fixture.log, CommitDraftStore(secondDatabase.dbQueue), nullptr,
                           fixture.platform.services());
    CommitComposer &untouched = second.composer();
    QVERIFY(!untouched.hasUnsavedChanges());

    const CommitDraft typed = outline(QStringLiteral("typed in the first window"));
    fixture.composer().setDraft(typed);
    fixture.composer().saveNow();

    // The second instance quits: its untouched draft does not replace the typed one.
    untouched.saveChanges();
    QCOMPARE(fixture.stored(), std::optional(typed));

    // What the second instance typed itself is saved at exit, the waiting save cancelled.
    const CommitDraft own = outline(QStringLiteral("typed in the second window"));
    untouched.setDraft(own);
    QVERIFY(untouched.hasUnsavedChanges());
    // saveChanges writes at once what this instance changed and cancels its pending delayed save.
    untouched.saveChanges();
    QCOMPARE(fixture.stored(), std::optional(own));
    QVERIFY(!untouched.hasUnsavedChanges());
}

// A fetch held on the remote side overlaps the commit, and the push a commit asked for waits until
// the fetch has ended.
void CommitComposerTests::pushAfterCommitWaitsForARunningRemoteOperation()
{
    Fixture fixture;
    const QString remote = fixture.useRemote(true);
    // A fetch from origin holds until the test opens the gate.
    const QString gate = fixture.repo.scratch(QStringLiteral("gate")) + QStringLiteral("/open");
    // remote.origin.uploadpack is the command git runs on the remote's side of a fetch; this one
    // loops until the gate file exists, then runs the real upload-pack.
    fixture.repo.git({ QStringLiteral("config"), QStringLiteral("remote.origin.uploadpack"),
                       QStringLiteral("while [ ! -e '%1' ]; do /bin/sleep 0.05; done; "
                                      "git upload-pack")
                           .arg(gate) });
    CommitComposer &composer = fixture.composer();
    composer.setDraft(outline(QStringLiteral("Change a")));
    // Gives the first log entry, in entries() order, whose command matches, or nothing.
    const auto logged = [&](const QString &command) -> std::optional<OperationLog::Entry> {
        for (const OperationLog::Entry &entry : fixture.log.entries()) {
            if (entry.command == command)
                return entry;
        }
        return std::nullopt;
    };

    // The automatic fetch starts right behind the commit and is still running once the
    // commit is made and its status read.
    QCoro::Task<> committing = composer.commit(true, false);
    QCoro::Task<> fetching
        = fixture.model->run(RepositoryModel::RemoteOperation::fetch, std::nullopt, false);
    // Waits, up to 60 s, until git commit is logged and no longer running.
    QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("git commit")).has_value()
                                 && !logged(QStringLiteral("git commit"))->isRunning(),
                             60000);
    // Lets the reloads after the commit's write finish, so the remaining wait can only be the
    // running fetch.
    test::waitForTask(fixture.model->loadAfterWrites());
    QCOMPARE(fixture.model->runningOperation(), RepositoryModel::RemoteOperation::fetch);
    QVERIFY(composer.isCommitting());
    QVERIFY(!logged(QStringLiteral("git push")));

    // The fetch ends: the push runs after it, and the commit reaches the remote.
    QFile(gate).open(QIODevice::WriteOnly);
    QTRY_VERIFY_WITH_TIMEOUT(!composer.isCommitting(), 60000);
    test::waitForTask(std::move(fetching));
    QCOMPARE(logged(QStringLiteral("git fetch --prune"))->succeeded, true);
    QVERIFY(logged(QStringLiteral("git push")));
    QCOMPARE(logged(QStringLiteral("git push"))->succeeded, true);
    QCOMPARE(fixture.log.entries().first().command, QStringLiteral("git push"));
    QCOMPARE(fixture.repo.gitIn(remote, { QStringLiteral("rev-parse"), QStringLiteral("main") })
                 .trimmed(),
             fixture.repo.head().toUtf8());
}

// Three operations, three endings and a typed or empty draft: 18 rows.
void CommitComposerTests::typedDraftComesBackWhenTheOperationEnds_data()
{
    QTest::addColumn<QString>("operation");
    // "commit" in the app, "abort" from the in-progress banner, or "outside": aborted by git in
    // a terminal.
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("typed");
    for (const QString &operation :
         { QStringLiteral("revert"), QStringLiteral("cherry-pick"), QStringLiteral("merge") }) {
        for (const QString &ending :
             { QStringLiteral("commit"), QStringLiteral("abort"), QStringLiteral("outside") }) {
            QTest::addRow("%s, typed draft, %s", qPrintable(operation), qPrintable(ending))
                << operation << ending << true;
            QTest::addRow("%s, empty draft, %s", qPrintable(operation), qPrintable(ending))
                << operation << ending << false;
        }
    }
}

// Starting a revert, cherry-pick or merge puts its message into the composer; once the operation
// ends, by committing, aborting in the app or aborting in git, the draft that was there before
// comes back.
void CommitComposerTests::typedDraftComesBackWhenTheOperationEnds()
{
    QFETCH(QString, operation);
    QFETCH(QString, ending);
    QFETCH(bool, typed);
    Fixture fixture;
    test::TemporaryRepository &repo = fixture.repo;
    fixture.makeOperationBranches();
    RepositoryModel &model = *fixture.model;
    CommitComposer &composer = fixture.composer();
    // A typed draft with the push flag, or the composer's own fresh draft for the empty rows.
    const CommitDraft draft
        = typed ? outline(QStringLiteral("My own change"), true) : composer.draft();
    composer.setDraft(draft);

    const QString handed = fixture.startOperation(operation);
    // The operation stopped in progress, merge and revert without committing, cherry-pick on its
    // conflict.
    QVERIFY(model.status()->state != RepositoryState::normal);
    QCOMPARE(composer.draft().message(), handed);

    if (ending == QStringLiteral("commit")) {
        // The cherry-pick stopped on a conflict in a.txt, which has to be resolved and staged
        // before its commit.
        if (operation == QStringLiteral("cherry-pick")) {
            repo.writeFile(QStringLiteral("a.txt"), "resolved\n");
            repo.git({ QStringLiteral("add"), QStringLiteral("a.txt") });
            fixture.refresh();
        }
        test::waitForTask(composer.commit(false, false));
        QCOMPARE(fixture.headMessage(), handed);
    } else if (ending == QStringLiteral("abort")) {
        test::waitForTask(model.abortInProgress(model.status()->state));
    } else {
        // The operation's name doubles as the git subcommand, e.g. "merge --abort", run outside
        // the model and then refreshed.
        repo.git({ operation, QStringLiteral("--abort") });
        fixture.refresh();
    }

    // QTRY because the draft comes back after the status that shows the operation ended.
    QTRY_COMPARE(model.status()->state, RepositoryState::normal);
    // An empty composer is empty again: no operation's message outlives its operation.
    QTRY_COMPARE(composer.draft(), draft);
}

// Each row names the operation, how it ends after the restart, and whether the composer is opened
// before the model's status shows the end.
void CommitComposerTests::typedDraftSurvivesAQuitDuringTheOperation_data()
{
    QTest::addColumn<QString>("operation");
    // "abort": from the banner after the new start; "terminal": committed in a terminal while
    // the application was closed.
    QTest::addColumn<QString>("ending");
    // Whether the composer is made before the status shows the operation ended.
    QTest::addColumn<bool>("composerFirst");

    QTest::newRow("revert, composer made before the abort")
        << QStringLiteral("revert") << QStringLiteral("abort") << true;
    QTest::newRow("revert, composer made after the abort")
        << QStringLiteral("revert") << QStringLiteral("abort") << false;
    QTest::newRow("revert committed while closed, composer made before the status")
        << QStringLiteral("revert") << QStringLiteral("terminal") << true;
    QTest::newRow("revert committed while closed, composer made after the status")
        << QStringLiteral("revert") << QStringLiteral("terminal") << false;
    QTest::newRow("merge, composer made before the abort")
        << QStringLiteral("merge") << QStringLiteral("abort") << true;
    QTest::newRow("cherry-pick, composer made after the abort")
        << QStringLiteral("cherry-pick") << QStringLiteral("abort") << false;
}

// A typed draft saved at quit while an operation's message fills the composer must come back after
// a restart once the operation ends, and leave nothing kept aside.
void CommitComposerTests::typedDraftSurvivesAQuitDuringTheOperation()
{
    QFETCH(QString, operation);
    QFETCH(QString, ending);
    QFETCH(bool, composerFirst);
    Fixture fixture;
    fixture.makeOperationBranches();
    // Two lines and the push flag, so the comparison after the restart covers more than one line.
    const CommitDraft typed(CommitKeyword::fixBug,
                            { CommitDraft::Line::fresh(false, QStringLiteral("My own change")),
                              CommitDraft::Line::fresh(true, QStringLiteral("with a detail")) },
                            std::nullopt, true);
    fixture.composer().setDraft(typed);
    const QString handed = fixture.startOperation(operation);
    QCOMPARE(fixture.composer().draft().message(), handed);

    // Ctrl+Q, before the delayed save, and a new start.
    fixture.composer().saveChanges();
    if (ending == QStringLiteral("terminal")) {
        // The callback commits the operation in the repository while the application is closed.
        fixture.restart([&fixture] {
            fixture.repo.git({ QStringLiteral("commit"), QStringLiteral("--quiet"),
                               QStringLiteral("-m"), QStringLiteral("Finished in a terminal") });
        });
    } else {
        fixture.restart();
        fixture.refresh();
    }
    RepositoryModel &model = *fixture.model;
    // Opened before the end is seen, the composer shows the operation's message read from the
    // database.
    if (composerFirst)
        QCOMPARE(fixture.composer().draft().message(), handed);

    if (ending == QStringLiteral("abort"))
        test::waitForTask(model.abortInProgress(model.status()->state));
    else
        fixture.refresh();
    QCOMPARE(model.status()->state, RepositoryState::normal);

    QTRY_COMPARE(fixture.composer().draft(), typed);
    // Back, it is the draft again in the database, and nothing is kept aside there any more.
    fixture.composer().saveChanges();
    QCOMPARE(fixture.stored(), std::optional(typed));
    QCOMPARE(fixture.storedKeptAside(), std::nullopt);
}

// From the start of an operation's commit until the typed draft is back, setDraft, use and setRaw
// leave the message unchanged; afterwards edits are taken again.
void CommitComposerTests::operationCommitLocksItsMessageUntilTheTypedDraftIsBack()
{
    Fixture fixture;
    fixture.makeOperationBranches();
    CommitComposer &composer = fixture.composer();
    const CommitDraft typed = outline(QStringLiteral("My own change"));
    composer.setDraft(typed);
    const QString handed = fixture.startOperation(QStringLiteral("revert"));
    // The hold hook keeps git inside the commit until releaseCommits is called.
    fixture.holdCommits();
    QVERIFY(!composer.isMessageLocked());

    QCoro::Task<> committing = composer.commit(false, false);
    // The lock is on as soon as commit returns, before git has started.
    QVERIFY(composer.isMessageLocked());
    // Waits, up to 30 s, until git is inside the commit, so the edits below happen mid-commit.
    QTRY_VERIFY_WITH_TIMEOUT(fixture.commitStarted(), 30000);
    // While git commits the operation's message, nothing changes it.
    composer.setDraft(outline(QStringLiteral("Typed while git committed")));
    composer.use(QStringLiteral("+ Fix Bug +\n - chosen while git committed"));
    composer.setRaw(true);
    // None of the three edits took: the message is still the revert's and the composer is not raw.
    QCOMPARE(composer.draft().message(), handed);
    QVERIFY(!composer.isRaw());
    fixture.releaseCommits();
    test::waitForTask(std::move(committing));

    QCOMPARE(fixture.headMessage(), handed);
    QCOMPARE(composer.draft(), typed);
    QVERIFY(!composer.isMessageLocked());
    QVERIFY(!composer.isCommitting());
    // Open again: the typed draft takes edits.
    const CommitDraft edited = outline(QStringLiteral("Edited afterwards"));
    composer.setDraft(edited);
    QCOMPARE(composer.draft(), edited);
}

// Saving the operation's message needs the typed draft kept aside first; if that insert fails,
// neither the draft nor the kept-aside copy changes, and the next save tries both again.
void CommitComposerTests::failedSaveOfTheDraftKeptAsideIsShownAndTriedAgain()
{
    Fixture fixture;
    fixture.makeOperationBranches();
    CommitComposer &composer = fixture.composer();
    const CommitDraft typed = outline(QStringLiteral("My own change"));
    composer.setDraft(typed);
    // The typed draft is stored before any operation starts.
    composer.saveNow();
    // Only inserts into kept_aside_drafts are refused; commit_drafts still takes writes.
    fixture.database.dbQueue->write([](SQLite::Database &db) {
        db.exec("CREATE TRIGGER refuse_insert BEFORE INSERT ON kept_aside_drafts "
                "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    });

    const QString handed = fixture.startOperation(QStringLiteral("merge"));
    // This save fails on the kept-aside insert, sets saveFailure, logs the failure and leaves the
    // changes unsaved.
    composer.saveNow();

    QVERIFY2(composer.saveFailure().contains(QStringLiteral("the disk is full")),
             qPrintable(composer.saveFailure()));
    QCOMPARE(fixture.log.entries().first().command,
             QStringLiteral("Save the commit message draft"));
    QVERIFY(composer.hasUnsavedChanges());
    // The merge's message is not stored over the typed draft while that has no copy aside.
    QCOMPARE(fixture.stored(), std::optional(typed));
    QCOMPARE(fixture.storedKeptAside(), std::nullopt);

    // The quit tries again, and this time both are stored.
    fixture.database.dbQueue->write(
        [](SQLite::Database &db) { db.exec("DROP TRIGGER refuse_insert"); });
    // With the trigger dropped, the save at quit stores the merge message as the draft and the
    // typed draft aside.
    composer.saveChanges();
    QVERIFY(composer.saveFailure().isEmpty());
    QVERIFY(!composer.hasUnsavedChanges());
    QCOMPARE(fixture.stored()->message(), handed);
    QCOMPARE(fixture.storedKeptAside(), std::optional(typed));
}

// A rebase in progress blocks a commit whether git stopped on a conflict or at a commit set to
// edit.
void CommitComposerTests::rebaseInProgressBlocksTheCommit_data()
{
    QTest::addColumn<bool>("conflict");

    QTest::newRow("stopped at a conflict") << true;
    // As a rebase started in a terminal stops; git goes on there with an amend.
    QTest::newRow("stopped to edit a commit") << false;
}

// While main is being rebased the composer lists Rebasing among its blockers, and even with a
// resolved conflict or an amend at an edit stop commit runs no git.
void CommitComposerTests::rebaseInProgressBlocksTheCommit()
{
    QFETCH(bool, conflict);
    Fixture fixture;
    test::TemporaryRepository &repo = fixture.repo;
    // Commits the staged "two", so main has two commits to rebase.
    repo.git({ QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("-m"),
               QStringLiteral("+ Update +\n - a two") });
    if (conflict) {
        // "upstream" sets a.txt to "three" from the first commit, so rebasing main's "two" onto it
        // conflicts in a.txt.
        repo.git({ QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("-c"),
                   QStringLiteral("upstream"), QStringLiteral("main~1") });
        repo.commitFiles({ { QStringLiteral("a.txt"), "three\n" } },
                         QStringLiteral("+ Update +\n - a three"));
        repo.git({ QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("main") });
        QVERIFY(repo.gitStatus({ QStringLiteral("rebase"), QStringLiteral("upstream") }) != 0);
    } else {
        repo.git({ QStringLiteral("-c"), QStringLiteral("sequence.editor=sed -i 1s/^pick/edit/"),
                   QStringLiteral("rebase"), QStringLiteral("--quiet"),
                   QStringLiteral("--interactive"), QStringLiteral("HEAD~1") });
    }
    fixture.refresh();
    QCOMPARE(fixture.model->status()->state, RepositoryState::rebasing);
    const QString head = repo.head();
    CommitComposer &composer = fixture.composer();
    composer.setDraft(outline(QStringLiteral("Mid-rebase")));

    if (conflict) {
        // At the conflict the order is conflicts, rebasing, then nothing staged.
        QCOMPARE(composer.blockers(),
                 (QList<Blocker> { { Blocker::Conflicts { 1 } },
                                   { Blocker::Rebasing() },
                                   { Blocker::NothingStaged() } }));
        // Resolved and staged, it is still the rebase's to go on.
        repo.writeFile(QStringLiteral("a.txt"), "resolved\n");
        repo.git({ QStringLiteral("add"), QStringLiteral("a.txt") });
        fixture.refresh();
    } else {
        // Amending is how git goes on at this stop, and it is blocked too.
        repo.writeFile(QStringLiteral("a.txt"), "edited\n");
        repo.git({ QStringLiteral("add"), QStringLiteral("a.txt") });
        fixture.refresh();
        // At the edit stop HEAD is amendable, and amend is switched on with a staged change.
        test::waitForTask(composer.checkAmend());
        QVERIFY(composer.canAmend());
        composer.setAmend(true);
    }
    // In both cases Rebasing alone is left, the other blockers being lifted.
    QCOMPARE(composer.blockers(), QList<Blocker> { { Blocker::Rebasing() } });

    // The blocked commit leaves HEAD, the run count and the rebasing state unchanged.
    test::waitForTask(composer.commit(false, false));
    QCOMPARE(fixture.runsOf(QStringLiteral("commit")), 0);
    QCOMPARE(repo.head(), head);
    QCOMPARE(fixture.model->status()->state, RepositoryState::rebasing);
}
