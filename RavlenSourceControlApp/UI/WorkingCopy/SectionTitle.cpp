/*
 * Lays out and paints a change-list section header. layout() measures the bold title, the
 * locale-formatted count and the action label against the given font and returns three rectangles.
 * paint() calls layout() with the same arguments and draws into those rectangles, so a caller that
 * hit-tests layout().action gets the area that was drawn. The action label takes the Link colour
 * only while the section holds at least one item.
 */
#include "RavlenSourceControlApp/UI/WorkingCopy/SectionTitle.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

namespace rsc {

namespace {

// Left inset before the title and right inset after the action label, in pixels.
constexpr int margin = 8;
// Gap between title and count, and also the padding added on each side of the action label.
constexpr int spacing = 6;

QFont boldFont(QFont font)
{
    font.setBold(true);
    return font;
}

QString countText(qsizetype count)
{
    // Uses the default locale's digit grouping, so 1234 can read "1,234" in an English locale.
    return QLocale().toString(qlonglong(count));
}

} // namespace

QString SectionTitle::title(WorkingCopyModel::Area area)
{
    switch (area) {
    case WorkingCopyModel::Area::conflicted:
        return tr("Conflicts");
    case WorkingCopyModel::Area::staged:
        return tr("Staged");
    case WorkingCopyModel::Area::unstaged:
        return tr("Changes");
    }
    // Reached only for a value outside the three enumerators.
    return QString();
}

QString SectionTitle::action(WorkingCopyModel::Area area)
{
    switch (area) {
    case WorkingCopyModel::Area::conflicted:
        return tr("Mark All Resolved");
    case WorkingCopyModel::Area::staged:
        return tr("Unstage All");
    case WorkingCopyModel::Area::unstaged:
        return tr("Stage All");
    }
    return QString();
}

SectionTitle::Geometry SectionTitle::layout(const QRect &rect, const QFont &font) const
{
    Geometry geometry;
    const QFontMetrics bold(boldFont(font));
    const QFontMetrics plain(font);
    int x = rect.left() + margin;
    geometry.title = QRect(x, rect.top(), bold.horizontalAdvance(title(area)), rect.height());
    x += geometry.title.width() + spacing;
    geometry.count = QRect(x, rect.top(), plain.horizontalAdvance(countText(count)), rect.height());
    const int width = plain.horizontalAdvance(action(area)) + 2 * spacing;
    // QRect::right() is left + width − 1, hence the + 1. For a 300 px rect at x 0 and an 80 px
    // label, width is 92 and left is 299 − 8 − 92 + 1 = 200, so the label ends 8 px from the edge.
    geometry.action = QRect(rect.right() - margin - width + 1, rect.top(), width, rect.height());
    return geometry;
}

void SectionTitle::paint(QPainter *painter, const QRect &rect, const QPalette &palette,
                         const QFont &font) const
{
    const Geometry geometry = layout(rect, font);
    // Save and restore leave the caller's font and pen as they were after three changes of each.
    painter->save();
    painter->setFont(boldFont(font));
    painter->setPen(palette.color(QPalette::Text));
    painter->drawText(geometry.title, Qt::AlignVCenter | Qt::AlignLeft, title(area));
    painter->setFont(font);
    painter->setPen(Colors::secondaryText(palette));
    painter->drawText(geometry.count, Qt::AlignVCenter | Qt::AlignLeft, countText(count));
    painter->setPen(isActionEnabled() ? palette.color(QPalette::Link)
                                      : Colors::secondaryText(palette));
    painter->drawText(geometry.action, Qt::AlignCenter, action(area));
    painter->restore();
}

} // namespace rsc
