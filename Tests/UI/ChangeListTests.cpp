/*
 * Checks the working-copy change list against temporary git repositories: what each row shows, how
 * the sections and the tree are built, staging and unstaging by box, key, header and menu,
 * discarding, filtering, marking conflicts resolved, tool tips, the branch line and the
 * accessibility elements. Each test builds a Fixture, which commits four files, makes the models
 * and shows a ChangeListView on the working copy. The test then edits files or runs git, calls
 * refresh so the model reads status again, and acts through the view's widgets, keys or
 * accessibility interfaces. Writes finish asynchronously, so results are awaited with QTRY macros
 * bounded by writeDeadlineMs, and the outcome is judged from `git status --porcelain` read
 * straight from the repository. The list or tree layout is one shared setting, so init puts it
 * back to the list layout before each test function.
 */
#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/ThemePreference.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/EmptyStateWidget.h"
#include "RavlenSourceControlApp/UI/Shared/FileListLayoutSetting.h"
#include "RavlenSourceControlApp/UI/Shared/NativeSearchField.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/BranchLine.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeListDelegate.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeListMenu.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeListModel.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeListView.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeRow.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/SectionTitle.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/StageCheckbox.h"
#include "Support/App/ModelFixture.h"
#include "Support/App/RecordingWorkspace.h"
#include "Support/App/ThemeSwitch.h"
#include "Support/UiTestMain.h"
#include "Support/WaitForTask.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QHelpEvent>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

using namespace rsc;

using Area = WorkingCopyModel::Area;
using Item = ChangeListModel::Item;

// QTest data columns and QFETCH need these types as registered metatypes. Without these
// declarations the rows and columns built in the _data functions would not compile.
Q_DECLARE_METATYPE(rsc::StatusEntry)
Q_DECLARE_METATYPE(QSet<rsc::WorkingCopyModel::Row>)
Q_DECLARE_METATYPE(QList<rsc::WorkingCopyModel::Row>)
Q_DECLARE_METATYPE(std::optional<rsc::RepositoryStatus>)

namespace {

// Sixty seconds bounds each wait on a git write or status read started from the list. That is far
// above the five-second default of the plain QTRY macros, so slow machines do not fail the tests
// that stage, unstage or discard.
constexpr int writeDeadlineMs = 60000;

// Builds a StatusEntry by hand, with no repository, for the tests that call pure functions: rows,
// the tree items and the resolve titles. originalPath is set only for renames, and conflict fills
// isConflict for entries in the conflicted area.
StatusEntry entryOf(const QString &path, FileChange index, FileChange workTree,
                    std::optional<QString> originalPath = std::nullopt, bool conflict = false)
{
    StatusEntry entry;
    entry.path = path;
    entry.index = index;
    entry.workTree = workTree;
    // The optional is taken by value, so it is moved into the entry rather than copied again.
    entry.originalPath = std::move(originalPath);
    entry.isConflict = conflict;
    return entry;
}

// A repository with three committed files a.txt, b.txt, c.txt and docs/readme.md, and the list
// on its working copy.
struct Fixture : test::ModelFixture
{
    // Commits the four files, then builds the models and the view. The view is constructed on
    // model's working copy, so makeModel must run before it. No status is read here: the
    // placeholder and branch line tests depend on the view starting before its first read, and
    // every other test calls refresh itself.
    Fixture()
    {
        repo.commitFiles({ { QStringLiteral("a.txt"), "a\n" },
                           { QStringLiteral("b.txt"), "b\n" },
                           { QStringLiteral("c.txt"), "c\n" },
                           { QStringLiteral("docs/readme.md"), "read me\n" } },
                         QStringLiteral("Start"));
        makeModel();
        view = std::make_unique<ChangeListView>(model->workingCopy());
        // The tests find click points through visualRect and send mouse and help events to the
        // viewport, so the view gets a fixed size and is shown to lay out its rows.
        view->resize(420, 600);
        view->show();
    }

    WorkingCopyModel &workingCopy() const { return model->workingCopy(); }

    // Runs git itself instead of asking the model, so a test sees what really reached the
    // repository. Porcelain lines have two status columns, index then work tree: "M  a.txt" is a
    // staged change and " M a.txt" an unstaged one.
    QString status() const
    {
        return QString::fromUtf8(
            repo.git({ QStringLiteral("status"), QStringLiteral("--porcelain") }));
    }

    // Sets the selection on the model, not the view. Several tests check that the view and the
    // accessibility elements then follow it.
    void select(const QSet<WorkingCopyModel::Row> &rows) const { workingCopy().setSelection(rows); }

    // The paths the list holds in `area` after the model's last status read, in git's order.
    QStringList listed(Area area) const
    {
        // Reads the model's entries for one area. A test that waits on this list waits for the
        // status read that follows a write, not only for the write itself.
        QStringList paths;
        for (const StatusEntry &entry : workingCopy().entries(area))
            paths.append(entry.path);
        return paths;
    }

    // Owned by the fixture, so the view is destroyed before the repository and models of the base
    // fixture.
    std::unique_ptr<ChangeListView> view;
};

} // namespace

// The change list: what a row shows, what the sections hold in both layouts, and the staging,
// filtering and discarding it starts on a real repository.
class ChangeListTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void rows_data();
    void rows();
    void treeRowsFollowCollapsedFolders();
    void discardTitles_data();
    void discardTitles();
    void discardConfirmation();
    void spaceStagesTheSelectionFully();
    void ctrlBackspace();
    void commandsActOnlyOnRowsShownSelected_data();
    void commandsActOnlyOnRowsShownSelected();
    void arrowKeysStepOverHeadersAndFolders();
    void typingStepsOverHeadersAndFolders_data();
    void typingStepsOverHeadersAndFolders();
    void filterAndStageAll();
    void boxesStageAndUnstage();
    void clearBoxShowsOnEitherTheme_data();
    void clearBoxShowsOnEitherTheme();
    void selectionFollowsBothWays();
    void placeholder();
    void menus_data();
    void menus();
    void openAndRevealInListOrder();
    void showFileHistoryOfARename();
    void toolTips_data();
    void toolTips();
    void branchLineContent_data();
    void branchLineContent();
    void branchLineFollowsTheStatus();
    void accessibleRows_data();
    void accessibleRows();
    void accessibleFolderRows();
    void conflictsAreMarkedResolved_data();
    void conflictsAreMarkedResolved();
    void markersAreAskedAboutBeforeMarking();
    void resolveTitles_data();
    void resolveTitles();
};

// The layout setting is shared and outlives each Fixture. Several tests switch it to the tree, so
// each test function starts from the list layout again here.
void ChangeListTests::init()
{
    // Qt runs init before each test function and before each data row of a data-driven one.
    FileListLayoutSetting::shared().setLayout(FileListLayout::list);
}

// Each row gives a status entry, its area and the layout, then what ChangeRow should report for
// it. showsFolder is false for the tree, where the folder rows already name the folder; secret
// marks paths that should carry the secret mark.
void ChangeListTests::rows_data()
{
    QTest::addColumn<StatusEntry>("entry");
    QTest::addColumn<Area>("area");
    QTest::addColumn<bool>("showsFolder");
    QTest::addColumn<bool>("hasCheckbox");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("secret");
    QTest::addColumn<QString>("accessibleName");

    // The expected colours come from a default palette, and rows() asks the row with another
    // default palette. Both sides therefore use the same palette whatever the theme.
    const QPalette palette;
    QTest::newRow("staged modification")
        << entryOf(QStringLiteral("src/app.c"), FileChange::modified, FileChange::unmodified)
        << Area::staged << true << true << "M" << Colors::orange(palette) << "src/app.c" << false
        << "Modified, src/app.c, Staged";
    // An entry with no change in either column still gets a row. Its letter is a single space
    // drawn in the secondary text colour.
    QTest::newRow("unchanged") << entryOf(QStringLiteral("a.txt"), FileChange::unmodified,
                                          FileChange::unmodified)
                               << Area::staged << true << true << " "
                               << Colors::secondaryText(palette) << "a.txt" << false
                               << "Unchanged, a.txt, Staged";
    // The letter follows the untracked mark "?" even though the work-tree column is set to
    // modified here. The accessible name spells out "New, not tracked yet".
    QTest::newRow("untracked") << entryOf(QStringLiteral("new/n.txt"), FileChange::untracked,
                                          FileChange::modified)
                               << Area::unstaged << true << true << "?" << Colors::green(palette)
                               << "new/n.txt" << false
                               << "New, not tracked yet, new/n.txt, Not staged";
    // In the list a staged rename shows the whole old path, an arrow and the whole new path. The
    // accessible name names only the new path.
    QTest::newRow("staged rename, list")
        << entryOf(QStringLiteral("new/b.txt"), FileChange::renamed, FileChange::unmodified,
                   QStringLiteral("old/a.txt"))
        << Area::staged << true << true << "R" << Colors::blue(palette) << "old/a.txt → new/b.txt"
        << false << "Renamed, new/b.txt, Staged";
    // In the tree only the new path loses its folder, giving "old/a.txt → b.txt". The old path
    // stays whole because it sits in another folder.
    QTest::newRow("staged rename, tree")
        << entryOf(QStringLiteral("new/b.txt"), FileChange::renamed, FileChange::unmodified,
                   QStringLiteral("old/a.txt"))
        << Area::staged << false << true << "R" << Colors::blue(palette) << "old/a.txt → b.txt"
        << false << "Renamed, new/b.txt, Staged";
    // The same renamed file's row in the unstaged area shows the work-tree change M and no arrow,
    // since the rename belongs to the staged side only.
    QTest::newRow("renamed file's unstaged row")
        << entryOf(QStringLiteral("new/b.txt"), FileChange::renamed, FileChange::modified,
                   QStringLiteral("old/a.txt"))
        << Area::unstaged << true << true << "M" << Colors::orange(palette) << "new/b.txt" << false
        << "Modified, new/b.txt, Not staged";
    // A tree row for a top-level file shows the bare name, the same as the list would.
    QTest::newRow("work-tree deletion")
        << entryOf(QStringLiteral("gone.txt"), FileChange::unmodified, FileChange::deleted)
        << Area::unstaged << false << true << "D" << Colors::red(palette) << "gone.txt" << false
        << "Deleted, gone.txt, Not staged";
    // A conflicted entry gets U in red. Its accessible name ends with the area's own name,
    // "Conflicted".
    QTest::newRow("conflict") << entryOf(QStringLiteral("src/x.c"), FileChange::unmerged,
                                         FileChange::unmerged, std::nullopt, true)
                              << Area::conflicted << true << true << "U" << Colors::red(palette)
                              << "src/x.c" << false << "Conflicted, src/x.c, Conflicted";
    // A staged .env file is flagged as looking secret. The flag depends on the path, not on the
    // area or the change.
    QTest::newRow(".env") << entryOf(QStringLiteral("config/.env"), FileChange::added,
                                     FileChange::unmodified)
                          << Area::staged << true << true << "A" << Colors::green(palette)
                          << "config/.env" << true << "Added, config/.env, Staged";
    // In the tree the path text drops "config/" while the accessible name keeps the full path, so
    // a screen reader still hears which .env it is.
    QTest::newRow(".env, tree") << entryOf(QStringLiteral("config/.env"), FileChange::untracked,
                                           FileChange::untracked)
                                << Area::unstaged << false << true << "?" << Colors::green(palette)
                                << ".env" << true
                                << "New, not tracked yet, config/.env, Not staged";
}

