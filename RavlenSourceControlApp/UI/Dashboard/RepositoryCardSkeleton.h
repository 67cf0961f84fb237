#pragma once

#include "RavlenSourceControlApp/UI/Shared/Skeleton.h"

namespace rsc {

// The card's placeholder while its first status is read: three bars (150 × 10, 90 × 8 and the
// full width × 10), 10 pixels apart, 4 pixels below the header.
class RepositoryCardSkeleton final : public Skeleton
{
    Q_OBJECT

public:
    explicit RepositoryCardSkeleton(QWidget *parent = nullptr);

    QList<Bar> bars(QSizeF size) const override;
    QSize sizeHint() const override;
};

} // namespace rsc
