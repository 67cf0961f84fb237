/*
 * Lays out and paints one commit row of the history list over its slice of the lane graph.
 * Metrics::of measures the fonts once per list font, and height() turns them into the two possible
 * row heights. paint draws the graph cell first, then three text lines top to bottom, advancing a
 * running y. mergeMarkRect is shared by paint and the list's tooltip handling, so the mark is
 * drawn and hit-tested in the same square.
 */
#include "RavlenSourceControlApp/UI/History/CommitRow.h"

#include "RavlenSourceControlApp/UI/History/GraphCell.h"
#include "RavlenSourceControlApp/UI/History/RefChip.h"
#include "RavlenSourceControlApp/UI/History/SHABadge.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"
#include "RavlenSourceControlCore/Text/VisibleControls.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <algorithm>

namespace rsc {

namespace {

QFont captionFont(QFont font)
{
    // A font sized in pixels reports a point size of -1 and is returned unchanged; otherwise 13
    // points become 11.05.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

const QColor &purple()
{
    return GraphCell::colors().at(3);
}

} // namespace

CommitRow::Metrics CommitRow::Metrics::of(const QFont &base)
{
    Metrics metrics;
    metrics.title = base;
    metrics.badge = SHABadge::font(base);
    metrics.caption = captionFont(base);
    const int badgeHeight = QFontMetrics(metrics.badge).height() + 2 * SHABadge::verticalPadding;
    // The first line is as tall as the taller of the padded badge and the title, so both centre on
    // it.
    metrics.firstLine = std::max(badgeHeight, QFontMetrics(metrics.title).height());
    // The chip line's height comes from one sample local-branch chip, so every row with refs gets
    // the same height whatever its refs are.
    metrics.chipLine = RefChip { CommitRef { CommitRef::Kind::local, QStringLiteral("main") } }
                           .size(metrics.caption)
                           .height();
    metrics.lastLine = QFontMetrics(metrics.caption).height();
    return metrics;
}

int CommitRow::Metrics::height(bool hasChips) const
{
    // With firstLine 18, chipLine 16 and lastLine 13, a row with chips is 4 + 18 + 3 + 16 + 3 + 13
    // = 57 and one without is 38.
    return 2 * verticalPadding + firstLine + (hasChips ? lineSpacing + chipLine : 0) + lineSpacing
        + lastLine;
}

int CommitRow::leadingInset(bool hasGraph, qsizetype graphWidth)
{
    // Three lanes give 42 + 4 = 46; twenty lanes are capped by columnWidth at 112 + 4 = 116.
    return hasGraph ? GraphCell::columnWidth(graphWidth) + graphGap : 0;
}

bool CommitRow::isHead(const QList<CommitRef> &decorations)
{
    return std::any_of(decorations.begin(), decorations.end(), [](const CommitRef &ref) {
        return ref.kind == CommitRef::Kind::head || ref.kind == CommitRef::Kind::detachedHead;
    });
}

QRect CommitRow::mergeMarkRect(const QRect &rect, const Metrics &metrics) const
{
    if (!commit.isMerge())
        return {};
    const QSize badge = SHABadge::size(commit.shortOID(), metrics.badge);
    // Matches how paint advances x past the badge, so the tooltip square and the drawn mark
    // coincide.
    const int x = rect.left() + leadingInset() + badge.width() + itemSpacing;
    const int side = QFontMetrics(metrics.title).ascent();
    // A square as tall as the title's ascent, centred on the first line.
    const int top = rect.top() + verticalPadding + (metrics.firstLine - side) / 2;
    return { x, top, side, side };
}

QString CommitRow::mergeCommitText()
{
    return QCoreApplication::translate("CommitRow", "Merge commit");
}

void CommitRow::paint(QPainter *painter, const QRect &rect, const Metrics &metrics,
                      const QPalette &palette, bool selected, const QString &date) const
{
    // Copied once and used both for the HEAD ring and for the chips.
    const QList<CommitRef> decorations = commit.decorations();
    if (graph) {
        const GraphCell cell { *graph, graphWidth, isHead(decorations), selected };
        // The canvas starts `overhang` above the row and is twice that taller, so lines meet those
        // of the rows above and below.
        cell.paint(painter, QPointF(rect.left(), rect.top() - GraphCell::overhang),
                   rect.height() + 2 * GraphCell::overhang);
    }

    painter->save();
    const QColor primary = selected ? QColor(Qt::white) : palette.color(QPalette::Text);
    QColor secondary = selected ? QColor(Qt::white) : Colors::secondaryText(palette);
    // Selected secondary text stays white but slightly faded, so it still reads as secondary on
    // the highlight.
    if (selected)
        secondary.setAlphaF(0.8f);
    const int left = rect.left() + leadingInset();
    // QRect::right() is left + width - 1, so adding 1 gives the exclusive trailing edge.
    const int right = rect.right() + 1;
    int y = rect.top() + verticalPadding;

    // The short id, the merge mark and the title.
    const QString shortOID = commit.shortOID();
    const QSize badge = SHABadge::size(shortOID, metrics.badge);
    SHABadge::paint(painter,
                    QRect(QPoint(left, y + (metrics.firstLine - badge.height()) / 2), badge),
                    shortOID, selected, palette, metrics.badge);
    int x = left + badge.width() + itemSpacing;
    if (const QRect mark = mergeMarkRect(rect, metrics); !mark.isEmpty()) {
        // Passed on so the symbol is rendered at the device's pixel density.
        const qreal ratio = painter->device()->devicePixelRatioF();
        painter->drawPixmap(mark.topLeft(),
                            Symbols::pixmap(QStringLiteral("arrow.triangle.merge"),
                                            selected ? QColor(Qt::white) : purple(), mark.size(),
                                            ratio));
        x = mark.right() + 1 + itemSpacing;
    }
    painter->setFont(metrics.title);
    painter->setPen(primary);
    const QFontMetrics titleMetrics(metrics.title);
    // Clamped to zero so a row narrower than the badge and mark gets an empty title rather than a
    // negative rect.
    const QRect title(x, y, std::max(0, right - x), metrics.firstLine);
    painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(withVisibleControls(commit.title()), Qt::ElideRight,
                                              title.width()));
    y += metrics.firstLine + lineSpacing;

