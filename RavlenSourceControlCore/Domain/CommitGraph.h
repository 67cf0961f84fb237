#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace rsc {

// The lanes of the history's graph column: for commits in display order (every commit after its
// children), one row each with the node's lane and colour and the line pieces to draw.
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

    // Lays out commits one page after another. No row depends on a later commit, so a history
    // that grows at its end is laid out by appending each new page: the rows are the same as a
    // layout of the whole list at once, and a page costs only its own work.
    class Layout
    {
    public:
        Row append(const QString &oid, const QStringList &parents);

        // Any list of values with `oid` and `parents` (the history's commits).
        template<typename Commits> QList<Row> append(const Commits &commits)
        {
            QList<Row> rows;
            rows.reserve(qsizetype(std::size(commits)));
            for (const auto &commit : commits)
                rows.append(append(commit.oid, commit.parents));
            return rows;
        }

    private:
        struct Slot
        {
            QString expected;
            qsizetype color = 0;
        };

        qsizetype freeSlot();

        QList<std::optional<Slot>> m_slots;
        qsizetype m_nextColor = 0;
    };

    template<typename Commits> static QList<Row> layout(const Commits &commits)
    {
        return Layout().append(commits);
    }
};

} // namespace rsc