void ChangeListTests::rows()
{
    QFETCH(StatusEntry, entry);
    QFETCH(Area, area);
    QFETCH(bool, showsFolder);
    QFETCH(bool, hasCheckbox);
    QFETCH(QString, letter);
    QFETCH(QColor, color);
    QFETCH(QString, path);
    QFETCH(bool, secret);
    QFETCH(QString, accessibleName);

    // The row is a plain value built from the entry, its area and whether the folder is shown. No
    // view or model is involved.
    const ChangeRow row { entry, area, showsFolder };
    QCOMPARE(row.hasCheckbox(), hasCheckbox);
    // Only rows in the staged area are drawn checked. Unstaged and conflicted rows show a clear
    // box.
    QCOMPARE(row.isChecked(), area == Area::staged);
    QCOMPARE(row.letter().letter(), letter);
    QCOMPARE(row.letter().color(QPalette()), color);
    QCOMPARE(row.pathText().joined(), path);
    QCOMPARE(row.looksSecret(), secret);
    QCOMPARE(row.accessibleName(), accessibleName);
    // Staged rows offer Unstage, conflicted rows Mark as Resolved and all others Stage. The box's
    // tool tip must give the same name as the row's action.
    const QString action = area == Area::staged ? QStringLiteral("Unstage")
        : area == Area::conflicted              ? QStringLiteral("Mark as Resolved")
                                                : QStringLiteral("Stage");
    QCOMPARE(row.actionName(), action);
    QCOMPARE(StageCheckbox { area }.toolTip(), action);
}

// Builds the tree items straight from entries to check section order, folder grouping, collapse
// state and depth, without a repository or view.
void ChangeListTests::treeRowsFollowCollapsedFolders()
{
    // The same three staged entries are passed twice, for the Staged and the Changes sections, so
    // the only difference between the two is the collapsed src folder.
    const QList<StatusEntry> entries
        = { entryOf(QStringLiteral("top.txt"), FileChange::modified, FileChange::unmodified),
            entryOf(QStringLiteral("src/a.c"), FileChange::modified, FileChange::unmodified),
            entryOf(QStringLiteral("src/b.c"), FileChange::added, FileChange::unmodified) };
    const QMap<Area, QSet<QString>> collapsed { { Area::staged, { QStringLiteral("src") } } };
    // With the first argument empty no conflicts section is built, as the expected list shows.
    const QList<Item> items
        = ChangeListModel::items({}, entries, entries, FileListLayout::tree, collapsed);
    // Writes each item on one line: a header as "# title count", a folder as "path/ files chevron"
    // with "v" when open and ">" when closed, and a file as "path depth", where -1 would mean no
    // depth.
    const auto describe = [](const Item &item) {
        switch (item.kind) {
        case Item::Kind::header:
            return QStringLiteral("# %1 %2").arg(SectionTitle::title(item.area)).arg(item.count);
        case Item::Kind::folder:
            return QStringLiteral("%1/ %2 %3")
                .arg(item.folder.path)
                .arg(item.folderItems.size())
                .arg(item.folder.isExpanded ? QStringLiteral("v") : QStringLiteral(">"));
        case Item::Kind::file:
            return QStringLiteral("%1 %2").arg(item.entry.path).arg(item.depth.value_or(-1));
        }
        // Reached only if the switch meets a kind it does not handle.
        return QString();
    };
    QStringList shown;
    for (const Item &item : items)
        shown.append(describe(item));
    // No conflicts section; the collapsed folder in Staged hides its files there only.
    QCOMPARE(shown,
             QStringList({ "# Staged 3", "src/ 2 >", "top.txt 0", "# Changes 3", "src/ 2 v",
                           "src/a.c 1", "src/b.c 1", "top.txt 0" }));
    // A file at the top level is indented past the chevron column.
    const QRect row(0, 0, 400, ChangeListDelegate::rowHeight);
    // items.at(2) is top.txt in Staged, at depth 0. In a row 400 wide starting at x=0, its box
    // must start at x=22, right of the space the folders' chevrons take.
    Item top = items.at(2);
    QCOMPARE(ChangeListDelegate::fileGeometry(row, top).box.left(), 22);
}

// Each row selects rows in the list, presses Ctrl+Backspace and expects a confirmation title, or
// none at all. staged chooses which of the two explanations should follow.
void ChangeListTests::discardTitles_data()
{
    QTest::addColumn<QSet<WorkingCopyModel::Row>>("rows");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("staged");

    // One file is named by its file name alone, "readme.md", not by its path.
    QTest::newRow("one unstaged file")
        << QSet<WorkingCopyModel::Row> { { Area::unstaged, QStringLiteral("docs/readme.md") } }
        << "Discard changes to “readme.md”?" << false;
    // Three files are counted and the first one named. The staged b.txt is named although the set
    // has no order, so the title must begin with a staged row.
    QTest::newRow("staged first")
        << QSet<WorkingCopyModel::Row> { { Area::staged, QStringLiteral("b.txt") },
                                         { Area::unstaged, QStringLiteral("a.txt") },
                                         { Area::unstaged, QStringLiteral("c.txt") } }
        << "Discard changes to 3 files, starting with “b.txt”?" << true;
    // The staged and unstaged rows of b.txt are one file, so the title names it instead of
    // counting two files.
    QTest::newRow("one file in both sections")
        << QSet<WorkingCopyModel::Row> { { Area::staged, QStringLiteral("b.txt") },
                                         { Area::unstaged, QStringLiteral("b.txt") } }
        << "Discard changes to “b.txt”?" << true;
    // A conflicted row alone has nothing to discard: no request is made and no question asked.
    QTest::newRow("conflicts only")
        << QSet<WorkingCopyModel::Row> { { Area::conflicted, QStringLiteral("a.txt") } }
        << QString() << false;
}

// Builds the states the data rows name: a.txt, c.txt and the readme changed but not staged, and
// b.txt in both sections.
void ChangeListTests::discardTitles()
{
    QFETCH(QSet<WorkingCopyModel::Row>, rows);
    QFETCH(QString, title);
    QFETCH(bool, staged);

    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("a.txt"), "a2\n");
    fixture.repo.writeFile(QStringLiteral("b.txt"), "b2\n");
    // b.txt is staged at "b2" and then changed again to "b3", which puts it in both the Staged and
    // the Changes section.
    fixture.repo.git({ QStringLiteral("add"), QStringLiteral("b.txt") });
    fixture.repo.writeFile(QStringLiteral("b.txt"), "b3\n");
    fixture.repo.writeFile(QStringLiteral("c.txt"), "c2\n");
    fixture.repo.writeFile(QStringLiteral("docs/readme.md"), "read me again\n");
    fixture.refresh();

    fixture.select(rows);
    fixture.view->list()->setFocus();
    // Ctrl+Backspace on the list starts the discard through the model's discard request, which the
    // dialog recorder then receives as a confirmation.
    QTest::keyClick(fixture.view->list(), Qt::Key_Backspace, Qt::ControlModifier);
    // An empty title stands for the conflicts-only row: the test checks that nothing was asked and
    // stops there.
    if (title.isEmpty()) {
        QVERIFY(!fixture.workingCopy().discardRequest());
        QVERIFY(fixture.platform.dialogs->confirmations().isEmpty());
        return;
    }
    // The question may come after the key press returns, so the count is awaited instead of read
    // at once.
    QTRY_COMPARE(fixture.platform.dialogs->confirmations().size(), 1);
    const DialogPresenter::Confirmation asked = fixture.platform.dialogs->confirmations().first();
    QCOMPARE(asked.message, title);
    QCOMPARE(asked.informativeText,
             staged ? QStringLiteral("Staged and unstaged changes both go back to the last "
                                     "commit. New files go to the Trash; the rest can't be undone.")
                    : QStringLiteral("Unstaged changes are thrown away. New files go to the "
                                     "Trash; the rest can't be undone."));
    QCOMPARE(asked.confirmTitle, QStringLiteral("Discard"));
}

void ChangeListTests::discardConfirmation()
{
    // The home Trash lives under the data folder.
    QTemporaryDir dataFolder;
    // The Trash path checked at the end, the temporary folder plus "/Trash/files/new.txt", follows
    // from this variable.
    qputenv("XDG_DATA_HOME", dataFolder.path().toUtf8());
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("a.txt"), "a2\n");
    fixture.repo.writeFile(QStringLiteral("new.txt"), "new\n");
    fixture.refresh();
    // a.txt is a tracked change and new.txt is untracked, so one discard covers both outcomes: a
    // revert and a move to the Trash.
    const QSet<WorkingCopyModel::Row> rows { { Area::unstaged, QStringLiteral("a.txt") },
                                             { Area::unstaged, QStringLiteral("new.txt") } };
    const QString before = fixture.status();

    // Cancel: nothing changes and the request is gone.
    fixture.select(rows);
    fixture.view->list()->setFocus();
    // The answer is queued before the key press, so the recorder answers the coming question with
    // Cancel.
    fixture.platform.dialogs->queueConfirmation(false);
    QTest::keyClick(fixture.view->list(), Qt::Key_Backspace, Qt::ControlModifier);
    // After a cancel the model must drop its discard request, or the next Ctrl+Backspace could act
    // on the old one.
    QTRY_VERIFY(!fixture.workingCopy().discardRequest());
    QCOMPARE(fixture.platform.dialogs->confirmations().size(), 1);
    QCOMPARE(fixture.status(), before);

    // Discard: the new file goes to the Trash, a.txt goes back to its commit.
    fixture.platform.dialogs->queueConfirmation(true);
    QTest::keyClick(fixture.view->list(), Qt::Key_Backspace, Qt::ControlModifier);
    // Waits on the model's Changes section becoming empty, which needs both the discard and the
    // status read after it.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.listed(Area::unstaged), QStringList(), writeDeadlineMs);
    QVERIFY(!fixture.workingCopy().discardRequest());
    // An empty porcelain output shows that a.txt is back at its commit and that new.txt no longer
    // exists as an untracked file.
    QCOMPARE(fixture.status(), QString());
    QCOMPARE(fixture.repo.readFile(QStringLiteral("a.txt")), QByteArray("a\n"));
    QVERIFY(!QFile::exists(fixture.repo.filePath(QStringLiteral("new.txt"))));
    QVERIFY(QFile::exists(dataFolder.path() + QStringLiteral("/Trash/files/new.txt")));
}

