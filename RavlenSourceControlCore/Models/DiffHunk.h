#pragma once

#include "RavlenSourceControlCore/Models/DiffLine.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace rsc {

// One "@@ -a,b +c,d @@ section" block of a diff with its lines. The counts are the header's,
// not checked against the lines.
struct DiffHunk
{
    qint64 oldStart = 0;
    qint64 oldCount = 0;
    qint64 newStart = 0;
    qint64 newCount = 0;
    // What follows the closing "@@ " (often the enclosing function); empty when nothing does.
    QString section;
    QList<DiffLine> lines;

    friend bool operator==(const DiffHunk &, const DiffHunk &) = default;
};

} // namespace rsc
