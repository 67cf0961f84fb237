#include "RavlenSourceControlApp/UI/History/HistoryList.h"

#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/SkeletonRows.h"
#include "RavlenSourceControlCore/Text/Trimming.h"
#include "RavlenSourceControlCore/Text/UnicodeProperties.h"
#include "RavlenSourceControlCore/Text/VisibleControls.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

namespace rsc {

namespace {

// Rows begin this far from the list's edges.
constexpr int horizontalMargin = 6;
// Cached rows of the graph beyond this are dropped: a screenful needs a few dozen.
constexpr qsizetype graphRowCacheLimit = 512;

QColor unfocusedSelection(const QPalette &palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.1f);
    return color;
}

} // namespace

HistoryList::HistoryList(HistoryModel &history, QWidget *parent)
    : QAbstractScrollArea(parent), m_history(&history),
      m_pagingRow(new SkeletonRows(2, 52, true, false, viewport())),
      m_now([] { return QDateTime::currentDateTimeUtc(); }), m_language(AppLocale::current())
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    m_pagingRow->hide();
    m_metrics = CommitRow::Metrics::of(font());
    installAccessibleFactory();
    connect(&history, &HistoryModel::commitsChanged, this, &HistoryList::syncRows);
    connect(&history, &HistoryModel::graphChanged, this, [this] {
        m_graphRows.clear();
        viewport()->update();
    });
    connect(&history, &HistoryModel::reachedEndChanged, this, [this] {
        updateScrollRange();
        updatePagingRow();
        // The last page is in: the way to the end lands on the listing's last commit.
        if (m_goingToTheEnd && m_history->reachedEnd()) {
            endGoingToTheEnd(false);
            select(m_offsets.size() - 1);
        }
    });
    connect(&history, &HistoryModel::loadErrorChanged, this, [this] {
        // A page that failed ends the way where it got to.
        if (m_history->loadError()) {
            m_endWanted = false;
            endGoingToTheEnd(true);
        }
    });
    // Scrolling by the scroll bar ends the way to a kept selection; scrolling back also takes
    // the list out of the way to the end.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) {
        endSeekingSelection();
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
        case QAbstractSlider::SliderPageStepSub:
        case QAbstractSlider::SliderToMinimum:
        case QAbstractSlider::SliderMove:
            endGoingToTheEnd(true);
            break;
        default:
            break;
        }
    });
    // The commit kept selected across a wider listing has come: it shows among its neighbours,
    // unless End was pressed as the listing started and goes on to the end.
    connect(&history, &HistoryModel::keptSelectionListed, this, [this] {
        if (m_goingToTheEnd)
            return;
        if (const std::optional<qsizetype> row = selectedRow())
            bringIntoView(*row);
    });
    connect(&history, &HistoryModel::selectionChanged, this, [this] {
        m_selectedRow.reset();
        rememberPlace();
        viewport()->update();
        // Only when a tool listens: nothing else needs the row before the next paint.
        if (QAccessible::isActive()) {
            if (const std::optional<qsizetype> row = selectedRow())
                notifyRowSelected(this, *row);
        }
    });
    syncRows();
}

HistoryList::~HistoryList() = default;

void HistoryList::setNow(std::function<QDateTime()> now)
{
    m_now = std::move(now);
    viewport()->update();
}

int HistoryList::rowHeight(qsizetype row) const
{
    const CommitList &commits = m_history->commits();
    // Most commits have no refs at all; only those with some are read whole.
    const bool hasChips = !commits.refs(row).isEmpty() && !commits.at(row).decorations().isEmpty();
    return m_metrics.height(hasChips);
}