// a.txt is staged at "a2" and then changed to "a3", so it has a row in both sections.
void ChangeListTests::spaceStagesTheSelectionFully()
{
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("a.txt"), "a2\n");
    fixture.repo.git({ QStringLiteral("add"), QStringLiteral("a.txt") });
    fixture.repo.writeFile(QStringLiteral("a.txt"), "a3\n");
    fixture.refresh();

    // An empty selection: consumed, nothing runs.
    const int before = fixture.runs();
    fixture.view->list()->setFocus();
    QTest::keyClick(fixture.view->list(), Qt::Key_Space);
    QCOMPARE(fixture.runs(), before);

    // Both rows of a.txt are selected, the staged one included. Space must stage the file fully
    // instead of unstaging the staged half.
    fixture.select(
        { { Area::staged, QStringLiteral("a.txt") }, { Area::unstaged, QStringLiteral("a.txt") } });
    QTest::keyClick(fixture.view->list(), Qt::Key_Space);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.listed(Area::unstaged), QStringList(), writeDeadlineMs);
    // "M  a.txt" with an empty second column means the whole work-tree copy is in the index and
    // nothing remains unstaged.
    QCOMPARE(fixture.status(), QStringLiteral("M  a.txt\n"));
}

void ChangeListTests::ctrlBackspace()
{
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("a.txt"), "a2\n");
    fixture.refresh();
    fixture.select({ { Area::unstaged, QStringLiteral("a.txt") } });

    // Ctrl+Backspace means two things: in the filter field it deletes the previous word, in the
    // list it discards.
    NativeSearchField *filter = fixture.view->filterField();
    filter->setFocus();
    QTest::keyClicks(filter, QStringLiteral("docs readme"));
    QTest::keyClick(filter, Qt::Key_Backspace, Qt::ControlModifier);
    // From "docs readme" the word "readme" is deleted and the trailing space kept, giving "docs ".
    // No discard question is asked.
    QCOMPARE(filter->text(), QStringLiteral("docs "));
    QVERIFY(fixture.platform.dialogs->confirmations().isEmpty());

    // The filter is cleared through the model so that a.txt is shown again. Selected rows that a
    // filter hides are not acted on, as a later test checks.
    fixture.workingCopy().setSearch(QString());
    fixture.view->list()->setFocus();
    QTest::keyClick(fixture.view->list(), Qt::Key_Backspace, Qt::ControlModifier);
    QTRY_COMPARE(fixture.platform.dialogs->confirmations().size(), 1);

    // Ctrl+F takes the cursor to the filter, also from the list.
    fixture.view->activateWindow();
    QTest::keyClick(fixture.view->list(), Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(filter->hasFocus());
}

// Each row hides the selected staged readme from view in a different way, while the selected
// unstaged a.txt stays shown.
void ChangeListTests::commandsActOnlyOnRowsShownSelected_data()
{
    // How a selected row is hidden from the list: a filter, a collapsed folder in the tree, or
    // its file leaving the section the row was selected in (unstaged with its box).
    QTest::addColumn<QString>("hiding");
    QTest::newRow("filtered out") << QStringLiteral("filter");
    QTest::newRow("in a collapsed folder") << QStringLiteral("collapse");
    QTest::newRow("moved to another section") << QStringLiteral("unstage");
}

// The readme is staged and a.txt only changed; both rows are selected, then the readme's staged
// row is hidden and every command must act on a.txt alone.
void ChangeListTests::commandsActOnlyOnRowsShownSelected()
{
    QFETCH(QString, hiding);
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("a.txt"), "a2\n");
    fixture.repo.writeFile(QStringLiteral("docs/readme.md"), "read me again\n");
    fixture.repo.git({ QStringLiteral("add"), QStringLiteral("docs/readme.md") });
    fixture.refresh();
    const WorkingCopyModel::Row hidden { Area::staged, QStringLiteral("docs/readme.md") };
    const WorkingCopyModel::Row shown { Area::unstaged, QStringLiteral("a.txt") };
    fixture.select({ hidden, shown });
    if (hiding == QStringLiteral("filter")) {
        // "a.txt" matches only a.txt's path, so the filter hides the readme row.
        fixture.workingCopy().setSearch(QStringLiteral("a.txt"));
    } else if (hiding == QStringLiteral("collapse")) {
        FileListLayoutSetting::shared().setLayout(FileListLayout::tree);
        // Collapsing docs in Staged hides the readme's row there while its selection stays in the
        // model.
        fixture.workingCopy().setCollapsedFolders({ { Area::staged, { QStringLiteral("docs") } } });
    } else {
        // Clicking the readme's box unstages it, so after the status read it has no staged row
        // left to show.
        ChangeListModel *list = fixture.view->listModel();
        const int row = list->rowOf(hidden);
        const QRect box = ChangeListDelegate::fileGeometry(
                              fixture.view->list()->visualRect(list->index(row)), list->item(row))
                              .box;
        QTest::mouseClick(fixture.view->list()->viewport(), Qt::LeftButton, {}, box.center());
        QTRY_COMPARE_WITH_TIMEOUT(fixture.listed(Area::staged), QStringList(), writeDeadlineMs);
        // Both files now show as unstaged, so a correct Space later changes only a.txt.
        QCOMPARE(fixture.status(), QStringLiteral(" M a.txt\n M docs/readme.md\n"));
        // The click selected the readme's staged row, which the model keeps though it no
        // longer lists it; the list draws it nowhere.
        QVERIFY(fixture.workingCopy().selection().contains(hidden));
        // The click changed the selection, so both rows are selected again to match the other two
        // cases.
        fixture.select({ hidden, shown });
    }
    // shownSelection keeps only selected rows that the list currently draws, and the view's own
    // selection model holds just that one row.
    QCOMPARE(fixture.view->shownSelection(), QSet<WorkingCopyModel::Row> { shown });
    QCOMPARE(fixture.view->list()->selectionModel()->selectedRows().size(), 1);

    // The menu of the selected row concerns that row alone.
    ChangeListModel *list = fixture.view->listModel();
    // The menu is asked for at a.txt's row centre, as a right click there would ask for it.
    const QRect rect = fixture.view->list()->visualRect(list->index(list->rowOf(shown)));
    QCOMPARE(fixture.view->menuRows(rect.center()), QList<WorkingCopyModel::Row> { shown });

    // Ctrl+Backspace offers to discard a.txt alone, and only its unstaged change.
    fixture.view->list()->setFocus();
    // Cancel is queued so the question is only recorded and nothing is discarded.
    fixture.platform.dialogs->queueConfirmation(false);
    QTest::keyClick(fixture.view->list(), Qt::Key_Backspace, Qt::ControlModifier);
    QTRY_COMPARE(fixture.platform.dialogs->confirmations().size(), 1);
    const DialogPresenter::Confirmation asked = fixture.platform.dialogs->confirmations().first();
    QCOMPARE(asked.message, QStringLiteral("Discard changes to “a.txt”?"));
    // Text starting "Unstaged changes" is the unstaged-only explanation, which shows that the
    // hidden staged readme did not count towards the discard.
    QVERIFY2(asked.informativeText.startsWith(QStringLiteral("Unstaged changes")),
             qPrintable(asked.informativeText));
    QTRY_VERIFY(!fixture.workingCopy().discardRequest());

    // Space stages a.txt and leaves the hidden readme where it is.
    const QString readme = fixture.status().contains(QStringLiteral("M  docs/readme.md"))
        ? QStringLiteral("M  docs/readme.md\n")
        : QStringLiteral(" M docs/readme.md\n");
    QTest::keyClick(fixture.view->list(), Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(fixture.listed(Area::staged).contains(QStringLiteral("a.txt")),
                             writeDeadlineMs);
    // a.txt becomes "M  a.txt" and the readme's line is unchanged, so Space left the hidden row
    // alone.
    QCOMPARE(fixture.status(), QStringLiteral("M  a.txt\n") + readme);
}

namespace {

// Staged: a.txt; Changes: the folder docs, docs/readme.md in it, b.txt; shown as a tree, with
// a.txt chosen by a click.
void chooseAAboveAFolderInATree(Fixture &fixture)
{
    // a.txt is staged, while b.txt and the readme change without being staged. In the tree,
    // Changes then holds the docs folder with the readme, and b.txt.
    fixture.repo.writeFile(QStringLiteral("a.txt"), "a2\n");
    fixture.repo.git({ QStringLiteral("add"), QStringLiteral("a.txt") });
    fixture.repo.writeFile(QStringLiteral("b.txt"), "b2\n");
    fixture.repo.writeFile(QStringLiteral("docs/readme.md"), "read me again\n");
    fixture.refresh();
    FileListLayoutSetting::shared().setLayout(FileListLayout::tree);
    QTreeView *view = fixture.view->list();
    ChangeListModel *list = fixture.view->listModel();
    const WorkingCopyModel::Row a { Area::staged, QStringLiteral("a.txt") };
    const WorkingCopyModel::Row readme { Area::unstaged, QStringLiteral("docs/readme.md") };
    // Checks that a header and a folder row stand between a.txt and the readme, which the callers'
    // step-over checks depend on.
    QCOMPARE(list->item(list->rowOf(readme) - 1).kind, Item::Kind::folder);
    QCOMPARE(list->item(list->rowOf(readme) - 2).kind, Item::Kind::header);
    // A real click, not a model call, so the view's current index also lands on a.txt.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(list->index(list->rowOf(a))).center());
    QCOMPARE(fixture.workingCopy().selection(), QSet<WorkingCopyModel::Row> { a });
}

} // namespace

