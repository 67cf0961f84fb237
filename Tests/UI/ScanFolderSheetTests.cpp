/*
 * Tests the sheet that searches a folder for git repositories and adds the ticked ones to a
 * RepositoryList. Fixture builds a scratch "projects" folder holding repositories "a" and "x/b", a
 * ".git" folder at p/q/deep and another under node_modules, and a list over an in-memory database.
 * Scans run on the git thread pool and report back through the event loop. Tests therefore either
 * poll isScanning() through scanned() or drain the pool with finishScans(), and BusyGitPool holds
 * the pool so a test can catch the sheet mid-scan. The expected results show that only "a" and
 * "x/b" are found.
 */
#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/UI/Sidebar/ScanFolderRowDelegate.h"
#include "RavlenSourceControlApp/UI/Sidebar/ScanFolderSheet.h"
#include "Support/App/BusyGitPool.h"
#include "Support/App/TestPlatform.h"
#include "Support/App/ThemeSwitch.h"
#include "Support/TemporaryRepository.h"
#include "Support/UiTestMain.h"
#include "Support/WaitForTask.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <memory>

using namespace rsc;

namespace {

// Wait bound in milliseconds for every scan and list change.
constexpr int deadline = 60000;

// A folder of working trees (".git" folders are enough for discovery) and a list to add to.
struct Fixture
{
    test::TemporaryRepository repo;
    AppDatabase database = AppDatabase::inMemory();
    test::TestPlatform platform;
    std::unique_ptr<RepositoryList> list;
    QString root;

    // The list is created before the projects folder and gets the fixture repository's git process
    // and the test platform's services; the fixture repository needs a commit before that.
    Fixture()
    {
        repo.init();
        repo.commit(QStringLiteral("First"));
        list = std::make_unique<RepositoryList>(database, repo.process(), platform.services());
        root = repo.scratch(QStringLiteral("projects"));
        makeRepository(QStringLiteral("a"));
        makeRepository(QStringLiteral("x/b"));
        // These two hold only an empty ".git" folder, at depths or under names the scan is
        // expected to skip: findsTwoLevelsDownAndChoosesAll finds just two repositories.
        QVERIFY(QDir(root).mkpath(QStringLiteral("p/q/deep/.git")));
        QVERIFY(QDir(root).mkpath(QStringLiteral("node_modules/m/.git")));
    }

    // Runs git init in root plus relative; relative may climb out of root with "..", as
    // onlyTheNewestScanIsShown does.
    void makeRepository(const QString &relative) const
    {
        const QString folder = root + u'/' + relative;
        QDir().mkpath(folder);
        repo.gitIn(folder, { QStringLiteral("init"), QStringLiteral("--quiet") });
    }

    // Lets every scan that was started end and deliver its result.
    static void finishScans()
    {
        // waitForDone blocks until every pool task has ended; the processEvents calls then deliver
        // the results that were posted back, and the second one also handles events queued while
        // the first ran.
        gitThreadPool().waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    static bool scanned(const ScanFolderSheet &sheet)
    {
        // Returns false if scanning has not stopped within the deadline, so callers wrap it in
        // QVERIFY.
        return QTest::qWaitFor([&] { return !sheet.isScanning(); }, deadline);
    }
};

// Finds a row by the path stored under Qt::UserRole, scanning linearly; returns nullptr when no
// row holds that path.
QListWidgetItem *rowOf(const ScanFolderSheet &sheet, const QString &path)
{
    for (int index = 0; index < sheet.resultList()->count(); ++index)
        if (sheet.resultList()->item(index)->data(Qt::UserRole).toString() == path)
            return sheet.resultList()->item(index);
    return nullptr;
}

} // namespace

// The sheet that searches a folder for repositories and adds the chosen ones.
class ScanFolderSheetTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsTwoLevelsDownAndChoosesAll();
    void listedRepositoryIsTickedAndFixed();
    void untickingAllDisablesAdding();
    void untickedBoxShowsOnEitherTheme_data();
    void untickedBoxShowsOnEitherTheme();
    void addButtonCountsTheTicked_data();
    void addButtonCountsTheTicked();
    void addButtonCountsInVietnamese();
    void choosingTheShownFolderScansNothingNew();
    void addsTheChosenInPathOrderWithoutSelecting();
    void onlyTheNewestScanIsShown();
    void aClosedSheetTakesNoResult();
};

