/*
 * Checks the history list's commit rows: the lane graph's column width, dot position and text
 * inset, its colour cycle, how a GraphCell paints dots, rings and lane lines, the ref chip's fill,
 * row heights and the RowOffsets index. Graph cases start from small commit lists that
 * CommitGraph::layout turns into lanes. Paint cases build a GraphCell directly, render it into a
 * QImage through drawn, and read single pixels back with probe, comparing them loosely with near.
 * RowOffsets cases append row heights in order and read tops, bottoms and hits back.
 */
#include "RavlenSourceControlApp/UI/History/CommitRow.h"
#include "RavlenSourceControlApp/UI/History/GraphCell.h"
#include "RavlenSourceControlApp/UI/History/RefChip.h"
#include "RavlenSourceControlApp/UI/History/RowOffsets.h"
#include "Support/UiTestMain.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace rsc;

namespace {

using Line = CommitGraph::Line;
using Half = Line::Half;

struct GraphCommit
{
    QString oid;
    QStringList parents;
};

// A history of `count` commits in one line, newest first.
QList<GraphCommit> linear(int count)
{
    QList<GraphCommit> commits;
    // Counts down so the list is newest first: linear(3) gives c3 with parent c2, c2 with parent
    // c1, and c1 with no parent, a history that lays out one lane wide.
    for (int i = count; i > 0; --i) {
        QStringList parents;
        if (i > 1)
            parents.append(QStringLiteral("c%1").arg(i - 1));
        commits.append({ QStringLiteral("c%1").arg(i), parents });
    }
    return commits;
}

// `tips` branch tips side by side on one root: every tip keeps a lane open down to the root.
QList<GraphCommit> fanned(int tips)
{
    QList<GraphCommit> commits;
    for (int i = 0; i < tips; ++i)
        commits.append({ QStringLiteral("t%1").arg(i), { QStringLiteral("root") } });
    // The root goes last, after every tip that names it, so each tip's lane stays open until the
    // root row; fanned(3) lays out three lanes wide.
    commits.append({ QStringLiteral("root"), {} });
    return commits;
}

// The canvas is drawn at four device pixels a point, so that each probe sits well inside or
// well outside an antialiased edge.
constexpr int scale = 4;

QImage drawn(const GraphCell &cell, qreal width, qreal canvasHeight, QColor background)
{
    // Sized in device pixels; the painter.scale call below lets paint work in points, so a 14 by
    // 50 canvas becomes a 56 by 200 image.
    QImage image(int(width * scale), int(canvasHeight * scale), QImage::Format_ARGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.scale(scale, scale);
    cell.paint(&painter, QPointF(0, 0), canvasHeight);
    return image;
}

// The pixel at canvas point (x, y).
QColor probe(const QImage &image, qreal x, qreal y)
{
    // Truncates rather than rounds: x = 11.2 becomes device column 44, whose pixel covers points
    // 11.0 to 11.25.
    return image.pixelColor(int(x * scale), int(y * scale));
}

// Loose match allowing 24 steps per channel for antialiasing, with alpha ignored; where a colour
// must be exact the tests use QCOMPARE instead.
bool near(const QColor &actual, const QColor &expected)
{
    return qAbs(actual.red() - expected.red()) <= 24
        && qAbs(actual.green() - expected.green()) <= 24
        && qAbs(actual.blue() - expected.blue()) <= 24;
}

} // namespace

// The commit row's geometry and the lane graph's drawing.
class CommitRowTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columnAndInsetFollowTheGraph_data();
    void columnAndInsetFollowTheGraph();
    void colourIndexesWrapAtTen_data();
    void colourIndexesWrapAtTen();
    void headDotSitsInsideARing_data();
    void headDotSitsInsideARing();
    void selectedRowIsDrawnInWhite();
    void refChipKeepsItsCapsuleOnASelectedRow();
    void newLaneOfAMergeBendsInsideTheRow();
    void lanesFromEightOnFallOutsideTheColumn();
    void rowsWithRefsAreTaller();
    void appendingKeepsEarlierOffsets();
    void rowAtFindsRowBoundaries_data();
    void rowAtFindsRowBoundaries();
};

