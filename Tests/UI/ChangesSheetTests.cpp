/*
 * Tests the sheet that lists a stash's files, or one file compared against the working copy, and
 * shows the selected file's diff. Each test builds a repository through ModelFixture, hands
 * ChangesSheet a Load callable that produces the entries, and polls the sheet's content, pane,
 * selection and shown path until git's background reads land. A FakeGit script holds one file's
 * diff open so that a late result can be checked against the current selection. Load failures and
 * diff failures are both expected to surface as a GitErrorBanner rather than a list or a diff
 * view.
 */
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/UI/Diff/ChangesSheet.h"
#include "RavlenSourceControlApp/UI/Diff/DiffFileView.h"
#include "RavlenSourceControlApp/UI/Shared/GitErrorBanner.h"
#include "RavlenSourceControlCore/Domain/GitRepository.h"
#include "Support/App/ModelFixture.h"
#include "Support/FakeGit.h"
#include "Support/UiTestMain.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace rsc;

using Pane = ChangesSheet::Pane;
using Content = ChangesSheet::Content;

namespace {

// Upper bound for each QTRY wait on a git read; the waits return as soon as their condition holds.
constexpr int loadDeadlineMs = 60000;

// Takes the first stash the repository lists; each test that calls this has made exactly one
// stash.
Stash newestStash(const test::ModelFixture &fixture)
{
    return fixture.model->repository()->stashes().first();
}

// The path of the diff on view, empty for none.
QString shownPath(const ChangesSheet &sheet)
{
    // The pane is checked first: a diff view left over from an earlier selection does not count
    // unless the pane is showing a diff.
    return sheet.pane() == Pane::diff && sheet.diffFileView() ? sheet.diffFileView()->file().path()
                                                              : QString();
}

} // namespace

// The sheet over a stash's files or one file against the working copy: its list, the selected
// file's diff keyed by selection and options, and the states that stand for a diff.
class ChangesSheetTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stashListsUntrackedFilesLast();
    void compareHasNoListAndNamesTheCommit();
    void emptyAndFailedLists_data();
    void emptyAndFailedLists();
    void fastSwitchingNeverShowsAnotherFilesDiff();
    void failedDiffShowsTheBanner();
};

// Two modified tracked files and one untracked file are stashed together, so the entry list must
// hold three files with the untracked one last and read from a different revision.
void ChangesSheetTests::stashListsUntrackedFilesLast()
{
    test::ModelFixture fixture;
    fixture.repo.commitFiles(
        { { QStringLiteral("a.txt"), "a\n" }, { QStringLiteral("b.txt"), "b\n" } },
        QStringLiteral("Start"));
    fixture.repo.writeFile(QStringLiteral("a.txt"), "a2\n");
    fixture.repo.writeFile(QStringLiteral("b.txt"), "b2\n");
    fixture.repo.writeFile(QStringLiteral("new.txt"), "new\n");
    fixture.repo.git({ QStringLiteral("stash"), QStringLiteral("push"),
                       QStringLiteral("--include-untracked"), QStringLiteral("-m"),
                       QStringLiteral("Work in progress") });
    fixture.makeModel();
    const Stash stash = newestStash(fixture);

    ChangesSheet sheet(*fixture.model, stash.message,
                       ChangesSheet::stashLoad(fixture.model->repository(), stash));
    sheet.show();
    // Entries are filled in asynchronously, so they stay empty until the load finishes.
    QTRY_VERIFY_WITH_TIMEOUT(sheet.entries().has_value(), loadDeadlineMs);
    const QList<ChangesSheet::Entry> entries = *sheet.entries();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[0].file.path, QStringLiteral("a.txt"));
    QCOMPARE(entries[0].area, DiffArea::commit(QStringLiteral("stash@{0}")));
    QCOMPARE(entries[2].file.path, QStringLiteral("new.txt"));
    QCOMPARE(entries[2].area, DiffArea::commit(QStringLiteral("stash@{0}^3")));
    // The list exists only because the stash has files; the compare and empty cases expect none.
    QVERIFY(sheet.fileList());
    QCOMPARE(sheet.fileList()->count(), 3);
    QCOMPARE(sheet.fileList()->item(2)->data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Added, new.txt"));
    // The first entry is selected as soon as the list arrives, before its diff is read.
    QCOMPARE(sheet.selection(), QStringLiteral("a.txt"));
    QTRY_COMPARE_WITH_TIMEOUT(shownPath(sheet), QStringLiteral("a.txt"), loadDeadlineMs);

    // The untracked file's diff comes from the stash's third parent: all of it is added.
    sheet.fileList()->setCurrentRow(2);
    QCOMPARE(sheet.selection(), QStringLiteral("new.txt"));
    // Changing the row clears the old diff at once, and the placeholder stands in until new.txt's
    // diff is read.
    QCOMPARE(sheet.pane(), Pane::placeholder);
    QTRY_COMPARE_WITH_TIMEOUT(shownPath(sheet), QStringLiteral("new.txt"), loadDeadlineMs);
    QCOMPARE(sheet.diff().first().change, DiffFile::Change::added);
}