void ChangeListTests::arrowKeysStepOverHeadersAndFolders()
{
    Fixture fixture;
    chooseAAboveAFolderInATree(fixture);
    // A failed check inside the helper returns only from the helper, so the test stops here
    // instead of running on a wrong layout.
    if (QTest::currentTestFailed())
        return;
    QTreeView *view = fixture.view->list();
    ChangeListModel *list = fixture.view->listModel();
    const WorkingCopyModel::Row a { Area::staged, QStringLiteral("a.txt") };
    const WorkingCopyModel::Row readme { Area::unstaged, QStringLiteral("docs/readme.md") };
    const WorkingCopyModel::Row b { Area::unstaged, QStringLiteral("b.txt") };

    // A key and the one file row that should be selected and current after it.
    struct Step
    {
        Qt::Key key;
        WorkingCopyModel::Row selected;
    };
    // Down from a.txt skips the Changes header and the docs folder and lands on the readme. On the
    // last file Down stays put, Up mirrors this at the top, and End and Home go to the last and
    // first file rows, not to headers.
    const QList<Step> steps { { Qt::Key_Down, readme }, { Qt::Key_Down, b }, { Qt::Key_Down, b },
                              { Qt::Key_Up, readme },   { Qt::Key_Up, a },   { Qt::Key_Up, a },
                              { Qt::Key_End, b },       { Qt::Key_Home, a } };
    for (const Step &step : steps) {
        QTest::keyClick(view, step.key);
        QCOMPARE(fixture.workingCopy().selection(), QSet<WorkingCopyModel::Row> { step.selected });
        // The view's current row must move with the model's selection, or the next key would start
        // from elsewhere.
        QCOMPARE(view->currentIndex().row(), list->rowOf(step.selected));
    }

    // Shift+Down from a.txt selects both files and no header or folder row.
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(fixture.workingCopy().selection(), (QSet<WorkingCopyModel::Row> { a, readme }));
}

// Each row types text into the tree with a.txt chosen and gives the file that should then be
// selected.
void ChangeListTests::typingStepsOverHeadersAndFolders_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");
    // "d" matches the docs folder row and "c" the Changes header; neither is a file, so the
    // selection stays on a.txt.
    QTest::newRow("the folder docs: no move") << QStringLiteral("d") << QStringLiteral("a.txt");
    QTest::newRow("the Changes header: no move") << QStringLiteral("c") << QStringLiteral("a.txt");
    // "r" matches the readme's row; in the tree a file row shows its file name without the folder.
    QTest::newRow("a file in a folder") << QStringLiteral("r") << QStringLiteral("docs/readme.md");
}

void ChangeListTests::typingStepsOverHeadersAndFolders()
{
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    Fixture fixture;
    chooseAAboveAFolderInATree(fixture);
    if (QTest::currentTestFailed())
        return;
    QTreeView *view = fixture.view->list();
    ChangeListModel *list = fixture.view->listModel();

    QTest::keyClicks(view, typed);
    // a.txt is the only staged file in this setup, and the others are in Changes.
    const WorkingCopyModel::Row row { selected == QStringLiteral("a.txt") ? Area::staged
                                                                          : Area::unstaged,
                                      selected };
    QCOMPARE(fixture.workingCopy().selection(), QSet<WorkingCopyModel::Row> { row });
    QCOMPARE(view->currentIndex().row(), list->rowOf(row));
}

void ChangeListTests::filterAndStageAll()
{
    Fixture fixture;
    // The readme and c.txt change in the work tree, while a.txt and b.txt are staged as renames to
    // Reading.txt and moved.txt.
    fixture.repo.writeFile(QStringLiteral("docs/readme.md"), "read me again\n");
    fixture.repo.writeFile(QStringLiteral("c.txt"), "c2\n");
    fixture.repo.git(
        { QStringLiteral("mv"), QStringLiteral("a.txt"), QStringLiteral("Reading.txt") });
    fixture.repo.git(
        { QStringLiteral("mv"), QStringLiteral("b.txt"), QStringLiteral("moved.txt") });
    fixture.refresh();

    fixture.view->filterField()->setFocus();
    // The filter field passes its text to the model's search unchanged.
    QTest::keyClicks(fixture.view->filterField(), QStringLiteral("READ"));
    QCOMPARE(fixture.workingCopy().search(), QStringLiteral("READ"));
    QStringList shown;
    ChangeListModel *list = fixture.view->listModel();
    // Only file rows are collected, in display order, so headers and folders do not enter the
    // comparison.
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->item(row).kind == Item::Kind::file)
            shown.append(list->data(list->index(row), Qt::DisplayRole).toString());
    }
    // "READ" matches the rename by its new name "Reading.txt" and the lowercase "readme.md", so
    // case is ignored; c.txt and moved.txt are left out.
    QCOMPARE(shown, QStringList({ "a.txt → Reading.txt", "docs/readme.md" }));

    // With the filter "docs", Changes shows only the readme, although c.txt is changed too.
    fixture.workingCopy().setSearch(QStringLiteral("docs"));
    // The header's button, hit where it is painted.
    int header = -1;
    // Finds the Changes header. When the loop ends, header is still -1 only if no such header
    // exists.
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->item(row).kind == Item::Kind::header && list->item(row).area == Area::unstaged)
            header = row;
    }
    QVERIFY(header >= 0);
    QTreeView *view = fixture.view->list();
    const QRect rect = view->visualRect(list->index(header));
    // A SectionTitle built with the row's area and count lays out the same button the delegate
    // paints, so the click lands on it.
    const SectionTitle title { Area::unstaged, list->item(header).count };
    const QRect button = title.layout(rect, view->font()).action;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button.center());
    // The header's action stages only what the filter shows: the readme ends up staged while c.txt
    // stays " M".
    QTRY_COMPARE_WITH_TIMEOUT(fixture.listed(Area::unstaged), QStringList(), writeDeadlineMs);
    const QString status = fixture.status();
    QVERIFY2(status.contains(QStringLiteral("M  docs/readme.md")), qPrintable(status));
    QVERIFY2(status.contains(QStringLiteral(" M c.txt")), qPrintable(status));
}

void ChangeListTests::boxesStageAndUnstage()
{
    Fixture fixture;
    // A changed tracked file and a new untracked one, both in docs, so the folder's box must stage
    // a modification and an addition together.
    fixture.repo.writeFile(QStringLiteral("docs/readme.md"), "read me again\n");
    fixture.repo.writeFile(QStringLiteral("docs/new.md"), "new\n");
    fixture.refresh();
    FileListLayoutSetting::shared().setLayout(FileListLayout::tree);
    ChangeListModel *list = fixture.view->listModel();
    QTreeView *view = fixture.view->list();

    // The folder's box stages every file below it in one write.
    int folder = -1;
    // Before staging, Staged is empty, so the only folder row found is docs in Changes.
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->item(row).kind == Item::Kind::folder)
            folder = row;
    }
    QVERIFY(folder >= 0);
    QCOMPARE(list->item(folder).folderItems.size(), 2);
    const QRect rect = view->visualRect(list->index(folder));
    // The folder row lays out with a box of StageCheckbox::size, and its accessory rectangle is
    // where that box is drawn.
    const FolderRow::Geometry geometry = list->item(folder).folder.layout(
        rect, QSize(StageCheckbox::size, StageCheckbox::size), view->font());
    // The add count is taken before the click so the test can check that both files go in a single
    // add.
    const int adds = fixture.runsOf(QStringLiteral("add"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, geometry.accessory.center());
    QTRY_COMPARE_WITH_TIMEOUT(fixture.listed(Area::unstaged), QStringList(), writeDeadlineMs);
    QCOMPARE(fixture.runsOf(QStringLiteral("add")), adds + 1);
    QCOMPARE(fixture.status(), QStringLiteral("A  docs/new.md\nM  docs/readme.md\n"));
    // Clicking a box stages without selecting the folder or its files.
    QVERIFY(fixture.workingCopy().selection().isEmpty());

    // A click beside the box collapses the folder in its section alone.
    int stagedFolder = -1;
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->item(row).kind == Item::Kind::folder && list->item(row).area == Area::staged)
            stagedFolder = row;
    }
    QVERIFY(stagedFolder >= 0);
    const QRect folderRect = view->visualRect(list->index(stagedFolder));
    // The point lies 40 pixels left of the row's right edge, away from the box. A click there
    // toggles the folder, and only in Staged.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(folderRect.right() - 40, folderRect.center().y()));
    QCOMPARE(fixture.workingCopy().collapsedFolders().value(Area::staged),
             QSet<QString> { QStringLiteral("docs") });

    // A file's box unstages it.
    FileListLayoutSetting::shared().setLayout(FileListLayout::list);
    const int file = list->rowOf({ Area::staged, QStringLiteral("docs/new.md") });
    QVERIFY(file >= 0);
    const QRect box
        = ChangeListDelegate::fileGeometry(view->visualRect(list->index(file)), list->item(file))
              .box;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
    QTRY_COMPARE_WITH_TIMEOUT(fixture.listed(Area::staged),
                              QStringList { QStringLiteral("docs/readme.md") }, writeDeadlineMs);
    QCOMPARE(fixture.status(), QStringLiteral("M  docs/readme.md\n?? docs/new.md\n"));
}

void ChangeListTests::clearBoxShowsOnEitherTheme_data()
{
    // Runs the painting check once with each of the two palettes the app offers.
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << ThemePreference::lightPalette();
    QTest::newRow("dark") << ThemePreference::darkPalette();
}

// An unstaged file's box is clear: its edge alone tells that the row can be staged.
void ChangeListTests::clearBoxShowsOnEitherTheme()
{
    QFETCH(QPalette, palette);
    // A 40 by 40 image filled with the palette's Base colour stands in for the list's background.
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(palette.color(QPalette::Base));
    QStyleOptionViewItem option;
    option.palette = palette;
    option.state = QStyle::State_Enabled;
    const QRect box(10, 10, StageCheckbox::size, StageCheckbox::size);
    QPainter painter(&image);
    StageCheckbox { Area::unstaged }.paint(&painter, box, option);
    painter.end();
    // The left edge at the box's vertical centre is sampled; on a box at x=10 that is pixel (10,
    // 10 + size/2) or nearby.
    const QColor edge = image.pixelColor(box.left(), box.center().y());
    // The edge must differ from the background by at least 48 by the test helper's colour
    // distance, on both palettes.
    QVERIFY2(test::colorDistance(edge, palette.color(QPalette::Base)) >= 48,
             qPrintable(edge.name()));
}

