#pragma once

#include "RavlenSourceControlCore/Models/Commit.h"
#include "RavlenSourceControlCore/Models/CommitFileChange.h"

#include <optional>

namespace rsc {

// One commit in the history of a file, with what that commit did to the file.
struct FileRevision
{
    Commit commit;
    // Absent when git listed no change of the file for the commit.
    std::optional<CommitFileChange> file;

    const QString &id() const { return commit.oid; }

    friend bool operator==(const FileRevision &, const FileRevision &) = default;
};

} // namespace rsc
