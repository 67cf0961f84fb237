#pragma once

#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"

#include <QCoreApplication>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;
class QPalette;

namespace rsc {

// The header of a change-list section: its title in bold, its count in the secondary colour, and
// at the trailing edge its one button, "Mark All Resolved" for Conflicts, "Unstage All" for
// Staged and "Stage All" for Changes, drawn dimmed while the section is empty. No widget: the
// change list's delegate paints it and hit-tests the button.
struct SectionTitle
{
    Q_DECLARE_TR_FUNCTIONS(rsc::SectionTitle)

public:
    WorkingCopyModel::Area area = WorkingCopyModel::Area::unstaged;
    qsizetype count = 0;

    // "Conflicts", "Staged" or "Changes".
    static QString title(WorkingCopyModel::Area area);
    // "Mark All Resolved", "Unstage All" or "Stage All".
    static QString action(WorkingCopyModel::Area area);
    bool isActionEnabled() const { return count > 0; }

    struct Geometry
    {
        QRect title;
        QRect count;
        QRect action;
    };
    Geometry layout(const QRect &rect, const QFont &font) const;
    void paint(QPainter *painter, const QRect &rect, const QPalette &palette,
               const QFont &font) const;
};

} // namespace rsc
