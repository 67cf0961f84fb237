#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace rsc {

// The lanes of the history's graph column: for commits in display order (every commit after its
// children), one row each with the node's lane and colour and the line pieces to draw.
//
// A history with hundreds of branches alive at once passes hundreds of lanes through every row,
// so the graph keeps only what changes in each row (the node's lane, the lanes that run into the
// node, whether the node's lane goes on, the lanes its further parents join) plus, every few rows,
// the colours of all lanes. `row` rebuilds one row's full pieces from the nearest such checkpoint
// when the row is painted.
class CommitGraph
{
public:
    struct Line
    {
        enum class Half { upper, lower };

        Half half = Half::upper;
        qsizetype from = 0;
        qsizetype to = 0;
        qsizetype color = 0;

        friend bool operator==(const Line &, const Line &) = default;
    };

    struct Row
    {
        qsizetype lane = 0;
        qsizetype color = 0;
        QList<Line> lines;
        // One more than the highest lane the node or any line of the row touches.
        qsizetype width = 1;

        friend bool operator==(const Row &, const Row &) = default;
    };

    // Lays out the next commit below the rows laid out so far. No row depends on a later commit,
    // so a history that grows at its end is laid out by appending each new page: the rows are the
    // same as a layout of the whole list at once, and a page costs only its own work.
    void append(const QString &oid, const QStringList &parents);

    // Any list of values with `oid` and `parents` (the history's commits).
    template<typename Commits> void append(const Commits &commits)
    {
        for (const auto &commit : commits)
            append(commit.oid, commit.parents);
    }

    // The graph of a whole list at once.
    template<typename Commits> static CommitGraph layout(const Commits &commits)
    {
        CommitGraph graph;
        graph.append(commits);
        return graph;
    }

    // The graph of `above` followed by the rows of `below`, whose first row is the commit `top`'s
    // (with `topParents`), laid out as one list would be, without laying `below` out again: a
    // refresh that finds new commits on top of a long listing keeps its rows. Possible only when
    // the lanes that `above` leaves for `top` and its parents are those `below` began with;
    // none otherwise, and then the whole list must be laid out again.
    template<typename Commits>
    static std::optional<CommitGraph> stacked(const Commits &above, const QString &top,
                                              const QStringList &topParents,
                                              const CommitGraph &below)
    {
        if (below.size() == 0)
            return std::nullopt;
        CommitGraph graph;
        graph.append(above);
        graph.append(top, topParents);
        CommitGraph alone;
        alone.append(top, topParents);
        if (!graph.hasLanesOf(alone))
            return std::nullopt;
        graph.stack(below);
        return graph;
    }

    // The number of rows laid out.
    qsizetype size() const { return m_size; }

    // The full row at `position` (0 ≤ position < size()), as a painted row draws it. Costs the
    // row's own lanes plus a replay of the few rows since its checkpoint; reads only, so any
    // number of threads may ask at once.
    Row row(qsizetype position) const;

    // The widest row's width; 0 without rows.
    qsizetype width() const { return m_width; }

    // The rows this graph laid out from their commits; rows that stacked() took over from the
    // graph below, as they were stored, are not among them. Tells a refresh that kept the rows it
    // showed from one that laid the whole listing out again.
    qsizetype rowsLaidOut() const { return m_rowsLaidOut; }

private:
    // A lane's colour, or `empty` for a slot that expects no commit.
    using Color = std::int32_t;
    static constexpr Color empty = -1;

    // The colours of every lane before the row `row`, and where that row's changes start.
    struct Checkpoint
    {
        qsizetype row = 0;
        qsizetype changes = 0;
        qsizetype colors = 0;
        qsizetype laneCount = 0;
        qsizetype nextColor = 0;
    };

    // One row's changes, as stored in `m_changes`.
    struct Change
    {
        qsizetype lane = 0;
        bool continues = false;
        QVarLengthArray<qsizetype, 4> ended;
        QVarLengthArray<qsizetype, 4> joined;
    };

    // The lane state that a replay of the stored changes carries from row to row.
    struct Lanes
    {
        std::vector<Color> colors;
        qsizetype nextColor = 0;
    };

    // Whether the next row would be laid out on the same lanes here as in `other`.
    bool hasLanesOf(const CommitGraph &other) const;
    // Puts the rows of `below` after its first one under this graph's rows, this graph's last
    // row standing for that first one; the lanes after both must be the same.
    void stack(const CommitGraph &below);
    static Change decode(const std::vector<std::uint8_t> &changes, qsizetype &at);
    static Row apply(const Change &change, Lanes &lanes, bool withLines);
    void encode(const Change &change);
    void checkpoint();
    qsizetype takeFreeSlot();
    void dropTrailingEmptySlots();

    // What the rows keep.
    qsizetype m_size = 0;
    qsizetype m_width = 0;
    qsizetype m_rowsLaidOut = 0;
    std::vector<std::uint8_t> m_changes;
    std::vector<Checkpoint> m_checkpoints;
    std::vector<Color> m_checkpointColors;

    // A commit id as the key of the lanes expecting it. An object id is random hex from its
    // first character on, so its head spreads keys as well as a hash of the whole id does, at a
    // fraction of the cost that hashing every id of a long history twice would have.
    struct Oid
    {
        QString text;

        friend bool operator==(const Oid &, const Oid &) = default;
        friend size_t qHash(const Oid &oid, size_t seed) noexcept
        {
            size_t hash = seed ^ size_t(oid.text.size());
            const qsizetype head = std::min<qsizetype>(oid.text.size(), 16);
            for (qsizetype i = 0; i < head; ++i)
                hash = (hash ^ oid.text.at(i).unicode()) * 0x100000001b3;
            return hash;
        }
    };

    // The working state for the next row: each lane's colour, the lanes expecting each commit and
    // the empty lanes between busy ones.
    std::vector<Color> m_slots;
    qsizetype m_nextColor = 0;
    QHash<Oid, QVarLengthArray<qsizetype, 2>> m_expecting;
    std::set<qsizetype> m_free;
};

} // namespace rsc
