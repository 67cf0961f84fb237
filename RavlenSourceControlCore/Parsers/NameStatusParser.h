#pragma once

#include "RavlenSourceControlCore/Models/CommitFileChange.h"

#include <QByteArrayView>
#include <QList>
#include <optional>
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

    // Whether a change of this kind names the old path as well as the new one.
    static bool hasTwoPaths(FileChange change);
    // The change of `path`, from `source` for a rename or copy.
    static CommitFileChange file(FileChange change, QByteArrayView path,
                                 std::optional<QByteArrayView> source = std::nullopt);
};

} // namespace rsc
