/*
 * Tests InProgressBanner, the strip shown while a merge, rebase, cherry-pick, revert or bisect is
 * in progress. Its static helpers (title, detail, abortConfirmation, offersContinue) are checked
 * row by row against fixed strings, and a banner built straight from a RepositoryStatus must show
 * the same texts. The real-repository tests build two conflicting branches with
 * makeSidesThatConflict, start a git merge or rebase that stops on the conflict, show a
 * RepositoryView through showWithBanner and click the banner's buttons. Answers to confirmations
 * are queued on the fixture's dialogs before each click, and results are read from the model's
 * status, the operation log and the files on disk.
 */
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/UI/Repository/RepositoryView.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/InProgressBanner.h"
#include "Support/App/ModelFixture.h"
#include "Support/App/WatchStart.h"
#include "Support/UiTestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace rsc;

namespace {

// Upper bound, in milliseconds, for every wait on the model's background git work and refreshes in
// these tests.
constexpr int writeDeadlineMs = 60000;

// "main" and "side", each changing the same line of menu.txt since their start; main checked out.
void makeSidesThatConflict(test::TemporaryRepository &repo)
{
    // The shared start commit gives both branches one common line, so each later commit changes
    // that same line and a merge or rebase stops on menu.txt.
    repo.commitFiles({ { QStringLiteral("menu.txt"), "pho\n" } }, QStringLiteral("Start"));
    // side branches off Start, so "Side" is its only commit of its own.
    repo.git({ QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"),
               QStringLiteral("side") });
    repo.commitFiles({ { QStringLiteral("menu.txt"), "pho ga\n" } }, QStringLiteral("Side"));
    // Back on main, so callers start with main checked out, as the rebase tests rely on when they
    // record main's head.
    repo.git({ QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main") });
    // main's edit differs from side's on the same line, which is what makes the two conflict.
    repo.commitFiles({ { QStringLiteral("menu.txt"), "pho bo\n" } }, QStringLiteral("Main"));
}

// The repository's screen as the app shows it, its model made and read first, with its banner
// over an operation in progress. True once the view's own watch has started, so that the
// refreshes a test counts on are its own.
bool showWithBanner(RepositoryView &view, test::ModelFixture &fixture)
{
    // The model is made and refreshed before the view gets it, so the view's first status already
    // shows the operation in progress.
    fixture.makeModel();
    fixture.refresh();
    // The view calls this factory with the model, status and parent whenever it needs a banner, so
    // a real InProgressBanner is what the tests find.
    view.setInProgressBannerFactory(
        [](RepositoryModel &model, const RepositoryStatus &status, QWidget *parent) -> QWidget * {
            return new InProgressBanner(model, status, parent);
        });
    view.setModel(fixture.model.get());
    view.resize(900, 600);
    view.show();
    // qWaitFor processes events until the watch start has ended or the deadline passes; false
    // means it never ended in time, and the caller's QVERIFY fails.
    return QTest::qWaitFor([&fixture] { return test::watchStartEnded(*fixture.model); },
                           writeDeadlineMs);
}

} // namespace

// The strip over a merge, rebase, cherry-pick, revert or bisect: its texts per state, and the
// abort it runs after a confirmation on a real merge conflict.
class InProgressBannerTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each _data function supplies rows to the test of the same name, which QtTest runs once per
    // row.
    void texts_data();
    void texts();
    void abortsARealMerge();
    void offersContinueOnlyForARebaseWithoutConflicts_data();
    void offersContinueOnlyForARebaseWithoutConflicts();
    void continuesARealRebase();
    void asksBeforeSkippingACommitLeftEmpty();
};

void InProgressBannerTests::texts_data()
{
    QTest::addColumn<RepositoryState>("state");
    // The `rebasing` state is "git am" applying patches.
    QTest::addColumn<bool>("mail");
    // Only detail takes the conflict count; title and confirmation do not.
    QTest::addColumn<int>("conflicts");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("consequence");

    // Shared by merge, cherry-pick and revert, which are finished with a commit.
    const QString finish = QStringLiteral("Commit to finish it, or abort to go back.");
    // Every row but git am expects this consequence, the normal row included.
    const QString back = QStringLiteral("The repository goes back to how it was before it "
                                        "started. Conflict resolutions made so far are lost.");
    QTest::newRow("merge") << RepositoryState::merging << false << 0 << "A merge is in progress"
                           << finish << "Abort the merge?" << back;
    // With 3 conflicts the detail gives the count: "Conflicted files: 3. …".
    QTest::newRow("rebase, conflicts")
        << RepositoryState::rebasing << false << 3 << "A rebase is in progress"
        << "Conflicted files: 3. Resolve them in an editor, then mark them as resolved."
        << "Abort the rebase?" << back;
    // A rebase with no conflicts and Continue not offered has an empty detail.
    QTest::newRow("rebase") << RepositoryState::rebasing << false << 0 << "A rebase is in progress"
                            << QString() << "Abort the rebase?" << back;
    // git am aborts to the commit it started from, not to a rebase's branch.
    QTest::newRow("git am") << RepositoryState::rebasing << true << 0
                            << "Patches are being applied (git am)" << QString()
                            << "Abort applying the patches?"
                            << "The repository goes back to the commit it was on before git am "
                               "started. Patches applied so far and conflict resolutions made so "
                               "far are lost.";
    QTest::newRow("cherry-pick") << RepositoryState::cherryPicking << false << 0
                                 << "A cherry-pick is in progress" << finish
                                 << "Abort the cherry-pick?" << back;
    QTest::newRow("revert") << RepositoryState::reverting << false << 0 << "A revert is in progress"
                            << finish << "Abort the revert?" << back;
    // A bisect ends rather than aborts, yet its confirm button is still titled "Abort", as checked
    // below.
    QTest::newRow("bisect") << RepositoryState::bisecting << false << 0 << "A bisect is in progress"
                            << QString() << "End the bisect?" << back;
    // The normal state gives empty title, detail and question, but still the shared consequence
    // text.
    QTest::newRow("normal") << RepositoryState::normal << false << 0 << QString() << QString()
                            << QString() << back;
}

void InProgressBannerTests::texts()
{
    QFETCH(RepositoryState, state);
    QFETCH(bool, mail);
    QFETCH(int, conflicts);
    QFETCH(QString, title);
    QFETCH(QString, detail);
    QFETCH(QString, confirmation);
    QFETCH(QString, consequence);

    // title and abortConfirmation take the mail flag; detail does not.
    QCOMPARE(InProgressBanner::title(state, mail), title);
    // Without "Continue", as for "git am", which shows as a rebase too.
    QCOMPARE(InProgressBanner::detail(state, conflicts, false), detail);
    const DialogPresenter::Confirmation question = InProgressBanner::abortConfirmation(state, mail);
    QCOMPARE(question.message, confirmation);
    QCOMPARE(question.informativeText, consequence);
    QCOMPARE(question.confirmTitle, QStringLiteral("Abort"));
    // The banner built here sees only state and applyingMailbox; every other status field keeps
    // its default.
    RepositoryStatus status;
    status.state = state;
    status.applyingMailbox = mail;
    test::ModelFixture fixture;
    fixture.makeModel();
    // Built without a view or parent, so only the label text is compared, not any placement.
    const InProgressBanner banner(*fixture.model, status);
    QCOMPARE(banner.titleLabel()->text(), title);
}

void InProgressBannerTests::abortsARealMerge()
{
    test::ModelFixture fixture;
    test::TemporaryRepository &repo = fixture.repo;
    makeSidesThatConflict(repo);
    // git merge exits non-zero when it stops on the conflict, leaving the repository mid-merge
    // with menu.txt unmerged.
    QVERIFY(repo.gitStatus({ QStringLiteral("merge"), QStringLiteral("side") }) != 0);

    RepositoryView view;
    QVERIFY(showWithBanner(view, fixture));
    // The view hands back the QWidget the factory made, so it is cast; null means no banner was
    // shown for the state.
    auto *banner = qobject_cast<InProgressBanner *>(view.inProgressBanner());
    QVERIFY(banner);
    QCOMPARE(banner->titleLabel()->text(), QStringLiteral("A merge is in progress"));
    // menu.txt is the one conflicted file.
    QCOMPARE(banner->detailLabel()->text(),
             QStringLiteral(
                 "Conflicted files: 1. Resolve them in an editor, then mark them as resolved."));
    // Sourcetree has no build here, so its button never shows.
    QVERIFY(!banner->openInSourcetreeButton());

    // Dismissing the confirmation runs nothing.
    const int runs = fixture.runs();
    // Counts are taken before the click and compared against, since making and refreshing the
    // model may already have run and logged commands.
    const qsizetype logged = fixture.log.entries().size();
    // The answer is queued ahead of the click; the dialogs double hands it out when asked and
    // records the question.
    fixture.platform.dialogs->queueConfirmation(false);
    banner->abortButton()->click();
    QCOMPARE(fixture.platform.dialogs->confirmations().size(), 1);
    QCOMPARE(fixture.platform.dialogs->confirmations().first().message,
             QStringLiteral("Abort the merge?"));
    // A refused confirmation leaves both the run count and the log unchanged.
    QCOMPARE(fixture.runs(), runs);
    QCOMPARE(fixture.log.entries().size(), logged);

    fixture.platform.dialogs->queueConfirmation(true);
    banner->abortButton()->click();
    // The abort runs in the background; QTRY polls, processing events, until the status reports
    // normal.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.model->status()->state, RepositoryState::normal,
                              writeDeadlineMs);
    // Once the state is normal the view removes the banner.
    QVERIFY(!view.inProgressBanner());
    // value(0) gives an empty entry on an empty log, so a missing command fails the comparison
    // instead of reading out of range.
    QCOMPARE(fixture.log.entries().value(0).command, QStringLiteral("git merge --abort"));
    // After the abort menu.txt holds main's line again.
    QCOMPARE(repo.readFile(QStringLiteral("menu.txt")), QByteArray("pho bo\n"));
}

