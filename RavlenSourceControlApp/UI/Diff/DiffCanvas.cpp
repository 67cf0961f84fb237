/*
 * Draws one file's diff by hand in a scroll area, showing only the rows in view. setContent turns
 * the file into items, hunk headers each followed by their lines, and gives every row an estimated
 * height. layoutVisible builds a text layout for each row in view, which makes that row's height
 * exact, then rebuilds the running tops and syncs the scroll bar. The scroll position is held as a
 * top item plus a pixel offset, so a corrected height above the view does not move the text in
 * view. Header buttons come from a pool that is reused by index. A mouse selection runs from an
 * anchor to a cursor, and a gutter click on a pickable line toggles that line's pick.
 */
#include "RavlenSourceControlApp/UI/Diff/DiffCanvas.h"

#include "RavlenSourceControlApp/UI/Diff/HunkHeader.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace rsc {

namespace {

// The space above every hunk header except the first hunk's.
constexpr int headerGap = 8;
constexpr int headerPaddingX = 8;
constexpr int headerPaddingY = 4;
constexpr int rowPaddingY = 1;
// The space after each line-number column.
constexpr int numberPadding = 4;
// The column for the line's mark, after both number columns.
constexpr int markWidth = 16;
constexpr int textPaddingRight = 8;
// A tab counts as four columns, both in the height estimate and as the layout's tab stop.
constexpr int tabColumns = 4;
// Rows laid out beyond these stay cached while they are near the view.
constexpr qsizetype cachedLayoutSlack = 200;

// Replaces the colour's alpha rather than scaling it.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

// Lines wrap, so there is no horizontal bar. The vertical bar is always on, so the viewport width
// that wrapping depends on does not change when the content outgrows the view.
DiffCanvas::DiffCanvas(QWidget *parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    updateMetrics();
}

DiffCanvas::~DiffCanvas() = default;

// A 13-point body gives 12-point text and an 11-point header. A pixel-sized widget font reports -1
// points and gets the floors of 7 and 6.
void DiffCanvas::updateMetrics()
{
    // The monospaced font a little below the body size, the header's smaller still.
    m_font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_font.setPointSizeF(std::max(7.0, font().pointSizeF() - 1));
    m_headerFont = m_font;
    m_headerFont.setPointSizeF(std::max(6.0, font().pointSizeF() - 2));
    const QFontMetricsF metrics(m_font);
    m_lineHeight = static_cast<int>(std::ceil(metrics.lineSpacing()));
    // The advance of '0' is used only to estimate how many wrapped lines a row needs.
    m_charWidth = metrics.horizontalAdvance(u'0');
    m_headerLineHeight = static_cast<int>(std::ceil(QFontMetricsF(m_headerFont).lineSpacing()));
    // The button height is measured on a throwaway button with the header font, so header rows are
    // as tall as the real buttons.
    QToolButton probe;
    probe.setFont(m_headerFont);
    probe.setText(QStringLiteral("Stage Hunk"));
    m_buttonHeight = probe.sizeHint().height();
}

void DiffCanvas::setContent(DiffFile file, std::optional<HunkActions> actions)
{
    // The same file with items already built means that only the actions changed. Layouts,
    // highlights, the selection and the scroll position are then kept.
    const bool sameFile = file == m_file && !m_items.isEmpty();
    m_file = std::move(file);
    m_actions = std::move(actions);
    if (!sameFile) {
        m_items = DiffLines::items(m_file);
        m_numberWidth = DiffLines::numberWidth(m_file);
        m_layouts.clear();
        m_highlights.clear();
        m_selectionAnchor.reset();
        m_selectionCursor.reset();
        estimateHeights();
        // The top item is kept inside the new file. For example, a new file with 10 items while
        // the top was item 50 moves the top to item 9 at offset 0; an empty file moves it to 0.
        if (m_topItem >= m_items.size()) {
            m_topItem = std::max<qsizetype>(0, m_items.size() - 1);
            m_topOffset = 0;
        }
    } else {
        // Only the actions changed: the headers' height may, with or without their buttons.
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            if (m_items[i].kind == DiffLines::Item::Kind::header) {
                m_heights[i] = headerHeight(m_items[i].hunk);
                m_topsDirty = true;
            }
        }
    }
    layoutVisible();
    viewport()->update();
}

