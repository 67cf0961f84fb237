#pragma once

#include "RavlenSourceControlCore/Models/CommitRef.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

class QFont;
class QPainter;
class QPalette;

namespace rsc {

// One branch, remote branch, tag or HEAD that points at a commit: its name beside an icon in the
// kind's colour, on a capsule of that colour at 15 % opacity. No widget: the painted history rows
// and the commit detail's refs line lay chips out with size() and paint them with paint(). A chip
// looks the same on a selected row.
struct RefChip
{
    static constexpr int horizontalPadding = 5;
    static constexpr int verticalPadding = 1;
    static constexpr int iconSpacing = 3;

    CommitRef ref;

    // The bundled symbol of a kind: "checkmark.circle.fill", "smallcircle.filled.circle",
    // "arrow.triangle.branch", "cloud", "tag.fill".
    static QString symbol(CommitRef::Kind kind);
    // The accent colour for HEAD, green for a local branch, the secondary colour for a remote
    // one, orange for a tag.
    static QColor color(CommitRef::Kind kind, const QPalette &palette);

    // The chip's ideal size in `font`: it is never cut.
    QSize size(const QFont &font) const;
    // Where the icon and the name go in a chip placed at `chip`.
    QRect iconRect(const QRect &chip, const QFont &font) const;
    QRect textRect(const QRect &chip, const QFont &font) const;
    // Paints the chip into `chip`, whose size is size(font); the name is drawn verbatim. On a
    // selected row (`onSelection`) the capsule is first filled with the list's base colour, so
    // that the translucent tint reads as it does on any other row instead of vanishing into
    // the selection's colour.
    void paint(QPainter *painter, const QRect &chip, const QPalette &palette, const QFont &font,
               bool onSelection = false) const;
};

} // namespace rsc