void HistoryList::syncRows()
{
    if (!m_history)
        return;
    // Noted on the rows that were: scrolling below notes the new ones.
    const std::optional<Place> place = m_place;
    const CommitList &commits = m_history->commits();
    const qsizetype laidOut = m_offsets.size();
    const bool appended = laidOut > 0 && commits.size() > laidOut && commits.listing() == m_listing;
    if (appended) {
        layOutRowsFrom(laidOut);
        // On the way to the end the new page's end, with the paging row after it, comes into
        // view at once and asks for the next.
        if (m_goingToTheEnd)
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        return;
    }
    // Another listing: a new query's results start at their first row (the old place is
    // somewhere in the middle of rows that are gone), while a refresh keeps the place, and the
    // way to the end goes on to the end of the listing read again. Scrolled before the rows
    // change, so that the old place never asks for the new query's second page.
    const HistoryModel::Query query = currentQuery();
    const bool newQuery = m_shownQuery != query;
    if (newQuery || commits.isEmpty()) {
        endGoingToTheEnd(false);
        verticalScrollBar()->setValue(0);
    }
    if (newQuery)
        m_endWanted = false;
    m_shownQuery = query;
    // Whether the new rows reach the end is judged afresh: a request made while they loaded
    // was dropped.
    m_atLoadedEnd = false;
    // A commit on top, or one gone, moves every row below it: the commit the list rested on
    // stays where it was on screen.
    relayoutAll(newQuery ? std::nullopt : place);
    if (m_endWanted && !commits.isEmpty()) {
        m_endWanted = false;
        goToTheEnd();
    }
    if (m_goingToTheEnd)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    rememberPlace();
}

HistoryModel::Query HistoryList::currentQuery() const
{
    // Trimmed as the model trims it: blanks around the text do not make another query.
    return { trimmed(m_history->search(), isHorizontalWhiteSpace).toString(), m_history->scope(),
             m_history->filePath(), m_history->revision() };
}

void HistoryList::relayoutAll(std::optional<Place> place)
{
    m_offsets.clear();
    m_graphRows.clear();
    m_selectedRow.reset();
    layOutRowsFrom(0, place);
    if (m_history && m_history->commits().isEmpty())
        verticalScrollBar()->setValue(0);
}

void HistoryList::layOutRowsFrom(qsizetype from, const std::optional<Place> &place)
{
    const CommitList &commits = m_history->commits();
    // No reserve: to the exact size at every page, it would copy every offset again each time.
    for (qsizetype row = from; row < commits.size(); ++row)
        m_offsets.append(rowHeight(row));
    m_listing = commits.listing();
    updateScrollRange();
    // Before the paging row is placed: the old offset may show an end that the place does not.
    if (place) {
        if (const std::optional<qsizetype> row = commits.indexOf(place->id))
            verticalScrollBar()->setValue(m_offsets.top(*row) - place->offset);
    }
    updatePagingRow();
    viewport()->update();
}

void HistoryList::rememberPlace()
{
    const qsizetype laidOut
        = m_history ? std::min(m_history->commits().size(), m_offsets.size()) : 0;
    if (laidOut == 0) {
        m_place.reset();
        return;
    }
    // A list that rests at its top stays there and shows the commits a refresh adds on top, even
    // when they push the selected one down, out of view: the detail still shows it.
    if (verticalScrollBar()->value() == 0) {
        m_place.reset();
        return;
    }
    std::optional<qsizetype> row = selectedRow();
    if (!row || !rowRect(*row).intersects(viewport()->rect()))
        row = std::min(firstVisibleRow(), laidOut - 1);
    m_place = Place { m_history->commits().id(*row),
                      m_offsets.top(*row) - verticalScrollBar()->value() };
}

void HistoryList::revealSelection()
{
    if (!m_revealSelection || m_goingToTheEnd)
        return;
    if (const std::optional<qsizetype> row = selectedRow())
        bringIntoView(*row);
}

void HistoryList::bringIntoView(qsizetype row)
{
    const QRect rect = rowRect(row);
    if (rect.intersects(viewport()->rect())) {
        scrollToRow(row);
        return;
    }
    // Far away, as after another repository was shown: in the middle, with rows around it.
    const int above = std::max(0, (viewport()->height() - rect.height()) / 2);
    verticalScrollBar()->setValue(m_offsets.top(row) - above);
}

