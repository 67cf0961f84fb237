#pragma once

#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"

#include <QRect>
#include <QString>

class QPainter;
class QStyleOptionViewItem;

namespace rsc {

// The box that stages or unstages a file row, or in the tree layout every file below a folder
// row, and in the Conflicts section marks them resolved: ticked in the Staged section, clear
// elsewhere. A click calls the row's toggle and nothing else; the box follows the model once the
// file has moved to another section. No widget: the change list's delegate paints it and
// hit-tests its rectangle.
struct StageCheckbox
{
    static constexpr int size = 14;

    WorkingCopyModel::Area area = WorkingCopyModel::Area::unstaged;

    bool isChecked() const { return area == WorkingCopyModel::Area::staged; }
    // What a click does: "Unstage", "Mark as Resolved" or "Stage".
    QString toolTip() const;
    void paint(QPainter *painter, const QRect &box, const QStyleOptionViewItem &option) const;
};

} // namespace rsc
