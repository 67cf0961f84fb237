/*
 * Checks a two-pane splitter whose sized pane keeps a length between a lower bound and a cap. The
 * cap also leaves the other pane its minimum and a 1-pixel separator. The table tests call
 * PaneSplitMath directly with a total size, a stored length and a drag offset. The widget tests
 * build a PaneSplit, show it, and drive its handle with QTest mouse events, window resizes and
 * accessibility actions. In these tests the stored length changes on a drag release or a step, and
 * never on a resize, while the shown length is recomputed from it for each size.
 */
#include "RavlenSourceControlApp/UI/Shared/PaneSplit.h"
#include "RavlenSourceControlApp/UI/Shared/PaneSplitHandle.h"
#include "RavlenSourceControlApp/UI/Shared/PaneSplitMath.h"
#include "Support/UiTestMain.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

using namespace rsc;

using Pane = PaneSplit::Pane;

namespace {

// Same bounds as the widget tests below: a lower bound of 300, a cap of 680 and 340 kept for the
// other pane. With the 1-pixel separator, a 1000-wide split caps the sized pane at 1000 - 1 - 340
// = 659.
PaneSplitMath workingCopyMath(Pane sized = Pane::first)
{
    return { sized, 300, 680, 340 };
}

} // namespace

// The two-pane split: its arithmetic as a table, then the widget under a real mouse drag, a
// window that shrinks and grows, and the assistive adjustment.
class PaneSplitTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void lengths_data();
    void lengths();
    void capAndMinimum();
    void stepsStopAtTheLimits_data();
    void stepsStopAtTheLimits();
    void mouseDragMovesTheDivider();
    void pressWithoutMovementChangesNothing();
    void shrinkingAndGrowingGivesTheOldLengthBack();
    void accessibleIncreaseGrowsTheSecondPane();
    void handleShowsTheResizeCursorOfItsAxis();

private:
    static QWidget *pane() { return new QWidget; }
};

void PaneSplitTests::init()
{
    // Runs before each test function, so any of them fails if Qt warns about an ambiguous shortcut
    // overload while it runs.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Ambiguous shortcut overload")));
}

void PaneSplitTests::lengths_data()
{
    QTest::addColumn<int>("sized");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("drag");
    // shownWhileDragging is what shown() returns mid-drag, and lengthAfter is what
    // lengthAfterDrag() stores on release; in every row the two agree.
    QTest::addColumn<int>("shownWhileDragging");
    QTest::addColumn<int>("lengthAfter");

    const int first = int(Pane::first);
    const int second = int(Pane::second);
    // Total 1000 minus the 1-pixel separator minus 420 leaves 579 for the other pane.
    QTest::newRow("no drag: 420 and 579") << first << 1000 << 420 << 0 << 420 << 420;
    // 420 + 300 = 720 is above the cap of 659 for a total of 1000.
    QTest::newRow("+300 stops at the cap") << first << 1000 << 420 << 300 << 659 << 659;
    QTest::newRow("-200 stops at the lower bound") << first << 1000 << 420 << -200 << 300 << 300;
    // At 600 the cap is 600 - 1 - 340 = 259, below the lower bound of 300, and the lower bound is
    // the one kept.
    QTest::newRow("too small: the lower bound wins") << first << 600 << 420 << 0 << 300 << 300;
    // With the second pane sized, a positive drag moves the divider towards it, so its length
    // shrinks by the drag.
    QTest::newRow("second sized, down 50: 50 shorter") << second << 1000 << 400 << 50 << 350 << 350;
    QTest::newRow("second sized, up 50: 50 taller") << second << 1000 << 400 << -50 << 450 << 450;
    // The drag is added before clamping: 900 - 10 = 890 is clamped to 659, rather than 900 being
    // clamped first and then moved to 649.
    QTest::newRow("an unclamped length shows clamped, a drag end clamps it")
        << first << 1000 << 900 << -10 << 659 << 659;
}