// Lanes are 14 points wide and the column stops growing at eight lanes, so ten lanes give 8 × 14 =
// 112; the text inset is the column plus 4 when the row has a graph, and 0 without one.
void CommitRowTests::columnAndInsetFollowTheGraph_data()
{
    QTest::addColumn<QList<GraphCommit>>("commits");
    QTest::addColumn<bool>("hasGraph");
    QTest::addColumn<qsizetype>("width");
    QTest::addColumn<int>("column");
    QTest::addColumn<qreal>("dotX");
    QTest::addColumn<int>("textX");

    QTest::newRow("linear history") << linear(5) << true << qsizetype(1) << 14 << 7.0 << 18;
    QTest::newRow("three lanes") << fanned(3) << true << qsizetype(3) << 42 << 7.0 << 46;
    QTest::newRow("ten lanes stop at eight")
        << fanned(10) << true << qsizetype(10) << 112 << 7.0 << 116;
    QTest::newRow("no graph row, no inset") << linear(5) << false << qsizetype(1) << 14 << 7.0 << 0;
}

void CommitRowTests::columnAndInsetFollowTheGraph()
{
    QFETCH(QList<GraphCommit>, commits);
    QFETCH(bool, hasGraph);
    QFETCH(qsizetype, width);
    QFETCH(int, column);
    QFETCH(qreal, dotX);
    QFETCH(int, textX);

    const CommitGraph graph = CommitGraph::layout(commits);
    QCOMPARE(graph.width(), width);
    QCOMPARE(GraphCell::columnWidth(graph.width()), column);
    // Lane 0's dot centre is (7, 19) in every case: half a 14-point lane across and a fixed depth
    // down.
    QCOMPARE(GraphCell::dotCentre(graph.row(0).lane).x(), dotX);
    QCOMPARE(GraphCell::dotCentre(graph.row(0).lane).y(), 19.0);
    QCOMPARE(CommitRow::leadingInset(hasGraph, graph.width()), textX);
}

// Index i draws as colour i mod 10, so 23 shares colour 3 and 19 shares the last of the ten.
void CommitRowTests::colourIndexesWrapAtTen_data()
{
    QTest::addColumn<qsizetype>("index");
    QTest::addColumn<qsizetype>("same");

    QTest::newRow("10 is blue") << qsizetype(10) << qsizetype(0);
    QTest::newRow("19 is brown") << qsizetype(19) << qsizetype(9);
    QTest::newRow("23 is purple") << qsizetype(23) << qsizetype(3);
}

void CommitRowTests::colourIndexesWrapAtTen()
{
    QFETCH(qsizetype, index);
    QFETCH(qsizetype, same);

    const GraphCell cell;
    QCOMPARE(cell.color(index), cell.color(same));
    QCOMPARE(cell.color(0), QColor(0, 122, 255));
    QCOMPARE(cell.color(9), GraphCell::colors().last());
    QCOMPARE(GraphCell::colors().size(), 10);
}

void CommitRowTests::headDotSitsInsideARing_data()
{
    // Probes at 3.6, 4.2 and 5.6 from the centre: a HEAD dot of radius 3 leaves 3.6 bare and its
    // ring inks 5.6; a plain dot of radius 4 inks 3.6 and has no ring; 4.2 is clear in both.
    QTest::addColumn<bool>("isHead");
    QTest::addColumn<bool>("inkAt3_6");
    QTest::addColumn<bool>("inkAt4_2");
    QTest::addColumn<bool>("inkAt5_6");

    // The ring's stroke, 1.5 points wide on a diameter of 11, covers 4.75 to 6.25 from the centre.
    QTest::newRow("HEAD: dot of radius 3 in a ring") << true << false << false << true;
    QTest::newRow("other: dot of radius 4") << false << true << false << false;
}

void CommitRowTests::headDotSitsInsideARing()
{
    QFETCH(bool, isHead);
    QFETCH(bool, inkAt3_6);
    QFETCH(bool, inkAt4_2);
    QFETCH(bool, inkAt5_6);

    // Built with an empty line list, so only the dot and any ring can ink the probes, checked
    // against colour 2.
    const GraphCell cell { { 0, 2, {}, 1 }, 1, isHead, false };
    const QImage image = drawn(cell, 14, 50, Qt::white);
    const QColor green = GraphCell::colors().at(2);
    const qreal x = GraphCell::laneX(0);
    QVERIFY(near(probe(image, x, GraphCell::dotY), green));
    // 2.8 lies inside both the radius-3 HEAD dot and the radius-4 plain dot, so it is inked either
    // way.
    QVERIFY(near(probe(image, x - 2.8, GraphCell::dotY), green));
    QCOMPARE(near(probe(image, x + 3.6, GraphCell::dotY), green), inkAt3_6);
    QCOMPARE(near(probe(image, x + 4.2, GraphCell::dotY), green), inkAt4_2);
    QCOMPARE(near(probe(image, x + 5.6, GraphCell::dotY), green), inkAt5_6);
    // The same ring check straight above the centre, so the ring is round and not only a
    // horizontal mark.
    QCOMPARE(near(probe(image, x, GraphCell::dotY - 5.6), green), inkAt5_6);
    // Exact white, not just near: the gap between dot and ring gets no paint at all.
    QCOMPARE(probe(image, x + 4.2, GraphCell::dotY), QColor(Qt::white));
}