void HistoryList::updateScrollRange()
{
    const bool paging = m_history && !m_history->commits().isEmpty() && !m_history->reachedEnd();
    const int content = m_offsets.total() + (paging ? m_pagingRow->sizeHint().height() : 0);
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, std::max(0, content - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(m_metrics.height(false));
}

void HistoryList::updatePagingRow()
{
    const bool present = m_history && !m_history->commits().isEmpty() && !m_history->reachedEnd();
    const int top = m_offsets.total() - verticalScrollBar()->value();
    const QRect place(0, top, viewport()->width(), m_pagingRow->sizeHint().height());
    m_pagingRow->setGeometry(place.adjusted(horizontalMargin, 0, -horizontalMargin, 0));
    const bool inView = present && place.intersects(viewport()->rect());
    m_pagingRow->setVisible(inView);
    m_pagingInView = inView;
    askForMoreAtTheEnd(false);
}

bool HistoryList::isPagingRowInView() const
{
    return m_pagingInView;
}

bool HistoryList::isAtLoadedEnd() const
{
    if (!m_history || m_offsets.isEmpty() || m_history->reachedEnd())
        return false;
    const int lastTop = m_offsets.top(m_offsets.size() - 1) - verticalScrollBar()->value();
    return lastTop < viewport()->height();
}

void HistoryList::askForMoreAtTheEnd(bool again)
{
    const bool atEnd = isAtLoadedEnd();
    const bool arrived = atEnd && !m_atLoadedEnd;
    m_atLoadedEnd = atEnd;
    if (arrived || (atEnd && again))
        Q_EMIT moreRowsWanted();
}

qsizetype HistoryList::firstVisibleRow() const
{
    return m_offsets.rowAt(verticalScrollBar()->value());
}

QRect HistoryList::rowRect(qsizetype row) const
{
    return { 0, m_offsets.top(row) - verticalScrollBar()->value(), viewport()->width(),
             m_offsets.height(row) };
}

std::optional<qsizetype> HistoryList::rowAt(QPoint point) const
{
    const qsizetype row = m_offsets.rowAt(point.y() + verticalScrollBar()->value());
    if (row >= m_offsets.size() || point.y() < 0)
        return std::nullopt;
    return row;
}

qsizetype HistoryList::accessibleRowCount() const
{
    return m_history ? std::min(m_history->commits().size(), m_offsets.size()) : 0;
}

QString HistoryList::rowText(qsizetype row) const
{
    if (row < 0 || row >= accessibleRowCount())
        return {};
    const Commit commit = m_history->commits().at(row);
    QStringList texts { commit.shortOID(), withVisibleControls(commit.title()),
                        withVisibleControls(commit.authorName) };
    if (const QString date = dateText(commit.commitDate); !date.isEmpty())
        texts.append(date);
    return texts.join(QStringLiteral(", "));
}

QRect HistoryList::accessibleRowRect(qsizetype row) const
{
    return rowRect(row).translated(viewport()->pos());
}

qsizetype HistoryList::accessibleRowAt(QPoint point) const
{
    return rowAt(point - viewport()->pos()).value_or(-1);
}

std::optional<qsizetype> HistoryList::selectedRow() const
{
    if (!m_history || !m_history->selection())
        return std::nullopt;
    const QString &selected = *m_history->selection();
    const CommitList &commits = m_history->commits();
    const qsizetype laidOut = std::min(commits.size(), m_offsets.size());
    if (m_selectedRow && *m_selectedRow < laidOut && commits.id(*m_selectedRow) == selected)
        return m_selectedRow;
    m_selectedRow = commits.indexOf(selected);
    if (m_selectedRow && *m_selectedRow >= laidOut)
        m_selectedRow.reset();
    return m_selectedRow;
}

void HistoryList::scrollToRow(qsizetype row)
{
    QScrollBar *bar = verticalScrollBar();
    const int top = m_offsets.top(row);
    const int bottom = m_offsets.bottom(row);
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(bottom - viewport()->height());
}

void HistoryList::select(qsizetype row)
{
    if (!m_history || m_offsets.isEmpty())
        return;
    row = std::clamp<qsizetype>(row, 0, m_offsets.size() - 1);
    m_selectedRow = row;
    m_history->setSelection(m_history->commits().id(row));
    scrollToRow(row);
    viewport()->update();
}

const CommitGraph::Row *HistoryList::graphRow(qsizetype row) const
{
    const CommitGraph &graph = m_history->graph();
    if (row >= graph.size())
        return nullptr;
    auto cached = m_graphRows.constFind(row);
    if (cached == m_graphRows.cend()) {
        if (m_graphRows.size() >= graphRowCacheLimit)
            m_graphRows.clear();
        cached = m_graphRows.insert(row, graph.row(row));
    }
    return &*cached;
}

QString HistoryList::dateText(const QDateTime &date) const
{
    // A commit whose date git printed unreadably is listed without one.
    if (!date.isValid())
        return QString();
    const RelativeDate::Choice choice = RelativeDate::choose(date, m_now());
    const QPair<qint64, int> key(choice.value, int(choice.unit));
    auto cached = m_dates.constFind(key);
    if (cached == m_dates.cend())
        cached = m_dates.insert(key, RelativeDate::format(choice, m_language));
    return *cached;
}

void HistoryList::paintEvent(QPaintEvent *event)
{
    if (!m_history)
        return;
    QPainter painter(viewport());
    const CommitList &commits = m_history->commits();
    const qsizetype count = std::min(commits.size(), m_offsets.size());
    const int scroll = verticalScrollBar()->value();
    const QRect exposed = event->rect();
    // Laid out by now: later resizes are the user's and keep the offset.
    m_revealSelection = false;
    const qsizetype first = m_offsets.rowAt(scroll + exposed.top());
    const qsizetype end = std::min(count, m_offsets.rowAt(scroll + exposed.bottom()) + 1);
    const std::optional<qsizetype> selected = selectedRow();
    const bool focused = hasFocus();
    const QPalette &colors = palette();
    const qsizetype graphWidth = m_history->graphWidth();
    for (qsizetype row = first; row < end; ++row) {
        const QRect rect = rowRect(row);
        const bool isSelected = selected == row;
        if (isSelected)
            painter.fillRect(rect,
                             focused ? colors.color(QPalette::Active, QPalette::Highlight)
                                     : unfocusedSelection(colors));
        const Commit commit = commits.at(row);
        const CommitRow commitRow { commit, graphRow(row), graphWidth };
        painter.save();
        painter.setClipRect(rect);
        commitRow.paint(&painter, rect.adjusted(horizontalMargin, 0, -horizontalMargin, 0),
                        m_metrics, colors, isSelected && focused, dateText(commit.commitDate));
        painter.restore();
    }
}

void HistoryList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    updatePagingRow();
    revealSelection();
    rememberPlace();
}

