/*
 * Checks FolderRow, a value describing one folder row of the changed-file trees. layout() turns a
 * row rectangle, an accessory size, a font and a locale into a Geometry of sub-rectangles and
 * display texts. hitTest reads that Geometry back to decide what a point hits, and paint draws
 * into it. The folder helper builds rows that differ only in depth, expanded state and name, so
 * each test varies one thing.
 */
#include "RavlenSourceControlApp/UI/Shared/FolderRow.h"
#include "Support/UiTestMain.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace rsc;

namespace {

// Every test lays out into this 400 by 24 rectangle. A 24-pixel height puts a 14-pixel accessory
// at top 5, since (24 - 14) / 2 = 5.
const QRect row(0, 0, 400, 24);
// A fixed locale makes count grouping read "1,234" on any machine.
const QLocale english(QLocale::English, QLocale::UnitedStates);

// With the defaults this gives path "app/Sources", name "Sources" and 12 as the count, at top
// level and collapsed.
FolderRow folder(qsizetype depth = 0, bool isExpanded = false,
                 const QString &name = QStringLiteral("Sources"))
{
    return { QStringLiteral("app/") + name, name, 12, depth, isExpanded };
}

} // namespace

// The folder row of the changed-file trees: its geometry, texts and where a click goes.
class FolderRowTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void indentFollowsTheDepth_data();
    void indentFollowsTheDepth();
    void accessoryComesRightAfterTheChevron();
    void countIsGroupedInTheLocale();
    void longNameIsElidedInTheMiddle();
    void accessibleTextsFollowTheState_data();
    void accessibleTextsFollowTheState();
    void clicksToggleEverywhereButOnTheAccessory();
    void madeFromATreeFolder();
    void paintsChevronIconNameAndCount();
};

// Each level indents by 16 pixels, so depth 3 starts the chevron at 48.
void FolderRowTests::indentFollowsTheDepth_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("indent");
    QTest::newRow("top level") << 0 << 0;
    QTest::newRow("depth 1") << 1 << 16;
    QTest::newRow("depth 3") << 3 << 48;
}

void FolderRowTests::indentFollowsTheDepth()
{
    QFETCH(int, depth);
    QFETCH(int, indent);
    // An empty QSize means no accessory, so the icon follows the chevron directly. At depth 1 that
    // is 16 + 16 + 6 = 38.
    const FolderRow::Geometry geometry = folder(depth).layout(row, QSize(), QFont(), english);
    QCOMPARE(geometry.chevron.left(), indent);
    QCOMPARE(geometry.chevron.width(), 16);
    QCOMPARE(geometry.icon.left(), indent + 16 + 6);
}

void FolderRowTests::accessoryComesRightAfterTheChevron()
{
    // At depth 1 the 14-pixel accessory starts at 16 + 16 + 6 = 38. Its right() is 51, so the icon
    // starts at 52 + 6 = 58.
    const FolderRow::Geometry geometry = folder(1).layout(row, QSize(14, 14), QFont(), english);
    QCOMPARE(geometry.accessory, QRect(16 + 16 + 6, 5, 14, 14));
    QCOMPARE(geometry.icon.left(), geometry.accessory.right() + 1 + 6);
    QVERIFY(geometry.name.left() > geometry.icon.right());
    QVERIFY(geometry.count.left() > geometry.name.right());
}

void FolderRowTests::countIsGroupedInTheLocale()
{
    FolderRow many = folder();
    many.count = 1234;
    QCOMPARE(many.layout(row, QSize(), QFont(), english).countText, QStringLiteral("1,234"));
    // countText is static and takes the locale, so German groups the same number with a dot.
    QCOMPARE(FolderRow::countText(1234, QLocale(QLocale::German)), QStringLiteral("1.234"));
    // Monospaced digits: counts of the same length line up, whichever monospace font is
    // installed.
    const QFontMetricsF digits(FolderRow::countFont(QFont()));
    // Each digit 1 to 9 must be as wide as 0.
    for (const QChar digit : QStringLiteral("123456789"))
        QCOMPARE(digits.horizontalAdvance(digit), digits.horizontalAdvance(u'0'));
}

