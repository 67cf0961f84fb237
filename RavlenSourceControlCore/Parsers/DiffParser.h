#pragma once

#include "RavlenSourceControlCore/Models/DiffFile.h"

#include <QByteArrayView>
#include <QList>
#include <QtGlobal>

namespace rsc {

// Reads a unified diff as git writes it ("diff --git" sections) into one DiffFile per section.
// What it does not recognise it keeps as a header line or skips; it never fails.
class DiffParser
{
public:
    DiffParser() = delete;

    // A file with more than `maxLines` hunk lines comes back too large and without hunks; its
    // lines are not kept once it is past the limit, so a huge diff costs no more than its bytes.
    static QList<DiffFile> parse(QByteArrayView diff, qint64 maxLines);
};

} // namespace rsc
