/*
 * Checks WindowPlacement two ways: table rows fed to its static movedOrigin and fittedFrame
 * computations, and real QWidgets on the primary screen whose frames are read back after showing,
 * resizing or restoring. Tests that expect a window to move without any direct call first
 * construct a WindowPlacement and keep it for the whole test. They then wait with QTRY for up to
 * ten seconds, because the correction lands after the resize or show, not inside it. Tests without
 * one call moveBackOnScreen directly and check that the window stays. Every geometry check uses
 * frameGeometry, so window-manager decorations count.
 */
#include "RavlenSourceControlApp/UI/WindowPlacement.h"
#include "Support/UiTestMain.h"

#include <QScreen>
#include <QTest>
#include <QWidget>

using namespace rsc;

// Windows are placed inside their screen's available area, frame and all, and windows that grew
// past the right edge of their screen come back onto it.
class WindowPlacementTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void movedOrigin_data();
    void movedOrigin();
    void grownWindowMovesBackOnceItSettles();
    void windowInsideTheScreenStays();
    void fullScreenWindowStays();
    void fittedFrame_data();
    void fittedFrame();
    void shownWindowFitsWithItsFrame();
    void restoredWindowFitsAgain();
};

void WindowPlacementTests::movedOrigin_data()
{
    // frame is the window's frame, visibleFrame the available area of its screen, screens every
    // screen's full rectangle, and origin the expected new top-left, empty when the window stays.
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("visibleFrame");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<std::optional<QPoint>>("origin");

    const QRect display(0, 0, 1440, 900);
    const QRect belowTheTopBar(0, 25, 1440, 875);
    // The frame's right edge is 400 + 1200 - 1 = 1599, which is 160 past the display's 1439, so
    // the window moves left by 160 to x 240 and y is unchanged.
    QTest::newRow("grown past the edge: x 240")
        << QRect(400, 100, 1200, 700) << display << QList<QRect> { display }
        << std::optional<QPoint>(QPoint(240, 100));
    // The part past 1439 lies on the second screen, which starts at 1440, so the frame is still on
    // a screen and is left alone.
    QTest::newRow("a second display to the right: stays")
        << QRect(400, 100, 1200, 700) << display
        << QList<QRect> { display, QRect(1440, 0, 1920, 1080) } << std::optional<QPoint>();
    // 1600 is wider than the 1380 visible width, so the frame cannot fit and its left edge goes to
    // the visible area's left, 60.
    QTest::newRow("wider than the visible area: its left edge")
        << QRect(300, 100, 1600, 700) << QRect(60, 25, 1380, 875) << QList<QRect> { display }
        << std::optional<QPoint>(QPoint(60, 100));
    // 240 + 1200 - 1 = 1439, exactly the visible right edge, so there is no overshoot.
    QTest::newRow("right edge exactly at the visible edge: stays")
        << QRect(240, 100, 1200, 700) << display << QList<QRect> { display }
        << std::optional<QPoint>();
    // The right edge 1399 is past the visible area's 1339 but not past the screen's 1439, so only
    // leaving the screens' rectangles triggers a move.
    QTest::newRow("corner under a panel of its own screen: stays")
        << QRect(400, 100, 1000, 700) << QRect(0, 0, 1340, 900) << QList<QRect> { display }
        << std::optional<QPoint>();
    // The frame ends at 1699, which is 260 past 1439, so x goes to 240; y 30 is already below the
    // visible top of 25 and is kept.
    QTest::newRow("visible area below a top bar: y kept")
        << QRect(500, 30, 1200, 700) << belowTheTopBar << QList<QRect> { display }
        << std::optional<QPoint>(QPoint(240, 30));
}

void WindowPlacementTests::movedOrigin()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, visibleFrame);
    QFETCH(QList<QRect>, screens);
    QFETCH(std::optional<QPoint>, origin);
    QCOMPARE(WindowPlacement::movedOrigin(frame, visibleFrame, screens), origin);
}

