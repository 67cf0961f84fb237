#pragma once

#include "RavlenSourceControlCore/Models/FileChange.h"

#include <QColor>
#include <QRect>
#include <QString>

class QFont;
class QPainter;
class QPalette;
class QStyleOptionViewItem;

namespace rsc {

// The one-character badge that tells how a file changed, shared by every list of changed files:
// the letter in bold monospaced type and the change's colour, centred in a 16 × 16 square filled
// with the same colour at 15 % opacity. No widget: list delegates paint it into their rows.
struct StatusLetter
{
    static constexpr int size = 16;

    FileChange change = FileChange::unmodified;

    // The letter, never translated: "M", "A", "?", one blank for an unchanged file.
    QString letter() const;
    QColor color(const QPalette &palette) const;
    // The untranslated source text of the change's description ("Modified"), for tr().
    const char *descriptionSource() const;
    // The description in the interface language: the tooltip and the start of a row's
    // accessible name.
    QString description() const;
    void paint(QPainter *painter, const QRect &square, const QPalette &palette,
               const QFont &font) const;
    // In a list row: on a selected row the letter stands on the list's base colour, since its own
    // tint would vanish into the highlight.
    void paintInRow(QPainter *painter, const QRect &square,
                    const QStyleOptionViewItem &option) const;
};

} // namespace rsc