void HistoryList::scrollContentsBy(int, int)
{
    updatePagingRow();
    rememberPlace();
    viewport()->update();
}

void HistoryList::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // Only when the app shows the screen (its tab chosen again, or built anew for another
    // repository): a window restored from minimised shows the list where the user left it.
    if (event->spontaneous())
        return;
    m_revealSelection = true;
    revealSelection();
}

void HistoryList::hideEvent(QHideEvent *event)
{
    QAbstractScrollArea::hideEvent(event);
    // The user left the screen before any row showed: an End pressed there must not move the
    // list when it shows again. A window minimised (a hide sent by the window system) is not
    // the screen left, and a way to the end already under way goes on.
    if (!event->spontaneous())
        m_endWanted = false;
}

bool HistoryList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && m_history) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (const std::optional<qsizetype> row = rowAt(help->pos())) {
            const Commit commit = m_history->commits().at(*row);
            const CommitRow commitRow { commit, graphRow(*row), m_history->graphWidth() };
            const QRect rect = rowRect(*row).adjusted(horizontalMargin, 0, -horizontalMargin, 0);
            const QRect mark = commitRow.mergeMarkRect(rect, m_metrics);
            if (mark.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), CommitRow::mergeCommitText(), viewport(),
                                   mark);
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void HistoryList::mousePressEvent(QMouseEvent *event)
{
    // Only a left click selects: the menu of a right click acts on its own row, and selecting
    // that row would read its files and diff.
    const std::optional<qsizetype> row
        = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint()) : std::nullopt;
    // A click ends the way to the end, or forgets an End pressed before the first rows; where it
    // selects no row, the selection lands where the way got to. It also ends the way to a kept
    // selection: the row clicked is chosen instead, or nothing.
    m_endWanted = false;
    endGoingToTheEnd(!row);
    if (row)
        select(*row);
    else
        endSeekingSelection();
    QAbstractScrollArea::mousePressEvent(event);
}

