#pragma once

#include "RavlenSourceControlCore/Models/FileChange.h"

#include <QString>
#include <optional>

namespace rsc {

// One file that a commit changed.
struct CommitFileChange
{
    // Repository-relative path after the change, as git prints it; also the identity.
    QString path;
    // The path before a rename or copy.
    std::optional<QString> originalPath;
    FileChange change = FileChange::modified;
    // False when the bytes of a path were not valid UTF-8 (see StatusEntry::pathsAreValidUTF8).
    bool pathsAreValidUTF8 = true;

    const QString &id() const { return path; }

    friend bool operator==(const CommitFileChange &, const CommitFileChange &) = default;
};

} // namespace rsc

// Moved in memory as bytes: the list of a commit's files grows without moving each file.
Q_DECLARE_TYPEINFO(rsc::CommitFileChange, Q_RELOCATABLE_TYPE);
