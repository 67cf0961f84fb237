/*
 * A fixed-size widget that draws a list of label pieces from its left edge and shows each piece's
 * own tooltip over it. Painting and tooltip hit tests both use pieceRects(), so a tooltip belongs
 * to the piece drawn under the pointer.
 */
#include "RavlenSourceControlApp/UI/Shared/LabelRow.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

namespace rsc {

LabelRow::LabelRow(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LabelRow::setPieces(QList<LabelPiece> pieces)
{
    // Equal pieces skip the relayout and the repaint.
    if (pieces == m_pieces)
        return;
    m_pieces = std::move(pieces);
    updateGeometry();
    update();
}

QSize LabelRow::sizeHint() const
{
    qreal height = 0;
    for (const LabelPiece &piece : m_pieces)
        height = std::max(height, piece.size(font()).height());
    // Rounded up so fractional advances are not clipped at the right edge.
    return QSize(int(std::ceil(LabelPiece::width(m_pieces, font()))), int(std::ceil(height)));
}

QList<QRectF> LabelRow::pieceRects() const
{
    return LabelPiece::layout(m_pieces, font(), 0, 0, height());
}

bool LabelRow::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QList<QRectF> rects = pieceRects();
        for (qsizetype i = 0; i < rects.size(); ++i) {
            // A piece with no tooltip lets the search go on to later rects.
            if (rects[i].contains(help->pos()) && !m_pieces[i].toolTip.isEmpty()) {
                QToolTip::showText(help->globalPos(), m_pieces[i].toolTip, this,
                                   rects[i].toAlignedRect());
                return true;
            }
        }
        // Off every piece with a tooltip, any tooltip shown is hidden; returning true keeps the
        // base class from showing the widget's own tooltip.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        update();
    return QWidget::event(event);
}

void LabelRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QList<QRectF> rects = pieceRects();
    // layout() gives one rect per piece in order, so `i` indexes m_pieces too.
    for (qsizetype i = 0; i < rects.size(); ++i)
        m_pieces[i].paint(painter, rects[i], font(), palette());
}

} // namespace rsc
