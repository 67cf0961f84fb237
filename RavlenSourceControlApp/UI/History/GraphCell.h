#pragma once

#include "RavlenSourceControlCore/Domain/CommitGraph.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>

class QPainter;

namespace rsc {

// One commit's slice of the history's lane graph, drawn behind the commit's row: the lines that
// pass through the row, the lines that join or leave the commit, and the commit's dot (inside a
// ring when HEAD points at it). The slice is drawn on a canvas that reaches 8 points past the row
// at the top and at the bottom, so that the lines of neighbouring rows meet at the row edges;
// every bend between lanes lies inside the row itself. At most eight lanes are shown: the column
// is never wider than 112 points and lanes further right fall outside it. No widget: the history
// list paints it into its rows, and it is hidden from assistive technology.
struct GraphCell
{
    static constexpr qreal laneWidth = 14;
    static constexpr qsizetype shownLanes = 8;
    // How far the canvas reaches past the row above and below.
    static constexpr qreal overhang = 8;
    // The dot's centre on the canvas: 11 points below the row's top edge.
    static constexpr qreal dotY = 19;
    static constexpr qreal dotRadius = 4;
    static constexpr qreal headDotRadius = 3;
    static constexpr qreal ringDiameter = 11;
    static constexpr qreal ringWidth = 1.5;
    static constexpr qreal lineWidth = 2;

    CommitGraph::Row row;
    // The lane count the column is sized for (the whole listed graph's width).
    qsizetype lanes = 1;
    bool isHead = false;
    // The selected row of a list that has the focus: everything is drawn in white.
    bool selected = false;

    // The lane palette, index 0 to 9: blue, orange, green, purple, pink, teal, red, indigo, mint,
    // brown.
    static const QList<QColor> &colors();
    // The colour of a lane or line colour index: white when selected, else the palette's entry
    // at index mod 10.
    QColor color(qsizetype index) const;

    // The column's width for `lanes` lanes: 14 points a lane, at most 8 lanes.
    static int columnWidth(qsizetype lanes);
    // A lane's centre on the canvas.
    static qreal laneX(qsizetype lane) { return (qreal(lane) + 0.5) * laneWidth; }
    static QPointF dotCentre(qsizetype lane) { return { laneX(lane), dotY }; }
    // The path of one line on a canvas `canvasHeight` points tall (the row's height plus 16).
    static QPainterPath path(const CommitGraph::Line &line, qreal canvasHeight);

    // Draws on the canvas whose top-left corner is `origin`, clipped to the column.
    void paint(QPainter *painter, QPointF origin, qreal canvasHeight) const;
};

} // namespace rsc
