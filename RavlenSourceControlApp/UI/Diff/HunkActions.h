#pragma once

#include "RavlenSourceControlCore/Domain/PatchMode.h"
#include "RavlenSourceControlCore/Models/DiffFile.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <functional>
#include <optional>

namespace rsc {

// The hunk and line operations an owner offers on a diff: the buttons of every hunk header, the
// lines picked in each hunk, and what a pick and a button press do. A diff view keeps none of
// this itself; it draws from the record and calls back through it.
struct HunkActions
{
    // One hunk button per mode, in this order.
    QList<PatchMode> modes;
    // Hunk index → indexes of its picked lines, counted over every line of the hunk.
    QMap<qsizetype, QSet<qsizetype>> selectedLines;
    // Picks an unpicked line, unpicks a picked one: (line index, hunk index).
    std::function<void(qsizetype line, qsizetype hunk)> toggleLine;
    // One hunk button pressed: the whole hunk without lines, those picked lines with them. The
    // file is the very value on view.
    std::function<void(PatchMode mode, const DiffFile &file, qsizetype hunk,
                       std::optional<QSet<qsizetype>> lines)>
        perform;
};

} // namespace rsc
