#pragma once

#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/StatusLetter.h"
#include "RavlenSourceControlCore/Models/StatusEntry.h"

#include <QString>

namespace rsc {

// What one changed file's row of the change list shows, as a pure function of its entry and the
// section it is listed in; the list's delegate paints it and its model hands the texts to
// assistive technology.
struct ChangeRow
{
    StatusEntry entry;
    WorkingCopyModel::Area area = WorkingCopyModel::Area::unstaged;
    // The flat list shows the folder before the name; the tree shows it as a folder row.
    bool showsFolder = true;

    // The path text in up to three runs: the old path of a staged rename or copy followed by
    // " → ", the folder followed by "/" (both secondary), then the file name.
    struct PathText
    {
        QString original;
        QString folder;
        QString name;

        QString joined() const { return original + folder + name; }
        friend bool operator==(const PathText &, const PathText &) = default;
    };

    // Every row has a box; a conflicted row's is clear and marks the file resolved.
    bool hasCheckbox() const { return true; }
    bool isChecked() const { return area == WorkingCopyModel::Area::staged; }
    StatusLetter letter() const;
    PathText pathText() const;
    // "Conflicted", "Staged" or "Not staged".
    QString stagedText() const;
    // "Modified, src/app.c, Staged".
    QString accessibleName() const;
    // "Unstage" in the staged section, "Mark as Resolved" in the conflicts, "Stage" in the
    // changes; also the box's tooltip.
    QString actionName() const { return actionName(area); }
    // The staging action's name in `area`, for file and folder rows alike.
    static QString actionName(WorkingCopyModel::Area area);
    // The file's name matches a rule for secrets: the row is tinted red and marked.
    bool looksSecret() const;
    static QString secretToolTip();
};

} // namespace rsc
