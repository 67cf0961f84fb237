/*
 * Draws one commit's slice of the lane graph on a canvas that overhangs its row above and below. A
 * lane index maps to an x centre through laneX, and columnWidth caps the visible column at eight
 * lanes. paint clips to that column, draws each line's path in its palette colour, then the
 * commit's dot, with a ring when it is HEAD. Selection turns every colour white.
 */
#include "RavlenSourceControlApp/UI/History/GraphCell.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

namespace rsc {

const QList<QColor> &GraphCell::colors()
{
    static const QList<QColor> palette {
        QColor(0, 122, 255), // blue
        QColor(255, 149, 0), // orange
        QColor(52, 199, 89), // green
        QColor(175, 82, 222), // purple
        QColor(255, 45, 85), // pink
        QColor(48, 176, 199), // teal
        QColor(255, 59, 48), // red
        QColor(88, 86, 214), // indigo
        QColor(0, 199, 190), // mint
        QColor(162, 132, 94), // brown
    };
    return palette;
}

QColor GraphCell::color(qsizetype index) const
{
    if (selected)
        return Qt::white;
    const QList<QColor> &palette = colors();
    // Negative indices fall to 0; index 13 wraps to entry 3.
    return palette.at(std::max<qsizetype>(index, 0) % palette.size());
}

int GraphCell::columnWidth(qsizetype lanes)
{
    // Three lanes give 42, twenty give 112, and a negative count gives 0.
    return int(std::clamp<qsizetype>(lanes, 0, shownLanes) * qsizetype(laneWidth));
}

QPainterPath GraphCell::path(const CommitGraph::Line &line, qreal canvasHeight)
{
    const qreal x1 = laneX(line.from);
    const qreal x2 = laneX(line.to);
    QPainterPath path;
    // An upper line runs straight down to the row's top edge, then bends into the dot; both
    // control points share the midway y, so it leaves and arrives vertically.
    if (line.half == CommitGraph::Line::Half::upper) {
        // (8 + 19) / 2 = 13.5.
        const qreal middle = (overhang + dotY) / 2;
        path.moveTo(x1, 0);
        path.lineTo(x1, overhang);
        path.cubicTo(x1, middle, x2, middle, x2, dotY);
    } else {
        // A lower line bends from the dot to the row's bottom edge, then runs straight to the
        // canvas bottom; on a 54-point canvas that edge is at 46 and the bend's middle at 32.5.
        const qreal bottom = canvasHeight - overhang;
        const qreal middle = (dotY + bottom) / 2;
        path.moveTo(x1, dotY);
        path.cubicTo(x1, middle, x2, middle, x2, bottom);
        path.lineTo(x2, canvasHeight);
    }
    return path;
}

void GraphCell::paint(QPainter *painter, QPointF origin, qreal canvasHeight) const
{
    painter->save();
    painter->translate(origin);
    const qreal width = columnWidth(lanes);
    painter->setClipRect(QRectF(0, 0, width, canvasHeight), Qt::IntersectClip);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    for (const CommitGraph::Line &line : row.lines) {
        // A line between two lanes right of the column is clipped away whole; on a history with
        // hundreds of lanes alive those are most of a row's lines, and drawing them made a
        // screenful of rows take tens of milliseconds.
        if (std::min(laneX(line.from), laneX(line.to)) - lineWidth / 2 >= width)
            continue;
        QPen pen(color(line.color), lineWidth);
        // Flat caps end each stroke exactly at its endpoint, so a line does not bulge past the
        // canvas edge where it meets the next row's line.
        pen.setCapStyle(Qt::FlatCap);
        painter->setPen(pen);
        painter->drawPath(path(line, canvasHeight));
    }

    const QPointF centre = dotCentre(row.lane);
    const QColor dot = color(row.color);
    painter->setPen(Qt::NoPen);
    painter->setBrush(dot);
    // HEAD's dot is smaller, leaving room for the ring drawn around it in the same colour.
    const qreal radius = isHead ? headDotRadius : dotRadius;
    painter->drawEllipse(centre, radius, radius);
    if (isHead) {
        painter->setPen(QPen(dot, ringWidth));
        painter->setBrush(Qt::NoBrush);
        const qreal ring = ringDiameter / 2;
        painter->drawEllipse(
            QRectF(centre.x() - ring, centre.y() - ring, ringDiameter, ringDiameter));
    }
    painter->restore();
}

} // namespace rsc