void ScanFolderSheetTests::findsTwoLevelsDownAndChoosesAll()
{
    Fixture fixture;
    // BusyGitPool keeps the pool occupied, so the scan the sheet starts at construction cannot
    // finish before isScanning() is checked.
    BusyGitPool busy;
    ScanFolderSheet sheet(*fixture.list);
    QVERIFY(sheet.isScanning());
    busy.release();
    // The sheet starts on the home folder; setFolder() then starts a new scan of the projects
    // folder.
    QCOMPARE(sheet.folder(), QDir::homePath());
    sheet.setFolder(fixture.root);
    QVERIFY(Fixture::scanned(sheet));
    const QList<QString> expected { fixture.root + QStringLiteral("/a"),
                                    fixture.root + QStringLiteral("/x/b") };
    QCOMPARE(sheet.found(), expected);
    QCOMPARE(sheet.resultList()->count(), 2);
    QCOMPARE(sheet.addButton()->text(), QStringLiteral("Add 2 Repositories"));
    QVERIFY(sheet.addButton()->isEnabled());
    // Add is the default button, so Return adds the ticked repositories.
    QVERIFY(sheet.addButton()->isDefault());
}

void ScanFolderSheetTests::listedRepositoryIsTickedAndFixed()
{
    Fixture fixture;
    const QString listed = fixture.root + QStringLiteral("/a");
    // The add task ends before the model appears, so the model count is polled afterwards.
    test::waitForTask(fixture.list->add({ QUrl::fromLocalFile(listed) }, false));
    QVERIFY(QTest::qWaitFor([&] { return fixture.list->models().size() == 1; }, deadline));
    ScanFolderSheet sheet(*fixture.list);
    sheet.setFolder(fixture.root);
    QVERIFY(Fixture::scanned(sheet));
    QListWidgetItem *row = rowOf(sheet, listed);
    QVERIFY(row);
    QCOMPARE(row->checkState(), Qt::Checked);
    // A row for a repository already in the list is ticked but disabled, so the user cannot untick
    // it.
    QVERIFY(!(row->flags() & Qt::ItemIsEnabled));
    QCOMPARE(row->text(), QStringLiteral("a"));
    QCOMPARE(row->data(ScanFolderRowDelegate::captionRole).toString(),
             QStringLiteral("Already in the list"));
    QCOMPARE(sheet.chosen().size(), 1);
    // chosen() leaves out the already-listed repository: of the two found, only x/b is chosen.
    QVERIFY(!sheet.chosen().contains(listed));
}

void ScanFolderSheetTests::untickingAllDisablesAdding()
{
    Fixture fixture;
    ScanFolderSheet sheet(*fixture.list);
    sheet.setFolder(fixture.root);
    QVERIFY(Fixture::scanned(sheet));
    for (int index = 0; index < sheet.resultList()->count(); ++index)
        sheet.resultList()->item(index)->setCheckState(Qt::Unchecked);
    QVERIFY(sheet.chosen().isEmpty());
    QVERIFY(!sheet.addButton()->isEnabled());
    // Ticking any single row is enough to enable Add again.
    sheet.resultList()->item(1)->setCheckState(Qt::Checked);
    QVERIFY(sheet.addButton()->isEnabled());
}

void ScanFolderSheetTests::untickedBoxShowsOnEitherTheme_data()
{
    // Adds one row per theme; the test switches to each before building the fixture.
    test::ThemeSwitch::addThemeRows();
}

