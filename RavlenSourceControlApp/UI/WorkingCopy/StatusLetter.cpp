/*
 * Maps a FileChange to a badge letter, a palette-derived colour and a translatable description,
 * then paints the badge: a translucent rounded square in that colour with the letter over it.
 * paintInRow wraps paint for list rows and lays a base-colour square under the badge on selected
 * rows. description() depends on descriptionSource() and the translation context staying the same.
 */
#include "RavlenSourceControlApp/UI/WorkingCopy/StatusLetter.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace rsc {

QString StatusLetter::letter() const
{
    switch (change) {
    case FileChange::unmodified:
        return QStringLiteral(" ");
    case FileChange::modified:
        return QStringLiteral("M");
    case FileChange::typeChanged:
        return QStringLiteral("T");
    case FileChange::added:
        return QStringLiteral("A");
    case FileChange::deleted:
        return QStringLiteral("D");
    case FileChange::renamed:
        return QStringLiteral("R");
    case FileChange::copied:
        return QStringLiteral("C");
    case FileChange::unmerged:
        return QStringLiteral("U");
    case FileChange::untracked:
        return QStringLiteral("?");
    }
    // Reached only for a value outside the enumerators; it gives the same blank as an unmodified
    // file.
    return QStringLiteral(" ");
}

QColor StatusLetter::color(const QPalette &palette) const
{
    // Several changes share one colour, so the letter, not the tint, tells them apart.
    switch (change) {
    case FileChange::unmodified:
        return Colors::secondaryText(palette);
    case FileChange::modified:
    case FileChange::typeChanged:
        return Colors::orange(palette);
    case FileChange::added:
    case FileChange::untracked:
        return Colors::green(palette);
    case FileChange::deleted:
    case FileChange::unmerged:
        return Colors::red(palette);
    case FileChange::renamed:
    case FileChange::copied:
        return Colors::blue(palette);
    }
    return Colors::secondaryText(palette);
}

// Returns the source literal rather than translated text so that callers can translate it later.
// The "rsc::StatusLetter" context must match the one description() uses.
const char *StatusLetter::descriptionSource() const
{
    switch (change) {
    case FileChange::unmodified:
        return QT_TRANSLATE_NOOP("rsc::StatusLetter", "Unchanged");
    case FileChange::modified:
        return QT_TRANSLATE_NOOP("rsc::StatusLetter", "Modified");
    case FileChange::typeChanged:
        return QT_TRANSLATE_NOOP("rsc::StatusLetter", "Type changed");
    case FileChange::added:
        return QT_TRANSLATE_NOOP("rsc::StatusLetter", "Added");
    case FileChange::deleted:
        return QT_TRANSLATE_NOOP("rsc::StatusLetter", "Deleted");
    case FileChange::renamed:
        return QT_TRANSLATE_NOOP("rsc::StatusLetter", "Renamed");
    case FileChange::copied:
        return QT_TRANSLATE_NOOP("rsc::StatusLetter", "Copied");
    case FileChange::unmerged:
        return QT_TRANSLATE_NOOP("rsc::StatusLetter", "Conflicted");
    case FileChange::untracked:
        return QT_TRANSLATE_NOOP("rsc::StatusLetter", "New, not tracked yet");
    }
    // The fallback for an out-of-range value matches the unmodified case.
    return QT_TRANSLATE_NOOP("rsc::StatusLetter", "Unchanged");
}

QString StatusLetter::description() const
{
    // Translates under the context the QT_TRANSLATE_NOOP marks name; a different context would
    // return the English text.
    return QCoreApplication::translate("rsc::StatusLetter", descriptionSource());
}

void StatusLetter::paint(QPainter *painter, const QRect &square, const QPalette &palette,
                         const QFont &font) const
{
    const QColor tint = color(palette);
    QColor fill = tint;
    // The fill is the same tint at 15 % opacity, so the letter drawn in full tint stands out from
    // its square.
    fill.setAlphaF(0.15f);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    // Corners have a 3 px radius on both axes.
    painter->drawRoundedRect(QRectF(square), 3, 3);
    QFont face = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A font set in pixels reports no point size (pointSizeF() ≤ 0) and falls back to the fixed
    // font's own size. Otherwise the size is 0.85 of the row font: 12 pt gives 10.2 pt.
    face.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 0.85 : face.pointSizeF());
    face.setBold(true);
    painter->setFont(face);
    painter->setPen(tint);
    painter->drawText(square, Qt::AlignCenter, letter());
    painter->restore();
}

void StatusLetter::paintInRow(QPainter *painter, const QRect &square,
                              const QStyleOptionViewItem &option) const
{
    if (option.state.testFlag(QStyle::State_Selected)) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(option.palette.color(QPalette::Base));
        // Drawn first, so paint's translucent fill blends over Base rather than over the selection
        // highlight.
        painter->drawRoundedRect(QRectF(square), 3, 3);
        painter->restore();
    }
    paint(painter, square, option.palette, option.font);
}

} // namespace rsc
