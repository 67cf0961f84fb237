#pragma once

#include "RavlenSourceControlCore/Domain/CommitGraph.h"
#include "RavlenSourceControlCore/Models/Commit.h"

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;
class QPalette;

namespace rsc {

// One commit of the history list: its slice of the lane graph on the leading side, then three
// lines of text: the short id, a merge mark and the title; the refs that point at the commit
// (only when there are any); the author and the relative date. Texts from git are drawn as they
// are. No widget: the history list paints one per row in view.
struct CommitRow
{
    static constexpr int verticalPadding = 2;
    static constexpr int lineSpacing = 3;
    static constexpr int itemSpacing = 6;
    static constexpr int chipSpacing = 4;
    static constexpr int graphGap = 4;

    // The faces and line heights of rows in a list whose font is `base`; rows come in two
    // heights, with and without the line of refs.
    struct Metrics
    {
        QFont title;
        QFont badge;
        QFont caption;
        int firstLine = 0;
        int chipLine = 0;
        int lastLine = 0;

        static Metrics of(const QFont &base);
        int height(bool hasChips) const;
    };

    const Commit &commit;
    // The commit's lane row; null when the history has no graph for it.
    const CommitGraph::Row *graph = nullptr;
    // The lane count of the whole listed graph, the same for every row.
    qsizetype graphWidth = 0;

    // Where the text starts: past the graph column and a gap of 4 points, or at the leading edge
    // without a graph.
    static int leadingInset(bool hasGraph, qsizetype graphWidth);
    int leadingInset() const { return leadingInset(graph != nullptr, graphWidth); }
    // HEAD points at the commit, on a branch or detached.
    static bool isHead(const QList<CommitRef> &decorations);
    // Where the merge mark lies in a row drawn in `rect`; empty for a commit that is no merge.
    QRect mergeMarkRect(const QRect &rect, const Metrics &metrics) const;

    // `selected`: the selected row of a list that has the focus (white text, graph and badge on
    // the highlight); the caller fills the background. `date` is the commit date in words.
    void paint(QPainter *painter, const QRect &rect, const Metrics &metrics,
               const QPalette &palette, bool selected, const QString &date) const;

    // "Merge commit", the merge mark's tooltip.
    static QString mergeCommitText();
};

} // namespace rsc