void ChangeListTests::selectionFollowsBothWays()
{
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("a.txt"), "a2\n");
    fixture.repo.writeFile(QStringLiteral("b.txt"), "b2\n");
    fixture.refresh();
    ChangeListModel *list = fixture.view->listModel();
    QTreeView *view = fixture.view->list();

    // A click on b.txt's row must put exactly that row in the model's selection.
    const int b = list->rowOf({ Area::unstaged, QStringLiteral("b.txt") });
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(list->index(b)).center());
    QCOMPARE(fixture.workingCopy().selection(),
             (QSet<WorkingCopyModel::Row> { { Area::unstaged, QStringLiteral("b.txt") } }));

    // A selection set in the model must show in the view's selection model at a.txt's row.
    fixture.select({ { Area::unstaged, QStringLiteral("a.txt") } });
    const QModelIndexList selected = view->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().row(), list->rowOf({ Area::unstaged, QStringLiteral("a.txt") }));

    // A rebuild keeps it.
    FileListLayoutSetting::shared().setLayout(FileListLayout::tree);
    QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(fixture.workingCopy().selection().size(), 1);
}

void ChangeListTests::placeholder()
{
    Fixture fixture;
    // Before the first status read the list does not yet know whether anything changed, so no
    // placeholder shows.
    QVERIFY(!fixture.view->placeholder()->isVisible());
    fixture.refresh();
    // A clean repository after the read shows the placeholder titled "No changes".
    QVERIFY(fixture.view->placeholder()->isVisible());
    QCOMPARE(fixture.view->placeholder()->title(), QStringLiteral("No changes"));
    fixture.repo.writeFile(QStringLiteral("a.txt"), "a2\n");
    fixture.refresh();
    QVERIFY(!fixture.view->placeholder()->isVisible());
    // A filter that matches nothing shows no placeholder.
    fixture.workingCopy().setSearch(QStringLiteral("nothing"));
    QVERIFY(!fixture.view->placeholder()->isVisible());
}

void ChangeListTests::menus_data()
{
    using Rows = QList<WorkingCopyModel::Row>;
    // Each row gives the rows the menu is opened for, the menu drawn as text, the paths chosen for
    // the file actions and the path the history would open.
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("items");
    QTest::addColumn<QStringList>("chosen");
    // The path "Show File History" hands to the history, when it is offered.
    QTest::addColumn<QString>("historyPath");

    // The three file actions, which every row with at least one row selected expects.
    const QString files = QStringLiteral("Open | Show in File Manager | Copy Path");
    // With nothing selected the menu has no items, no chosen paths and no history path.
    QTest::newRow("nothing") << Rows() << QString() << QStringList() << QString();
    // A conflicted file offers only Mark as Resolved before the separator, plus history and Blame.
    QTest::newRow("conflicted alone")
        << Rows { { Area::conflicted, QStringLiteral("menu.txt") } }
        << "Mark as Resolved - " + files + " | Show File History | Blame"
        << QStringList { "menu.txt" } << "menu.txt";
    // History for a staged rename follows the old path a.txt, and there is no Blame for the new
    // path.
    QTest::newRow("staged rename")
        << Rows { { Area::staged, QStringLiteral("renamed.txt") } }
        << "Unstage | Discard Changes… - " + files + " | Show File History"
        << QStringList { "renamed.txt" } << "a.txt";
    // A newly added file has no history yet, so the menu ends after the file actions.
    QTest::newRow("staged new file")
        << Rows { { Area::staged, QStringLiteral("new.txt") } }
        << "Unstage | Discard Changes… - " + files << QStringList { "new.txt" } << QString();
    // Only an untracked file gets Add to .gitignore, after a separator of its own.
    QTest::newRow("untracked file")
        << Rows { { Area::unstaged, QStringLiteral("untracked.txt") } }
        << "Stage | Discard Changes… - " + files + " - Add to .gitignore"
        << QStringList { "untracked.txt" } << QString();
    // A file deleted in the work tree has history but no Blame.
    QTest::newRow("work-tree deletion")
        << Rows { { Area::unstaged, QStringLiteral("c.txt") } }
        << "Stage | Discard Changes… - " + files + " | Show File History" << QStringList { "c.txt" }
        << "c.txt";
    QTest::newRow("modified file")
        << Rows { { Area::unstaged, QStringLiteral("docs/readme.md") } }
        << "Stage | Discard Changes… - " + files + " | Show File History | Blame"
        << QStringList { "docs/readme.md" } << "docs/readme.md";
    // Both rows of b.txt offer Stage and Unstage together; the path is chosen once for each row.
    QTest::newRow("one file in both sections")
        << Rows { { Area::staged, QStringLiteral("b.txt") },
                  { Area::unstaged, QStringLiteral("b.txt") } }
        << "Stage | Unstage | Discard Changes… - " + files << QStringList { "b.txt", "b.txt" }
        << QString();
    // A submodule at another commit can be staged but not discarded.
    QTest::newRow("submodule moved to another commit")
        << Rows { { Area::unstaged, QStringLiteral("moved") } }
        << "Stage - " + files + " | Show File History" << QStringList { "moved" } << "moved";
    // A submodule changed only inside offers no staging item, so the menu starts with a separator,
    // drawn as a leading "- ".
    QTest::newRow("submodule changed only inside")
        << Rows { { Area::unstaged, QStringLiteral("dirty") } }
        << "- " + files + " | Show File History" << QStringList { "dirty" } << "dirty";
    // Mixed with a modified file, the menu offers Stage and Discard; with two rows there is no
    // history item.
    QTest::newRow("submodule changed inside plus a modified file")
        << Rows { { Area::unstaged, QStringLiteral("dirty") },
                  { Area::unstaged, QStringLiteral("docs/readme.md") } }
        << "Stage | Discard Changes… - " + files << QStringList { "dirty", "docs/readme.md" }
        << QString();
    // One untracked file among the rows is enough for Add to .gitignore to be offered.
    QTest::newRow("modified plus untracked")
        << Rows { { Area::unstaged, QStringLiteral("docs/readme.md") },
                  { Area::unstaged, QStringLiteral("untracked.txt") } }
        << "Stage | Discard Changes… - " + files + " - Add to .gitignore"
        << QStringList { "docs/readme.md", "untracked.txt" } << QString();
}

