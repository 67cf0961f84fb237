#pragma once

#include <QString>

namespace rsc::bench {

// A history of 1,000,000 commits made once with git fast-import and kept in the temporary
// folder, so that later runs start at once: a main line where every fifth commit merges a short
// side branch, a few long-lived branches that keep lanes open beside it, remote-tracking
// branches and a tag every thousand commits. Commits change no file: the history's shape is
// what the list measures, not its trees.
class MillionCommitHistory
{
public:
    static constexpr int commits = 1000000;

    // The repository's folder, built first when the cache holds none.
    static QString ensure();

private:
    static void build(const QString &folder);
};

} // namespace rsc::bench