void PaneSplitTests::lengths()
{
    QFETCH(int, sized);
    QFETCH(int, total);
    QFETCH(int, length);
    QFETCH(int, drag);
    QFETCH(int, shownWhileDragging);
    QFETCH(int, lengthAfter);
    const PaneSplitMath math = workingCopyMath(Pane(sized));
    QCOMPARE(math.shown(total, length, drag), shownWhileDragging);
    QCOMPARE(math.lengthAfterDrag(total, length, drag), lengthAfter);
}

void PaneSplitTests::capAndMinimum()
{
    const PaneSplitMath math = workingCopyMath();
    QCOMPARE(math.cap(1000), 659);
    // The fixed cap of 680 applies once the space left over exceeds it: 2000 - 1 - 340 = 1659.
    QCOMPARE(math.cap(2000), 680);
    QCOMPARE(math.cap(600), 259);
    // The smallest total that holds both limits: 300 + 1 + 340 = 641.
    QCOMPARE(math.minimumLength(), 641);
    // At 600 the other pane keeps only what the lower bound leaves.
    QCOMPARE(600 - PaneSplitMath::separatorThickness - math.shown(600, 420, 0), 299);
}

void PaneSplitTests::stepsStopAtTheLimits_data()
{
    QTest::addColumn<int>("sized");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("after");
    // Each step moves the length by 20, whichever pane is sized.
    QTest::newRow("increase") << int(Pane::first) << 420 << 1 << 440;
    QTest::newRow("decrease") << int(Pane::first) << 420 << -1 << 400;
    QTest::newRow("second sized: increase still grows it") << int(Pane::second) << 420 << 1 << 440;
    QTest::newRow("increase at the cap") << int(Pane::first) << 659 << 1 << 659;
    QTest::newRow("decrease at the lower bound") << int(Pane::first) << 300 << -1 << 300;
    // Unlike a drag, a step clamps first: 900 becomes 659, then 659 - 20 = 639.
    QTest::newRow("from a clamped length") << int(Pane::first) << 900 << -1 << 639;
}

void PaneSplitTests::stepsStopAtTheLimits()
{
    QFETCH(int, sized);
    QFETCH(int, length);
    QFETCH(int, direction);
    QFETCH(int, after);
    QCOMPARE(workingCopyMath(Pane(sized)).lengthAfterStep(1000, length, direction), after);
}

void PaneSplitTests::mouseDragMovesTheDivider()
{
    // The arguments as these numbers use them: sized pane, lower bound, cap, starting length 420,
    // and 340 kept for the other pane.
    PaneSplit split(Qt::Horizontal, { Pane::first, 300, 680, 420, 340 }, pane(), pane());
    split.resize(1000, 500);
    split.show();
    QVERIFY(QTest::qWaitForWindowExposed(&split));
    QCOMPARE(split.first()->width(), 420);
    QCOMPARE(split.second()->width(), 579);
    // The minimum size hint is the same 641 that minimumLength() gives.
    QCOMPARE(split.minimumSizeHint().width(), 641);

    PaneSplitHandle *handle = split.handle();
    const QPoint start = handle->mapToGlobal(handle->rect().center());
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, handle->mapFromGlobal(start));
    // The 7 pixels across the axis are ignored; only the 100 along it count.
    QTest::mouseMove(handle, handle->mapFromGlobal(start + QPoint(100, 7)));
    // The pane follows the pointer live, the settled length waits for the release.
    QCOMPARE(split.first()->width(), 520);
    QCOMPARE(split.length(), 420);
    // A move is measured from the press point, not from the previous move, so 60 from the start
    // gives 480.
    QTest::mouseMove(handle, handle->mapFromGlobal(start + QPoint(60, 0)));
    QCOMPARE(split.first()->width(), 480);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier,
                        handle->mapFromGlobal(start + QPoint(60, 0)));
    QCOMPARE(split.length(), 480);
    QCOMPARE(split.first()->width(), 480);
    // The second pane starts after the first pane and the 1-pixel separator: 480 + 1.
    QCOMPARE(split.second()->x(), 481);
    QCOMPARE(split.second()->width(), 519);
    // The handle is 9 pixels wide and centred on the separator at 480, so it spans 476 to 484 and
    // overlaps both panes.
    QCOMPARE(handle->geometry(), QRect(476, 0, 9, 500));
}

