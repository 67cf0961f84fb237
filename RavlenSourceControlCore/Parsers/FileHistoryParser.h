#pragma once

#include "RavlenSourceControlCore/Models/FileRevision.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace rsc {

// Reads "log -z --name-status --follow" output of one file written with `format()`: each
// commit's record starts with 0x1E and is followed by the name-status entry of the file.
class FileHistoryParser
{
public:
    FileHistoryParser() = delete;

    // The log format with 0x1E in front: "--format=%x1e%H%x1f…%B".
    static const QString &format();

    // One revision per readable record, in git's order.
    static QList<FileRevision> parse(QByteArrayView output);

    // Reads `fields` from the first on, appending to `revisions`; a status goes to the last
    // revision in the list. With `moreToCome`, stops before a status whose paths have not all
    // come yet, so that it is read again with them. Gives the number of fields read.
    static qsizetype read(const QList<QByteArrayView> &fields, QList<FileRevision> &revisions,
                          bool moreToCome);
};

} // namespace rsc
