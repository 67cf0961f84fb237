#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace rsc {

// The branch headers of one status run. A header git did not print leaves its field absent,
// so output without headers gives a head that is both unborn and detached.
struct BranchHead
{
    // The commit HEAD points at; absent on an unborn branch.
    std::optional<QString> oid;
    // The current branch's short name; absent when HEAD is detached.
    std::optional<QString> branch;
    // The upstream exactly as git names it in its header.
    std::optional<QString> upstream;
    std::int64_t ahead = 0;
    std::int64_t behind = 0;

    bool isUnborn() const { return !oid.has_value(); }
    bool isDetached() const { return !branch.has_value(); }

    friend bool operator==(const BranchHead &, const BranchHead &) = default;
};

} // namespace rsc
