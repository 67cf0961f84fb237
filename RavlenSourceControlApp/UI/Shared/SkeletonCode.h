#pragma once

#include "RavlenSourceControlApp/UI/Shared/Skeleton.h"

namespace rsc {

// The placeholder of a diff or any code: `lines` bars of varied length, each after a bar as wide
// as the line-number gutter.
class SkeletonCode final : public Skeleton
{
    Q_OBJECT

public:
    SkeletonCode(int lines, qreal gutter, QWidget *parent = nullptr);

    QList<Bar> bars(QSizeF size) const override;
    QSize sizeHint() const override;

private:
    int m_lines;
    qreal m_gutter;
};

} // namespace rsc