void InProgressBannerTests::offersContinueOnlyForARebaseWithoutConflicts_data()
{
    QTest::addColumn<RepositoryState>("state");
    // Sets rebaseInProgress, which tells a rebase from git am, both of which show as rebasing.
    QTest::addColumn<bool>("rebase");
    QTest::addColumn<bool>("conflicted");
    QTest::addColumn<bool>("offers");
    QTest::addColumn<QString>("detail");

    const QString finish = QStringLiteral("Commit to finish it, or abort to go back.");
    const QString conflicts = QStringLiteral(
        "Conflicted files: 1. Resolve them in an editor, then mark them as resolved.");
    // Continue is offered only here: rebasing, rebaseInProgress set and no conflicted entry.
    QTest::newRow("rebase") << RepositoryState::rebasing << true << false << true
                            << "Continue to go on, or abort to go back.";
    QTest::newRow("rebase with a conflict")
        << RepositoryState::rebasing << true << true << false << conflicts;
    // git am is rebasing without rebaseInProgress: no Continue and an empty detail.
    QTest::newRow("git am") << RepositoryState::rebasing << false << false << false << QString();
    QTest::newRow("merge") << RepositoryState::merging << false << false << false << finish;
    QTest::newRow("cherry-pick") << RepositoryState::cherryPicking << false << false << false
                                 << finish;
    QTest::newRow("revert") << RepositoryState::reverting << false << false << false << finish;
    QTest::newRow("bisect") << RepositoryState::bisecting << false << false << false << QString();
}

