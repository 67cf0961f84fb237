/*
 * Cuts a plain text at its line feeds, and long lines every segmentLimit characters, into segments
 * that are laid out with QTextLayout only when needed. The top of the view is kept as a Place, a
 * segment and an offset in it, rather than in pixels. The scroll bar counts one step per wrapped
 * line of each segment already laid out and one per segment not yet laid out; valueOf and placeOf
 * convert between the two, and settle lays out what is in view and resets the bar. The selection
 * is a pair of text offsets, anchor and cursor, drawn as a format range in each segment's layout.
 */
#include "RavlenSourceControlApp/UI/Operations/OperationLogOutput.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>

namespace rsc {

namespace {

// A longer line is laid out in pieces of this many characters: one layout never grows with
// the output, even when git printed it on one line.
constexpr qsizetype segmentLimit = 512;
constexpr int tabColumns = 8;
// Layouts kept for the lines in view and near it; more are dropped and made again.
constexpr size_t keptLayouts = 256;

} // namespace

OperationLogOutput::OperationLogOutput(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height for width lets the row's layout give the view as many lines as its text wraps to at
    // the column's width, up to maximumLines.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Drawn on the row as a label would be, in the row's colours.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    setForegroundRole(QPalette::WindowText);
    setFocusPolicy(Qt::StrongFocus);
    // Every wrapped line is placed one line spacing below the last, so pixel heights are line
    // counts times this.
    m_lineHeight = fontMetrics().lineSpacing();
    verticalScrollBar()->setSingleStep(1);
}

OperationLogOutput::~OperationLogOutput() = default;

void OperationLogOutput::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Offsets of the old selection and top mean nothing in a new text, so both are reset before
    // the segments are cut again.
    m_anchor.reset();
    m_cursor.reset();
    splitSegments();
    forgetLayouts();
    m_top = {};
    updateScrollRange();
    updateGeometry();
    viewport()->update();
}

// For "ab\ncd" the segments are (0, 2) and (3, 2). A text ending in a line feed gets an empty last
// segment, and a line of 1200 characters gives pieces of 512, 512 and 176.
void OperationLogOutput::splitSegments()
{
    m_segments.clear();
    m_segments.shrink_to_fit();
    if (m_text.isEmpty())
        return;
    // Counted first: one allocation, rather than a long output's copies as the list grows.
    m_segments.reserve(size_t(m_text.count(u'\n') + 1));
    qsizetype start = 0;
    while (start <= m_text.size()) {
        qsizetype end = m_text.indexOf(u'\n', start);
        if (end < 0)
            end = m_text.size();
        qsizetype piece = start;
        while (end - piece > segmentLimit) {
            qsizetype cut = piece + segmentLimit;
            // Never between the two halves of a character outside the basic plane.
            if (m_text.at(cut - 1).isHighSurrogate())
                --cut;
            m_segments.push_back({ piece, cut - piece });
            piece = cut;
        }
        m_segments.push_back({ piece, end - piece });
        start = end + 1;
    }
}

// Lines get the full width and are stacked m_lineHeight apart from 0. The layout is new and owned
// by the caller, which lets heightForWidth use it without touching the cache.
std::unique_ptr<QTextLayout> OperationLogOutput::layoutSegment(qsizetype index, int width) const
{
    const Segment &segment = m_segments[static_cast<size_t>(index)];
    auto layout = std::make_unique<QTextLayout>(m_text.mid(segment.start, segment.length), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(fontMetrics().horizontalAdvance(u' ') * tabColumns);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += m_lineHeight;
    }
    layout->endLayout();
    return layout;
}

// Returns the cached layout or builds one at the viewport's text width. A full cache is emptied
// whole, so a reference returned here is only good until a later call builds a layout.
QTextLayout &OperationLogOutput::layoutOf(qsizetype index)
{
    auto found = m_layouts.find(index);
    if (found != m_layouts.end())
        return *found->second;
    if (m_layouts.size() >= keptLayouts)
        m_layouts.clear();
    QTextLayout &layout
        = *m_layouts.emplace(index, layoutSegment(index, textWidth(viewport()->width())))
               .first->second;
    m_lineCounts[static_cast<size_t>(index)] = std::max(1, layout.lineCount());
    return layout;
}

