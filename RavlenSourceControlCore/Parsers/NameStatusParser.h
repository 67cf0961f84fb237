#pragma once

#include "RavlenSourceControlCore/Models/CommitFileChange.h"

#include <QByteArrayView>
#include <QList>
#include <utility>

namespace rsc {

// Reads the files one commit changed from "diff-tree -z --name-status" output: a status, then
// one path, or the old and the new path of a rename or copy, each ended by NUL.
class NameStatusParser
{
public:
    NameStatusParser() = delete;

    static QList<CommitFileChange> parse(QByteArrayView output);

    // The entry whose status, read as `change`, is fields[status]; a field must follow it.
    // A rename or copy takes the old and the new path when both are there. Also gives the
    // number of fields the entry spans.
    static std::pair<CommitFileChange, qsizetype> entry(const QList<QByteArrayView> &fields,
                                                        qsizetype status, FileChange change);
};

} // namespace rsc
