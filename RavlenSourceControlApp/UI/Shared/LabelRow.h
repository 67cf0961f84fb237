#pragma once

#include "RavlenSourceControlApp/UI/Shared/LabelPiece.h"

#include <QWidget>

namespace rsc {

// A row of label pieces (sync counts, change counts), 6 pixels apart, in the count face; each
// piece's tooltip shows over that piece. Plain text throughout.
class LabelRow : public QWidget
{
    Q_OBJECT

public:
    explicit LabelRow(QWidget *parent = nullptr);

    void setPieces(QList<LabelPiece> pieces);
    const QList<LabelPiece> &pieces() const { return m_pieces; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QRectF> pieceRects() const;

    QList<LabelPiece> m_pieces;
};

} // namespace rsc
