#pragma once

#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/UI/Dashboard/RelativeDate.h"
#include "RavlenSourceControlApp/UI/History/CommitRow.h"
#include "RavlenSourceControlApp/UI/History/RowOffsets.h"
#include "RavlenSourceControlApp/UI/Shared/AccessibleRows.h"
#include "RavlenSourceControlCore/Domain/CommitGraph.h"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace rsc {

class SkeletonRows;

// The history's commits as one painted list with single selection by commit id. It reads the
// model's commits and graph rows in place and never copies them: it keeps only the offset of
// every row (rows with refs are taller), extended by each appended page alone, and finds the
// rows in view by binary search, so a scroll step through a million commits paints only the
// rows on screen. After the last commit, while more may exist, stands a placeholder row. Any way
// of reaching the last loaded commit (keys, wheel, scroll bar) asks for the next page; End and
// Ctrl+End keep asking, page after page, until the listing's last commit is selected, also when
// pressed before the first page is in (but then forgotten when its tab is left first). A new
// query's rows are shown from the first; a refresh of the same query keeps a list at its top there,
// so that new commits show, and else keeps the selected commit where it was on screen (else the
// first one in view), whatever rows it adds or removes above. A listing that widens the one before
// (a search cleared, a file's history left) reads on as End does while the commit chosen there is
// not listed yet, then brings it into view; a key, a click or a scroll ends that way and leaves
// nothing selected, or the row clicked. Shown by the app (its tab chosen again, or built anew),
// not by a window restored from minimised, the list brings the selected commit into view. A right
// click asks for the row's menu without selecting it.
//
// Assistive technology reads the list as one element whose rows are its children, each named by
// what it shows (short id, title, author and relative date) and marked when selected; a row's
// commit is read only when a tool asks for that row.
class HistoryList final : public QAbstractScrollArea, public AccessibleRows
{
    Q_OBJECT

public:
    explicit HistoryList(HistoryModel &history, QWidget *parent = nullptr);
    ~HistoryList() override;

    const RowOffsets &offsets() const { return m_offsets; }
    const CommitRow::Metrics &metrics() const { return m_metrics; }
    // The first row in view: the row that covers the viewport's top edge.
    qsizetype firstVisibleRow() const;
    // A row's place in the viewport.
    QRect rowRect(qsizetype row) const;
    // The row under a viewport point; none past the last row.
    std::optional<qsizetype> rowAt(QPoint point) const;
    // The row of the selected commit; none when nothing listed is selected.
    std::optional<qsizetype> selectedRow() const;
    // Brings a row fully into view, scrolling as little as possible.
    void scrollToRow(qsizetype row);
    // The paging placeholder after the last row, present while more commits may exist.
    SkeletonRows *pagingRow() const { return m_pagingRow; }
    bool isPagingRowInView() const;
    // The last loaded commit is in view while more may exist: the next page is wanted.
    bool isAtLoadedEnd() const;
    // The clock for relative dates; the screenshots fix it.
    void setNow(std::function<QDateTime()> now);
    // End was pressed before the listing's last page was in: the list follows each page to its
    // end, until the last commit is listed and selected or the user acts otherwise.
    bool isGoingToTheEnd() const { return m_goingToTheEnd; }

    // "a1b2c3d, Fix the parser, Ada Lovelace, 2 days ago".
    QString rowText(qsizetype row) const;

    qsizetype accessibleRowCount() const override;
    QString accessibleRowName(qsizetype row) const override { return rowText(row); }
    QRect accessibleRowRect(qsizetype row) const override;
    qsizetype accessibleRowAt(QPoint point) const override;
    bool isAccessibleRowSelectable(qsizetype) const override { return true; }
    bool isAccessibleRowSelected(qsizetype row) const override { return selectedRow() == row; }
    qsizetype accessibleFocusRow() const override { return selectedRow().value_or(-1); }

Q_SIGNALS:
    // The last loaded commit came into view, or a key moved onto it, while more may exist.
    void moreRowsWanted();
    // The user asked for a row's context menu at `globalPosition`.
    void contextMenuRequested(qsizetype row, QPoint globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // A commit the list rests on and how far its top lies below the viewport's top.
    struct Place
    {
        QString id;
        int offset = 0;
    };

    // Lays out the rows the model lists: only the new ones when it appended a page, all of
    // them when it replaced its list.
    void syncRows();
    // Lays out every row again, with the commit of `place` where it was when it is listed, else
    // at the same scroll offset.
    void relayoutAll(std::optional<Place> place = std::nullopt);
    void layOutRowsFrom(qsizetype from, const std::optional<Place> &place = std::nullopt);
    // Notes where the list rests: nothing while it is at its top, else the selected commit while
    // any of it is in view, else the first commit in view.
    void rememberPlace();
    // Scrolls the selected commit into view once the screen shows it.
    void revealSelection();
    // Scrolls as little as possible to a row near the view, and puts a row far away in the
    // middle.
    void bringIntoView(qsizetype row);
    void updateScrollRange();
    void updatePagingRow();
    // Asks for more when the last loaded commit is in view; only when it has just come into
    // view, unless `again`.
    void askForMoreAtTheEnd(bool again);
    // The inputs of the listing as the model will load it.
    HistoryModel::Query currentQuery() const;
    void select(qsizetype row);
    // Goes to the listing's last commit: at once when every commit is listed, else page by page.
    void goToTheEnd();
    // Ends the way to the end; `landing` selects the last loaded commit without scrolling.
    void endGoingToTheEnd(bool landing);
    // The user acted: the listing no longer reads on for a kept selection.
    void endSeekingSelection();
    const CommitGraph::Row *graphRow(qsizetype row) const;
    QString dateText(const QDateTime &date) const;
    int rowHeight(qsizetype row) const;

    QPointer<HistoryModel> m_history;
    RowOffsets m_offsets;
    // The listing laid out, to tell an appended page from a new list.
    std::uint64_t m_listing = 0;
    CommitRow::Metrics m_metrics;
    SkeletonRows *m_pagingRow;
    bool m_pagingInView = false;
    bool m_atLoadedEnd = false;
    bool m_goingToTheEnd = false;
    // End was pressed while the first rows loaded: the way to the end starts when they are in,
    // unless the app hides the list first (its tab left).
    bool m_endWanted = false;
    // Where the list rests, noted as it scrolls and its selection moves: the rows a refresh
    // replaces are gone by the time the new ones arrive.
    std::optional<Place> m_place;
    // Shown by the app and not painted yet: each resize until then brings the selected commit
    // into view.
    bool m_revealSelection = false;
    // The query whose rows are laid out, to tell a new query from a refresh.
    std::optional<HistoryModel::Query> m_shownQuery;
    std::function<QDateTime()> m_now;
    AppLocale m_language;
    // Rows in view, rebuilt from the graph's compact form once; dropped when the graph changes.
    mutable QHash<qsizetype, CommitGraph::Row> m_graphRows;
    mutable QHash<QPair<qint64, int>, QString> m_dates;
    mutable std::optional<qsizetype> m_selectedRow;
};

} // namespace rsc
