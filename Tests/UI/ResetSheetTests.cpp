/*
 * Tests the reset sheet on real git repositories built by ModelFixture. Each test makes commits,
 * sometimes pushes them to a bare remote, builds the model and opens a ResetSheet on a Commit that
 * carries only the target's id. The counts test waits for the counts of commits leaving the branch
 * and of those not on the remote, which load asynchronously, and checks the warning shown when
 * some are already pushed. The other tests drive the sheet with the mode buttons and the Return
 * key. They then check HEAD, the operation log, the pending reset held by HistoryModel and the
 * confirmations recorded by the platform's dialog fake.
 */
#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/UI/History/ResetSheet.h"
#include "Support/App/ModelFixture.h"
#include "Support/UiTestMain.h"
#include "Support/WaitForTask.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace rsc;

namespace {

// Upper bound in milliseconds for waits on background git work; the QTRY macros poll and stop as
// soon as the condition holds.
constexpr int loadDeadlineMs = 60000;

// Only oid and a fixed message are set, so every count, title and command the sheet produces here
// comes from the id and the history model, not from other commit fields.
Commit commitWithId(const QString &oid)
{
    Commit commit;
    commit.oid = oid;
    commit.message = QStringLiteral("Target");
    return commit;
}

} // namespace

// The reset sheet: its counts of leaving and pushed commits, its modes, and the reset it starts,
// on real repositories with a real bare remote.
class ResetSheetTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void counts_data();
    void counts();
    void startsOnMixedWithTheBranchInTheTitle();
    void returnWithMixedResetsAtOnce();
    void returnWithHardAsksAndCancelKeepsTheSheet();
    void confirmedHardResetStashesFirst();
};

// One scenario per row of counts_data(); each picks the remote setup and the target.
enum class CountCase { targetIsHead, allPushed, noRemote, threeLeaveOneUnpushed };

// With commits One, Two, Three and target One, two commits leave: Two and Three. Pushed to origin
// they are both on the remote, so notOnRemote is 0 and the warning reports 2. Without a remote
// both count as not on the remote and no warning shows. With Four committed after the push, three
// leave and one is unpushed, so 3 − 1 = 2 are already pushed. Targeting HEAD leaves nothing.
void ResetSheetTests::counts_data()
{
    QTest::addColumn<CountCase>("countCase");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("notOnRemote");
    QTest::addColumn<QString>("warning");

    QTest::newRow("the target is HEAD")
        << CountCase::targetIsHead << qint64(0) << qint64(0) << QString();
    QTest::newRow("all pushed")
        << CountCase::allPushed << qint64(2) << qint64(0)
        << QStringLiteral("Already pushed: 2. The branch will be behind the remote: Push will be "
                          "refused, and Pull brings them back.");
    QTest::newRow("no remote") << CountCase::noRemote << qint64(2) << qint64(2) << QString();
    QTest::newRow("three leave, one unpushed")
        << CountCase::threeLeaveOneUnpushed << qint64(3) << qint64(1)
        << QStringLiteral("Already pushed: 2. The branch will be behind the remote: Push will be "
                          "refused, and Pull brings them back.");
}

void ResetSheetTests::counts()
{
    QFETCH(CountCase, countCase);
    QFETCH(qint64, total);
    QFETCH(qint64, notOnRemote);
    QFETCH(QString, warning);

    test::ModelFixture fixture;
    const QString first = fixture.repo.commit(QStringLiteral("One"));
    fixture.repo.commit(QStringLiteral("Two"));
    const QString third = fixture.repo.commit(QStringLiteral("Three"));
    // The bare remote is created, added as origin and given main before Four is committed, so Four
    // is the only commit the remote lacks.
    if (countCase == CountCase::allPushed || countCase == CountCase::threeLeaveOneUnpushed) {
        const QString remote = fixture.repo.scratch(QStringLiteral("remote.git"));
        fixture.repo.gitIn(
            fixture.repo.path(),
            { QStringLiteral("init"), QStringLiteral("--bare"), QStringLiteral("-q"), remote });
        fixture.repo.git(
            { QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), remote });
        fixture.repo.git({ QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"),
                           QStringLiteral("main") });
    }
    if (countCase == CountCase::threeLeaveOneUnpushed)
        fixture.repo.commit(QStringLiteral("Four"));
    // The HEAD row targets the current tip, so no commit leaves; every other row targets the first
    // commit.
    const QString target = countCase == CountCase::targetIsHead ? fixture.repo.head() : first;
    // third is never read; Q_UNUSED keeps the compiler from warning about it.
    Q_UNUSED(third);
    fixture.makeModel();
    fixture.refresh();

    ResetSheet sheet(fixture.model->history(), commitWithId(target));
    sheet.show();
    // Before the counts arrive the label is hidden; it becomes visible only once counts() holds a
    // value.
    QVERIFY(!sheet.countLabel()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(sheet.counts().has_value(), loadDeadlineMs);
    QCOMPARE(sheet.counts()->total, total);
    QCOMPARE(sheet.counts()->notOnRemote, notOnRemote);
    QVERIFY(sheet.countLabel()->isVisible());
    QCOMPARE(sheet.countLabel()->text(),
             QStringLiteral("Commits that leave the branch: %1").arg(total));
    // The warning shows exactly when the row expects warning text; an empty expected string means
    // it stays hidden.
    QCOMPARE(sheet.warning()->isVisible(), !warning.isEmpty());
    if (!warning.isEmpty())
        QCOMPARE(sheet.warningLabel()->text(), warning);
    // The width is fixed at sheetWidth whatever the counts and warning contain.
    QCOMPARE(sheet.width(), ResetSheet::sheetWidth);
}

