/*
 * Works out one label piece's colour, face and size and draws it, and lays a list of pieces out
 * side by side. size() is the single measure behind layout(), width() and the rect paint() is
 * handed, so a row's width, each piece's place and what is drawn there agree.
 */
#include "RavlenSourceControlApp/UI/Shared/LabelPiece.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace rsc {

namespace {

// Added on each side in size(): text 40×14 in a capsule becomes 52×16.
constexpr qreal capsuleInsetX = 6;
constexpr qreal capsuleInsetY = 1;

} // namespace

// Tone::secondary breaks out of the switch to the secondary text colour after it, as does any
// value the cases do not name.
QColor LabelPiece::color(Tone tone, const QPalette &palette)
{
    switch (tone) {
    case Tone::red:
        return Colors::red(palette);
    case Tone::green:
        return Colors::green(palette);
    case Tone::orange:
        return Colors::orange(palette);
    case Tone::blue:
        return Colors::blue(palette);
    case Tone::secondary:
        break;
    }
    return Colors::secondaryText(palette);
}

QFont LabelPiece::countFont(const QFont &base)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // pointSizeF() is negative for a font sized in pixels, so such a base gets a fixed 8 points; a
    // 13-point base gives 11.5.
    font.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() - 1.5 : 8);
    return font;
}

QFont LabelPiece::captionFont(const QFont &base)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() - 1.5 : 8);
    return font;
}

QFont LabelPiece::font(const QFont &base) const
{
    // Pieces marked as words take the proportional caption face; the rest take the monospaced
    // count face.
    return words ? captionFont(base) : countFont(base);
}

QSizeF LabelPiece::size(const QFont &base) const
{
    const QFontMetricsF metrics(font(base));
    // The height is the face's full height, not the ink of these characters, so pieces in one face
    // stand equally tall.
    const QSizeF text(metrics.horizontalAdvance(this->text), metrics.height());
    if (!capsule)
        return text;
    return text + QSizeF(2 * capsuleInsetX, 2 * capsuleInsetY);
}

QList<QRectF> LabelPiece::layout(const QList<LabelPiece> &pieces, const QFont &base, qreal left,
                                 qreal top, qreal height, qreal spacing)
{
    QList<QRectF> rects;
    qreal x = left;
    for (const LabelPiece &piece : pieces) {
        const QSizeF size = piece.size(base);
        // Centred across `height`: a 16-high piece in a 20-high band starts 2 below `top`.
        rects.append(QRectF(QPointF(x, top + (height - size.height()) / 2), size));
        x += size.width() + spacing;
    }
    return rects;
}

qreal LabelPiece::width(const QList<LabelPiece> &pieces, const QFont &base, qreal spacing)
{
    qreal total = 0;
    for (const LabelPiece &piece : pieces)
        total += piece.size(base).width();
    // Spacing falls only between pieces: widths 10, 20 and 30 at 6 apart give 72, and an empty
    // list gives 0 rather than −6.
    return pieces.isEmpty() ? 0 : total + spacing * (pieces.size() - 1);
}

void LabelPiece::paint(QPainter &painter, const QRectF &rect, const QFont &base,
                       const QPalette &palette) const
{
    const QColor ink = color(tone, palette);
    // Saved and restored around the drawing so the caller's font, pen and antialiasing are left as
    // they were.
    painter.save();
    if (capsule) {
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = ink;
        fill.setAlphaF(0.15);
        QPainterPath shape;
        // A radius of half the height makes both ends fully round.
        shape.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
        painter.fillPath(shape, fill);
    }
    painter.setFont(font(base));
    painter.setPen(ink);
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.restore();
}

} // namespace rsc