int OperationLogOutput::segmentHeight(const QTextLayout &layout) const
{
    return std::max(1, layout.lineCount()) * m_lineHeight;
}

int OperationLogOutput::textWidth(int viewWidth) const
{
    // Never narrower than one line height, so even a collapsed view wraps to some width.
    return std::max(m_lineHeight, viewWidth);
}

// Builds fresh layouts, not cached ones, only until the count passes maximumLines. Segments of 15
// and 10 lines stop at 25 and give 20 times the line height. An empty text gives 0.
int OperationLogOutput::heightForWidth(int width) const
{
    // Only as far as the bound: the rest of a long output is never laid out for the height.
    int lines = 0;
    for (size_t index = 0; index < m_segments.size() && lines <= maximumLines; ++index)
        lines += std::max(1, layoutSegment(qsizetype(index), textWidth(width))->lineCount());
    return std::min(lines, maximumLines) * m_lineHeight;
}

QSize OperationLogOutput::sizeHint() const
{
    // Narrow: the column decides the width, and the text wraps to it.
    const int width = fontMetrics().averageCharWidth() * 20;
    return { width, heightForWidth(width) };
}

QSize OperationLogOutput::minimumSizeHint() const
{
    return { fontMetrics().averageCharWidth() * 4, m_text.isEmpty() ? 0 : m_lineHeight };
}

int OperationLogOutput::stepsOf(qsizetype index) const
{
    return std::max(1, m_lineCounts[static_cast<size_t>(index)]);
}

// Offset 0 is the first line without laying anything out; an offset that no line holds gives the
// last line.
int OperationLogOutput::lineOf(Place place)
{
    if (place.offset == 0)
        return 0;
    const QTextLayout &layout = layoutOf(place.segment);
    const QTextLine line = layout.lineForTextPosition(int(place.offset));
    return line.isValid() ? line.lineNumber() : std::max(0, layout.lineCount() - 1);
}

// Adds the steps of all segments before the place to its line. With steps 1 and 3 before it and
// the place on its segment's first line, the value is 4.
int OperationLogOutput::valueOf(Place place)
{
    int value = lineOf(place);
    for (qsizetype index = 0; index < place.segment; ++index)
        value += stepsOf(index);
    return value;
}

OperationLogOutput::Place OperationLogOutput::placeOf(int value)
{
    const auto count = qsizetype(m_segments.size());
    for (qsizetype index = 0; index < count; ++index) {
        const int steps = stepsOf(index);
        if (value < steps)
            return { index, value == 0 ? 0 : layoutOf(index).lineAt(value).textStart() };
        value -= steps;
    }
    return m_last;
}

bool OperationLogOutput::isBelow(Place place, Place other)
{
    if (place.segment != other.segment)
        return place.segment > other.segment;
    return lineOf(place) > lineOf(other);
}

void OperationLogOutput::updateScrollRange()
{
    // The last top line from which the rest of the text fits in view: whole segments from the
    // end, then as many lines of the one before as there is room for.
    const int height = viewport()->height();
    const auto count = qsizetype(m_segments.size());
    qsizetype top = count;
    int below = 0;
    while (top > 0) {
        const int segment = segmentHeight(layoutOf(top - 1));
        if (below + segment > height)
            break;
        below += segment;
        --top;
    }
    if (top == 0) {
        m_last = {};
    } else {
        const QTextLayout &layout = layoutOf(top - 1);
        const int fitting = (height - below) / std::max(1, m_lineHeight);
        const int lines = std::max(1, layout.lineCount());
        // With no room for a line of it, the segment after it begins the view, if there is one.
        const int first = std::min(lines - fitting, lines - 1);
        if (fitting == 0 && top < count)
            m_last = { top, 0 };
        else
            m_last = { top - 1, first == 0 ? 0 : layout.lineAt(first).textStart() };
    }
    // A taller view or a new width can put the old top past the new last one, so it is pulled
    // back.
    if (isBelow(m_top, m_last))
        m_top = m_last;
    verticalScrollBar()->setPageStep(std::max(1, height / std::max(1, m_lineHeight)));
    settle();
}

