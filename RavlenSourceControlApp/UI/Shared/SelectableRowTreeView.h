#pragma once

#include <QElapsedTimer>
#include <QTreeView>

namespace rsc {

// A QTreeView whose keys choose rows: with nothing selected, Up or Down selects the row under the
// cursor, and, when asked, the arrow, page and Home/End keys and type-ahead step over rows that
// cannot be selected (section titles, notes, folders), so that the cursor never lands on a row
// that drops the selection. Type-ahead matches the start of a row's Qt::DisplayRole text, which
// rows that paint themselves give as the name they show.
class SelectableRowTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit SelectableRowTreeView(QWidget *parent = nullptr);

    void setSkipsUnselectableRows(bool skips) { m_skipsUnselectableRows = skips; }

    // Letters typed in quick succession make one word, and the same letter again moves on to the
    // next match, as in any Qt list; the match is chosen as the arrow keys choose a row. A word
    // that no row starts with leaves the selection as it is.
    void keyboardSearch(const QString &search) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    // The nearest selectable row from `start` on, walking down or up; `start` itself counts.
    QModelIndex selectableFrom(QModelIndex start, bool down) const;

    bool m_skipsUnselectableRows = false;
    // The word typed so far, and when its last letter came.
    QString m_typed;
    QElapsedTimer m_typedAt;
};

} // namespace rsc
