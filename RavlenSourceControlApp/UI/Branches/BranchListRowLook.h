#pragma once

#include <QList>
#include <QString>

class QPainter;
class QRect;
class QStyleOptionViewItem;

namespace rsc {

// What one row of the Branches list shows, as data: a symbol in a 16-pixel frame, texts after
// it from the leading edge and texts pinned to the trailing edge, 6 pixels apart. BranchRow,
// StashRow and TagRow build it; the list's delegate paints it. Git's texts stay as they are.
struct BranchListRowLook
{
    enum class Tint { accent, secondary, orange };
    enum class Style { body, semibold, secondary, captionSecondary, captionOrange };

    struct Piece
    {
        QString text;
        Style style = Style::body;
        friend bool operator==(const Piece &, const Piece &) = default;
    };

    QString symbol;
    Tint tint = Tint::secondary;
    QList<Piece> leading;
    QList<Piece> trailing;

    static constexpr int iconFrame = 16;
    static constexpr int spacing = 6;
    // The count texts sit closer together.
    static constexpr int countSpacing = 4;

    // Every text in order, for assistive tools.
    QString accessibleText() const;
    void paint(QPainter *painter, const QRect &rect, const QStyleOptionViewItem &option) const;

    friend bool operator==(const BranchListRowLook &, const BranchListRowLook &) = default;
};

} // namespace rsc
