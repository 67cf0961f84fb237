#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class QFile;

namespace rsc::bench {

// A large repository made once with git fast-import and kept in the temporary folder, so that
// later runs start at once. Its shape: a long main line with regular merges of short side
// branches, several local and remote-tracking branches, annotated and lightweight tags, a
// working tree of tens of thousands of files with a few thousand modified and a few thousand
// untracked, and three large files for blame and diff reads.
//
// A second, many-lane repository has a history of the shape that makes the commit graph wide:
// hundreds of topic branches alive at once, each merged into main over and over.
class SyntheticRepository
{
public:
    // The repository's working-tree folder, built first when the cache holds none.
    static QString ensure();
    static QString ensureManyLanes();

    static constexpr int mainCommits = 100000;
    static constexpr int trackedFiles = 50000;
    static constexpr int modifiedFiles = 3000;
    static constexpr int untrackedFiles = 3000;
    // A file rewritten in the working tree whose diff has about 50000 lines.
    static inline const QString largeDiffPath = QStringLiteral("big/diff.txt");
    // A file rewritten in the working tree whose diff stays under the shown-diff limit.
    static inline const QString mediumDiffPath = QStringLiteral("big/medium.txt");
    // A long file changed in blocks by many commits.
    static inline const QString blamePath = QStringLiteral("big/blame.txt");

    static constexpr int manyLaneCommits = 60000;
    static constexpr int liveBranches = 250;

    // The folder `name` in the temporary folder, made by `build` (into a ".building" folder
    // moved into place when done) when the cache holds none.
    static QString cached(const QString &name, void (*build)(const QString &));
    // A new repository at `folder` holding the history that `writeStream` writes for git
    // fast-import, checked out when asked, with its commit-graph file written.
    static void importHistory(const QString &folder, void (*writeStream)(QFile &), bool checkOut);

    // Moves the commit-graph files of the repository at `root` aside, or puts them back: without
    // them, as in a plain clone, git reads and sorts every commit before it prints the first in
    // date order.
    static void setCommitGraph(const QString &root, bool present);
    // Runs `measure` on the synthetic and the many-lane repository with their commit-graph file,
    // then on both without it, naming each ("synthetic (commit-graph)"); the files are put back.
    static void
    forEachHistory(const std::function<void(const QByteArray &name, const QString &root)> &measure);

private:
    static void build(const QString &folder);
    static void buildManyLanes(const QString &folder);
};

} // namespace rsc::bench