// A compare sheet covers exactly one file against the working copy, so the test expects no list
// widget and a single entry.
void ChangesSheetTests::compareHasNoListAndNamesTheCommit()
{
    test::ModelFixture fixture;
    fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "a\n" } }, QStringLiteral("Start"));
    fixture.repo.writeFile(QStringLiteral("a.txt"), "a2\n");
    fixture.makeModel();
    fixture.refresh();
    // refresh() must run first so that lastCommit() has a value to dereference.
    const Commit commit = *fixture.model->lastCommit();
    const CommitFileChange change { QStringLiteral("a.txt"), std::nullopt, FileChange::added };

    ChangesSheet sheet(*fixture.model, ChangesSheet::compareTitle(change, commit),
                       ChangesSheet::compareLoad(change, commit));
    sheet.show();
    // The title is the path, the commit's first seven characters of oid, and an arrow to the
    // working copy.
    QCOMPARE(sheet.title(),
             QStringLiteral("a.txt: ") + commit.oid.left(7) + QStringLiteral(" → Working Copy"));
    QTRY_COMPARE_WITH_TIMEOUT(shownPath(sheet), QStringLiteral("a.txt"), loadDeadlineMs);
    QCOMPARE(sheet.fileList(), nullptr);
    QCOMPARE(*sheet.entries(),
             QList<ChangesSheet::Entry>({ { change, DiffArea::workingCopy(commit.oid) } }));
}

// Each row gives the expected content and pane as ints, compared against int casts of the sheet's
// enums.
void ChangesSheetTests::emptyAndFailedLists_data()
{
    QTest::addColumn<bool>("fails");
    QTest::addColumn<int>("content");
    QTest::addColumn<int>("pane");
    QTest::newRow("empty list") << false << int(Content::entries) << int(Pane::noChanges);
    QTest::newRow("failed list") << true << int(Content::failed) << int(Pane::nothing);
}

// An empty list counts as loaded entries with the noChanges pane; a failed list counts as failed
// with no pane and one banner. Neither case has a list, a diff view or a selection.
void ChangesSheetTests::emptyAndFailedLists()
{
    QFETCH(bool, fails);
    QFETCH(int, content);
    QFETCH(int, pane);
    test::ModelFixture fixture;
    fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "a\n" } }, QStringLiteral("Start"));
    fixture.makeModel();
    // No stash exists, so git refuses to list one.
    const Stash missing {
        QStringLiteral("stash@{3}"), QString(40, u'a'), QStringLiteral("Gone"), {}
    };
    // A Load is a callable taking a std::stop_token and returning the entries; the empty case
    // ignores the token.
    const ChangesSheet::Load load = fails
        ? ChangesSheet::stashLoad(fixture.model->repository(), missing)
        : ChangesSheet::Load([](std::stop_token) { return QList<ChangesSheet::Entry>(); });

    ChangesSheet sheet(*fixture.model, QStringLiteral("Gone"), load);
    sheet.show();
    // Wait only until loading ends, because the two rows end in different states.
    QTRY_VERIFY_WITH_TIMEOUT(sheet.content() != Content::loading, loadDeadlineMs);
    QCOMPARE(int(sheet.content()), content);
    QCOMPARE(int(sheet.pane()), pane);
    QCOMPARE(sheet.fileList(), nullptr);
    QCOMPARE(sheet.diffFileView(), nullptr);
    QCOMPARE(sheet.findChildren<GitErrorBanner *>().size(), fails ? 1 : 0);
    QCOMPARE(sheet.selection(), std::nullopt);
}