// A clear box must still read as a box: its edge stands out from the row it sits on.
void ScanFolderSheetTests::untickedBoxShowsOnEitherTheme()
{
    QFETCH(QString, theme);
    test::ThemeSwitch themes;
    themes.to(theme);
    Fixture fixture;
    ScanFolderSheet sheet(*fixture.list);
    sheet.setFolder(fixture.root);
    QVERIFY(Fixture::scanned(sheet));
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QListWidget *list = sheet.resultList();
    QListWidgetItem *row = list->item(0);
    row->setCheckState(Qt::Unchecked);

    // Rebuilds the item option the view would use, so the style reports where it draws the check
    // box inside the row's rectangle.
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualItemRect(row);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.checkState = Qt::Unchecked;
    const QRect box
        = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    // The box must be shorter than the row by more than two pixels, so a point one pixel below the
    // row's top can fall on the row's background instead of on the box.
    QVERIFY(box.height() < option.rect.height() - 2);
    const QPoint ground(box.center().x(), option.rect.top() + 1);
    // The grab is in device pixels, so the logical point is scaled by the viewport's pixel ratio
    // before reading the colour.
    const QColor background = list->viewport()->grab().toImage().pixelColor(
        (QPointF(ground) * list->viewport()->devicePixelRatioF()).toPoint());
    const QColor edge = test::paintedTextColor(list->viewport(), box, ground);
    // On failure the message gives both colour names.
    QVERIFY2(test::colorDistance(edge, background) >= 48,
             qPrintable(QStringLiteral("box edge %1 on %2").arg(edge.name(), background.name())));
}

void ScanFolderSheetTests::addButtonCountsTheTicked_data()
{
    QTest::addColumn<int>("ticked");
    QTest::addColumn<QString>("text");
    // One and two ticked rows check the singular and plural texts.
    QTest::newRow("one") << 1 << QStringLiteral("Add 1 Repository");
    QTest::newRow("two") << 2 << QStringLiteral("Add 2 Repositories");
}

void ScanFolderSheetTests::addButtonCountsTheTicked()
{
    QFETCH(int, ticked);
    QFETCH(QString, text);
    Fixture fixture;
    ScanFolderSheet sheet(*fixture.list);
    sheet.setFolder(fixture.root);
    QVERIFY(Fixture::scanned(sheet));
    QCOMPARE(sheet.resultList()->count(), 2);
    // Unticks every row from index ticked onward: with ticked = 1 only row 0 stays ticked.
    for (int index = ticked; index < sheet.resultList()->count(); ++index)
        sheet.resultList()->item(index)->setCheckState(Qt::Unchecked);
    QCOMPARE(sheet.chosen().size(), ticked);
    QCOMPARE(sheet.addButton()->text(), text);
}

void ScanFolderSheetTests::addButtonCountsInVietnamese()
{
    // The language is set and installed before the fixture and sheet are built, so the sheet's
    // texts come out in Vietnamese.
    QSettings().setValue(QStringLiteral("languagePreference"), QStringLiteral("vi"));
    AppLocale::install();
    // The guard restores English when the test leaves, including an early return from a failed
    // QCOMPARE, so later tests are not affected.
    const auto english = qScopeGuard([] {
        QSettings().setValue(QStringLiteral("languagePreference"), QStringLiteral("en"));
        AppLocale::install();
    });
    Fixture fixture;
    ScanFolderSheet sheet(*fixture.list);
    sheet.setFolder(fixture.root);
    QVERIFY(Fixture::scanned(sheet));
    QCOMPARE(sheet.addButton()->text(), QStringLiteral("Thêm 2 kho"));
    sheet.resultList()->item(0)->setCheckState(Qt::Unchecked);
    QCOMPARE(sheet.addButton()->text(), QStringLiteral("Thêm 1 kho"));
    sheet.resultList()->item(1)->setCheckState(Qt::Unchecked);
    // In Vietnamese the text has one form for every count, zero included.
    QCOMPARE(sheet.addButton()->text(), QStringLiteral("Thêm 0 kho"));
}