void InProgressBannerTests::offersContinueOnlyForARebaseWithoutConflicts()
{
    QFETCH(RepositoryState, state);
    QFETCH(bool, rebase);
    QFETCH(bool, conflicted);
    QFETCH(bool, offers);
    QFETCH(QString, detail);
    RepositoryStatus status;
    status.state = state;
    status.rebaseInProgress = rebase;
    // A staged, unconflicted entry is always present, so the conflicted rows differ only by the
    // unmerged menu.txt entry, the only one with the last field true.
    status.entries.append(StatusEntry { QStringLiteral("staged.txt"), std::nullopt,
                                        FileChange::modified, FileChange::unmodified, false });
    if (conflicted)
        status.entries.append(StatusEntry { QStringLiteral("menu.txt"), std::nullopt,
                                            FileChange::unmerged, FileChange::unmerged, true });

    QCOMPARE(InProgressBanner::offersContinue(status), offers);
    // The conflict count follows the row: 1 with the unmerged entry, 0 without.
    QCOMPARE(InProgressBanner::detail(state, conflicted ? 1 : 0, offers), detail);
    test::ModelFixture fixture;
    fixture.makeModel();
    const InProgressBanner banner(*fixture.model, status);
    // isVisibleTo(&banner) judges visibility against the banner, which is never shown; plain
    // isVisible would be false in every row.
    QCOMPARE(banner.continueButton()->isVisibleTo(&banner), offers);
    // The button keeps its text whether shown or hidden.
    QCOMPARE(banner.continueButton()->text(), QStringLiteral("Continue"));
    QCOMPARE(banner.detailLabel()->text(), detail);
}

