/*
 * Drives the Working Copy tab's view over a model built by ModelFixture, which commits and writes
 * files in its repository, makes the model (optionally with a given git executable) and refreshes
 * it before the view is shown. The tests observe the model rather than pixels: the content of its
 * diff, its loading flag, and how many times a git subcommand ran, counted by fixture.runsOf. Diff
 * and amend reads finish asynchronously, so each wait is a QTRY bounded by loadDeadlineMs. The
 * last test goes from a click on a change-list row, through gutter clicks and the Stage Lines
 * button, to the index, which is read back with git itself.
 */
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/UI/Diff/DiffCanvas.h"
#include "RavlenSourceControlApp/UI/Diff/DiffFileView.h"
#include "RavlenSourceControlApp/UI/Diff/DiffView.h"
#include "RavlenSourceControlApp/UI/Shared/PaneSplit.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeListModel.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeListView.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/WorkingCopyView.h"
#include "Support/App/ModelFixture.h"
#include "Support/FakeGit.h"
#include "Support/UiTestMain.h"

#include <QFile>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace rsc;

using Area = WorkingCopyModel::Area;
using Content = WorkingCopyModel::DiffContent;

namespace {

// One minute is the bound on each wait for an asynchronous read; QTRY returns as soon as its
// condition holds.
constexpr int loadDeadlineMs = 60000;

// The path of the file whose diff the shown content holds, empty for none.
QString shownPath(const WorkingCopyModel &workingCopy)
{
    // Null unless the diff content holds the File alternative; in that case, and for a File with
    // no sections, the path is empty.
    const auto *file = std::get_if<Content::File>(&workingCopy.diff().value);
    return file && !file->sections.isEmpty() ? file->sections.first().path() : QString();
}

} // namespace

// The Working Copy tab: its panes and their sizes, and the diff and amend reads it keys on the
// refresh count, the selection and the diff options.
class WorkingCopyViewTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void panes();
    void aNewSelectionDropsTheOlderDiff();
    void amendCheckFollowsRefreshesOnly();
    void stagesTwoPickedLinesEndToEnd();
};

void WorkingCopyViewTests::panes()
{
    test::ModelFixture fixture;
    fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "a\n" } }, QStringLiteral("Start"));
    fixture.makeModel();
    fixture.refresh();
    WorkingCopyView view(*fixture.model);
    view.resize(1200, 800);
    view.show();
    // In a 1200 × 800 view the outer split opens at 420 pixels and the inner one at 320.
    QCOMPARE(view.outerSplit()->shownLength(), 420);
    QCOMPARE(view.innerSplit()->shownLength(), 320);
    // Showing the view opens the model's own composer rather than another one.
    QCOMPARE(&fixture.model->composer(), fixture.model->openedComposer());
}

void WorkingCopyViewTests::aNewSelectionDropsTheOlderDiff()
{
    // git holds the diff of a.txt until the test lets it go, then runs as itself.
    test::FakeGit git(
        QStringLiteral("case \" $* \" in *\" diff \"*a.txt*)\n"
                       "  while [ ! -e \"$FAKE_DIR/go\" ]; do /bin/sleep 0.05; done;;\n"
                       "esac\n"
                       "exec /usr/bin/git \"$@\"\n"),
        test::FakeGit::Stdin::leaveUnread);
    test::ModelFixture fixture;
    fixture.repo.commitFiles(
        { { QStringLiteral("a.txt"), "a\n" }, { QStringLiteral("b.txt"), "b\n" } },
        QStringLiteral("Start"));
    fixture.repo.writeFile(QStringLiteral("a.txt"), "a2\n");
    fixture.repo.writeFile(QStringLiteral("b.txt"), "b2\n");
    // The model runs the wrapper script as its git, so its diff of a.txt blocks until it is
    // released.
    fixture.makeModel(git.path());
    fixture.refresh();
    WorkingCopyView view(*fixture.model);
    view.resize(1200, 800);
    view.show();
    WorkingCopyModel &workingCopy = fixture.model->workingCopy();

    // The wrapper holds a.txt's read, so the model is still loading when the next selection
    // arrives.
    workingCopy.setSelection({ { Area::unstaged, QStringLiteral("a.txt") } });
    QVERIFY(workingCopy.isLoadingDiff());
    workingCopy.setSelection({ { Area::unstaged, QStringLiteral("b.txt") } });
    // b.txt's read passes the wrapper at once and is shown while a.txt's is still pending, so a
    // newer selection is not queued behind an older read.
    QTRY_COMPARE_WITH_TIMEOUT(shownPath(workingCopy), QStringLiteral("b.txt"), loadDeadlineMs);

    // Creating go in the wrapper's folder ends the loop the script waits in, so a.txt's diff
    // completes now, after b.txt's.
    QFile go(git.folder() + QStringLiteral("/go"));
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();
    // Whatever a.txt's read still delivers is dropped.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    // The late a.txt result has not replaced b.txt's content.
    QCOMPARE(shownPath(workingCopy), QStringLiteral("b.txt"));
    // The row the diff belongs to has also stayed b.txt, so the content and the row agree.
    QCOMPARE(workingCopy.diffRow()->path, QStringLiteral("b.txt"));
}

