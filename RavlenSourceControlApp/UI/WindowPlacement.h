#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <chrono>
#include <optional>

class QWidget;

namespace rsc {

// Keeps the application's windows on their screen. While it lives it watches every top-level
// window of the application (the main window, the Settings window, sheets and panels):
// - when a window is placed (shown) or restored from minimised, maximised or full screen, its
//   whole frame is fitted into its screen's available area: window managers add a title bar and
//   panels, so a window of the default size may otherwise reach past the bottom of the screen;
//   the frame is known only once the window manager has framed the window, so the fit is done
//   again once the window has settled;
// - a window that grew is checked once it has not been resized for a moment: Qt cannot tell a
//   resize the user is dragging from one the program made, so a window the user dragged past the
//   edge is moved back too, once the drag has stopped.
// Wayland ignores the moves.
class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds settleTime { 150 };

    explicit WindowPlacement(QObject *parent = nullptr);
    ~WindowPlacement() override;

    // Where a window with `frame` must go, or none when it stays: when its right edge lies beyond
    // the right edge of `visibleFrame` (its screen minus panels) and one pixel inside its top-right
    // corner lies on none of `screens`, its right edge goes to the visible area's right edge, or
    // its left edge to the visible area's left edge when it is wider; y is kept.
    static std::optional<QPoint> movedOrigin(const QRect &frame, const QRect &visibleFrame,
                                             const QList<QRect> &screens);
    // Moves `window` by that rule; a window in full screen or without a screen stays.
    static void moveBackOnScreen(QWidget *window);

    // Where a window's frame goes so that all of it lies inside `available`: no larger than the
    // area (but never below `leastSize`, the frame of the window's minimum size), moved in from
    // whichever edge it crosses; a frame inside the area stays as it is.
    static QRect fittedFrame(const QRect &frame, const QSize &leastSize, const QRect &available);
    // Fits `window`'s frame into its screen's available area by that rule; a window maximised,
    // minimised, in full screen or without a screen stays.
    static void fitOnScreen(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace rsc