void InProgressBannerTests::continuesARealRebase()
{
    test::ModelFixture fixture;
    test::TemporaryRepository &repo = fixture.repo;
    makeSidesThatConflict(repo);
    // main's head, recorded before switching; after the rebase the Side commit's parent must be
    // it.
    const QString main = repo.head();
    repo.git({ QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("side") });
    // Rebasing side onto main stops on the conflict in menu.txt.
    QVERIFY(repo.gitStatus({ QStringLiteral("rebase"), QStringLiteral("main") }) != 0);

    RepositoryView view;
    QVERIFY(showWithBanner(view, fixture));
    auto *banner = qobject_cast<InProgressBanner *>(view.inProgressBanner());
    QVERIFY(banner);
    // While menu.txt is conflicted, Continue stays hidden.
    QVERIFY(!banner->continueButton()->isVisible());

    // The resolution mixes both lines; git add then marks menu.txt resolved.
    repo.writeFile(QStringLiteral("menu.txt"), "pho ga bo\n");
    repo.git({ QStringLiteral("add"), QStringLiteral("menu.txt") });
    // The refresh lets the model see that no entry is unmerged any more.
    fixture.refresh();
    // A refresh may replace the banner, so each poll looks it up again instead of trusting the
    // earlier pointer.
    const auto continueShown = [&view] {
        const auto *shown = qobject_cast<InProgressBanner *>(view.inProgressBanner());
        return shown && shown->continueButton()->isVisible();
    };
    QTRY_VERIFY_WITH_TIMEOUT(continueShown(), writeDeadlineMs);
    // Fetched again for the same reason: the earlier banner may be gone.
    banner = qobject_cast<InProgressBanner *>(view.inProgressBanner());
    QCOMPARE(banner->titleLabel()->text(), QStringLiteral("A rebase is in progress"));
    QCOMPARE(banner->detailLabel()->text(),
             QStringLiteral("Continue to go on, or abort to go back."));
    QVERIFY(banner->abortButton()->isVisible());

    banner->continueButton()->click();
    // One Continue at a time.
    QVERIFY(!banner->continueButton()->isEnabled());
    // The continue runs in the background; the wait ends once the status reports normal.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.model->status()->state, RepositoryState::normal,
                              writeDeadlineMs);
    QVERIFY(!view.inProgressBanner());
    QCOMPARE(fixture.log.entries().value(0).command, QStringLiteral("git rebase --continue"));
    // The rebase ends with side checked out.
    QCOMPARE(fixture.model->status()->head.branch, QStringLiteral("side"));
    // HEAD~1 equal to main's head shows the rebased Side commit sits directly on main.
    QCOMPARE(QString::fromUtf8(repo.git({ QStringLiteral("rev-parse"), QStringLiteral("HEAD~1") }))
                 .trimmed(),
             main);
    QCOMPARE(repo.readFile(QStringLiteral("menu.txt")), QByteArray("pho ga bo\n"));
}