void FolderRowTests::longNameIsElidedInTheMiddle()
{
    const QString name = QStringLiteral("a-very-long-folder-name-that-cannot-fit-in-the-row-at-all-"
                                        "because-it-goes-on-and-on-until-the-end");
    // The name is far wider than the 400-pixel row, even before the depth-2 indent.
    const FolderRow long_ = folder(2, false, name);
    const FolderRow::Geometry geometry = long_.layout(row, QSize(), QFont(), english);
    QVERIFY(geometry.shownName.size() < name.size());
    // U+2026 is the ellipsis. Middle elision keeps both the start and the end of the name.
    QVERIFY(geometry.shownName.contains(QChar(0x2026)));
    QVERIFY(geometry.shownName.startsWith(QStringLiteral("a-very")));
    QVERIFY(geometry.shownName.endsWith(QStringLiteral("end")));
    // However long the name is, the count still ends inside the row.
    QVERIFY(geometry.count.right() <= row.right());
    // The accessible text keeps the full path, not the elided name.
    QCOMPARE(long_.accessibleText(), QStringLiteral("app/") + name);
}

void FolderRowTests::accessibleTextsFollowTheState_data()
{
    QTest::addColumn<bool>("isExpanded");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("action");
    // The value reports the current state, while the action names its opposite.
    QTest::newRow("collapsed") << false << QStringLiteral("Collapsed") << QStringLiteral("Expand");
    QTest::newRow("expanded") << true << QStringLiteral("Expanded") << QStringLiteral("Collapse");
}

void FolderRowTests::accessibleTextsFollowTheState()
{
    QFETCH(bool, isExpanded);
    QFETCH(QString, value);
    QFETCH(QString, action);
    const FolderRow shown = folder(0, isExpanded);
    QCOMPARE(shown.accessibleValue(), value);
    QCOMPARE(shown.accessibleActionName(), action);
    QCOMPARE(shown.accessibleText(), QStringLiteral("app/Sources"));
}

void FolderRowTests::clicksToggleEverywhereButOnTheAccessory()
{
    const FolderRow::Geometry geometry = folder(1).layout(row, QSize(14, 14), QFont(), english);
    // A point 40 pixels right of the count, still inside the row, must toggle. Only the accessory
    // itself is excluded.
    const QPoint rightOfTheCount(geometry.count.right() + 40, 12);
    QVERIFY(rightOfTheCount.x() < row.right());
    QCOMPARE(FolderRow::hitTest(geometry, rightOfTheCount), FolderRow::Hit::toggle);
    QCOMPARE(FolderRow::hitTest(geometry, geometry.name.center()), FolderRow::Hit::toggle);
    QCOMPARE(FolderRow::hitTest(geometry, geometry.chevron.center()), FolderRow::Hit::toggle);
    // x 2 falls in the depth-1 indent, left of the chevron, and it toggles too.
    QCOMPARE(FolderRow::hitTest(geometry, QPoint(2, 12)), FolderRow::Hit::toggle);
    QCOMPARE(FolderRow::hitTest(geometry, geometry.accessory.center()), FolderRow::Hit::accessory);
    // y 30 is below the 24-pixel row.
    QCOMPARE(FolderRow::hitTest(geometry, QPoint(10, 30)), FolderRow::Hit::outside);
}

void FolderRowTests::madeFromATreeFolder()
{
    const FileTree::Folder<QString> tree { QStringLiteral("src/ui"),
                                           QStringLiteral("ui"),
                                           { QStringLiteral("src/ui/a"),
                                             QStringLiteral("src/ui/b") } };
    // The count comes from the folder's two items, while depth and expanded state come from the
    // arguments.
    const FolderRow made = FolderRow::of(tree, 2, true);
    QCOMPARE(made.path, QStringLiteral("src/ui"));
    QCOMPARE(made.name, QStringLiteral("ui"));
    QCOMPARE(made.count, 2);
    QCOMPARE(made.depth, 2);
    QVERIFY(made.isExpanded);
}

void FolderRowTests::paintsChevronIconNameAndCount()
{
    // The image starts white, so any other pixel inside a rectangle counts as ink. The rectangle's
    // edges are included.
    QImage image(row.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const FolderRow painted = folder(1, true);
    const FolderRow::Geometry geometry = painted.layout(row, QSize(), QFont(), english);
    QPainter painter(&image);
    painted.paint(&painter, geometry, QPalette(), QFont());
    painter.end();
    const auto inked = [&image](const QRect &area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    return true;
        return false;
    };
    // The first 16 pixels are the depth-1 indent and must stay blank.
    QVERIFY(!inked(QRect(0, 0, 16, 24)));
    QVERIFY(inked(geometry.chevron));
    QVERIFY(inked(geometry.icon));
    QVERIFY(inked(geometry.name));
    QVERIFY(inked(geometry.count));
}

RSC_UI_TEST_MAIN(FolderRowTests)
#include "FolderRowTests.moc"