    // The refs, cut off at the trailing edge rather than wrapped.
    if (!decorations.isEmpty()) {
        painter->save();
        // Intersected with the row clip the caller set, so a chip that overruns the trailing edge
        // is cut off.
        painter->setClipRect(QRect(left, y, std::max(0, right - left), metrics.chipLine),
                             Qt::IntersectClip);
        int chipX = left;
        for (const CommitRef &ref : decorations) {
            // Chips starting at or past the edge would be clipped away whole, so the loop stops
            // there.
            if (chipX >= right)
                break;
            const RefChip chip { ref };
            const QSize size = chip.size(metrics.caption);
            chip.paint(painter,
                       QRect(QPoint(chipX, y + (metrics.chipLine - size.height()) / 2), size),
                       palette, metrics.caption, selected);
            chipX += size.width() + chipSpacing;
        }
        painter->restore();
        y += metrics.chipLine + lineSpacing;
    }

    // The author, then the date at its full width.
    painter->setFont(metrics.caption);
    painter->setPen(secondary);
    const QFontMetrics captionMetrics(metrics.caption);
    // The date is measured and placed first at its full width; the author gets whatever is left.
    const int dateWidth = captionMetrics.horizontalAdvance(date);
    const QRect dateRect(right - dateWidth, y, dateWidth, metrics.lastLine);
    painter->drawText(dateRect, Qt::AlignRight | Qt::AlignVCenter, date);
    // When the date takes nearly the whole width this clamps to zero and the author is elided away
    // entirely.
    const int authorWidth = std::max(0, dateRect.left() - itemSpacing - left);
    painter->drawText(QRect(left, y, authorWidth, metrics.lastLine),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      captionMetrics.elidedText(withVisibleControls(commit.authorName),
                                                Qt::ElideRight, authorWidth));
    painter->restore();
}

} // namespace rsc
