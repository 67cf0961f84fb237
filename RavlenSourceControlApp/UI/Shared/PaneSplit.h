#pragma once

#include "RavlenSourceControlApp/UI/Shared/PaneSplitMath.h"

#include <QWidget>

namespace rsc {

class PaneSplitHandle;

// Two panes side by side (horizontal) or one above the other (vertical) with a 1-pixel separator
// between them and a 9-pixel handle over it that the user drags. The sized pane has a length of
// its own, kept only while this widget lives; the other pane takes the rest. QSplitter does not
// fit: in too small a space it shares the shortage instead of keeping the sized pane's lower
// bound, and it has no adjustable "Resize" element.
class PaneSplit : public QWidget
{
    Q_OBJECT

public:
    using Pane = PaneSplitMath::Pane;

    struct Sizing
    {
        Pane sizedPane = Pane::first;
        int lowerBound = 0;
        int upperBound = 0;
        int initialLength = 0;
        int otherMinSize = 0;
    };

    // Takes ownership of both panes.
    PaneSplit(Qt::Orientation axis, Sizing sizing, QWidget *first, QWidget *second,
              QWidget *parent = nullptr);

    // The settled length, unclamped: a window that shrinks and grows again gets it back.
    int length() const { return m_length; }
    // The sized pane's length on screen.
    int shownLength() const;
    QWidget *first() const { return m_first; }
    QWidget *second() const { return m_second; }
    PaneSplitHandle *handle() const { return m_handle; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int total() const;
    // Where the separator lies along the axis: the first pane's length.
    int separatorPosition() const;
    void relayout();
    void dragMoved(int translation);
    void dragEnded(int translation);
    void adjust(int direction);

    Qt::Orientation m_axis;
    PaneSplitMath m_math;
    int m_length;
    int m_drag = 0;
    QWidget *m_first;
    QWidget *m_second;
    PaneSplitHandle *m_handle;
};

} // namespace rsc
