#pragma once

#include "RavlenSourceControlApp/UI/Shared/Skeleton.h"

namespace rsc {

// The placeholder of a list: `count` rows, each a leading block `icon` wide (a square icon, or a
// 16-point strip when rows have a second line) beside a line of varied length and, with
// `secondLine`, a shorter one under it. With `fills` it pads itself like a full pane and takes
// all the room it gets.
class SkeletonRows final : public Skeleton
{
    Q_OBJECT

public:
    SkeletonRows(int count, qreal icon, bool secondLine, bool fills, QWidget *parent = nullptr);

    QList<Bar> bars(QSizeF size) const override;
    QSize sizeHint() const override;

private:
    qreal rowHeight() const;
    qreal contentHeight() const;

    int m_count;
    qreal m_icon;
    bool m_secondLine;
    bool m_fills;
};

} // namespace rsc