void OperationLogOutput::settle()
{
    if (m_segments.empty()) {
        const QScopedValueRollback setting(m_settingScrollBar, true);
        verticalScrollBar()->setRange(0, 0);
        return;
    }
    // Lays out each segment from the top until the view is filled, so their steps are true line
    // counts before the range and value are taken.
    int y = -lineOf(m_top) * m_lineHeight;
    for (qsizetype index = m_top.segment;
         index < qsizetype(m_segments.size()) && y < viewport()->height(); ++index)
        y += segmentHeight(layoutOf(index));
    // The segment above as well: a step up then shows its last line, not its first.
    if (m_top.segment > 0)
        layoutOf(m_top.segment - 1);
    // The rollback keeps scrollContentsBy from reading the values set here as a user's scroll, and
    // it resets the flag on return.
    const QScopedValueRollback setting(m_settingScrollBar, true);
    verticalScrollBar()->setRange(0, valueOf(m_last));
    verticalScrollBar()->setValue(valueOf(m_top));
}

void OperationLogOutput::forgetLayouts()
{
    m_layouts.clear();
    // Line counts go back to 0, so each segment counts one step until it is laid out again. m_top
    // and m_last stay valid as text positions.
    m_lineCounts.assign(m_segments.size(), 0);
}

void OperationLogOutput::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setPen(palette().color(foregroundRole()));
    const qsizetype selectionStart = m_anchor && m_cursor ? std::min(*m_anchor, *m_cursor) : 0;
    const qsizetype selectionEnd = m_anchor && m_cursor ? std::max(*m_anchor, *m_cursor) : 0;
    QTextCharFormat selected;
    selected.setBackground(palette().color(QPalette::Highlight));
    selected.setForeground(palette().color(QPalette::HighlightedText));

    if (m_segments.empty())
        return;
    int y = -lineOf(m_top) * m_lineHeight;
    const int height = viewport()->height();
    for (qsizetype index = m_top.segment; index < qsizetype(m_segments.size()) && y < height;
         ++index) {
        const Segment &segment = m_segments[static_cast<size_t>(index)];
        QTextLayout &layout = layoutOf(index);
        QList<QTextLayout::FormatRange> selections;
        const qsizetype from = std::max(selectionStart, segment.start);
        const qsizetype to = std::min(selectionEnd, segment.start + segment.length);
        if (from < to)
            selections.append({ int(from - segment.start), int(to - from), selected });
        layout.draw(&painter, QPointF(0, y), selections);
        y += segmentHeight(layout);
    }
}

void OperationLogOutput::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Only a new width changes the wrapping; a new height only changes the range.
    if (event->size().width() != event->oldSize().width())
        forgetLayouts();
    updateScrollRange();
}

// A move the user made turns the value into a top place, and settle may then correct range and
// value as new segments are laid out. Moves that settle made itself only repaint.
void OperationLogOutput::scrollContentsBy(int, int)
{
    if (!m_settingScrollBar) {
        m_top = placeOf(verticalScrollBar()->value());
        settle();
    }
    viewport()->update();
}