int DiffCanvas::gutterWidth() const
{
    // Two number columns, each as wide as the rounded-up widest number plus padding, then the mark
    // column. A numberWidth of 21.6 gives 2 × (22 + 4) + 16 = 68.
    return 2 * (static_cast<int>(std::ceil(m_numberWidth)) + numberPadding) + markWidth;
}

int DiffCanvas::textWidth() const
{
    // Never narrower than one line height, so a very narrow view still wraps to a positive width.
    return std::max(m_lineHeight, viewport()->width() - gutterWidth() - textPaddingRight);
}

// The content is as tall as the buttons when there are patch modes. With a 14-pixel header line,
// 22-pixel buttons and a padding of 4, the first hunk's header is 30 and every later one is 38.
int DiffCanvas::headerHeight(qsizetype hunk) const
{
    const int content = m_actions && !m_actions->modes.isEmpty()
        ? std::max(m_headerLineHeight, m_buttonHeight)
        : m_headerLineHeight;
    return (hunk == 0 ? 0 : headerGap) + 2 * headerPaddingY + content;
}

int DiffCanvas::estimatedLineHeight(const DiffLine &line) const
{
    // The no-newline marker is always a single line.
    if (line.kind == DiffLine::Kind::noNewlineMarker)
        return 2 * rowPaddingY + m_lineHeight;
    const QStringView text = line.text();
    // For example, 100 characters with 2 tabs count as 106 columns. At 7.2 pixels per column that
    // is about 763 pixels, which in a 500-pixel text width needs 2 lines. Word wrapping can need
    // more lines; layoutOf corrects the height later.
    const qsizetype columns = text.size() + text.count(u'\t') * (tabColumns - 1);
    const qreal width = columns * m_charWidth;
    const int lines = std::max(1, static_cast<int>(std::ceil(width / textWidth())));
    return 2 * rowPaddingY + lines * m_lineHeight;
}

// Headers are exact from the start. Lines stay estimated until layoutOf builds them.
void DiffCanvas::estimateHeights()
{
    const auto count = static_cast<size_t>(m_items.size());
    m_heights.assign(count, 0);
    m_exact.assign(count, false);
    for (size_t i = 0; i < count; ++i) {
        const DiffLines::Item &item = m_items[static_cast<qsizetype>(i)];
        if (item.kind == DiffLines::Item::Kind::header) {
            m_heights[i] = headerHeight(item.hunk);
            m_exact[i] = true;
        } else {
            m_heights[i] = estimatedLineHeight(lineOf(item));
        }
    }
    m_topsDirty = true;
}

const DiffLine &DiffCanvas::lineOf(const DiffLines::Item &item) const
{
    // The item's hunk and index point into m_file.
    return m_file.hunks[item.hunk].lines[item.index];
}

// The paired line that highlightsOf compares against; it is returned by value.
std::optional<DiffLine> DiffCanvas::partnerOf(const DiffLines::Item &item) const
{
    if (!item.partner)
        return std::nullopt;
    return m_file.hunks[item.hunk].lines[*item.partner];
}

bool DiffCanvas::isPicked(const DiffLines::Item &item) const
{
    return HunkHeader::pickedLines(m_actions, item.hunk).contains(item.index);
}

bool DiffCanvas::canPick(const DiffLines::Item &item) const
{
    return item.kind == DiffLines::Item::Kind::line
        && DiffLineRow::canPick(m_file, item.hunk, lineOf(item), m_actions.has_value());
}

// Memoised per item and dropped by setContent when the file changes.
const QList<DiffLineRow::Range> &DiffCanvas::highlightsOf(qsizetype item)
{
    auto found = m_highlights.find(item);
    if (found == m_highlights.end()) {
        const DiffLines::Item &row = m_items[item];
        found = m_highlights.insert(item, DiffLineRow::highlights(lineOf(row), partnerOf(row)));
    }
    return *found;
}