void ResetSheetTests::startsOnMixedWithTheBranchInTheTitle()
{
    test::ModelFixture fixture;
    const QString first = fixture.repo.commit(QStringLiteral("One"));
    fixture.repo.commit(QStringLiteral("Two"));
    fixture.makeModel();
    // No refresh has run yet, so the model has no status and the first title names HEAD instead of
    // a branch.
    const Commit target = commitWithId(first);
    {
        // No status yet: HEAD.
        ResetSheet sheet(fixture.model->history(), target);
        // The title uses the first seven characters of the target id.
        QCOMPARE(sheet.title(), QStringLiteral("Reset HEAD to %1?").arg(first.left(7)));
        QCOMPARE(sheet.mode(), ResetMode::mixed);
        QVERIFY(sheet.modeButton(ResetMode::mixed)->isChecked());
        sheet.modeButton(ResetMode::soft)->click();
        QCOMPARE(sheet.mode(), ResetMode::soft);
        // The title follows the status as it is read.
        fixture.refresh();
        QCOMPARE(sheet.title(), QStringLiteral("Reset “main” to %1?").arg(first.left(7)));
    }
    // A new sheet opened after the first is destroyed starts on mixed again: the soft choice is
    // not carried over.
    ResetSheet again(fixture.model->history(), target);
    QCOMPARE(again.mode(), ResetMode::mixed);
    // The reset button is the default, which is why Return in the later tests starts the reset.
    QVERIFY(again.resetButton()->isDefault());
}

void ResetSheetTests::returnWithMixedResetsAtOnce()
{
    test::ModelFixture fixture;
    const QString first
        = fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "1\n" } }, QStringLiteral("One"));
    fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "2\n" } }, QStringLiteral("Two"));
    fixture.makeModel();
    fixture.refresh();
    HistoryModel &history = fixture.model->history();
    const Commit target = commitWithId(first);
    // The pending reset is set before the sheet starts, so the tests can see whether the sheet
    // clears it or leaves it.
    history.setPendingReset(target);
    auto *sheet = new ResetSheet(history, target);
    // Heap-allocated with WA_DeleteOnClose, so a sheet that closes itself is deleted by Qt; a
    // stack object with that attribute would be deleted twice.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->show();
    QTest::keyClick(sheet, Qt::Key_Return);

    // Compared at once, not polled: the pending reset is cleared synchronously on Return, before
    // the background reset finishes.
    QCOMPARE(history.pendingReset(), std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.repo.head(), first, loadDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.log.entries().size(), 1, loadDeadlineMs);
    // Only the prefix is compared, because the logged command may carry more after the short id.
    QVERIFY(fixture.log.entries().constFirst().command.startsWith(
        QStringLiteral("git reset --mixed %1").arg(first.left(7))));
    // Mixed keeps the change in the working tree, unstaged.
    QCOMPARE(fixture.repo.readFile(QStringLiteral("a.txt")), QByteArray("2\n"));
    // Mixed mode resets without asking for any confirmation.
    QVERIFY(fixture.platform.dialogs->confirmations().isEmpty());
}

