#pragma once

#include "RavlenSourceControlApp/UI/WorkingCopy/StatusLetter.h"
#include "RavlenSourceControlCore/Models/CommitFileChange.h"

#include <QString>

namespace rsc {

// What one changed file of a commit shows in the commit detail's file list, as a pure function
// of the change: the change's letter, the path a rename or copy came from followed by " → " in
// the secondary colour, then the path (only its last component in the tree layout, where the
// folder rows stand for the rest). The list's delegate paints it; its model hands the
// accessible name to assistive technology.
struct CommitFileRow
{
    CommitFileChange file;
    bool showsFolder = true;

    struct PathText
    {
        // The original path, folders included, then " → "; empty without one.
        QString original;
        QString path;

        QString joined() const { return original + path; }
        friend bool operator==(const PathText &, const PathText &) = default;
    };

    StatusLetter letter() const { return { file.change }; }
    PathText pathText() const;
    // The letter's description and the path: "Renamed, docs/new.md".
    QString accessibleName() const;
};

} // namespace rsc
