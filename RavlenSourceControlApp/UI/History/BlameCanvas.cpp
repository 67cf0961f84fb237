/*
 * Paints a file's blame as a scrolled list of rows: a commit caption on the first row of each
 * group, then each line's number and text. BlameLayout is rebuilt from the lines and the row
 * height whenever either changes, and gives row positions, group starts and the content height.
 * The scroll ranges come from that height and from the widest text found by measureText. The
 * caption of a committed group acts as a button: it shows a pointing cursor and a tooltip with the
 * summary, and a left press and release on the same caption emit commitClicked with its oid. The
 * accessible helpers expose each row's text, rectangle and hit test.
 */
#include "RavlenSourceControlApp/UI/History/BlameCanvas.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/FixedPitch.h"
#include "RavlenSourceControlCore/Text/VisibleControls.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>

namespace rsc {

namespace {

// Shared by every drawText call here: centred vertically, on one line with no wrapping.
constexpr int lineAlignment = Qt::AlignVCenter | Qt::TextSingleLine;

} // namespace

BlameCanvas::BlameCanvas(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Both bars are always on, so the viewport's size does not change when the content starts or
    // stops needing to scroll.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tracking lets mouseMoveEvent switch the cursor over captions even with no button held.
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    updateMetrics();
    installAccessibleFactory();
}

void BlameCanvas::updateMetrics()
{
    m_font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A 13-point widget font gives a 12.5-point code font and an 11.5-point caption font; neither
    // goes below 7.
    m_font.setPointSizeF(std::max(7.0, font().pointSizeF() - 0.5));
    m_caption = font();
    m_caption.setPointSizeF(std::max(7.0, font().pointSizeF() - 1.5));
    // A row fits a code line, or a caption plus 2 pixels, and then 2 more pixels. Font heights 15
    // and 14 give max(15, 16) + 2 = 18.
    m_rowHeight = std::max(QFontMetrics(m_font).height(), QFontMetrics(m_caption).height() + 2) + 2;
    // Row positions depend on the row height, so the layout is rebuilt with it.
    m_layout = BlameLayout(m_lines, m_rowHeight);
    updateScrollBars();
}

void BlameCanvas::setLines(QList<BlameLine> lines)
{
    m_lines = std::move(lines);
    // A remembered press points at a row of the old lines, so it is dropped.
    m_pressed.reset();
    m_layout = BlameLayout(m_lines, m_rowHeight);
    measureText();
    updateScrollBars();
    viewport()->update();
}

void BlameCanvas::measureText()
{
    const QFontMetrics metrics(m_font);
    // Shaping every line of a large file costs more than the first frame may take. In a
    // fixed-pitch font a line of printable ASCII is as wide as its length in cells, so only the
    // longest of those is measured; tabs and other characters are measured line by line.
    const bool fixedPitch = isFixedPitch(m_font);
    const auto isPlainASCII = [](const QString &text) {
        return std::all_of(text.cbegin(), text.cend(),
                           [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
    };
    int widest = 0;
    const QString *longestPlain = nullptr;
    for (const BlameLine &line : std::as_const(m_lines)) {
        if (fixedPitch && isPlainASCII(line.text)) {
            if (!longestPlain || line.text.size() > longestPlain->size())
                longestPlain = &line.text;
        } else if (line.text.contains(u'\t')) {
            // TextExpandTabs measures tabs at their expanded width, the same way paintRow draws
            // them.
            widest = std::max(widest, metrics.size(Qt::TextExpandTabs, line.text).width());
        } else {
            widest = std::max(widest, metrics.horizontalAdvance(line.text));
        }
    }
    // This measures the one longest printable ASCII line. With no such line, widest keeps what the
    // other lines gave.
    if (longestPlain)
        widest = std::max(widest, metrics.horizontalAdvance(*longestPlain));
    m_textWidth = widest;
}

int BlameCanvas::contentWidth() const
{
    // Padding, the caption column, spacing, the number column, spacing, the text and padding, in
    // the order paintRow lays them out.
    return sidePadding + commitWidth + spacing + numberWidth + spacing + m_textWidth + sidePadding;
}

void BlameCanvas::updateScrollBars()
{
    const QSize view = viewport()->size();
    // The range stops at 0 when the content fits: content 400 high in a 600-high view cannot
    // scroll.
    verticalScrollBar()->setRange(0, std::max(0, m_layout.contentHeight() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    // One wheel or arrow step moves three rows.
    verticalScrollBar()->setSingleStep(3 * m_rowHeight);
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(20);
}

std::optional<QRect> BlameCanvas::buttonRect(qsizetype row) const
{
    // Only a committed line that starts a group has a caption button; other rows and uncommitted
    // groups have none.
    if (row < 0 || row >= m_lines.size() || !m_layout.startsGroup(row)
        || !m_lines[row].isCommitted())
        return std::nullopt;
    // This matches paintRow: a head row's content starts headExtra below the row's top, and both
    // values are shifted by the vertical scroll.
    const int top = m_layout.rowTop(row) + BlameLayout::headExtra - verticalScrollBar()->value();
    return QRect(sidePadding - horizontalScrollBar()->value(), top, commitWidth, m_rowHeight);
}

std::optional<qsizetype> BlameCanvas::buttonAt(QPoint point) const
{
    // rowAt takes a content position, so the scroll offset is added to the viewport y.
    const qsizetype row = m_layout.rowAt(point.y() + verticalScrollBar()->value());
    const std::optional<QRect> rect = buttonRect(row);
    if (rect && rect->contains(point))
        return row;
    return std::nullopt;
}

QString BlameCanvas::dateText(const QDateTime &date, const QLocale &locale)
{
    // A Vietnamese locale puts the day first; every other locale uses month, day, year.
    const QString pattern = locale.language() == QLocale::Vietnamese
        ? QStringLiteral("d MMM, yyyy")
        : QStringLiteral("MMM d, yyyy");
    // Converted to local time first, so the day shown is the day in the user's time zone.
    return locale.toString(date.toLocalTime().date(), pattern);
}

QString BlameCanvas::notCommittedText()
{
    return tr("Not committed yet");
}

QString BlameCanvas::rowText(const BlameLine &line)
{
    QStringList parts { QString::number(line.number) };
    if (line.isCommitted())
        parts << line.shortOID() << withVisibleControls(line.author);
    else
        parts << notCommittedText();
    parts << line.text;
    return parts.join(QStringLiteral(", "));
}

QString BlameCanvas::accessibleRowName(qsizetype row) const
{
    return row >= 0 && row < m_lines.size() ? rowText(m_lines.at(row)) : QString();
}

QRect BlameCanvas::accessibleRowRect(qsizetype row) const
{
    if (row < 0 || row >= m_lines.size())
        return {};
    // The rectangle spans the full viewport width at the row's scrolled position.
    const QRect rect(0, m_layout.rowTop(row) - verticalScrollBar()->value(), viewport()->width(),
                     m_layout.rowHeight(row));
    // Moved into the scroll area's coordinates by adding the viewport's offset.
    return rect.translated(viewport()->pos());
}

qsizetype BlameCanvas::accessibleRowAt(QPoint point) const
{
    const QPoint inView = point - viewport()->pos();
    // -1 means no row: there are no lines, or the point lies outside the viewport.
    if (m_lines.isEmpty() || !viewport()->rect().contains(inView))
        return -1;
    return m_layout.rowAt(inView.y() + verticalScrollBar()->value());
}

void BlameCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    if (m_lines.isEmpty())
        return;
    const int scrollY = verticalScrollBar()->value();
    const int left = -horizontalScrollBar()->value();
    const QRect exposed = event->rect();
    // Only the rows from the exposed rectangle's top to its bottom are painted.
    const qsizetype first = m_layout.rowAt(exposed.top() + scrollY);
    const qsizetype last = m_layout.rowAt(exposed.bottom() + scrollY);
    for (qsizetype row = first; row <= last; ++row)
        paintRow(painter, row, m_layout.rowTop(row) - scrollY, left);
}

void BlameCanvas::paintRow(QPainter &painter, qsizetype row, int top, int left)
{
    const BlameLine &line = m_lines[row];
    const bool head = m_layout.startsGroup(row);
    if (head) {
        QColor divider = Colors::separator(palette());
        // The group divider is the separator colour at half its alpha, one pixel high across the
        // viewport.
        divider.setAlphaF(divider.alphaF() * 0.5);
        painter.fillRect(QRect(0, top, viewport()->width(), 1), divider);
        // The head's content moves below the divider band; buttonRect uses the same offset for hit
        // tests.
        top += BlameLayout::headExtra;
    }
    int x = left + sidePadding;
    if (head)
        paintCommit(painter, line, QRect(x, top, commitWidth, m_rowHeight));
    x += commitWidth + spacing;

    painter.setFont(m_font);
    QColor tertiary = Colors::secondaryText(palette());
    // The number column uses the secondary text colour at 60% of its alpha.
    tertiary.setAlphaF(tertiary.alphaF() * 0.6);
    painter.setPen(tertiary);
    painter.drawText(QRect(x, top, numberWidth, m_rowHeight), lineAlignment | Qt::AlignRight,
                     QString::number(line.number));
    x += numberWidth + spacing;
    painter.setPen(palette().color(QPalette::Text));
    // The text rectangle is never narrower than 2 pixels, even when every line measured 0.
    painter.drawText(QRect(x, top, std::max(m_textWidth, 1) + 1, m_rowHeight),
                     lineAlignment | Qt::AlignLeft | Qt::TextExpandTabs, line.text);
}

void BlameCanvas::paintCommit(QPainter &painter, const BlameLine &line, const QRect &rect)
{
    painter.setFont(m_caption);
    const QFontMetrics metrics(m_caption);
    // A group not yet committed shows an orange notice, cut at its end to the caption width.
    if (!line.isCommitted()) {
        painter.setPen(Colors::orange(palette()));
        painter.drawText(rect, lineAlignment | Qt::AlignLeft,
                         metrics.elidedText(notCommittedText(), Qt::ElideRight, rect.width()));
        return;
    }
    const QString date = dateText(line.date, locale());
    const int dateWidth = metrics.horizontalAdvance(date);
    const QString id = line.shortOID();
    const int idWidth = metrics.horizontalAdvance(id);
    painter.setPen(palette().color(QPalette::Link));
    painter.drawText(QRect(rect.left(), rect.top(), idWidth, rect.height()),
                     lineAlignment | Qt::AlignLeft, id);
    const int authorLeft = rect.left() + idWidth + buttonSpacing;
    // The author takes what the id, the date and two spacings leave, and never less than 0.
    const int authorWidth = std::max(0, rect.right() - dateWidth - buttonSpacing - authorLeft);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(
        QRect(authorLeft, rect.top(), authorWidth, rect.height()), lineAlignment | Qt::AlignLeft,
        metrics.elidedText(withVisibleControls(line.author), Qt::ElideRight, authorWidth));
    painter.setPen(Colors::secondaryText(palette()));
    // The rectangle runs from rect.right() - dateWidth through rect.right(), so the date ends at
    // the caption's last pixel.
    painter.drawText(QRect(rect.right() - dateWidth, rect.top(), dateWidth + 1, rect.height()),
                     lineAlignment | Qt::AlignLeft, date);
}

void BlameCanvas::mouseMoveEvent(QMouseEvent *event)
{
    viewport()->setCursor(buttonAt(event->position().toPoint()) ? Qt::PointingHandCursor
                                                                : Qt::ArrowCursor);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void BlameCanvas::mousePressEvent(QMouseEvent *event)
{
    // Only a left press on a caption is remembered; any other press clears what was stored.
    m_pressed
        = event->button() == Qt::LeftButton ? buttonAt(event->position().toPoint()) : std::nullopt;
    QAbstractScrollArea::mousePressEvent(event);
}

void BlameCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    const std::optional<qsizetype> pressed = std::exchange(m_pressed, std::nullopt);
    // A click needs the press and the release on the same caption. Pressing one caption and
    // releasing over another, or off any caption, emits nothing.
    if (pressed && event->button() == Qt::LeftButton
        && buttonAt(event->position().toPoint()) == pressed) {
        emit commitClicked(m_lines[*pressed].oid);
        // The release is handled, so the base class does not see it.
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void BlameCanvas::keyPressEvent(QKeyEvent *event)
{
    // The scroll area answers the arrows and the page keys but not Home and End.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // The keypad Home and End keys count as the plain keys, and Ctrl+Home and Ctrl+End act the
    // same.
    const bool plainOrControl = modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier;
    if (plainOrControl && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        verticalScrollBar()->triggerAction(event->key() == Qt::Key_Home
                                               ? QAbstractSlider::SliderToMinimum
                                               : QAbstractSlider::SliderToMaximum);
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool BlameCanvas::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // Passing the caption's rectangle makes the tooltip hide once the pointer leaves it.
        if (const std::optional<qsizetype> row = buttonAt(help->pos()))
            // The summary is git text: escaped, so that nothing in it reads as markup.
            QToolTip::showText(help->globalPos(),
                               Qt::convertFromPlainText(withVisibleControls(m_lines[*row].summary)),
                               viewport(), *buttonRect(*row));
        else
            QToolTip::hideText();
        // Every tooltip event is consumed here, so the base class shows none of its own.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void BlameCanvas::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void BlameCanvas::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // The fonts, row height and text widths all follow the widget font. updateMetrics rebuilds
        // the layout, and measureText then measures in the new code font.
        updateMetrics();
        measureText();
        updateScrollBars();
    }
    // Colours, the locale's date pattern and the translated caption are all read at paint time, so
    // a repaint is enough.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange
        || event->type() == QEvent::LocaleChange)
        viewport()->update();
    QAbstractScrollArea::changeEvent(event);
}

} // namespace rsc