void HistoryList::wheelEvent(QWheelEvent *event)
{
    endSeekingSelection();
    if (event->angleDelta().y() > 0)
        endGoingToTheEnd(true);
    QAbstractScrollArea::wheelEvent(event);
}

void HistoryList::contextMenuEvent(QContextMenuEvent *event)
{
    std::optional<qsizetype> row;
    if (event->reason() == QContextMenuEvent::Mouse)
        row = rowAt(viewport()->mapFrom(this, event->pos()));
    else
        row = selectedRow();
    if (!row)
        return;
    const QPoint global = event->reason() == QContextMenuEvent::Mouse
        ? event->globalPos()
        : viewport()->mapToGlobal(rowRect(*row).center());
    Q_EMIT contextMenuRequested(*row, global);
}

void HistoryList::keyPressEvent(QKeyEvent *event)
{
    const bool isEnd = event->key() == Qt::Key_End;
    // Any other key ends the way to the end, except a modifier pressed on its own (the Ctrl of
    // Ctrl+End among them); the key then goes on from the commit the way got to.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    default:
        // Every key, End too, ends the way to a kept selection: the key acts on no selection.
        endSeekingSelection();
        if (!isEnd) {
            m_endWanted = false;
            endGoingToTheEnd(true);
        }
        break;
    }
    if (m_offsets.isEmpty()) {
        // The first rows are still on their way: End takes effect when they are in.
        if (isEnd && m_history && m_history->isLoading()) {
            m_endWanted = true;
            event->accept();
            return;
        }
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const std::optional<qsizetype> current = selectedRow();
    const qsizetype last = m_offsets.size() - 1;
    const bool wasAtLoadedEnd = m_atLoadedEnd;
    const auto pageFrom = [this](qsizetype row, int direction) {
        const int y = m_offsets.top(row) + direction * viewport()->height();
        return std::clamp<qsizetype>(m_offsets.rowAt(y), 0, m_offsets.size() - 1);
    };
    switch (event->key()) {
    case Qt::Key_Down:
        select(current ? std::min(*current + 1, last) : firstVisibleRow());
        break;
    case Qt::Key_Up:
        select(current ? std::max<qsizetype>(*current - 1, 0) : firstVisibleRow());
        break;
    case Qt::Key_PageDown:
        select(pageFrom(current.value_or(firstVisibleRow()), 1));
        break;
    case Qt::Key_PageUp:
        select(pageFrom(current.value_or(firstVisibleRow()), -1));
        break;
    case Qt::Key_Home:
        select(0);
        break;
    case Qt::Key_End:
        goToTheEnd();
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    // A key that lands on the last commit asks again when it was in view already: the earlier
    // request may have failed.
    if (selectedRow() == last || m_goingToTheEnd)
        askForMoreAtTheEnd(wasAtLoadedEnd);
}

void HistoryList::goToTheEnd()
{
    const qsizetype last = m_offsets.size() - 1;
    if (!m_history || m_history->reachedEnd()) {
        select(last);
        return;
    }
    // The selection moves once, when the way ends: each commit passed on the way would read its
    // files and diff for nothing.
    m_goingToTheEnd = true;
    // The paging row follows the last commit: show it too.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void HistoryList::endGoingToTheEnd(bool landing)
{
    if (!m_goingToTheEnd)
        return;
    m_goingToTheEnd = false;
    if (landing && m_history && !m_offsets.isEmpty()) {
        // Where the way got to, without moving the view the user may be scrolling.
        const qsizetype last = std::min(m_history->commits().size(), m_offsets.size()) - 1;
        m_selectedRow = last;
        m_history->setSelection(m_history->commits().id(last));
        viewport()->update();
    }
}

void HistoryList::endSeekingSelection()
{
    if (m_history)
        m_history->stopSeekingSelection();
}

void HistoryList::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void HistoryList::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void HistoryList::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        m_metrics = CommitRow::Metrics::of(font());
        relayoutAll(m_place);
        break;
    case QEvent::LanguageChange:
        m_language = AppLocale::current();
        m_dates.clear();
        viewport()->update();
        break;
    case QEvent::PaletteChange:
        viewport()->update();
        break;
    default:
        break;
    }
}

} // namespace rsc