void ResetSheetTests::returnWithHardAsksAndCancelKeepsTheSheet()
{
    test::ModelFixture fixture;
    const QString first = fixture.repo.commit(QStringLiteral("One"));
    const QString second = fixture.repo.commit(QStringLiteral("Two"));
    fixture.makeModel();
    fixture.refresh();
    HistoryModel &history = fixture.model->history();
    const Commit target = commitWithId(first);
    history.setPendingReset(target);
    ResetSheet sheet(history, target);
    sheet.show();
    // Choosing hard before Return sends the confirmation request through the dialog presenter
    // instead of resetting.
    sheet.modeButton(ResetMode::hard)->click();
    QTest::keyClick(&sheet, Qt::Key_Return);

    // The fake answers as Cancel.
    QTRY_COMPARE(fixture.platform.dialogs->confirmations().size(), 1);
    const DialogPresenter::Confirmation asked = fixture.platform.dialogs->confirmations().first();
    QCOMPARE(asked.message, QStringLiteral("Discard the commits and every uncommitted change?"));
    QCOMPARE(asked.informativeText,
             QStringLiteral("Uncommitted changes go to a stash first (Branches › Stashes). The "
                            "commits can still be found with git reflog. Ignored files are not "
                            "stashed: an ignored file that this commit tracks is overwritten."));
    QCOMPARE(asked.confirmTitle, QStringLiteral("Reset"));
    // isConfirmingHard stays true until the asynchronous answer arrives, so it is polled.
    QTRY_VERIFY(!sheet.isConfirmingHard());
    QVERIFY(sheet.isVisible());
    QCOMPARE(sheet.mode(), ResetMode::hard);
    // After Cancel, nothing changes: the pending reset remains, HEAD is still the second commit
    // and nothing is logged.
    QCOMPARE(history.pendingReset(), target);
    QCOMPARE(fixture.repo.head(), second);
    QVERIFY(fixture.log.entries().isEmpty());
}

void ResetSheetTests::confirmedHardResetStashesFirst()
{
    test::ModelFixture fixture;
    const QString first
        = fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "1\n" } }, QStringLiteral("One"));
    const QString second
        = fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "2\n" } }, QStringLiteral("Two"));
    // An untracked file gives the hard reset something to stash with --include-untracked.
    fixture.repo.writeFile(QStringLiteral("new.txt"), "untracked\n");
    fixture.makeModel();
    fixture.refresh();
    HistoryModel &history = fixture.model->history();
    const Commit target = commitWithId(first);
    history.setPendingReset(target);
    // The answer is queued before Return, so the fake confirms when the sheet asks.
    fixture.platform.dialogs->queueConfirmation(true);
    auto *sheet = new ResetSheet(history, target);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->show();
    sheet->modeButton(ResetMode::hard)->click();
    QTest::keyClick(sheet, Qt::Key_Return);

    QTRY_COMPARE_WITH_TIMEOUT(fixture.repo.head(), first, loadDeadlineMs);
    // Two entries are expected: the stash and the reset, with the reset at index 0 because the log
    // is newest first.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.log.entries().size(), 2, loadDeadlineMs);
    QCOMPARE(history.pendingReset(), std::nullopt);
    // Newest first: the stash ran before the reset.
    QCOMPARE(fixture.log.entries().at(1).command,
             QStringLiteral("git stash push --include-untracked"));
    QVERIFY(fixture.log.entries().at(0).command.startsWith(
        QStringLiteral("git reset --hard %1").arg(first.left(7))));
    const QByteArray stashes
        = fixture.repo.git({ QStringLiteral("stash"), QStringLiteral("list") });
    // The stash message names the short target id; the stash list is printed if the check fails.
    QVERIFY2(stashes.contains("Before resetting to " + first.left(7).toUtf8()), stashes);
    // The untracked file went into the stash, and the old HEAD is still in the reflog.
    QCOMPARE(fixture.repo.git({ QStringLiteral("show"), QStringLiteral("stash@{0}^3:new.txt") }),
             QByteArray("untracked\n"));
    QVERIFY(!QFile::exists(fixture.repo.filePath(QStringLiteral("new.txt"))));
    // The second commit, which the reset removed from the branch, is still listed in HEAD's
    // reflog, as the confirmation text says.
    const QByteArray reflog = fixture.repo.git(
        { QStringLiteral("reflog"), QStringLiteral("--format=%H"), QStringLiteral("HEAD") });
    QVERIFY(reflog.contains(second.toUtf8()));
}

RSC_UI_TEST_MAIN(ResetSheetTests)

#include "ResetSheetTests.moc"
