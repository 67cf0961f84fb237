/*
 * Turns a left-button press, drag and release on the handle into signals that carry the pointer's
 * whole-pixel movement along the axis since the press, and passes assistive increases and
 * decreases on as `adjusted`. The first handle built installs a factory, so Qt's accessibility
 * builds a PaneSplitHandleAccessible for each handle. `m_pressed` and `m_dragging` carry one
 * gesture from press to release.
 */
#include "RavlenSourceControlApp/UI/Shared/PaneSplitHandle.h"

#include "RavlenSourceControlApp/UI/Shared/PaneSplitHandleAccessible.h"

#include <QAccessible>
#include <QMouseEvent>
#include <cmath>

namespace rsc {

namespace {

// Only an object whose class name is exactly PaneSplitHandle's gets the handle's interface;
// returning null leaves any other object to Qt's other factories.
QAccessibleInterface *handleAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(PaneSplitHandle::staticMetaObject.className()))
        return new PaneSplitHandleAccessible(static_cast<PaneSplitHandle *>(object));
    return nullptr;
}

} // namespace

PaneSplitHandle::PaneSplitHandle(Qt::Orientation axis, QWidget *parent)
    : QWidget(parent), m_axis(axis)
{
    // A function-local static runs its initializer once per process, so the factory is installed
    // only once however many handles are built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(handleAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // Qt keeps the cursor that was showing and restores it when the pointer leaves.
    setCursor(axis == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
}

void PaneSplitHandle::adjust(int direction)
{
    emit adjusted(direction);
}

int PaneSplitHandle::translation(const QPointF &globalPosition) const
{
    // Rounded to the nearest pixel: a press at x 100.0 and a pointer at 103.6 give 4, while one at
    // 100.4 gives 0.
    const QPointF moved = globalPosition - m_pressPosition;
    return int(std::lround(m_axis == Qt::Horizontal ? moved.x() : moved.y()));
}

void PaneSplitHandle::mousePressEvent(QMouseEvent *event)
{
    // Other buttons go to the base class and start no gesture.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragging = false;
    m_pressPosition = event->globalPosition();
}

void PaneSplitHandle::mouseMoveEvent(QMouseEvent *event)
{
    // Moves without a left press, such as hovering, are ignored.
    if (!m_pressed)
        return;
    const int moved = translation(event->globalPosition());
    // A drag begins only once the pointer has moved a whole pixel along the axis.
    if (!m_dragging && moved == 0)
        return;
    // Once a drag has begun, a translation of 0 is still sent, so bringing the pointer back to the
    // press point returns the pane to its length.
    m_dragging = true;
    emit dragMoved(moved);
}

void PaneSplitHandle::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button while the left one is held does not end the gesture.
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    const int moved = translation(event->globalPosition());
    // A release with no whole-pixel movement and no drag under way sends nothing, so a plain click
    // leaves the length as it was.
    if (m_dragging || moved != 0)
        emit dragEnded(moved);
    m_dragging = false;
}

} // namespace rsc
