#pragma once

#include <QPointF>
#include <QWidget>

namespace rsc {

// The invisible strip over a pane split's separator that the user drags. It reports the drag's
// translation along the axis in global coordinates, so the handle's own movement during the drag
// does not feed back. To assistive technology it is one adjustable element, "Resize".
class PaneSplitHandle : public QWidget
{
    Q_OBJECT

public:
    PaneSplitHandle(Qt::Orientation axis, QWidget *parent);

    Qt::Orientation axis() const { return m_axis; }
    // +1 grows the sized pane by one step, −1 shrinks it; what an assistive increase or decrease
    // does.
    void adjust(int direction);

Q_SIGNALS:
    void dragMoved(int translation);
    void dragEnded(int translation);
    void adjusted(int direction);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int translation(const QPointF &globalPosition) const;

    Qt::Orientation m_axis;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPosition;
};

} // namespace rsc