void ScanFolderSheetTests::choosingTheShownFolderScansNothingNew()
{
    Fixture fixture;
    ScanFolderSheet sheet(*fixture.list);
    sheet.setFolder(fixture.root);
    QVERIFY(Fixture::scanned(sheet));
    // Unticking a row first shows that the choice survives choosing the same folder again.
    sheet.resultList()->item(0)->setCheckState(Qt::Unchecked);
    // The fake folder panel answers with the folder already shown.
    fixture.platform.dialogs->queueFolder(QUrl::fromLocalFile(fixture.root));
    QTest::mouseClick(sheet.chooseFolderButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !fixture.platform.dialogs->folderRequests().isEmpty(); },
                            deadline));
    // The panel asks for one folder and opens in the folder on view.
    QCOMPARE(fixture.platform.dialogs->folderRequests().first(),
             QStringList({ QStringLiteral("Scan"), fixture.root }));
    // Choosing the folder already on view starts no scan, and the unticked row stays unticked: one
    // of two is still chosen.
    QVERIFY(!sheet.isScanning());
    QCOMPARE(sheet.chosen().size(), 1);
}

void ScanFolderSheetTests::addsTheChosenInPathOrderWithoutSelecting()
{
    Fixture fixture;
    ScanFolderSheet sheet(*fixture.list);
    // open() shows the sheet as a window so the Return key reaches it and accepted() can fire.
    sheet.open();
    sheet.setFolder(fixture.root);
    QVERIFY(Fixture::scanned(sheet));
    QSignalSpy accepted(&sheet, &QDialog::accepted);
    QTest::keyClick(&sheet, Qt::Key_Return);
    QVERIFY(accepted.wait(deadline));
    QVERIFY(QTest::qWaitFor([&] { return fixture.list->models().size() == 2; }, deadline));
    // Adding leaves the selection on the dashboard instead of selecting any of the new
    // repositories.
    QCOMPARE(fixture.list->selection(), RepositoryList::Selection::dashboard());
}

void ScanFolderSheetTests::onlyTheNewestScanIsShown()
{
    Fixture fixture;
    // The older scan has much more to walk, so it tends to end after the newer one.
    const QString crowded = fixture.repo.scratch(QStringLiteral("crowded"));
    // Makes 400 folders, each with a subfolder, for the older scan to walk.
    for (int index = 0; index < 400; ++index)
        QDir(crowded).mkpath(QStringLiteral("f%1/g").arg(index));
    // The path climbs out of projects, making crowded/f7 a repository, so the older scan has a
    // result of its own to show if it wins.
    fixture.makeRepository(QStringLiteral("../crowded/f7"));
    ScanFolderSheet sheet(*fixture.list);
    sheet.setFolder(crowded);
    // A scan may end before setFolder() returns: the newer one may already be shown here.
    sheet.setFolder(fixture.root);
    // Both scans end and deliver before the checks, so a late result from the older scan would
    // already have been applied.
    Fixture::finishScans();
    QVERIFY(Fixture::scanned(sheet));
    // The crowded scan would find only f7, so two results starting with "a" show the projects scan
    // is the one on view.
    QCOMPARE(sheet.found().size(), 2);
    QCOMPARE(sheet.found().first(), fixture.root + QStringLiteral("/a"));
}

void ScanFolderSheetTests::aClosedSheetTakesNoResult()
{
    Fixture fixture;
    // The busy pool keeps the scan from finishing before reject(), so its result can only arrive
    // after the sheet is closed.
    BusyGitPool busy;
    ScanFolderSheet sheet(*fixture.list);
    sheet.open();
    sheet.setFolder(fixture.root);
    sheet.reject();
    busy.release();
    Fixture::finishScans();
    // The result of a scan that ended after the sheet closed is ignored: the sheet still reports
    // scanning and shows nothing found.
    QVERIFY(sheet.isScanning());
    QVERIFY(sheet.found().isEmpty());
}

RSC_UI_TEST_MAIN(ScanFolderSheetTests)
#include "ScanFolderSheetTests.moc"
