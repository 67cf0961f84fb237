#pragma once

#include "RavlenSourceControlApp/UI/Diff/HunkActions.h"
#include "RavlenSourceControlCore/Domain/PatchMode.h"
#include "RavlenSourceControlCore/Models/DiffHunk.h"

#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <optional>

namespace rsc {

// The header row of one hunk: its "@@ … @@" title and, when the owner offers actions, one button
// per mode.
class HunkHeader
{
    Q_DECLARE_TR_FUNCTIONS(HunkHeader)

public:
    HunkHeader() = delete;

    // The text of one hunk button for a count of picked lines (0 for the whole hunk).
    static QString title(PatchMode mode, qsizetype lines);
    // "@@ -a,b +c,d @@ " and the section, rebuilt from the numbers so that both counts show.
    static QString text(const DiffHunk &hunk);
    // The picked lines of hunk `index`; empty without actions.
    static QSet<qsizetype> pickedLines(const std::optional<HunkActions> &actions, qsizetype index);
};

} // namespace rsc