void InProgressBannerTests::asksBeforeSkippingACommitLeftEmpty()
{
    test::ModelFixture fixture;
    test::TemporaryRepository &repo = fixture.repo;
    // The apply backend waits at a commit left empty instead of dropping it.
    repo.git(
        { QStringLiteral("config"), QStringLiteral("rebase.backend"), QStringLiteral("apply") });
    makeSidesThatConflict(repo);
    // main's head, which HEAD must equal once the emptied Side commit is skipped.
    const QString main = repo.head();
    repo.git({ QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("side") });
    // Side's hash; the question quotes its first 7 characters.
    const QString side = repo.head();
    QVERIFY(repo.gitStatus({ QStringLiteral("rebase"), QStringLiteral("main") }) != 0);

    RepositoryView view;
    QVERIFY(showWithBanner(view, fixture));
    // The resolution takes main's side: nothing of the commit is left.
    repo.writeFile(QStringLiteral("menu.txt"), "pho bo\n");
    repo.git({ QStringLiteral("add"), QStringLiteral("menu.txt") });
    fixture.refresh();
    const auto continueEnabled = [&view] {
        const auto *shown = qobject_cast<InProgressBanner *>(view.inProgressBanner());
        return shown && shown->continueButton()->isVisible()
            && shown->continueButton()->isEnabled();
    };
    // Continue must be shown and enabled before it is clicked.
    QTRY_VERIFY_WITH_TIMEOUT(continueEnabled(), writeDeadlineMs);
    // “Side” is the commit's subject and side.left(7) its short hash.
    const QString question
        = QStringLiteral("Nothing is left to commit of “Side” (%1): the resolution left it "
                         "empty. Skip it?")
              .arg(side.left(7));

    // Cancelled: the rebase stays at the commit.
    fixture.platform.dialogs->queueConfirmation(false);
    qobject_cast<InProgressBanner *>(view.inProgressBanner())->continueButton()->click();
    // The question is asked after the click's own work, so its count is polled rather than checked
    // at once.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.platform.dialogs->confirmations().size(), 1, writeDeadlineMs);
    QCOMPARE(fixture.platform.dialogs->confirmations().first().message, question);
    QCOMPARE(fixture.platform.dialogs->confirmations().first().informativeText,
             QStringLiteral("The rebase goes on without it."));
    // After the refusal the model holds no skip request and is no longer continuing.
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.model->skipRequest() && !fixture.model->isContinuing(),
                             writeDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(continueEnabled(), writeDeadlineMs);
    // rebaseHead still names Side's commit, so the rebase has stayed where it stopped.
    QCOMPARE(fixture.model->status()->rebaseHead, std::optional(side));
    // No skip was run after the refusal.
    for (const OperationLog::Entry &entry : fixture.log.entries())
        QVERIFY(entry.command != QStringLiteral("git rebase --skip"));

    // Confirmed: the commit is skipped, and the banner says so.
    fixture.platform.dialogs->queueConfirmation(true);
    qobject_cast<InProgressBanner *>(view.inProgressBanner())->continueButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.model->status()->state, RepositoryState::normal,
                              writeDeadlineMs);
    // The skip's own refresh shows the rebase ended before the banner says why.
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.model->isContinuing(), writeDeadlineMs);
    // After the skip the view shows its operation banner.
    QVERIFY(view.operationBanner());
    // One question per click: the refused one and this confirmed one.
    QCOMPARE(fixture.platform.dialogs->confirmations().size(), 2);
    QCOMPARE(fixture.log.entries().value(0).command, QStringLiteral("git rebase --skip"));
    // HEAD equals main's head: Side was dropped and nothing was added on top.
    QCOMPARE(repo.head(), main);
}

RSC_UI_TEST_MAIN(InProgressBannerTests)

#include "InProgressBannerTests.moc"
