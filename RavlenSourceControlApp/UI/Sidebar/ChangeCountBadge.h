#pragma once

#include "RavlenSourceControlApp/UI/Shared/LabelPiece.h"
#include "RavlenSourceControlCore/Models/RepositoryStatus.h"

#include <QCoreApplication>

namespace rsc {

// The sidebar row's capsule with the number of changed paths: the number ("999+" above 999), red
// with a conflict, orange with unstaged or new files, else green, and a summary that breaks the
// number down ("1 conflicted, 2 staged"). Pure.
class ChangeCountBadge
{
    Q_DECLARE_TR_FUNCTIONS(rsc::ChangeCountBadge)

public:
    static QString text(const RepositoryStatus &status);
    static LabelPiece::Tone tone(const RepositoryStatus &status);
    // The tooltip and accessible name.
    static QString summary(const RepositoryStatus &status);

    // At least this wide and high, in pixels.
    static constexpr qreal minimumWidth = 18;
    static constexpr qreal minimumHeight = 15;
};

} // namespace rsc