// A point above the view gives the start of the top line. Otherwise the walk goes on past a
// segment only while another follows and this one ends inside the view. A point below the view
// therefore gives the end of the segment at the bottom edge, or of the last one.
qsizetype OperationLogOutput::positionAt(QPoint point)
{
    if (m_segments.empty())
        return 0;
    const qsizetype top = m_top.segment;
    const int topLine = lineOf(m_top);
    if (point.y() < 0)
        return m_segments[static_cast<size_t>(top)].start
            + (topLine == 0 ? 0 : layoutOf(top).lineAt(topLine).textStart());
    int y = -topLine * m_lineHeight;
    const auto last = qsizetype(m_segments.size()) - 1;
    for (qsizetype index = top;; ++index) {
        QTextLayout &layout = layoutOf(index);
        const int height = segmentHeight(layout);
        const bool below = point.y() >= y + height;
        if (below && index < last && y + height < viewport()->height()) {
            y += height;
            continue;
        }
        const Segment &segment = m_segments[static_cast<size_t>(index)];
        if (layout.lineCount() == 0)
            return segment.start;
        if (below)
            return segment.start + segment.length;
        // The line within the segment is clamped, so a point at its edge still hits a line.
        const int line = std::clamp((point.y() - y) / m_lineHeight, 0, layout.lineCount() - 1);
        return segment.start + layout.lineAt(line).xToCursor(point.x());
    }
}

void OperationLogOutput::dragTo(QPoint point)
{
    // Dragging past an edge scrolls on, so that a selection can grow beyond the view.
    if (point.y() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
    else if (point.y() >= viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
    // Setting the value above runs scrollContentsBy first, so the position is taken against the
    // moved top.
    m_cursor = positionAt(point);
    viewport()->update();
}

void OperationLogOutput::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    const qsizetype position = positionAt(event->position().toPoint());
    if (!(event->modifiers() & Qt::ShiftModifier) || !m_anchor)
        m_anchor = position;
    m_cursor = position;
    m_selecting = true;
    viewport()->update();
}

void OperationLogOutput::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selecting)
        return QAbstractScrollArea::mouseMoveEvent(event);
    dragTo(event->position().toPoint());
}

void OperationLogOutput::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_selecting)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    m_selecting = false;
    // On X11 a selection is also what a middle click pastes.
    QClipboard *clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection() && !selectedText().isEmpty())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void OperationLogOutput::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_segments.empty())
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    const qsizetype position = positionAt(event->position().toPoint());
    // The word around the position, within its own segment.
    const auto segment = std::find_if(m_segments.begin(), m_segments.end(), [&](const Segment &s) {
        return position <= s.start + s.length;
    });
    if (segment == m_segments.end())
        return;
    const QString text = m_text.mid(segment->start, segment->length);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(position - segment->start);
    // A position already on a boundary starts the word there. A lookup that finds nothing returns
    // -1, which is clamped below to the segment's ends.
    qsizetype start = words.isAtBoundary() ? words.position() : words.toPreviousBoundary();
    words.setPosition(position - segment->start);
    qsizetype end = words.toNextBoundary();
    if (start < 0)
        start = 0;
    if (end < 0)
        end = text.size();
    m_anchor = segment->start + start;
    m_cursor = segment->start + end;
    m_selecting = false;
    viewport()->update();
}

void OperationLogOutput::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void OperationLogOutput::contextMenuEvent(QContextMenuEvent *event)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copyAction = menu->addAction(tr("Copy"), this, &OperationLogOutput::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(!selectedText().isEmpty());
    QAction *all = menu->addAction(tr("Select All"), this, &OperationLogOutput::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    menu->popup(event->globalPos());
}

void OperationLogOutput::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A new font means a new line height, so every layout and line count is made again.
        m_lineHeight = fontMetrics().lineSpacing();
        forgetLayouts();
        updateScrollRange();
        updateGeometry();
    }
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        viewport()->update();
}

QString OperationLogOutput::selectedText() const
{
    if (!m_anchor || !m_cursor)
        return {};
    const qsizetype start = std::min(*m_anchor, *m_cursor);
    return m_text.mid(start, std::max(*m_anchor, *m_cursor) - start);
}

void OperationLogOutput::selectAll()
{
    m_anchor = 0;
    m_cursor = m_text.size();
    viewport()->update();
}

void OperationLogOutput::copy() const
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

} // namespace rsc