void WorkingCopyViewTests::amendCheckFollowsRefreshesOnly()
{
    test::ModelFixture fixture;
    fixture.repo.commitFiles(
        { { QStringLiteral("a.txt"), "a\n" }, { QStringLiteral("b.txt"), "b\n" } },
        QStringLiteral("Start"));
    fixture.repo.writeFile(QStringLiteral("a.txt"), "a2\n");
    fixture.makeModel();
    fixture.refresh();
    WorkingCopyView view(*fixture.model);
    view.resize(1200, 800);
    view.show();
    // The amend check is counted by the git subcommand it runs.
    const QString check = QStringLiteral("for-each-ref");
    // One check comes from the first refresh and show.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.runsOf(check), 1, loadDeadlineMs);

    // HEAD moves, but only a refresh tests it again; a selection change reads the diff alone.
    fixture.repo.commitFiles({ { QStringLiteral("b.txt"), "b2\n" } }, QStringLiteral("More"));
    // The diff count before the selection, to prove that a new read follows it.
    const int diffs = fixture.runsOf(QStringLiteral("diff"));
    fixture.model->workingCopy().setSelection({ { Area::unstaged, QStringLiteral("a.txt") } });
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.model->workingCopy().isLoadingDiff(), loadDeadlineMs);
    QVERIFY(fixture.runsOf(QStringLiteral("diff")) > diffs);
    // The count is still one even though HEAD moved: selection changes do not repeat the check.
    QCOMPARE(fixture.runsOf(check), 1);

    fixture.refresh();
    // The refresh runs the check a second time.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.runsOf(check), 2, loadDeadlineMs);
}

void WorkingCopyViewTests::stagesTwoPickedLinesEndToEnd()
{
    // The lines "1" to "20", each ending in a newline.
    QByteArray numbers;
    for (int i = 1; i <= 20; ++i)
        numbers += QByteArray::number(i) + '\n';
    test::ModelFixture fixture;
    fixture.repo.commitFiles({ { QStringLiteral("n.txt"), numbers } }, QStringLiteral("Numbers"));
    QByteArray changed = numbers;
    // Three lines go in between 2 and 3, all within one hunk.
    changed.replace("2\n3\n", "2\nA\nB\nC\n3\n");
    fixture.repo.writeFile(QStringLiteral("n.txt"), changed);
    fixture.makeModel();
    fixture.refresh();
    WorkingCopyView view(*fixture.model);
    view.resize(1200, 800);
    view.show();

    // A click on the file's row: the screen reads its diff.
    ChangeListModel *list = view.changeList()->listModel();
    QTreeView *rows = view.changeList()->list();
    const int row = list->rowOf({ Area::unstaged, QStringLiteral("n.txt") });
    // The click lands at the row's centre, so the selection goes through the view rather than
    // straight to the model.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      rows->visualRect(list->index(row)).center());
    QTRY_COMPARE_WITH_TIMEOUT(shownPath(fixture.model->workingCopy()), QStringLiteral("n.txt"),
                              loadDeadlineMs);
    // The file views are built only after the diff arrives, so this waits again.
    QTRY_VERIFY(!view.diffView()->fileViews().isEmpty());
    DiffCanvas *canvas = view.diffView()->fileViews().first()->canvas();
    const DiffHunk hunk = canvas->file().hunks.first();
    for (const QString &text : { QStringLiteral("A"), QStringLiteral("C") }) {
        // The index of the hunk line whose text matches, or -1 when none does; A and C each occur
        // once.
        qsizetype line = -1;
        for (qsizetype i = 0; i < hunk.lines.size(); ++i) {
            if (hunk.lines[i].text() == text)
                line = i;
        }
        // itemIndex takes the hunk (0 here) and the line within it; an empty optional fails the
        // test through QVERIFY.
        const std::optional<QRect> gutter = canvas->gutterRect(canvas->itemIndex(0, line));
        QVERIFY(gutter);
        // Each gutter click picks one line, so A and C are picked and B is not.
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, gutter->center());
    }
    QToolButton *stage = nullptr;
    for (QToolButton *button : canvas->viewport()->findChildren<QToolButton *>()) {
        // The count in the label shows that both picks were taken; only a visible button with that
        // text qualifies.
        if (button->isVisible() && button->text() == QStringLiteral("Stage Lines (2)"))
            stage = button;
    }
    QVERIFY(stage);
    // Stages the two picked lines; the refresh that follows is waited for below.
    stage->click();
    // The refresh after the write lists n.txt as staged, as well as changed.
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.model->workingCopy().entries(Area::staged).isEmpty(),
                             loadDeadlineMs);

    QByteArray stagedContent = numbers;
    // The index the staging should write: A and C only, with B still unstaged.
    stagedContent.replace("2\n3\n", "2\nA\nC\n3\n");
    // Object ids come from git hash-object, so the expected header carries the same full hashes
    // that --full-index prints.
    const auto blob = [&fixture](const QByteArray &content) {
        return fixture.repo
            .git({ QStringLiteral("hash-object"), QStringLiteral("--stdin") }, content)
            .trimmed();
    };
    const QByteArray expected = "diff --git a/n.txt b/n.txt\n"
                                "index "
        + blob(numbers) + ".." + blob(stagedContent)
        + " 100644\n"
          "--- a/n.txt\n"
          "+++ b/n.txt\n"
          "@@ -1,5 +1,7 @@\n"
          " 1\n"
          " 2\n"
          "+A\n"
          "+C\n"
          " 3\n"
          " 4\n"
          " 5\n";
    // The whole cached diff is compared byte for byte, so any extra staged line fails the test.
    QCOMPARE(fixture.repo.git({ QStringLiteral("diff"), QStringLiteral("--cached"),
                                QStringLiteral("--full-index") }),
             expected);
}

RSC_UI_TEST_MAIN(WorkingCopyViewTests)

#include "WorkingCopyViewTests.moc"
