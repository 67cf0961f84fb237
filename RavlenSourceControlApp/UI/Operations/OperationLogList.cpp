/*
 * Keeps one Item per log entry: the row widget, built on demand, and a height that stays an
 * estimate until the row is measured at the current width. setEntries matches entries to items by
 * id so rows survive updates. relayout then measures the rows overlapping the view, sets the
 * scroll range from all heights, measures again where the range moved the top, and places only the
 * rows in view. Resizing, showing, scrolling, layout requests and language, font or style changes
 * all lead to relayout.
 */
#include "RavlenSourceControlApp/UI/Operations/OperationLogList.h"

#include "RavlenSourceControlApp/UI/Operations/OperationLogRow.h"

#include <QEvent>
#include <QHash>
#include <QScrollBar>
#include <algorithm>

namespace rsc {

namespace {

constexpr int marginY = 4;
constexpr int spacing = 2;
// Rows whose estimates turn out wrong move others into view; a few rounds settle it.
constexpr int measuringRounds = 4;

} // namespace

OperationLogList::OperationLogList(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(20);
    // The rows paint their own texts on the column's colour, as in a list of widgets.
    viewport()->setBackgroundRole(QPalette::Window);
}

// Rebuilds the list in the order of entries. An id already present hands over its old item, row
// included. A changed entry goes to the row and loses exact, with its old height kept as the
// estimate. Rows still in the old list belong to entries that are gone, and they are deleted.
void OperationLogList::setEntries(const QList<OperationLog::Entry> &entries)
{
    QHash<QUuid, size_t> previous;
    for (size_t index = 0; index < m_items.size(); ++index)
        previous.insert(m_items[index].entry.id, index);
    std::vector<Item> items;
    items.reserve(size_t(entries.size()));
    for (const OperationLog::Entry &entry : entries) {
        const auto found = previous.constFind(entry.id);
        if (found == previous.constEnd()) {
            // A new entry gets no row yet and an estimated height.
            items.push_back({ entry, nullptr, estimatedHeight(entry), false });
            continue;
        }
        // The exchange leaves an empty Item, with a null row, in the old slot, so the deleting
        // loop skips rows that moved.
        Item item = std::exchange(m_items[*found], Item {});
        if (!(item.entry == entry)) {
            item.entry = entry;
            item.exact = false;
            if (item.row)
                item.row->setEntry(entry);
        }
        items.push_back(std::move(item));
    }
    for (const Item &gone : m_items)
        delete gone.row;
    m_items = std::move(items);
    relayout();
}

// The index must be below count(); the row stays hidden until placeRows shows it.
OperationLogRow *OperationLogList::row(qsizetype index)
{
    Item &item = m_items[size_t(index)];
    if (!item.row) {
        item.row = new OperationLogRow(item.entry, viewport());
        item.row->hide();
    }
    return item.row;
}

qsizetype OperationLogList::builtRowCount() const
{
    return std::count_if(m_items.begin(), m_items.end(),
                         [](const Item &item) { return item.row != nullptr; });
}

int OperationLogList::estimatedHeight(const OperationLog::Entry &entry) const
{
    return OperationLogRow::estimatedHeight(entry, font());
}

std::vector<int> OperationLogList::tops(int *contentHeight) const
{
    std::vector<int> result;
    result.reserve(m_items.size());
    int y = marginY;
    for (const Item &item : m_items) {
        result.push_back(y);
        y += item.height + spacing;
    }
    *contentHeight = m_items.empty() ? 0 : y - spacing + marginY;
    return result;
}

// Each round measures, through heightForWidth, every unmeasured row overlapping the view. A height
// that differs from the estimate shifts the rows below it and can bring others into view, so
// rounds repeat until one changes nothing or measuringRounds run out.
void OperationLogList::measureRowsInView(int width)
{
    for (int round = 0; round < measuringRounds; ++round) {
        int contentHeight = 0;
        const std::vector<int> top = tops(&contentHeight);
        const int from = verticalScrollBar()->value();
        const int to = from + viewport()->height();
        bool changed = false;
        for (size_t index = 0; index < m_items.size() && top[index] < to; ++index) {
            Item &item = m_items[index];
            if (top[index] + item.height < from || item.exact)
                continue;
            OperationLogRow *built = row(qsizetype(index));
            built->ensurePolished();
            const int height = built->heightForWidth(width);
            changed = changed || height != item.height;
            item.height = height;
            item.exact = true;
        }
        if (!changed)
            return;
    }
}

void OperationLogList::placeRows(int width)
{
    int contentHeight = 0;
    const std::vector<int> top = tops(&contentHeight);
    const int from = verticalScrollBar()->value();
    const int to = from + viewport()->height();
    for (size_t index = 0; index < m_items.size(); ++index) {
        const Item &item = m_items[index];
        if (!item.row)
            continue;
        // Rows with only an estimated height stay hidden; subtracting the scroll value turns
        // content tops into viewport tops.
        const bool inView = top[index] < to && top[index] + item.height >= from && item.exact;
        if (inView) {
            item.row->setGeometry(0, top[index] - from, width, item.height);
            item.row->show();
        } else {
            item.row->hide();
        }
    }
}

void OperationLogList::relayout()
{
    // Hidden (the column closed, the log empty), nothing is in view: the rows wait for the show.
    if (m_relayingOut || !isVisible())
        return;
    // Setting the range can clamp the value and call scrollContentsBy, which calls back here; the
    // flag makes that nested call return at once.
    m_relayingOut = true;
    const int width = viewport()->width();
    if (width != m_measuredWidth) {
        for (Item &item : m_items)
            item.exact = false;
        m_measuredWidth = width;
    }
    measureRowsInView(width);
    int contentHeight = 0;
    tops(&contentHeight);
    verticalScrollBar()->setPageStep(viewport()->height());
    // For 70 pixels of content in a viewport 50 high the range is 0 to 20.
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    // The range may have moved the top: measure what came into view there.
    measureRowsInView(width);
    placeRows(width);
    m_relayingOut = false;
}

void OperationLogList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void OperationLogList::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    relayout();
}

void OperationLogList::scrollContentsBy(int, int)
{
    relayout();
}

bool OperationLogList::viewportEvent(QEvent *event)
{
    // A row in view changed its size (its texts, its language, its fonts): measure again.
    if (event->type() == QEvent::LayoutRequest) {
        // Only built, visible rows are measured again; rows out of view keep their heights.
        for (Item &item : m_items) {
            if (item.row && item.row->isVisible())
                item.exact = false;
        }
        relayout();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void OperationLogList::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::FontChange
        || event->type() == QEvent::StyleChange) {
        for (Item &item : m_items)
            item.exact = false;
        relayout();
    }
}

} // namespace rsc