// a.txt's diff is held back while b.txt is selected, then released, to check that a stale result
// never replaces the current one.
void ChangesSheetTests::fastSwitchingNeverShowsAnotherFilesDiff()
{
    // git holds the diff of a.txt (a stash's diff is read with "show") until the test lets it
    // go, then runs as itself.
    test::FakeGit git(
        QStringLiteral("case \" $* \" in *\" show \"*a.txt*|*\" diff \"*a.txt*)\n"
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
    fixture.repo.git({ QStringLiteral("stash") });
    fixture.makeModel(git.path());
    const Stash stash = newestStash(fixture);

    ChangesSheet sheet(*fixture.model, stash.message,
                       ChangesSheet::stashLoad(fixture.model->repository(), stash));
    sheet.show();
    // Selecting a.txt starts its read, which the script blocks, so the pane stays as the
    // placeholder.
    QTRY_COMPARE_WITH_TIMEOUT(sheet.selection(), QStringLiteral("a.txt"), loadDeadlineMs);
    QCOMPARE(sheet.pane(), Pane::placeholder);
    sheet.setSelection(QStringLiteral("b.txt"));
    QTRY_COMPARE_WITH_TIMEOUT(shownPath(sheet), QStringLiteral("b.txt"), loadDeadlineMs);

    // Creating the go file lets the script's wait loop end, so the blocked a.txt read runs real
    // git and finishes after b.txt's.
    QFile go(git.folder() + QStringLiteral("/go"));
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();
    // Whatever a.txt's read still delivers is dropped.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    // After the late a.txt result has had time to arrive, both the view and the file the diff
    // belongs to must still be b.txt.
    QCOMPARE(shownPath(sheet), QStringLiteral("b.txt"));
    QCOMPARE(sheet.diffFor(), QStringLiteral("b.txt"));
}

// The entry names a branch that does not exist, so the list loads fine but the diff read fails.
void ChangesSheetTests::failedDiffShowsTheBanner()
{
    test::ModelFixture fixture;
    fixture.repo.commitFiles({ { QStringLiteral("a.txt"), "a\n" } }, QStringLiteral("Start"));
    fixture.makeModel();
    // A revision that does not exist: git refuses the diff.
    const ChangesSheet::Load load = [](std::stop_token) {
        return QList<ChangesSheet::Entry> {
            { { QStringLiteral("a.txt"), std::nullopt, FileChange::modified },
              DiffArea::commit(QStringLiteral("refs/heads/missing")) }
        };
    };

    ChangesSheet sheet(*fixture.model, QStringLiteral("Missing"), load);
    sheet.show();
    QTRY_COMPARE_WITH_TIMEOUT(sheet.pane(), Pane::failed, loadDeadlineMs);
    // A failed diff leaves no diff content; the sheet shows one banner and exactly one push
    // button.
    QVERIFY(sheet.diff().isEmpty());
    QCOMPARE(sheet.findChildren<GitErrorBanner *>().size(), 1);
    QCOMPARE(sheet.findChildren<QPushButton *>().size(), 1);
}

RSC_UI_TEST_MAIN(ChangesSheetTests)

#include "ChangesSheetTests.moc"
