#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPalette>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace rsc {

// One piece of text of the repository labels (a sync count, a change-count capsule, "Clean"):
// its words, its tooltip, its colour and whether it sits in a capsule. The labels make these as
// pure values; the label widget and the sidebar's row painter draw them the same way.
struct LabelPiece
{
    enum class Tone { secondary, red, green, orange, blue };

    QString text;
    QString toolTip;
    Tone tone = Tone::secondary;
    // A capsule: the text inset 6 left and right and 1 above and below, on the colour at 15%.
    bool capsule = false;
    // Words without figures ("Clean", "not published"): drawn in the caption face, since the
    // monospaced face only stands in for the tabular digits of counts.
    bool words = false;

    static QColor color(Tone tone, const QPalette &palette);
    // The caption face of counts: a monospaced face (Qt 6.4 has no tabular digits), smaller
    // than `base`.
    static QFont countFont(const QFont &base);
    // The caption face of words: `base`, smaller.
    static QFont captionFont(const QFont &base);
    // The face this piece is drawn in beside text in `base`.
    QFont font(const QFont &base) const;

    QSizeF size(const QFont &base) const;
    // The pieces side by side, `spacing` apart, each vertically centred in `height`, from `left`.
    static QList<QRectF> layout(const QList<LabelPiece> &pieces, const QFont &base, qreal left,
                                qreal top, qreal height, qreal spacing = 6);
    static qreal width(const QList<LabelPiece> &pieces, const QFont &base, qreal spacing = 6);
    // Draws the piece in `rect` (its size()), in its face for `base`.
    void paint(QPainter &painter, const QRectF &rect, const QFont &base,
               const QPalette &palette) const;

    friend bool operator==(const LabelPiece &, const LabelPiece &) = default;
};

} // namespace rsc
