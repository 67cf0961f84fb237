#pragma once

#include "RavlenSourceControlApp/Services/OperationLog.h"

#include <QAbstractScrollArea>
#include <vector>

namespace rsc {

class OperationLogRow;

// The rows of the git output column, newest first. A row is built when it first scrolls into
// view and then kept, updated in place, until its entry leaves the log, so that text selected in
// its output stays selected while other operations come and go. Only the rows in view are laid
// out: a resize or an update costs the rows on screen, not the 200 of a full log.
class OperationLogList final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit OperationLogList(QWidget *parent = nullptr);

    void setEntries(const QList<OperationLog::Entry> &entries);

    qsizetype count() const { return qsizetype(m_items.size()); }
    // The row of the entry at `index`, built now if it was not yet.
    OperationLogRow *row(qsizetype index);
    // How many rows have been built so far.
    qsizetype builtRowCount() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Item
    {
        OperationLog::Entry entry;
        OperationLogRow *row = nullptr;
        int height = 0;
        // Whether `height` was measured at the current width for the current entry.
        bool exact = false;
    };

    void relayout();
    // Tops of the rows in content coordinates, and the content's height after them.
    std::vector<int> tops(int *contentHeight) const;
    void measureRowsInView(int width);
    void placeRows(int width);
    int estimatedHeight(const OperationLog::Entry &entry) const;

    std::vector<Item> m_items;
    int m_measuredWidth = -1;
    bool m_relayingOut = false;
};

} // namespace rsc
