#pragma once

#include <QStringList>
#include <cstdint>

namespace rsc {

// How the diff reads show a change: lines of context around each hunk, and whether changes of
// white space alone are ignored.
struct DiffOptions
{
    // The largest context git accepts; with it every hunk holds its whole file.
    static constexpr std::int64_t wholeFile = 2147483647;

    std::int64_t context = 3;
    bool ignoresWhitespace = false;

    // The options the diff reads insert: "-U<context>", then "--ignore-all-space" when set.
    QStringList arguments() const;

    friend bool operator==(const DiffOptions &, const DiffOptions &) = default;
};

} // namespace rsc