void ChangeListTests::menus()
{
    QFETCH(QList<WorkingCopyModel::Row>, rows);
    QFETCH(QString, items);
    QFETCH(QStringList, chosen);
    QFETCH(QString, historyPath);

    Fixture fixture;
    test::TemporaryRepository &repo = fixture.repo;
    // The submodules only for the rows that choose one: each is a clone of its own.
    const QStringList submodules { QStringLiteral("moved"), QStringLiteral("dirty") };
    if (std::any_of(rows.cbegin(), rows.cend(), [&submodules](const WorkingCopyModel::Row &row) {
            return submodules.contains(row.path);
        })) {
        // Checks out the first value that addSubmodule returned inside the moved submodule, so
        // that it shows as moved to another commit, as the data row names it.
        const QStringList moved = repo.addSubmodule(QStringLiteral("moved"));
        repo.gitIn(repo.filePath(QStringLiteral("moved")),
                   { QStringLiteral("checkout"), QStringLiteral("-q"), moved.first() });
        repo.addSubmodule(QStringLiteral("dirty"));
        // A file written inside the dirty submodule changes it only inside, without moving its
        // commit.
        repo.writeFile(QStringLiteral("dirty/inner.txt"), "changed inside\n");
    }
    // menu.txt changes differently on main and on side, so the merge below stops with a conflict
    // and the conflicted row exists.
    repo.commitFiles({ { QStringLiteral("menu.txt"), "pho\n" } }, QStringLiteral("Menu"));
    repo.git({ QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"),
               QStringLiteral("side") });
    repo.commitFiles({ { QStringLiteral("menu.txt"), "pho ga\n" } }, QStringLiteral("Side"));
    repo.git({ QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main") });
    repo.commitFiles({ { QStringLiteral("menu.txt"), "pho bo\n" } }, QStringLiteral("Main"));
    // A nonzero exit from git merge shows that the conflict happened.
    QVERIFY(repo.gitStatus({ QStringLiteral("merge"), QStringLiteral("side") }) != 0);
    // The remaining steps make each row the data names: a staged rename, a staged new file, b.txt
    // in both sections, a deleted c.txt, a changed readme and an untracked file.
    repo.git({ QStringLiteral("mv"), QStringLiteral("a.txt"), QStringLiteral("renamed.txt") });
    repo.writeFile(QStringLiteral("new.txt"), "new\n");
    repo.git({ QStringLiteral("add"), QStringLiteral("new.txt") });
    repo.writeFile(QStringLiteral("b.txt"), "b2\n");
    repo.git({ QStringLiteral("add"), QStringLiteral("b.txt") });
    repo.writeFile(QStringLiteral("b.txt"), "b3\n");
    repo.removeFile(QStringLiteral("c.txt"));
    repo.writeFile(QStringLiteral("docs/readme.md"), "read me again\n");
    repo.writeFile(QStringLiteral("untracked.txt"), "u\n");
    fixture.refresh();

    // The menu is built for the given rows, without opening it on screen.
    const ChangeListMenu menu = fixture.view->menu(rows);
    // Titles joined by " | ", a separator shown as " - ".
    QString shown;
    // Starts as if after a separator, so the first title gets no " | " before it.
    bool afterSeparator = true;
    for (const ChangeListMenu::Item item : menu.items()) {
        if (item == ChangeListMenu::Item::separator) {
            // A separator at the very start is written "- " with no leading space, which the dirty
            // submodule row depends on.
            shown += shown.isEmpty() ? QStringLiteral("- ") : QStringLiteral(" - ");
            afterSeparator = true;
            continue;
        }
        shown += (afterSeparator ? QString() : QStringLiteral(" | ")) + ChangeListMenu::title(item);
        afterSeparator = false;
    }
    QCOMPARE(shown, items);
    QStringList expected;
    for (const QString &path : chosen)
        expected.append(repo.path() + u'/' + path);
    QCOMPARE(menu.chosenPaths(repo.path()), expected);
    // The history path is checked only where the menu offers history; elsewhere the data must
    // leave it empty.
    if (menu.items().contains(ChangeListMenu::Item::showFileHistory))
        QCOMPARE(menu.historyPath(), historyPath);
    else
        QVERIFY(historyPath.isEmpty());
}

void ChangeListTests::openAndRevealInListOrder()
{
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("c.txt"), "c2\n");
    fixture.repo.writeFile(QStringLiteral("docs/readme.md"), "read me again\n");
    fixture.refresh();
    // The rows are given with the readme before c.txt, against name order, so the requests show
    // whose order is kept.
    const QList<WorkingCopyModel::Row> rows { { Area::unstaged, QStringLiteral("docs/readme.md") },
                                              { Area::unstaged, QStringLiteral("c.txt") } };
    const ChangeListMenu content = fixture.view->menu(rows);
    fixture.view->perform(ChangeListMenu::Item::open, content);
    // The file manager selects both files, in one request.
    fixture.view->perform(ChangeListMenu::Item::showInFileManager, content);
    using Request = test::RecordingWorkspace::Request;
    const QString root = fixture.repo.path();
    // Each file is opened in the rows' order, then each is revealed in the same order; true as the
    // third value marks the two reveal requests.
    QCOMPARE(fixture.platform.workspace->requests(),
             (QList<Request> { { root + "/docs/readme.md", {} },
                               { root + "/c.txt", {} },
                               { root + "/docs/readme.md", {}, true },
                               { root + "/c.txt", {}, true } }));
}

void ChangeListTests::showFileHistoryOfARename()
{
    Fixture fixture;
    // A staged rename with no other change, so the staged row's history is the only way to reach
    // the file's past.
    fixture.repo.git(
        { QStringLiteral("mv"), QStringLiteral("a.txt"), QStringLiteral("moved.txt") });
    fixture.refresh();
    const ChangeListMenu content
        = fixture.view->menu({ { Area::staged, QStringLiteral("moved.txt") } });
    QVERIFY(content.items().contains(ChangeListMenu::Item::showFileHistory));
    fixture.view->perform(ChangeListMenu::Item::showFileHistory, content);
    // The new path has no history yet: the history follows the old one.
    QCOMPARE(fixture.model->history().filePath(), std::optional<QString>(QStringLiteral("a.txt")));
    // Performing the item also switches the repository model to the history tab.
    QCOMPARE(fixture.model->tab(), RepositoryModel::Tab::history);
}

void ChangeListTests::toolTips_data()
{
    QTest::addColumn<Area>("area");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("toolTip");

    // Each row names a file row, the part of it to hover and the expected tool tip; an empty tool
    // tip means none should show.
    QTest::newRow("box in Changes") << Area::unstaged << "a.txt"
                                    << "box"
                                    << "Stage";
    QTest::newRow("box in Staged") << Area::staged << "b.txt"
                                   << "box"
                                   << "Unstage";
    QTest::newRow("letter") << Area::unstaged << "a.txt"
                            << "letter"
                            << "Modified";
    QTest::newRow("new file's letter") << Area::unstaged << ".env"
                                       << "letter"
                                       << "New, not tracked yet";
    // An untracked .env file has a mark part whose tool tip explains why it should not be
    // committed.
    QTest::newRow("secret mark")
        << Area::unstaged << ".env"
        << "mark"
        << "This file looks like a secret: viz-edav says it must be ignored, never committed.";
    // The path text has no tool tip of its own.
    QTest::newRow("path") << Area::unstaged << "a.txt"
                          << "path" << QString();
}

void ChangeListTests::toolTips()
{
    QFETCH(Area, area);
    QFETCH(QString, path);
    QFETCH(QString, part);
    QFETCH(QString, toolTip);

    Fixture fixture;
    // a.txt is changed, b.txt staged and .env untracked, giving rows in both sections and one with
    // the secret mark.
    fixture.repo.writeFile(QStringLiteral("a.txt"), "a2\n");
    fixture.repo.writeFile(QStringLiteral("b.txt"), "b2\n");
    fixture.repo.git({ QStringLiteral("add"), QStringLiteral("b.txt") });
    fixture.repo.writeFile(QStringLiteral(".env"), "KEY=1\n");
    fixture.refresh();
    ChangeListModel *list = fixture.view->listModel();
    QTreeView *view = fixture.view->list();
    const int row = list->rowOf({ area, path });
    QVERIFY(row >= 0);
    const QRect rect = view->visualRect(list->index(row));
    // The same geometry the delegate paints with gives where each part of the row lies.
    const ChangeListDelegate::FileGeometry geometry
        = ChangeListDelegate::fileGeometry(rect, list->item(row));
    const QRect target = part == u"box" ? geometry.box
        : part == u"letter"             ? geometry.letter
        : part == u"mark"               ? geometry.mark
                                        : geometry.path;
    // An empty part would give a help event nowhere on it, so a missing part fails here instead of
    // as a wrong tool tip.
    QVERIFY(!target.isEmpty());
    // A ToolTip help event at the part's centre, in viewport and in global coordinates, is what
    // the view gets when the pointer rests there.
    QHelpEvent help(QEvent::ToolTip, target.center(),
                    view->viewport()->mapToGlobal(target.center()));
    QCoreApplication::sendEvent(view->viewport(), &help);
    if (toolTip.isEmpty())
        QVERIFY(!QToolTip::isVisible());
    else
        QTRY_COMPARE(QToolTip::text(), toolTip);
    // Hides the tool tip so the next data row starts with none visible.
    QToolTip::hideText();
}

void ChangeListTests::branchLineContent_data()
{
    QTest::addColumn<std::optional<RepositoryStatus>>("status");
    QTest::addColumn<bool>("isEmpty");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("upstream");
    QTest::addColumn<QStringList>("syncCounts");

    // Builds a status with only the head fields the branch line reads; everything else keeps its
    // defaults.
    const auto statusOf = [](std::optional<QString> oid, std::optional<QString> branch,
                             std::optional<QString> upstream, int ahead, int behind) {
        RepositoryStatus status;
        status.head.oid = std::move(oid);
        status.head.branch = std::move(branch);
        status.head.upstream = std::move(upstream);
        status.head.ahead = ahead;
        status.head.behind = behind;
        return std::optional<RepositoryStatus>(status);
    };
    const QString oid = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    // With no status the content is empty, and every text in it is empty.
    QTest::newRow("no status yet")
        << std::optional<RepositoryStatus>() << true << QString() << QString() << QStringList();
    // Ahead 2 and behind 1 give the pieces "↑2" and "↓1", in that order, after the upstream "→
    // origin/main".
    QTest::newRow("ahead and behind")
        << statusOf(oid, QStringLiteral("main"), QStringLiteral("origin/main"), 2, 1) << false
        << "main"
        << "→ origin/main" << QStringList { "↑2", "↓1" };
    // Level with the upstream, with both counts zero, the line shows no count pieces at all.
    QTest::newRow("level with its upstream")
        << statusOf(oid, QStringLiteral("main"), QStringLiteral("origin/main"), 0, 0) << false
        << "main"
        << "→ origin/main" << QStringList();
    // A branch with no upstream shows "not published" in place of the counts.
    QTest::newRow("not published")
        << statusOf(oid, QStringLiteral("feature/x"), std::nullopt, 0, 0) << false << "feature/x"
        << QString() << QStringList { "not published" };
    // No oid with a branch name means an unborn branch, shown as "main (no commits yet)".
    QTest::newRow("no commits yet")
        << statusOf(std::nullopt, QStringLiteral("main"), std::nullopt, 0, 0) << false
        << "main (no commits yet)" << QString() << QStringList();
    // No branch name means a detached HEAD, shown with the first seven characters of the oid.
    QTest::newRow("detached") << statusOf(oid, std::nullopt, std::nullopt, 0, 0) << false
                              << "Detached HEAD at 0123456" << QString() << QStringList();
}

void ChangeListTests::branchLineContent()
{
    QFETCH(std::optional<RepositoryStatus>, status);
    QFETCH(bool, isEmpty);
    QFETCH(QString, branch);
    QFETCH(QString, upstream);
    QFETCH(QStringList, syncCounts);

    // Content::of is a pure function of the status, so no view is needed here.
    const BranchLine::Content content = BranchLine::Content::of(status);
    QCOMPARE(content.isEmpty, isEmpty);
    QCOMPARE(content.branch, branch);
    QCOMPARE(content.upstream, upstream);
    QStringList pieces;
    for (const LabelPiece &piece : content.syncCounts)
        pieces.append(piece.text);
    QCOMPARE(pieces, syncCounts);
}

void ChangeListTests::branchLineFollowsTheStatus()
{
    Fixture fixture;
    BranchLine *line = fixture.view->branchLine();
    // Before the first status read the line is empty.
    QVERIFY(line->content().isEmpty);
    fixture.refresh();
    // The fixture's repository has no remote, so after the first read main shows as not published.
    QCOMPARE(line->content().branch, QStringLiteral("main"));
    QCOMPARE(line->content().upstream, QString());
    QCOMPARE(line->content().syncCounts.size(), 1);
    QCOMPARE(line->content().syncCounts.first().text, QStringLiteral("not published"));

    // A new branch is checked out and status read again; the line must show the new name.
    fixture.repo.git({ QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"),
                       QStringLiteral("topic") });
    fixture.refresh();
    QCOMPARE(line->content().branch, QStringLiteral("topic"));
}

void ChangeListTests::accessibleRows_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Area>("area");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("action");
    // The file's line of `git status --porcelain` after the action.
    QTest::addColumn<QString>("after");

    // Each row acts on one file through its accessibility action and gives the file's porcelain
    // line afterwards.
    QTest::newRow("staged") << "a.txt" << Area::staged << "Modified, a.txt, Staged"
                            << "Unstage"
                            << " M a.txt";
    QTest::newRow("unstaged") << "b.txt" << Area::unstaged << "Modified, b.txt, Not staged"
                              << "Stage"
                              << "M  b.txt";
    // Staging an untracked file adds it, giving "A  new.txt".
    QTest::newRow("untracked") << "new.txt" << Area::unstaged
                               << "New, not tracked yet, new.txt, Not staged"
                               << "Stage"
                               << "A  new.txt";
    // The conflicted c.txt, written with plain content, is staged as it stands when marked
    // resolved, giving "M  c.txt".
    QTest::newRow("conflicted") << "c.txt" << Area::conflicted << "Conflicted, c.txt, Conflicted"
                                << "Mark as Resolved"
                                << "M  c.txt";
}

