#pragma once

#include <QTreeView>

namespace rsc {

// A QTreeView whose keys choose rows: with nothing selected, Up or Down selects the row under the
// cursor, and, when asked, the arrow, page and Home/End keys step over rows that cannot be
// selected (section titles, notes, folders), so that the cursor never lands on a row that drops
// the selection.
class SelectableRowTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit SelectableRowTreeView(QWidget *parent = nullptr);

    void setSkipsUnselectableRows(bool skips) { m_skipsUnselectableRows = skips; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    // The nearest selectable row from `start` on, walking down or up; `start` itself counts.
    QModelIndex selectableFrom(QModelIndex start, bool down) const;

    bool m_skipsUnselectableRows = false;
};

} // namespace rsc