void CommitRowTests::selectedRowIsDrawnInWhite()
{
    const QList<Line> lines { { Half::upper, 0, 0, 1 }, { Half::lower, 0, 0, 1 } };
    const qreal height = 60;
    // A dark blue background, so white ink on a selected row can be told apart from it.
    const QColor background(30, 30, 120);
    for (const bool selected : { false, true }) {
        const GraphCell cell { { 0, 1, lines, 1 }, 1, true, selected };
        const QImage image = drawn(cell, 14, height, background);
        const QColor expected = selected ? QColor(Qt::white) : GraphCell::colors().at(1);
        const qreal x = GraphCell::laneX(0);
        // The line in the overhang above the row, through the row, and in the one below; the dot
        // and its ring.
        QVERIFY(near(probe(image, x, 2), expected));
        QVERIFY(near(probe(image, x, 30), expected));
        QVERIFY(near(probe(image, x, height - 2), expected));
        QVERIFY(near(probe(image, x, GraphCell::dotY), expected));
        QVERIFY(near(probe(image, x + 5.6, GraphCell::dotY), expected));
        // Exact background in the gap: selection whitens the ink but does not fill the space
        // between dot and ring.
        QCOMPARE(probe(image, x + 4.2, GraphCell::dotY), background);
    }
}

void CommitRowTests::refChipKeepsItsCapsuleOnASelectedRow()
{
    const RefChip chip { { CommitRef::Kind::head, QStringLiteral("main") } };
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(20, 90, 200));
    const QFont font;
    const QSize size = chip.size(font);
    // Drawn on the row's background: the list's base, or the selection's colour.
    const auto capsule = [&](const QColor &background, bool selected) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(background);
        QPainter painter(&image);
        chip.paint(&painter, QRect(QPoint(0, 0), size), palette, font, selected);
        painter.end();
        // Inside the capsule, in its padding after the name: only the fill is there.
        return image.pixelColor(size.width() - 3, size.height() / 2);
    };
    const QColor plain = capsule(palette.color(QPalette::Base), false);
    // The capsule has its own fill instead of letting the white base show through.
    QVERIFY(plain != QColor(Qt::white));
    // Drawn selected on the highlight colour, the fill still matches the unselected one within
    // near's tolerance, so selection does not wash the capsule out.
    QVERIFY(near(capsule(palette.color(QPalette::Highlight), true), plain));
}

void CommitRowTests::newLaneOfAMergeBendsInsideTheRow()
{
    // A merge on lane 0 whose second parent opens lane 1: the first parent goes straight down,
    // the second bends from the dot to lane 1's centre at the row's bottom edge.
    const QList<Line> lines { { Half::lower, 0, 0, 0 }, { Half::lower, 0, 1, 4 } };
    const qreal height = 60;
    const GraphCell cell { { 0, 0, lines, 2 }, 2, false, false };
    const QImage image = drawn(cell, 28, height, Qt::white);
    const QColor pink = GraphCell::colors().at(4);
    const qreal bottomEdge = height - GraphCell::overhang;
    // Just above the row's bottom edge lane 1 already carries pink, so the bend finishes inside
    // the row rather than in the overhang.
    QVERIFY(near(probe(image, GraphCell::laneX(1), bottomEdge - 0.5), pink));
    QVERIFY(near(probe(image, GraphCell::laneX(1), height - 3), pink));
    QVERIFY(near(probe(image, GraphCell::laneX(0), height - 3), GraphCell::colors().at(0)));
    // Above the dot nothing runs in lane 1.
    QCOMPARE(probe(image, GraphCell::laneX(1), 4), QColor(Qt::white));
    // laneX(1) is 21, one 14-point lane past lane 0's 7, and the curve ends there on the canvas's
    // bottom edge at y = 60.
    QCOMPARE(GraphCell::path(lines.at(1), height).pointAtPercent(1), QPointF(21, height));
}