// Builds the row's layout on the first call and caches it by item. Building it fixes the row's
// exact height, and the running tops are marked stale if that height changed.
QTextLayout &DiffCanvas::layoutOf(qsizetype item)
{
    auto found = m_layouts.find(item);
    if (found != m_layouts.end())
        return *found->second;
    const DiffLines::Item &row = m_items[item];
    const DiffLine &line = lineOf(row);
    auto layout = std::make_unique<QTextLayout>();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(m_charWidth * tabColumns);
    layout->setTextOption(option);
    if (line.kind == DiffLine::Kind::noNewlineMarker) {
        QFont italic = m_font;
        italic.setItalic(true);
        layout->setFont(italic);
        layout->setText(DiffLineRow::noNewlineText());
        QTextCharFormat secondary;
        secondary.setForeground(Colors::secondaryText(palette()));
        layout->setFormats({ { 0, static_cast<int>(layout->text().size()), secondary } });
    } else {
        layout->setFont(m_font);
        layout->setText(DiffLineRow::text(line));
        QTextCharFormat format;
        format.setForeground(palette().color(QPalette::Text));
        QList<QTextLayout::FormatRange> formats { { 0, static_cast<int>(layout->text().size()),
                                                    format } };
        // Every line that is not added gets red highlights.
        const QColor tint = line.kind == DiffLine::Kind::added ? Colors::green(palette())
                                                               : Colors::red(palette());
        QTextCharFormat highlight;
        // The ranges that differ from the partner get a 35% tint over the plain text format.
        highlight.setBackground(withAlpha(tint, 0.35));
        for (const DiffLineRow::Range &range : highlightsOf(item))
            formats.append({ static_cast<int>(range.first),
                             static_cast<int>(range.second - range.first), highlight });
        layout->setFormats(formats);
    }
    layout->beginLayout();
    qreal y = 0;
    // Wrapped lines are stacked at exactly m_lineHeight, the same step the estimate uses.
    for (QTextLine text = layout->createLine(); text.isValid(); text = layout->createLine()) {
        text.setLineWidth(textWidth());
        text.setPosition(QPointF(0, y));
        y += m_lineHeight;
    }
    layout->endLayout();
    // For example, 3 wrapped lines of 15 pixels give 2 + 45 = 47.
    const int height = 2 * rowPaddingY + std::max(m_lineHeight, static_cast<int>(std::ceil(y)));
    const auto index = static_cast<size_t>(item);
    if (m_heights[index] != height)
        m_topsDirty = true;
    m_heights[index] = height;
    m_exact[index] = true;
    return *m_layouts.emplace(item, std::move(layout)).first->second;
}

// Running sums with one extra entry for the total. Heights of 30, 17 and 17 give tops of 0, 30, 47
// and 64.
void DiffCanvas::updateTops()
{
    if (!m_topsDirty)
        return;
    m_tops.resize(m_heights.size() + 1);
    qint64 top = 0;
    for (size_t i = 0; i < m_heights.size(); ++i) {
        m_tops[i] = top;
        top += m_heights[i];
    }
    m_tops[m_heights.size()] = top;
    m_topsDirty = false;
}

qsizetype DiffCanvas::itemAt(qint64 y) const
{
    // The last item whose top is at or above y.
    const auto found = std::upper_bound(m_tops.begin(), m_tops.end() - 1, y);
    return std::max<qsizetype>(0, (found - m_tops.begin()) - 1);
}

