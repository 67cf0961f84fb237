/*
 * Places two child panes along one axis with a painted separator line between them and a thicker
 * handle widget centred over it. One pane's length is kept in m_length; while the handle is
 * dragged, its translation is held in m_drag, and m_math turns total, length and drag into the
 * shown length. On drag end or a keyboard step, m_math folds the change into m_length. Each change
 * calls relayout(), which places the panes and the handle from separatorPosition(), and
 * paintEvent() draws the line at the same position.
 */
#include "RavlenSourceControlApp/UI/Shared/PaneSplit.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/PaneSplitHandle.h"

#include <QEvent>
#include <QPainter>

namespace rsc {

PaneSplit::PaneSplit(Qt::Orientation axis, Sizing sizing, QWidget *first, QWidget *second,
                     QWidget *parent)
    : QWidget(parent), m_axis(axis), m_math { sizing.sizedPane, sizing.lowerBound,
                                              sizing.upperBound, sizing.otherMinSize },
      m_length(sizing.initialLength), m_first(first), m_second(second),
      m_handle(new PaneSplitHandle(axis, this))
{
    // Both panes become children of this widget, so it positions them.
    m_first->setParent(this);
    m_second->setParent(this);
    // The handle reaches into both panes and takes the pointer there.
    m_handle->raise();
    connect(m_handle, &PaneSplitHandle::dragMoved, this, &PaneSplit::dragMoved);
    connect(m_handle, &PaneSplitHandle::dragEnded, this, &PaneSplit::dragEnded);
    connect(m_handle, &PaneSplitHandle::adjusted, this, &PaneSplit::adjust);
}

int PaneSplit::total() const
{
    return m_axis == Qt::Horizontal ? width() : height();
}

int PaneSplit::shownLength() const
{
    return m_math.shown(total(), m_length, m_drag);
}

int PaneSplit::separatorPosition() const
{
    const int shown = shownLength();
    // With the second pane sized, the separator is counted from the far end: total 800 and shown
    // 200 put it at 800 − separatorThickness − 200.
    return m_math.sizedPane == Pane::first ? shown
                                           : total() - PaneSplitMath::separatorThickness - shown;
}

QSize PaneSplit::minimumSizeHint() const
{
    // Only the length along the axis is bounded; across it the minimum is 0.
    const int along = m_math.minimumLength();
    return m_axis == Qt::Horizontal ? QSize(along, 0) : QSize(0, along);
}

QSize PaneSplit::sizeHint() const
{
    const int along = m_math.minimumLength();
    const QSize first = m_first->sizeHint();
    const QSize second = m_second->sizeHint();
    // Along the axis the hint is the minimum length; across it, it is the larger of the two panes'
    // hints.
    return m_axis == Qt::Horizontal ? QSize(along, qMax(first.height(), second.height()))
                                    : QSize(qMax(first.width(), second.width()), along);
}

void PaneSplit::relayout()
{
    const int at = separatorPosition();
    const int after = at + PaneSplitMath::separatorThickness;
    // Clamped at 0 so a split narrower than its separator position gives the second pane no width
    // rather than a negative one.
    const int rest = qMax(0, total() - after);
    // Centres the handle on the separator's start: a handle 5 thick starts 2 pixels before it.
    const int handleStart = at - (PaneSplitMath::handleThickness - 1) / 2;
    if (m_axis == Qt::Horizontal) {
        m_first->setGeometry(0, 0, qMax(0, at), height());
        m_second->setGeometry(after, 0, rest, height());
        m_handle->setGeometry(handleStart, 0, PaneSplitMath::handleThickness, height());
    } else {
        m_first->setGeometry(0, 0, width(), qMax(0, at));
        m_second->setGeometry(0, after, width(), rest);
        m_handle->setGeometry(0, handleStart, width(), PaneSplitMath::handleThickness);
    }
    update();
}

void PaneSplit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The separator position depends on total(), so every resize places the panes again.
    relayout();
}

void PaneSplit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int at = separatorPosition();
    const QRect line = m_axis == Qt::Horizontal
        ? QRect(at, 0, PaneSplitMath::separatorThickness, height())
        : QRect(0, at, width(), PaneSplitMath::separatorThickness);
    painter.fillRect(line, Colors::separator(palette()));
}

void PaneSplit::changeEvent(QEvent *event)
{
    // The separator takes its colour from the palette, so a palette change repaints it.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

void PaneSplit::dragMoved(int translation)
{
    // Only the live translation changes; m_length waits for the end of the drag.
    m_drag = translation;
    relayout();
}

void PaneSplit::dragEnded(int translation)
{
    // The length and the drag change together, so the pane does not jump.
    m_length = m_math.lengthAfterDrag(total(), m_length, translation);
    // Cleared after being folded into m_length, so the translation is not counted twice.
    m_drag = 0;
    relayout();
}

void PaneSplit::adjust(int direction)
{
    // A step from the handle's keyboard handling, applied to m_length at once since no drag is in
    // progress.
    m_length = m_math.lengthAfterStep(total(), m_length, direction);
    relayout();
}

} // namespace rsc