void WindowPlacementTests::grownWindowMovesBackOnceItSettles()
{
    // The test expects this object's existence to move the window; nothing else here calls a
    // placement function.
    WindowPlacement placement;
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setGeometry(visible.x() + 100, visible.y() + 50, 300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Grown by the program, or dragged past the edge by the user: both come back.
    const QPoint before = window.frameGeometry().topLeft();
    // Starting from x + 100, a width of visible.width() - 40 reaches about 60 pixels, plus the
    // frame, past the visible right edge.
    window.resize(visible.width() - 40, 200);
    // This is read straight after resize, and the window has not moved yet, so the move happens
    // later, once the resize settles.
    QCOMPARE(window.frameGeometry().topLeft(), before);
    // The frame's right edge lands exactly on the visible right: the window moves by the overshoot
    // and no further, as in movedOrigin's 240 row.
    QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().right(), visible.right(), 10'000);
    // The window is only moved, never shrunk, and only horizontally.
    QCOMPARE(window.size(), QSize(visible.width() - 40, 200));
    QCOMPARE(window.frameGeometry().y(), before.y());
}

void WindowPlacementTests::windowInsideTheScreenStays()
{
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setGeometry(visible.x() + 10, visible.y() + 10, 300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint before = window.frameGeometry().topLeft();
    // The frame lies fully inside the available area, so moveBackOnScreen must leave it where it
    // is.
    WindowPlacement::moveBackOnScreen(&window);
    QCOMPARE(window.frameGeometry().topLeft(), before);
}

// A full-screen window belongs to its screen as the desktop placed it: never moved, even with a
// frame that would move a normal window.
void WindowPlacementTests::fullScreenWindowStays()
{
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    // The window is as wide as the screen and offset 200 to the right, so the frame overshoots the
    // right edge.
    window.setGeometry(visible.x() + 200, visible.y() + 50, visible.width(), 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The state as the desktop reports it, without the platform's own resize to the screen.
    window.overrideWindowState(Qt::WindowFullScreen);
    QVERIFY(window.isFullScreen());
    const QPoint before = window.frameGeometry().topLeft();
    // A normal window with this frame would be moved, so the unchanged corner checked below comes
    // from the full-screen state alone.
    QVERIFY(WindowPlacement::movedOrigin(window.frameGeometry(), visible, { visible }));
    WindowPlacement::moveBackOnScreen(&window);
    QCOMPARE(window.frameGeometry().topLeft(), before);
}

void WindowPlacementTests::fittedFrame_data()
{
    // frame is the window's frame, leastSize the smallest size it may take, available the screen
    // area, and fitted the expected frame.
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QSize>("leastSize");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("fitted");

    const QRect display(0, 0, 1440, 900);
    // 1440 × 900 of content under a 20-pixel title bar.
    const QRect defaultWindow(0, 0, 1440, 920);
    // 920 high is 20 more than the 900 available, and the least height of 720 allows shrinking, so
    // the frame becomes exactly the display, title bar included.
    QTest::newRow("default size under a title bar: as high as the screen")
        << defaultWindow << QSize(900, 720) << display << display;
    // The frame is cut to the 872 pixels below the panel, and its top moves to 28.
    QTest::newRow("below a top panel: under it")
        << defaultWindow << QSize(900, 720) << QRect(0, 28, 1440, 872) << QRect(0, 28, 1440, 872);
    QTest::newRow("inside: stays")
        << QRect(100, 100, 800, 600) << QSize(200, 200) << display << QRect(100, 100, 800, 600);
    // The right edge 1599 is 160 past 1439 and the bottom 1099 is 200 past 899, so the corner
    // moves from 800, 500 to 640, 300 and the size is kept.
    QTest::newRow("past the right and bottom edges: moved in")
        << QRect(800, 500, 800, 600) << QSize(200, 200) << display << QRect(640, 300, 800, 600);
    // Negative x and y are pulled up to the area's corner.
    QTest::newRow("past the left and top edges: moved in")
        << QRect(-50, -10, 800, 600) << QSize(200, 200) << display << QRect(0, 0, 800, 600);
    // The least height of 950 exceeds the 900 available, so the height becomes 950, not 900 or the
    // original 920, and the frame goes to 0, 0, overhanging at the bottom.
    QTest::newRow("its least size is larger: the top-left corner shows")
        << QRect(100, 0, 1440, 920) << QSize(900, 950) << display << QRect(0, 0, 1440, 950);
    // The frame is already inside its own area, 1440 to 3359 across, so it is not pulled onto the
    // first display.
    QTest::newRow("on a display to the right: stays")
        << QRect(1500, 100, 800, 600) << QSize(200, 200) << QRect(1440, 0, 1920, 1080)
        << QRect(1500, 100, 800, 600);
}

void WindowPlacementTests::fittedFrame()
{
    QFETCH(QRect, frame);
    QFETCH(QSize, leastSize);
    QFETCH(QRect, available);
    QFETCH(QRect, fitted);
    QCOMPARE(WindowPlacement::fittedFrame(frame, leastSize, available), fitted);
}

// A window shown larger than its screen, as the main window's default size is on a small screen
// under a window manager's title bar, fits with its frame once placed.
void WindowPlacementTests::shownWindowFitsWithItsFrame()
{
    WindowPlacement placement;
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    // The content alone is 100 wider and 50 higher than the available area.
    window.resize(visible.width() + 100, visible.height() + 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(visible.contains(window.frameGeometry()), 10'000);
    // The frame fills the area exactly: it is shrunk to the area, not beyond it.
    QCOMPARE(window.frameGeometry().size(), visible.size());
    // The frame differs from the client size, so the fit above was made on the frame with its
    // title bar, not on the content.
    QVERIFY(window.frameGeometry().size() != window.size());
}

void WindowPlacementTests::restoredWindowFitsAgain()
{
    WindowPlacement placement;
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setGeometry(visible.x() + 10, visible.y() + 10, 300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setWindowState(Qt::WindowMinimized);
    // Grown while minimised, as a restored size may be larger than the screen is now.
    window.resize(300, visible.height() + 100);
    // Restoring is what the fit must react to; no placement call follows.
    window.setWindowState(Qt::WindowNoState);
    QTRY_VERIFY_WITH_TIMEOUT(visible.contains(window.frameGeometry()), 10'000);
    // Only the height is cut; the width that already fit stays.
    QCOMPARE(window.width(), 300);
}

RSC_UI_TEST_MAIN(WindowPlacementTests)
#include "WindowPlacementTests.moc"
