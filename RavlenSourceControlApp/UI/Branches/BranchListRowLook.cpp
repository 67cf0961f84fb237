/*
 * Paints a BranchListRowLook into one list row and gives its texts to assistive tools. paint draws
 * the tinted symbol centred in a frame at the leading edge. It then sets the trailing pieces from
 * the right edge leftward, and fills the room left between the frame and them with the leading
 * pieces, cutting their text to fit. The helpers map a piece's Style to a font and colour, and the
 * row's Tint to the icon colour. In a selected row, every text and the icon take the palette's
 * highlighted-text colour.
 */
#include "RavlenSourceControlApp/UI/Branches/BranchListRowLook.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"

#include <QPainter>
#include <QStyleOptionViewItem>

namespace rsc {

namespace {

using Style = BranchListRowLook::Style;

bool isCaption(Style style)
{
    return style == Style::captionSecondary || style == Style::captionOrange;
}

QFont fontFor(Style style, const QFont &base)
{
    QFont font = base;
    if (style == Style::semibold)
        font.setWeight(QFont::DemiBold);
    if (isCaption(style))
        font.setPointSizeF(std::max(7.0, base.pointSizeF() - 1.5));
    return font;
}

QColor colorFor(Style style, const QStyleOptionViewItem &option)
{
    const QPalette &palette = option.palette;
    // Selection overrides every style, so text stays readable on the highlight.
    if (option.state & QStyle::State_Selected)
        return palette.color(QPalette::HighlightedText);
    switch (style) {
    case Style::body:
    case Style::semibold:
        return palette.color(QPalette::Text);
    case Style::secondary:
    case Style::captionSecondary:
        return Colors::secondaryText(palette);
    case Style::captionOrange:
        return Colors::orange(palette);
    }
    Q_UNREACHABLE();
}

QColor tintColor(BranchListRowLook::Tint tint, const QStyleOptionViewItem &option)
{
    switch (tint) {
    case BranchListRowLook::Tint::accent:
        return option.palette.color(QPalette::Link);
    case BranchListRowLook::Tint::secondary:
        return Colors::secondaryText(option.palette);
    case BranchListRowLook::Tint::orange:
        return Colors::orange(option.palette);
    }
    Q_UNREACHABLE();
}

} // namespace

QString BranchListRowLook::accessibleText() const
{
    QStringList texts;
    // Leading pieces come before trailing ones, and empty texts are skipped; "main" and "↑2" read
    // "main, ↑2".
    for (const QList<Piece> *pieces : { &leading, &trailing })
        for (const Piece &piece : *pieces)
            if (!piece.text.isEmpty())
                texts.append(piece.text);
    return texts.join(QStringLiteral(", "));
}

void BranchListRowLook::paint(QPainter *painter, const QRect &rect,
                              const QStyleOptionViewItem &option) const
{
    // Saved and restored so that the fonts and pens set below do not carry into the delegate's
    // later painting.
    painter->save();
    // The pixmap is rendered at the device's pixel ratio; 1.0 is used when the painter has no
    // device.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QColor iconColor = (option.state & QStyle::State_Selected)
        ? option.palette.color(QPalette::HighlightedText)
        : tintColor(tint, option);
    // The icon is 14 × 14, one pixel inside the 16-pixel frame on each side.
    const QPixmap icon
        = Symbols::pixmap(symbol, iconColor, QSize(iconFrame - 2, iconFrame - 2), ratio);
    const QRect frame(rect.left(), rect.top(), iconFrame, rect.height());
    if (!icon.isNull()) {
        // Centred in logical pixels. A 16-wide QRect's centre x is left + 7 (its right() is left +
        // 15), so a 14-wide icon lands at left + 7 − 7 + 1 = left + 1.
        const QSize logical = icon.deviceIndependentSize().toSize();
        painter->drawPixmap(frame.center().x() - logical.width() / 2 + 1,
                            frame.center().y() - logical.height() / 2 + 1, icon);
    }

    // Trailing pieces first, from the trailing edge back, so that the leading texts get what is
    // left and are cut to fit.
    int right = rect.right();
    for (qsizetype i = trailing.size() - 1; i >= 0; --i) {
        const Piece &piece = trailing[i];
        const QFont font = fontFor(piece.style, option.font);
        const int width = QFontMetrics(font).horizontalAdvance(piece.text);
        painter->setFont(font);
        painter->setPen(colorFor(piece.style, option));
        painter->drawText(QRect(right - width, rect.top(), width + 1, rect.height()),
                          Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, piece.text);
        // Two adjacent count captions get countSpacing (4) instead of spacing (6). For trailing
        // ["upstream deleted", "↑2", "↓1"], "↓1" and "↑2" are 4 apart, and "↑2" sits 6 from the
        // orange caption.
        const bool countFollows = i > 0 && isCaption(trailing[i - 1].style)
            && trailing[i - 1].style == piece.style && piece.style == Style::captionSecondary;
        right -= width + (countFollows ? countSpacing : spacing);
    }

    int left = frame.right() + 1 + spacing;
    for (const Piece &piece : leading) {
        // The room ends where the trailing pieces begin; once it is used up, the remaining leading
        // pieces are not drawn at all.
        const int room = right - left;
        if (room <= 0)
            break;
        const QFont font = fontFor(piece.style, option.font);
        const QFontMetrics metrics(font);
        const QString shown = metrics.elidedText(piece.text, Qt::ElideRight, room);
        const int width = metrics.horizontalAdvance(shown);
        painter->setFont(font);
        painter->setPen(colorFor(piece.style, option));
        painter->drawText(QRect(left, rect.top(), width + 1, rect.height()),
                          Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
        left += width + spacing;
    }
    painter->restore();
}

} // namespace rsc