// Walks from the top item, laying out every inexact row until the view is full. That can change
// the total height, so the position is clamped to the new maximum and the walk repeats, at most
// four times. For example, if rows near the end are shorter than estimated, the top moves back and
// rows above it come into view.
void DiffCanvas::layoutVisible()
{
    const int viewHeight = viewport()->height();
    // A correction near the end can pull rows above the old top into view: lay out again until
    // the rows in view are all exact.
    for (int pass = 0; pass < 4; ++pass) {
        updateTops();
        qint64 y = -m_topOffset;
        qsizetype item = m_topItem;
        bool changed = false;
        while (item < m_items.size() && y < viewHeight) {
            if (!m_exact[static_cast<size_t>(item)]) {
                layoutOf(item);
                changed = true;
            }
            y += m_heights[static_cast<size_t>(item)];
            ++item;
        }
        m_visibleBegin = m_topItem;
        m_visibleEnd = item;
        updateTops();
        const qint64 total = m_tops.back();
        const qint64 maxScroll = std::max<qint64>(0, total - viewHeight);
        const qint64 position = m_items.isEmpty() ? 0 : m_tops[m_topItem] + m_topOffset;
        if (position > maxScroll) {
            m_topItem = itemAt(maxScroll);
            m_topOffset = static_cast<int>(maxScroll - m_tops[m_topItem]);
            continue;
        }
        if (!changed || pass == 3)
            break;
    }
    updateTops();
    const qint64 total = m_tops.back();
    // setValue calls scrollContentsBy; the flag makes it ignore changes made here.
    m_adjusting = true;
    QScrollBar *bar = verticalScrollBar();
    // The scroll bar counts in int while tops are 64-bit, so the range is capped at INT_MAX.
    bar->setRange(
        0, static_cast<int>(std::min<qint64>(INT_MAX, std::max<qint64>(0, total - viewHeight))));
    bar->setPageStep(viewHeight);
    bar->setSingleStep(3 * m_lineHeight);
    bar->setValue(m_items.isEmpty() ? 0 : static_cast<int>(m_tops[m_topItem] + m_topOffset));
    m_adjusting = false;

    // Forget the layouts of rows far from the view; their heights stay known.
    if (static_cast<qsizetype>(m_layouts.size()) > 3 * cachedLayoutSlack) {
        for (auto it = m_layouts.begin(); it != m_layouts.end();) {
            if (it->first < m_visibleBegin - cachedLayoutSlack
                || it->first > m_visibleEnd + cachedLayoutSlack)
                it = m_layouts.erase(it);
            else
                ++it;
        }
    }
    // Buttons are placed last, once the tops are final.
    placeButtons();
}

// Each mode of each visible header gets one button, placed right to left with padding between
// them. m_buttonTargets grows in step with the buttons used, so clicking button i calls
// pressButton(i), which reads target i. A button's title depends on how many lines of its hunk are
// picked.
void DiffCanvas::placeButtons()
{
    m_buttonTargets.clear();
    int used = 0;
    if (m_actions && !m_actions->modes.isEmpty()) {
        const int right = viewport()->width() - headerPaddingX;
        for (qsizetype item = m_visibleBegin; item < m_visibleEnd; ++item) {
            const DiffLines::Item &row = m_items[item];
            if (row.kind != DiffLines::Item::Kind::header)
                continue;
            const qsizetype picked = HunkHeader::pickedLines(m_actions, row.hunk).size();
            const int top = static_cast<int>(m_tops[item] - m_tops[m_topItem] - m_topOffset)
                + (row.hunk == 0 ? 0 : headerGap) + headerPaddingY;
            int x = right;
            for (qsizetype m = m_actions->modes.size() - 1; m >= 0; --m) {
                if (used == m_buttons.size()) {
                    auto *button = new QToolButton(viewport());
                    button->setFont(m_headerFont);
                    button->setCursor(Qt::ArrowCursor);
                    const int index = static_cast<int>(m_buttons.size());
                    connect(button, &QToolButton::clicked, this,
                            [this, index] { pressButton(index); });
                    m_buttons.append(button);
                }
                QToolButton *button = m_buttons[used++];
                const PatchMode mode = m_actions->modes[m];
                button->setText(HunkHeader::title(mode, picked));
                button->resize(button->sizeHint().width(), m_buttonHeight);
                x -= button->width();
                const int content = std::max(m_headerLineHeight, m_buttonHeight);
                // The button is centred vertically within the header's content height.
                button->move(x, top + (content - m_buttonHeight) / 2);
                button->show();
                x -= headerPaddingX;
                m_buttonTargets.append({ row.hunk, mode });
            }
        }
    }
    // The spare buttons wait hidden for the next headers that come into view.
    for (int i = used; i < m_buttons.size(); ++i)
        m_buttons[i]->hide();
}

void DiffCanvas::pressButton(int index)
{
    // An index beyond the targets belongs to a hidden spare button and is ignored.
    if (!m_actions || index >= m_buttonTargets.size())
        return;
    const ButtonTarget pressed = m_buttonTargets[index];
    const QSet<qsizetype> picked = HunkHeader::pickedLines(m_actions, pressed.hunk);
    // Copies: the owner may hand in new content while it performs.
    const DiffFile file = m_file;
    const auto perform = m_actions->perform;
    // With no picked lines, nullopt is passed instead of an empty set.
    perform(pressed.mode, file, pressed.hunk,
            picked.isEmpty() ? std::nullopt : std::optional<QSet<qsizetype>>(picked));
}

