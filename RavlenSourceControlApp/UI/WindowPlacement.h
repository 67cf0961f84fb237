#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <chrono>
#include <optional>

class QWidget;

namespace rsc {

// Keeps windows that grew from hanging off the right edge of their screen. While it lives it
// watches every top-level window of the application (the main window, the Settings window,
// sheets and panels) and checks a window once it has not been resized for a moment: Qt cannot
// tell a resize the user is dragging from one the program made, so a window the user dragged
// past the edge is moved back too, once the drag has stopped. Wayland ignores the move.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace rsc
