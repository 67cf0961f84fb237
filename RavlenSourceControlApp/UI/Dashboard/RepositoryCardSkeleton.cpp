/*
 * Builds the dashboard card's loading placeholder from three bars at fixed offsets, each bar
 * capped by the given width, so a 100-pixel-wide card gets bars 100, 90 and 100 wide.
 */
#include "RavlenSourceControlApp/UI/Dashboard/RepositoryCardSkeleton.h"

#include <algorithm>

namespace rsc {

RepositoryCardSkeleton::RepositoryCardSkeleton(QWidget *parent) : Skeleton(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QList<Skeleton::Bar> RepositoryCardSkeleton::bars(QSizeF size) const
{
    const qreal w = size.width();
    return { bar(0, 4, std::min<qreal>(150, w), 10), bar(0, 24, std::min<qreal>(90, w), 8),
             bar(0, 42, w, 10) };
}

QSize RepositoryCardSkeleton::sizeHint() const
{
    return QSize(150, 52);
}

} // namespace rsc
