#pragma once

#include "RavlenSourceControlApp/UI/WorkingCopy/CommitOutlineField.h"
#include "RavlenSourceControlCore/Domain/CommitDraft.h"

#include <QHash>
#include <QScrollArea>
#include <QUuid>
#include <optional>

class QVBoxLayout;

namespace rsc {

class CommitOutlineRow;

// Edits the detail and sub-detail lines of a commit draft as an outline: one row per line, with
// Return, Tab, Shift+Tab and Backspace acting as in an outliner, and rows reordered by dragging
// their grip. It keeps no draft of its own making: every change is handed out through edited()
// for the owner to store, and setDraft() brings the rows in line with whatever the draft is now,
// updating them in place.
class CommitOutlineEditor : public QScrollArea
{
    Q_OBJECT

public:
    explicit CommitOutlineEditor(QWidget *parent = nullptr);

    const CommitDraft &draft() const { return m_draft; }
    void setDraft(const CommitDraft &draft);

    // The line whose field has keyboard focus. Setting it focuses that line's field; setting
    // nothing takes the focus from the outline.
    std::optional<QUuid> focusedLine() const { return m_focusedLine; }
    void setFocusedLine(std::optional<QUuid> id);

    // A new empty line of the same kind below the line at `index`, focused.
    void insertLine(qsizetype index);

    // The position of the first line with this id, 0 when none has it.
    qsizetype rowIndex(const QUuid &id) const;
    CommitOutlineRow *row(const QUuid &id) const { return m_rows.value(id); }

    // `lines` with the line at `from` moved to the gap `to` (0 is before the first line, the
    // count after the last); the other lines keep their order.
    static QList<CommitDraft::Line> moved(QList<CommitDraft::Line> lines, qsizetype from,
                                          qsizetype to);

Q_SIGNALS:
    void edited(const rsc::CommitDraft &draft);
    void focusedLineChanged();

private:
    void syncRows();
    CommitOutlineRow *makeRow(const CommitDraft::Line &line);
    bool handleKey(const QUuid &id, CommitOutlineField::Key key);
    void write(CommitDraft draft);
    void noteFocus(std::optional<QUuid> id);
    // The gap between rows nearest to a point, 0 to the number of rows.
    qsizetype dropGap(const QPoint &globalPosition) const;
    void showDropIndicator(const QPoint &globalPosition);
    void drop(const QUuid &id, const QPoint &globalPosition);

    CommitDraft m_draft;
    std::optional<QUuid> m_focusedLine;
    QWidget *m_content;
    QVBoxLayout *m_rowsLayout;
    QWidget *m_dropIndicator;
    QHash<QUuid, CommitOutlineRow *> m_rows;
};

} // namespace rsc