// Each file row is an element of the list, read and staged, unstaged or marked resolved as an
// assistive tool does it.
void ChangeListTests::accessibleRows()
{
    QFETCH(QString, path);
    QFETCH(Area, area);
    QFETCH(QString, name);
    QFETCH(QString, action);
    QFETCH(QString, after);

    Fixture fixture;
    test::TemporaryRepository &repo = fixture.repo;
    // Builds a conflict on c.txt through a merge, then writes content with no markers so it can be
    // marked resolved without a question.
    repo.git({ QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"),
               QStringLiteral("side") });
    repo.commitFiles({ { QStringLiteral("c.txt"), "side\n" } }, QStringLiteral("Side"));
    repo.git({ QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main") });
    repo.commitFiles({ { QStringLiteral("c.txt"), "main\n" } }, QStringLiteral("Main"));
    QVERIFY(repo.gitStatus({ QStringLiteral("merge"), QStringLiteral("side") }) != 0);
    repo.writeFile(QStringLiteral("c.txt"), "resolved\n");
    // a.txt staged, b.txt changed and new.txt untracked give one row for each of the other data
    // rows.
    repo.writeFile(QStringLiteral("a.txt"), "a2\n");
    repo.git({ QStringLiteral("add"), QStringLiteral("a.txt") });
    repo.writeFile(QStringLiteral("b.txt"), "b2\n");
    repo.writeFile(QStringLiteral("new.txt"), "new\n");
    fixture.refresh();

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(fixture.view->list());
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    // Every row of the model, headers and folders included, is a child element of the list.
    QCOMPARE(list->childCount(), fixture.view->listModel()->rowCount());
    const int row = fixture.view->listModel()->rowOf({ area, path });
    QVERIFY(row >= 0);
    QAccessibleInterface *element = list->child(row);
    QVERIFY(element);
    QCOMPARE(element->role(), QAccessible::ListItem);
    QCOMPARE(element->parent(), list);
    // The element's parent and index must lead back to the list and the row, as assistive tools
    // walk the tree both ways.
    QCOMPARE(list->indexOfChild(element), row);
    QCOMPARE(element->text(QAccessible::Name), name);
    QVERIFY(element->state().selectable);
    QVERIFY(!element->state().selected);
    QAccessibleActionInterface *actions = element->actionInterface();
    QVERIFY(actions);
    // Each file element has exactly one action, named like the row's action.
    QCOMPARE(actions->actionNames(), QStringList { action });

    // Selecting the file in the model marks its element.
    fixture.select({ { area, path } });
    // The element that exists already reports the new selection; a new query is not needed.
    QVERIFY(element->state().selected);

    actions->doAction(action);
    // The file moves to another section.
    const Area moved = area == Area::staged ? Area::unstaged : Area::staged;
    QTRY_VERIFY_WITH_TIMEOUT(fixture.listed(moved).contains(path), writeDeadlineMs);
    // The status is split into lines so the expected line is found wherever git prints it.
    QVERIFY2(fixture.status().split(u'\n').contains(after), qPrintable(fixture.status()));
}

// A folder row of the tree is one element named by its path: its first action expands or
// collapses it, and its value follows; its second stages or unstages every file below it.
void ChangeListTests::accessibleFolderRows()
{
    Fixture fixture;
    fixture.repo.writeFile(QStringLiteral("docs/readme.md"), "read me again\n");
    fixture.repo.writeFile(QStringLiteral("docs/new.md"), "new\n");
    fixture.refresh();
    FileListLayoutSetting::shared().setLayout(FileListLayout::tree);
    // The readme is changed and new.md untracked in docs, so the tree shows one docs folder in
    // Changes.
    ChangeListModel *model = fixture.view->listModel();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(fixture.view->list());
    // Returns the first folder row in the area, or -1 when that area has none.
    const auto folderRow = [model](Area area) {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->item(row).kind == Item::Kind::folder && model->item(row).area == area)
                return row;
        }
        return -1;
    };

    const int row = folderRow(Area::unstaged);
    QVERIFY(row >= 0);
    QAccessibleInterface *folder = list->child(row);
    QCOMPARE(folder->text(QAccessible::Name), QStringLiteral("docs"));
    QCOMPARE(folder->text(QAccessible::Value), QStringLiteral("Expanded"));
    QCOMPARE(folder->actionInterface()->actionNames(),
             QStringList({ QStringLiteral("Collapse"), QStringLiteral("Stage") }));
    // A section's header reads its title and offers nothing.
    QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("Staged"));
    QCOMPARE(list->child(0)->actionInterface()->actionNames(), QStringList());

    // The collapse reaches the model's per-area collapsed set, and the same element reports the
    // new state and offers Expand.
    folder->actionInterface()->doAction(QStringLiteral("Collapse"));
    QCOMPARE(fixture.workingCopy().collapsedFolders().value(Area::unstaged),
             QSet<QString> { QStringLiteral("docs") });
    QCOMPARE(folder->text(QAccessible::Value), QStringLiteral("Collapsed"));
    QCOMPARE(folder->actionInterface()->actionNames(),
             QStringList({ QStringLiteral("Expand"), QStringLiteral("Stage") }));

    // The collapsed folder still stages every file below it, in one write.
    const int adds = fixture.runsOf(QStringLiteral("add"));
    folder->actionInterface()->doAction(QStringLiteral("Stage"));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.listed(Area::unstaged), QStringList(), writeDeadlineMs);
    QCOMPARE(fixture.runsOf(QStringLiteral("add")), adds + 1);
    QCOMPARE(fixture.status(), QStringLiteral("A  docs/new.md\nM  docs/readme.md\n"));

    // In Staged the same folder is expanded and unstages.
    QAccessibleInterface *staged = list->child(folderRow(Area::staged));
    QCOMPARE(staged->text(QAccessible::Value), QStringLiteral("Expanded"));
    QCOMPARE(staged->actionInterface()->actionNames(),
             QStringList({ QStringLiteral("Collapse"), QStringLiteral("Unstage") }));
    staged->actionInterface()->doAction(QStringLiteral("Unstage"));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.listed(Area::staged), QStringList(), writeDeadlineMs);
    // Unstaging brings the readme back to " M" and turns the new file untracked again.
    QCOMPARE(fixture.status(), QStringLiteral(" M docs/readme.md\n?? docs/new.md\n"));
}