void PaneSplitTests::pressWithoutMovementChangesNothing()
{
    // A vertical split sizing its second pane: bounds 100 to 400, length 200, and 100 kept for the
    // other pane.
    PaneSplit split(Qt::Vertical, { Pane::second, 100, 400, 200, 100 }, pane(), pane());
    split.resize(300, 600);
    split.show();
    QVERIFY(QTest::qWaitForWindowExposed(&split));
    PaneSplitHandle *handle = split.handle();
    const QPoint centre = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, centre);
    // Across the axis only: no movement along it.
    QTest::mouseMove(handle, centre + QPoint(30, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, centre + QPoint(30, 0));
    QCOMPARE(split.length(), 200);
    QCOMPARE(split.second()->height(), 200);
    // 600 - 200 - 1 for the separator = 399.
    QCOMPARE(split.first()->height(), 399);
}

void PaneSplitTests::shrinkingAndGrowingGivesTheOldLengthBack()
{
    PaneSplit split(Qt::Horizontal, { Pane::first, 300, 680, 420, 340 }, pane(), pane());
    split.resize(1000, 400);
    split.show();
    QVERIFY(QTest::qWaitForWindowExposed(&split));
    split.resize(700, 400);
    // At 700 the cap is 700 - 1 - 340 = 359, so the shown width shrinks while the stored 420
    // stays; growing the window shows 420 again.
    QCOMPARE(split.first()->width(), 359);
    QCOMPARE(split.length(), 420);
    split.resize(1000, 400);
    QCOMPARE(split.first()->width(), 420);
}

void PaneSplitTests::accessibleIncreaseGrowsTheSecondPane()
{
    PaneSplit split(Qt::Horizontal, { Pane::second, 200, 600, 300, 200 }, pane(), pane());
    split.resize(1000, 400);
    split.show();
    QVERIFY(QTest::qWaitForWindowExposed(&split));
    QAccessibleInterface *handle = QAccessible::queryAccessibleInterface(split.handle());
    QVERIFY(handle);
    // The handle's accessible object has a name, no children, and exactly the increase and
    // decrease actions, in that order.
    QCOMPARE(handle->text(QAccessible::Name), QStringLiteral("Resize"));
    QCOMPARE(handle->childCount(), 0);
    QAccessibleActionInterface *actions = handle->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(),
             QStringList({ QAccessibleActionInterface::increaseAction(),
                           QAccessibleActionInterface::decreaseAction() }));

    // Increase grows the sized pane even though it is the second one: 300 + 20 = 320, leaving 1000
    // - 320 - 1 = 679 for the first.
    actions->doAction(QAccessibleActionInterface::increaseAction());
    QCOMPARE(split.second()->width(), 320);
    QCOMPARE(split.first()->width(), 679);
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    // 320 - 20 - 20 = 280. Each action stores the length at once, unlike a drag still in progress.
    QCOMPARE(split.length(), 280);
}

void PaneSplitTests::handleShowsTheResizeCursorOfItsAxis()
{
    PaneSplit across(Qt::Horizontal, { Pane::first, 10, 100, 50, 10 }, pane(), pane());
    PaneSplit down(Qt::Vertical, { Pane::first, 10, 100, 50, 10 }, pane(), pane());
    // A horizontal split gets SplitHCursor and a vertical one gets SplitVCursor; the widgets need
    // not be shown for this.
    QCOMPARE(across.handle()->cursor().shape(), Qt::SplitHCursor);
    QCOMPARE(down.handle()->cursor().shape(), Qt::SplitVCursor);
}

RSC_UI_TEST_MAIN(PaneSplitTests)
#include "PaneSplitTests.moc"