qsizetype DiffCanvas::itemIndex(qsizetype hunk, std::optional<qsizetype> line) const
{
    qsizetype item = 0;
    for (qsizetype h = 0; h < hunk; ++h)
        item += 1 + m_file.hunks[h].lines.size();
    return item + (line ? 1 + *line : 0);
}

void DiffCanvas::scrollToItem(qsizetype item)
{
    // Puts the item at the top of the view, unless it is near the end, where layoutVisible pulls
    // the view back.
    m_topItem = std::clamp<qsizetype>(item, 0, std::max<qsizetype>(0, m_items.size() - 1));
    m_topOffset = 0;
    layoutVisible();
    viewport()->update();
}

std::optional<QRect> DiffCanvas::itemRect(qsizetype item)
{
    // Laying out first makes the tops exact. Only items in view get a rectangle.
    layoutVisible();
    if (item < m_visibleBegin || item >= m_visibleEnd)
        return std::nullopt;
    const int top = static_cast<int>(m_tops[item] - m_tops[m_topItem] - m_topOffset);
    return QRect(0, top, viewport()->width(), m_heights[static_cast<size_t>(item)]);
}

// Headers have no gutter, so they give nullopt.
std::optional<QRect> DiffCanvas::gutterRect(qsizetype item)
{
    const std::optional<QRect> row = itemRect(item);
    if (!row || m_items[item].kind != DiffLines::Item::Kind::line)
        return std::nullopt;
    return QRect(row->left(), row->top(), gutterWidth(), row->height());
}

QString DiffCanvas::selectedText() const
{
    if (!m_selectionAnchor || !m_selectionCursor || *m_selectionAnchor == *m_selectionCursor)
        return {};
    // Anchor and cursor are ordered, so a drag upwards selects the same text as a drag downwards.
    const TextPosition start = std::min(*m_selectionAnchor, *m_selectionCursor);
    const TextPosition end = std::max(*m_selectionAnchor, *m_selectionCursor);
    QStringList rows;
    for (qsizetype item = start.item; item <= end.item; ++item) {
        const DiffLines::Item &row = m_items[item];
        // Headers and no-newline markers add no text. Offsets are clamped to each line's length,
        // and rows are joined with newlines.
        if (row.kind != DiffLines::Item::Kind::line
            || lineOf(row).kind == DiffLine::Kind::noNewlineMarker)
            continue;
        const QStringView text = lineOf(row).displayText();
        const qsizetype from = item == start.item ? std::min(start.offset, text.size()) : 0;
        const qsizetype to = item == end.item ? std::min(end.offset, text.size()) : text.size();
        rows.append(text.mid(from, std::max<qsizetype>(0, to - from)).toString());
    }
    return rows.join(u'\n');
}

// The content y is clamped into the file, so a drag above or below the file lands on its first or
// last row. Without clamp, a header or the gutter gives nullopt, so a press there starts no
// selection; with clamp, a header gives offset 0.
std::optional<DiffCanvas::TextPosition> DiffCanvas::textPositionAt(QPoint point, bool clamp)
{
    if (m_items.isEmpty())
        return std::nullopt;
    const qint64 y = std::clamp<qint64>(m_tops[m_topItem] + m_topOffset + point.y(), 0,
                                        std::max<qint64>(0, m_tops.back() - 1));
    const qsizetype item = itemAt(y);
    const DiffLines::Item &row = m_items[item];
    if (row.kind != DiffLines::Item::Kind::line) {
        if (!clamp)
            return std::nullopt;
        return TextPosition { item, 0 };
    }
    if (!clamp && point.x() < gutterWidth())
        return std::nullopt;
    // Lays out the row if needed, so the wrapped lines are known. The matching line is the one
    // holding localY; anything below falls on the last line. x is clamped to 0, so a drag into the
    // gutter maps to the line's start.
    QTextLayout &layout = layoutOf(item);
    const qreal localY = static_cast<qreal>(y - m_tops[item] - rowPaddingY);
    const qreal localX = point.x() - gutterWidth();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (localY < line.y() + line.height() || i == layout.lineCount() - 1)
            return TextPosition { item, line.xToCursor(std::max(0.0, localX)) };
    }
    return TextPosition { item, 0 };
}

void DiffCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    // A left click in the gutter of a pickable line toggles that line's pick and starts no
    // selection.
    if (point.x() < gutterWidth() && !m_items.isEmpty()) {
        const qsizetype item = itemAt(m_tops[m_topItem] + m_topOffset + point.y());
        if (canPick(m_items[item])) {
            // The row and the callback are copied, because the toggle may hand in new content that
            // replaces m_items and m_actions.
            const DiffLines::Item row = m_items[item];
            const auto toggle = m_actions->toggleLine;
            toggle(row.index, row.hunk);
            return;
        }
    }
    // A press on a header or in the gutter leaves the anchor null, which clears any selection.
    m_selectionAnchor = textPositionAt(point, false);
    m_selectionCursor = m_selectionAnchor;
    viewport()->update();
}

void DiffCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_selectionAnchor)
        return QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint point = event->position().toPoint();
    // Dragging past an edge scrolls on, so that a selection can grow beyond the view.
    if (point.y() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - m_lineHeight);
    else if (point.y() > viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + m_lineHeight);
    m_selectionCursor = textPositionAt(point, true);
    viewport()->update();
}

void DiffCanvas::keyPressEvent(QKeyEvent *event)
{
    // Copy is always consumed; an empty selection leaves the clipboard as it was.
    if (event == QKeySequence::Copy) {
        const QString text = selectedText();
        if (!text.isEmpty())
            QApplication::clipboard()->setText(text);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool DiffCanvas::viewportEvent(QEvent *event)
{
    // A tooltip appears only over the gutter of a pickable line; anywhere else any tooltip is
    // hidden and the event ignored.
    if (event->type() == QEvent::ToolTip && !m_items.isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(event);
        const qsizetype item = itemAt(m_tops[m_topItem] + m_topOffset + help->pos().y());
        if (help->pos().x() < gutterWidth() && canPick(m_items[item])) {
            QToolTip::showText(help->globalPos(), DiffLineRow::pickToolTip(), viewport());
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// The scroll deltas are ignored. The top item and offset are derived again from the bar's value,
// unless layoutVisible is the one setting it.
void DiffCanvas::scrollContentsBy(int, int)
{
    if (m_adjusting || m_items.isEmpty())
        return;
    updateTops();
    const qint64 value = verticalScrollBar()->value();
    m_topItem = itemAt(value);
    m_topOffset = static_cast<int>(value - m_tops[m_topItem]);
    layoutVisible();
    viewport()->update();
}

void DiffCanvas::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Wrapping follows the width: every layout and estimate is stale.
    m_layouts.clear();
    estimateHeights();
    layoutVisible();
}

// The layouts hold palette colours, font metrics and the no-newline text, so any of these events
// rebuilds them.
void DiffCanvas::changeEvent(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::PaletteChange || type == QEvent::FontChange
        || type == QEvent::LanguageChange) {
        if (type == QEvent::FontChange)
            updateMetrics();
        m_layouts.clear();
        estimateHeights();
        layoutVisible();
        viewport()->update();
    }
    QAbstractScrollArea::changeEvent(event);
}

void DiffCanvas::paintEvent(QPaintEvent *)
{
    // Laying out first makes the visible range and the tops current before anything is drawn.
    layoutVisible();
    QPainter painter(viewport());
    for (qsizetype item = m_visibleBegin; item < m_visibleEnd; ++item) {
        // Each row's top is measured from the top item less the offset, so the first row may start
        // above 0.
        const int top = static_cast<int>(m_tops[item] - m_tops[m_topItem] - m_topOffset);
        const QRect rect(0, top, viewport()->width(), m_heights[static_cast<size_t>(item)]);
        if (m_items[item].kind == DiffLines::Item::Kind::header)
            paintHeader(painter, item, rect);
        else
            paintLine(painter, item, rect);
    }
}

void DiffCanvas::paintHeader(QPainter &painter, qsizetype item, const QRect &rect)
{
    const DiffLines::Item &row = m_items[item];
    // The gap above later hunks stays unpainted.
    const QRect box = rect.adjusted(0, row.hunk == 0 ? 0 : headerGap, 0, 0);
    // The quaternary fill at 0.6: the text colour, faint.
    painter.fillRect(box, withAlpha(palette().color(QPalette::Text), 0.06));
    int right = box.right() - headerPaddingX;
    // The title stops before the leftmost of this hunk's buttons, found through the index shared
    // by m_buttonTargets and m_buttons.
    for (qsizetype i = 0; i < m_buttonTargets.size(); ++i) {
        if (m_buttonTargets[i].hunk == row.hunk) {
            right = std::min(right, m_buttons[i]->x() - headerPaddingX);
        }
    }
    painter.setFont(m_headerFont);
    painter.setPen(Colors::secondaryText(palette()));
    const QRect title(box.left() + headerPaddingX, box.top() + headerPaddingY,
                      right - box.left() - headerPaddingX, box.height() - 2 * headerPaddingY);
    const QString text
        = QFontMetrics(m_headerFont)
              .elidedText(HunkHeader::text(m_file.hunks[row.hunk]), Qt::ElideRight, title.width());
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void DiffCanvas::paintLine(QPainter &painter, qsizetype item, const QRect &rect)
{
    const DiffLines::Item &row = m_items[item];
    const DiffLine &line = lineOf(row);
    // Added and removed rows get a 12% tint of their colour.
    if (line.kind == DiffLine::Kind::added)
        painter.fillRect(rect, withAlpha(Colors::green(palette()), 0.12));
    else if (line.kind == DiffLine::Kind::removed)
        painter.fillRect(rect, withAlpha(Colors::red(palette()), 0.12));
    const bool picked = m_actions && isPicked(row);
    const int gutter = gutterWidth();
    // A picked line fills its gutter with the highlight colour and draws its numbers and mark in
    // white.
    if (picked)
        painter.fillRect(QRect(rect.left(), rect.top(), gutter, rect.height()),
                         palette().color(QPalette::Highlight));

    const QFontMetrics metrics(m_font);
    const int baseline = rect.top() + rowPaddingY + metrics.ascent();
    const int cell = static_cast<int>(std::ceil(m_numberWidth));
    QColor numberColor
        = picked ? QColor(Qt::white) : withAlpha(palette().color(QPalette::Text), 0.4);
    painter.setFont(m_font);
    painter.setPen(numberColor);
    const QString oldNumber = DiffLineRow::number(line.oldLine);
    const QString newNumber = DiffLineRow::number(line.newLine);
    // Both numbers are right-aligned, the old one ending at cell and the new one at 2 × cell +
    // numberPadding. The mark is centred in the last markWidth pixels of the gutter.
    painter.drawText(QPoint(cell - metrics.horizontalAdvance(oldNumber), baseline), oldNumber);
    painter.drawText(
        QPoint(2 * cell + numberPadding - metrics.horizontalAdvance(newNumber), baseline),
        newNumber);
    QColor markColor = Colors::secondaryText(palette());
    if (picked)
        markColor = Qt::white;
    else if (line.kind == DiffLine::Kind::added)
        markColor = Colors::green(palette());
    else if (line.kind == DiffLine::Kind::removed)
        markColor = Colors::red(palette());
    painter.setPen(markColor);
    const QString mark = DiffLineRow::mark(line.kind);
    painter.drawText(
        QPoint(gutter - markWidth + (markWidth - metrics.horizontalAdvance(mark)) / 2, baseline),
        mark);

    QTextLayout &layout = layoutOf(item);
    QList<QTextLayout::FormatRange> selections;
    if (m_selectionAnchor && m_selectionCursor) {
        const TextPosition start = std::min(*m_selectionAnchor, *m_selectionCursor);
        const TextPosition end = std::max(*m_selectionAnchor, *m_selectionCursor);
        // The selected range covers the row's layout text, clamped to its length. Marker rows and
        // empty ranges get no selection format.
        if (item >= start.item && item <= end.item
            && line.kind != DiffLine::Kind::noNewlineMarker) {
            const qsizetype length = layout.text().size();
            const qsizetype from = item == start.item ? std::min(start.offset, length) : 0;
            const qsizetype to = item == end.item ? std::min(end.offset, length) : length;
            QTextCharFormat format;
            format.setBackground(palette().color(QPalette::Highlight));
            format.setForeground(palette().color(QPalette::HighlightedText));
            if (to > from)
                selections.append({ static_cast<int>(from), static_cast<int>(to - from), format });
        }
    }
    layout.draw(&painter, QPointF(gutter, rect.top() + rowPaddingY), selections);
}

} // namespace rsc