namespace {

// Merges a branch into main that changed docs/readme.md, added docs/guide.md and deleted c.txt,
// while main changed the readme and c.txt and added its own guide: three conflicts, of both
// sides modified, both added and deleted by them.
void mergeWithThreeConflicts(Fixture &fixture)
{
    // Each step here runs in this order so both branches change the same paths from one start.
    test::TemporaryRepository &repo = fixture.repo;
    // "-qc" creates the side branch and switches to it quietly.
    repo.git({ QStringLiteral("switch"), QStringLiteral("-qc"), QStringLiteral("side") });
    repo.commitFiles({ { QStringLiteral("docs/readme.md"), "theirs\n" },
                       { QStringLiteral("docs/guide.md"), "guide theirs\n" } },
                     QStringLiteral("Side"));
    repo.git({ QStringLiteral("rm"), QStringLiteral("-q"), QStringLiteral("c.txt") });
    repo.git({ QStringLiteral("commit"), QStringLiteral("-qm"), QStringLiteral("No c") });
    repo.git({ QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main") });
    repo.commitFiles({ { QStringLiteral("docs/readme.md"), "ours\n" },
                       { QStringLiteral("docs/guide.md"), "guide ours\n" },
                       { QStringLiteral("c.txt"), "c ours\n" } },
                     QStringLiteral("Main"));
    // The merge must fail; a failure here returns only from this helper, which is why callers
    // check currentTestFailed.
    QVERIFY(repo.gitStatus({ QStringLiteral("merge"), QStringLiteral("side") }) != 0);
}

// Porcelain output is sorted so that expected lines can be given in any order.
QStringList sortedStatus(const Fixture &fixture)
{
    // SkipEmptyParts drops the empty piece after the final newline, so a clean status gives an
    // empty list.
    QStringList lines = fixture.status().split(u'\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

// The row of the folder `path` in `area`, or -1.
int folderRow(const ChangeListModel &model, Area area, const QString &path)
{
    // Matches area and path, because the same folder may have a row in several sections.
    for (int row = 0; row < model.rowCount(); ++row) {
        const Item &item = model.item(row);
        if (item.kind == Item::Kind::folder && item.area == area && item.folder.path == path)
            return row;
    }
    return -1;
}

// The row of `area`'s header, or -1.
int headerRow(const ChangeListModel &model, Area area)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.item(row).kind == Item::Kind::header && model.item(row).area == area)
            return row;
    }
    return -1;
}

// Clicks the conflicted header's action where it is painted, after checking that the action is the
// expected one and is enabled.
void clickHeaderAction(const Fixture &fixture, Area area)
{
    ChangeListModel *list = fixture.view->listModel();
    QTreeView *view = fixture.view->list();
    const int header = headerRow(*list, area);
    QVERIFY(header >= 0);
    // A SectionTitle with the header row's area and count lays out the same button the view
    // paints.
    const SectionTitle title { area, list->item(header).count };
    QCOMPARE(SectionTitle::action(area), QStringLiteral("Mark All Resolved"));
    QVERIFY(title.isActionEnabled());
    const QRect button = title.layout(view->visualRect(list->index(header)), view->font()).action;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button.center());
}

// Clicks the box of a file row at its centre, failing first if the row is not listed or has no
// box.
void clickBox(const Fixture &fixture, const WorkingCopyModel::Row &row)
{
    ChangeListModel *list = fixture.view->listModel();
    QTreeView *view = fixture.view->list();
    const int position = list->rowOf(row);
    QVERIFY(position >= 0);
    const QRect box = ChangeListDelegate::fileGeometry(view->visualRect(list->index(position)),
                                                       list->item(position))
                          .box;
    QVERIFY(!box.isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
}

} // namespace

void ChangeListTests::conflictsAreMarkedResolved_data()
{
    // Each row names one way of marking conflicts resolved, then the conflicts left and the full
    // status afterwards.
    QTest::addColumn<QString>("how");
    // The conflicts the list still shows afterwards.
    QTest::addColumn<QStringList>("remaining");
    // The lines of `git status --porcelain` afterwards, in any order.
    QTest::addColumn<QStringList>("after");

    // The resolved lines: the readme and the guide staged as changes against main's commit, and
    // c.txt staged as deleted.
    const QString readme = QStringLiteral("M  docs/readme.md");
    const QString guide = QStringLiteral("M  docs/guide.md");
    const QString removed = QStringLiteral("D  c.txt");
    // b.txt's change stays unstaged except where Space also covers its row.
    const QString changed = QStringLiteral(" M b.txt");
    const QStringList all { removed, guide, readme, changed };
    // One box marks only the readme: the guide stays both-added, "AA", and c.txt deleted-by-them,
    // "UD".
    QTest::newRow("a file's box") << "box" << QStringList { "c.txt", "docs/guide.md" }
                                  << QStringList { "AA docs/guide.md", "UD c.txt", readme,
                                                   changed };
    // Space on all three conflicts and b.txt's row both resolves the conflicts and stages b.txt in
    // one press.
    QTest::newRow("Space on conflicted and changed rows")
        << "space" << QStringList() << QStringList { removed, guide, readme, "M  b.txt" };
    QTest::newRow("the menu's Mark as Resolved") << "menu" << QStringList() << all;
    // The docs folder holds the guide and the readme, so its box or its action resolves those two
    // and leaves c.txt.
    QTest::newRow("a folder's box in the tree")
        << "folder" << QStringList { "c.txt" }
        << QStringList { "UD c.txt", guide, readme, changed };
    QTest::newRow("a folder's named action") << "folder action" << QStringList { "c.txt" }
                                             << QStringList { "UD c.txt", guide, readme, changed };
    // The header resolves every conflict; b.txt stays unstaged because it is not a conflict.
    QTest::newRow("the header's Mark All Resolved") << "header" << QStringList() << all;
}

// Every way the list offers marks conflicted files resolved: each staged as the working tree
// holds it, a file deleted there staged as deleted.
void ChangeListTests::conflictsAreMarkedResolved()
{
    QFETCH(QString, how);
    QFETCH(QStringList, remaining);
    QFETCH(QStringList, after);
    Fixture fixture;
    mergeWithThreeConflicts(fixture);
    if (QTest::currentTestFailed())
        return;
    // New content with no markers, and a removed c.txt, so no question about markers is asked.
    fixture.repo.writeFile(QStringLiteral("docs/readme.md"), "ours and theirs\n");
    fixture.repo.writeFile(QStringLiteral("docs/guide.md"), "one guide\n");
    fixture.repo.removeFile(QStringLiteral("c.txt"));
    fixture.repo.writeFile(QStringLiteral("b.txt"), "b2\n");
    fixture.refresh();
    // All three files are listed as conflicts, in path order, before anything is marked.
    QCOMPARE(fixture.listed(Area::conflicted),
             (QStringList { "c.txt", "docs/guide.md", "docs/readme.md" }));
    const WorkingCopyModel::Row readme { Area::conflicted, QStringLiteral("docs/readme.md") };
    const WorkingCopyModel::Row guide { Area::conflicted, QStringLiteral("docs/guide.md") };
    const WorkingCopyModel::Row removed { Area::conflicted, QStringLiteral("c.txt") };
    ChangeListModel *list = fixture.view->listModel();
    QTreeView *view = fixture.view->list();

    if (how == u"box") {
        clickBox(fixture, readme);
    } else if (how == u"space") {
        // The unstaged b.txt row is selected with the conflicts, so one Space covers both kinds of
        // row.
        fixture.select({ readme, guide, removed, { Area::unstaged, QStringLiteral("b.txt") } });
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Space);
    } else if (how == u"menu") {
        // The rows are given out of path order; the menu's first item must still be Mark as
        // Resolved.
        const ChangeListMenu menu = fixture.view->menu({ removed, guide, readme });
        QCOMPARE(menu.items().first(), ChangeListMenu::Item::markResolved);
        QCOMPARE(ChangeListMenu::title(ChangeListMenu::Item::markResolved),
                 QStringLiteral("Mark as Resolved"));
        fixture.view->perform(ChangeListMenu::Item::markResolved, menu);
    } else if (how == u"folder" || how == u"folder action") {
        FileListLayoutSetting::shared().setLayout(FileListLayout::tree);
        const int folder = folderRow(*list, Area::conflicted, QStringLiteral("docs"));
        QVERIFY(folder >= 0);
        if (how == u"folder") {
            const QRect box
                = list->item(folder)
                      .folder
                      .layout(view->visualRect(list->index(folder)),
                              QSize(StageCheckbox::size, StageCheckbox::size), view->font())
                      .accessory;
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
        } else {
            // The folder's element offers Collapse and, in this section, Mark as Resolved as its
            // second action.
            QAccessibleInterface *row = QAccessible::queryAccessibleInterface(view)->child(folder);
            QCOMPARE(
                row->actionInterface()->actionNames(),
                QStringList({ QStringLiteral("Collapse"), QStringLiteral("Mark as Resolved") }));
            row->actionInterface()->doAction(QStringLiteral("Mark as Resolved"));
        }
    } else {
        clickHeaderAction(fixture, Area::conflicted);
    }

    // Waits on the list, not on git: a status run while git stages may hold the index lock the
    // stage needs.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.listed(Area::conflicted), remaining, writeDeadlineMs);
    // Status is read only once no write is running and no refresh is pending, so git sees the
    // final index.
    QTRY_VERIFY_WITH_TIMEOUT(fixture.model->writesInFlight() == 0 && !fixture.model->isRefreshing(),
                             writeDeadlineMs);
    after.sort();
    QCOMPARE(sortedStatus(fixture), after);
    // No confirmation was asked, because no file held conflict markers.
    QVERIFY(fixture.platform.dialogs->confirmations().isEmpty());
    // Marking conflicts resolved does not end the merge; the repository is still merging.
    QCOMPARE(fixture.model->status()->state, RepositoryState::merging);
}

// A file that still holds conflict markers is marked only once the user confirms, and a
// cancelled question changes nothing.
void ChangeListTests::markersAreAskedAboutBeforeMarking()
{
    Fixture fixture;
    mergeWithThreeConflicts(fixture);
    if (QTest::currentTestFailed())
        return;
    // Only c.txt is removed; both files in docs keep the markers the merge wrote.
    fixture.repo.removeFile(QStringLiteral("c.txt"));
    fixture.refresh();
    // The conflicted status before anything is asked, to compare with after the cancel.
    const QStringList conflicted = sortedStatus(fixture);
    const QString explained = QStringLiteral(
        "Marking stages each file as it is now and removes git's record of the conflict. Nothing "
        "brings that record back: unstaging afterwards goes back to the last commit, not to the "
        "conflict.");

    // Both files in docs hold git's markers; the removed c.txt holds none. Nothing queued
    // answers as Cancel, the question's default.
    clickHeaderAction(fixture, Area::conflicted);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.platform.dialogs->confirmations().size(), 1, writeDeadlineMs);
    const DialogPresenter::Confirmation asked = fixture.platform.dialogs->confirmations().first();
    // The question lists both files with markers, sorted, and leaves out c.txt.
    QCOMPARE(asked.message,
             QStringLiteral("These files still have conflict markers: docs/guide.md, "
                            "docs/readme.md. Mark them as resolved anyway?"));
    QCOMPARE(asked.informativeText, explained);
    QCOMPARE(asked.confirmTitle, QStringLiteral("Mark as Resolved"));
    // The cancelled question must clear the resolve request and leave git untouched.
    QTRY_VERIFY(!fixture.workingCopy().resolveRequest());
    QCOMPARE(sortedStatus(fixture), conflicted);

    // Confirmed, the one file is marked with its markers as they stand.
    fixture.platform.dialogs->queueConfirmation(true);
    clickBox(fixture, { Area::conflicted, QStringLiteral("docs/readme.md") });
    QTRY_VERIFY_WITH_TIMEOUT(
        fixture.listed(Area::staged).contains(QStringLiteral("docs/readme.md")), writeDeadlineMs);
    // A second question is asked, worded for one file, and not the first answer reused.
    QCOMPARE(fixture.platform.dialogs->confirmations().size(), 2);
    QCOMPARE(fixture.platform.dialogs->confirmations().last().message,
             QStringLiteral("“docs/readme.md” still has conflict markers. Mark it as resolved "
                            "anyway?"));
    QVERIFY(!fixture.workingCopy().resolveRequest());
    // `git show :path` prints the staged copy, which still holds the marker line, so the file was
    // staged as it stood.
    QVERIFY(fixture.repo.git({ QStringLiteral("show"), QStringLiteral(":docs/readme.md") })
                .contains("<<<<<<< HEAD\n"));
    // The other two conflicts remain, untouched by the box click on the readme.
    QCOMPARE(fixture.listed(Area::conflicted),
             (QStringList { QStringLiteral("c.txt"), QStringLiteral("docs/guide.md") }));
}

void ChangeListTests::resolveTitles_data()
{
    QTest::addColumn<QStringList>("withMarkers");
    QTest::addColumn<QString>("title");

    // One file is named in quotes in a sentence of its own; several are listed after a colon.
    QTest::newRow("one file") << QStringList { "src/a.c" }
                              << "“src/a.c” still has conflict markers. Mark it as resolved "
                                 "anyway?";
    QTest::newRow("two files") << QStringList {
        "a.c", "b.c"
    } << "These files still have conflict markers: a.c, b.c. Mark them as resolved anyway?";
    // Twelve names f1 to f12, past the limit on names shown.
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.append(QStringLiteral("f%1").arg(i));
    // The first ten are named, then how many more there are.
    QTest::newRow("twelve files")
        << twelve
        << "These files still have conflict markers: f1, f2, f3, f4, f5, f6, f7, f8, f9, f10 "
           "\u2026 (+2). Mark them as resolved anyway?";
}

void ChangeListTests::resolveTitles()
{
    QFETCH(QStringList, withMarkers);
    QFETCH(QString, title);
    // The request is built by hand; its withMarkers list is what the title names, and the entries
    // match it.
    WorkingCopyModel::ResolveRequest request;
    for (const QString &path : withMarkers)
        request.entries.append(
            entryOf(path, FileChange::unmerged, FileChange::unmerged, std::nullopt, true));
    request.withMarkers = withMarkers;
    // resolveTitle is static, so no view is built.
    QCOMPARE(ChangeListView::resolveTitle(request), title);
}

RSC_UI_TEST_MAIN(ChangeListTests)

#include "ChangeListTests.moc"
