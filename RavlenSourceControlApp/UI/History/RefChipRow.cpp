/*
 * A widget that lays a commit's ref chips out left to right at their ideal sizes, separated by
 * `spacing`. setRefs() stores the refs, sets the accessible name and asks for a new layout.
 * chipRects() computes the positions that paintEvent() draws into.
 */
#include "RavlenSourceControlApp/UI/History/RefChipRow.h"

#include "RavlenSourceControlApp/UI/History/RefChip.h"

#include <QPainter>

namespace rsc {

RefChipRow::RefChipRow(QWidget *parent) : QWidget(parent)
{
    // Horizontally ignored, so the layout may make the row narrower than its chips; the chips that
    // do not fit are clipped or skipped.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void RefChipRow::setRefs(QList<CommitRef> refs)
{
    // An equal list returns early, skipping the geometry update and the repaint.
    if (refs == m_refs)
        return;
    m_refs = std::move(refs);
    QStringList names;
    for (const CommitRef &ref : std::as_const(m_refs))
        names.append(ref.name);
    setAccessibleName(names.join(QStringLiteral(", ")));
    updateGeometry();
    update();
}

QList<QRect> RefChipRow::chipRects() const
{
    QList<QRect> rects;
    int x = 0;
    for (const CommitRef &ref : m_refs) {
        const QSize size = RefChip { ref }.size(font());
        rects.append(QRect(QPoint(x, (height() - size.height()) / 2), size));
        x += size.width() + spacing;
    }
    return rects;
}

QSize RefChipRow::sizeHint() const
{
    int width = 0;
    // Takes the height from a one-letter sample chip, so an empty row is as tall as a filled one.
    int height = RefChip { CommitRef { CommitRef::Kind::local, QStringLiteral("x") } }
                     .size(font())
                     .height();
    for (const CommitRef &ref : m_refs)
        width += RefChip { ref }.size(font()).width() + spacing;
    // Drops the trailing spacing; the max keeps an empty row's width at 0.
    return QSize(std::max(0, width - spacing), height);
}

QSize RefChipRow::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void RefChipRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    const QList<QRect> rects = chipRects();
    for (qsizetype i = 0; i < m_refs.size(); ++i) {
        // Chip positions only increase, so once one chip starts past the right edge, every later
        // one does too.
        if (rects.at(i).left() >= width())
            break;
        RefChip { m_refs.at(i) }.paint(&painter, rects.at(i), palette(), font());
    }
}

} // namespace rsc