void CommitRowTests::lanesFromEightOnFallOutsideTheColumn()
{
    // Two upper-half lines in colour 3 on a ten-lane graph: one stays in lane 9, one bends between
    // lane 9 and lane 2.
    const QList<Line> lines { { Half::upper, 9, 9, 3 }, { Half::upper, 9, 2, 3 } };
    const GraphCell cell { { 9, 3, lines, 10 }, 10, false, false };
    // The canvas is 140 wide, so anything drawn past the 112-point column would show on it.
    const QImage image = drawn(cell, 140, 60, Qt::white);
    QCOMPARE(GraphCell::columnWidth(10), 112);
    // The dot on lane 9 lies past the column: nothing shows there; the line that bends into
    // lane 2 shows where it crosses the column.
    QCOMPARE(probe(image, GraphCell::laneX(9), GraphCell::dotY), QColor(Qt::white));
    // Half a point past the column's right edge, mid-row, stays white: drawing is clipped at 112.
    QCOMPARE(probe(image, 112.5, 30), QColor(Qt::white));
    QVERIFY(
        near(probe(image, GraphCell::laneX(2), GraphCell::dotY - 0.5), GraphCell::colors().at(3)));
}

void CommitRowTests::rowsWithRefsAreTaller()
{
    // Metrics come from the application font, so only relations between heights are checked, never
    // fixed sizes.
    const CommitRow::Metrics metrics = CommitRow::Metrics::of(QApplication::font());
    QVERIFY(metrics.height(true) > metrics.height(false));
    // A row with refs gains exactly one chip line plus the line spacing.
    QCOMPARE(metrics.height(true) - metrics.height(false),
             metrics.chipLine + CommitRow::lineSpacing);
    Commit plain;
    plain.oid = QStringLiteral("1234567890abcdef");
    Commit head = plain;
    head.refs = QStringList { QStringLiteral("HEAD -> refs/heads/main") };
    QVERIFY(!CommitRow::isHead(plain.decorations()));
    QVERIFY(CommitRow::isHead(head.decorations()));
    Commit detached = plain;
    // A bare HEAD decoration, as on a detached checkout, counts as head just like the arrowed
    // form.
    detached.refs = QStringList { QStringLiteral("HEAD") };
    QVERIFY(CommitRow::isHead(detached.decorations()));
}

void CommitRowTests::appendingKeepsEarlierOffsets()
{
    RowOffsets offsets;
    for (int height : { 40, 58, 40 })
        offsets.append(height);
    const std::vector<int> before { offsets.top(0), offsets.top(1), offsets.top(2),
                                    offsets.total() };
    // Heights 40, 58 and 40 give tops 0, 40 and 98 and a total of 138.
    QCOMPARE(before, (std::vector<int> { 0, 40, 98, 138 }));
    for (int i = 0; i < 200; ++i)
        offsets.append(i % 7 == 0 ? 58 : 40);
    QCOMPARE(offsets.size(), 203);
    const std::vector<int> after { offsets.top(0), offsets.top(1), offsets.top(2), offsets.top(3) };
    // The last entry of before is the old total, which must become row 3's top; the earlier tops
    // are unchanged by growth.
    QCOMPARE(after, before);
    QCOMPARE(offsets.height(3), 58);
    // The last row, 202, ends at the total.
    QCOMPARE(offsets.bottom(202), offsets.total());
}

void CommitRowTests::rowAtFindsRowBoundaries_data()
{
    // Points above the list clamp to row 0; a row's top belongs to it and its last point is top +
    // height - 1; y equal to the total gives the row count, 3, one past the last row.
    QTest::addColumn<int>("y");
    QTest::addColumn<qsizetype>("row");

    // Rows of 40, 58 and 40 points: tops 0, 40, 98, end 138.
    QTest::newRow("above the list") << -5 << qsizetype(0);
    QTest::newRow("first top") << 0 << qsizetype(0);
    QTest::newRow("last point of the first row") << 39 << qsizetype(0);
    QTest::newRow("second top") << 40 << qsizetype(1);
    QTest::newRow("inside the tall row") << 70 << qsizetype(1);
    QTest::newRow("last point of the tall row") << 97 << qsizetype(1);
    QTest::newRow("third top") << 98 << qsizetype(2);
    QTest::newRow("last point") << 137 << qsizetype(2);
    QTest::newRow("the end") << 138 << qsizetype(3);
}

void CommitRowTests::rowAtFindsRowBoundaries()
{
    QFETCH(int, y);
    QFETCH(qsizetype, row);

    // The same three heights the data rows are written for.
    RowOffsets offsets;
    for (int height : { 40, 58, 40 })
        offsets.append(height);
    QCOMPARE(offsets.rowAt(y), row);
}

RSC_UI_TEST_MAIN(CommitRowTests)
#include "CommitRowTests.moc"
