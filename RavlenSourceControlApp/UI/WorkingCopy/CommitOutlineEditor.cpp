/*
 * Edits a commit draft as one row per line, a detail or an indented sub-detail, inside a scroll
 * area. setDraft replaces the held draft and syncRows reconciles the row widgets against its lines
 * by line id, reusing, reordering, creating and deleting rows. Edits from a row (typing, Return,
 * indent, outdent, removal, drag and drop) build a changed copy of the draft and pass it to write,
 * which applies it and emits edited. The focused line is tracked by id through noteFocus, which
 * emits focusedLineChanged only when it changes; a hand-placed 2 px bar marks where a dragged row
 * would land.
 */
#include "RavlenSourceControlApp/UI/WorkingCopy/CommitOutlineEditor.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/CommitOutlineRow.h"

#include <QVBoxLayout>

namespace rsc {

namespace {

// Least height of the editor in pixels.
constexpr int leastHeight = 70;

// A new line with empty text; the fresh id keeps its row apart from every other line.
CommitDraft::Line emptyLine(bool isSub)
{
    return CommitDraft::Line::fresh(isSub, QString());
}

} // namespace

// Starts with an update keyword and a single empty detail line, so a row exists before any draft
// is set.
CommitOutlineEditor::CommitOutlineEditor(QWidget *parent)
    : QScrollArea(parent),
      m_draft(CommitKeyword::update, { emptyLine(false) }, std::nullopt, false),
      m_content(new QWidget), m_rowsLayout(new QVBoxLayout), m_dropIndicator(new QWidget(m_content))
{
    setWidgetResizable(true);
    setMinimumHeight(leastHeight);
    setFrameShape(QFrame::StyledPanel);
    auto *stack = new QVBoxLayout(m_content);
    stack->setContentsMargins(0, 2, 0, 2);
    stack->setSpacing(0);
    m_rowsLayout->setSpacing(0);
    stack->addLayout(m_rowsLayout);
    // The trailing stretch packs the rows at the top when they are shorter than the viewport.
    stack->addStretch(1);
    setWidget(m_content);
    m_content->setAutoFillBackground(false);
    viewport()->setBackgroundRole(QPalette::Base);

    // The drop bar is a child of the content but not in any layout, so it is placed by hand over
    // the rows.
    m_dropIndicator->setFixedHeight(2);
    m_dropIndicator->setAutoFillBackground(true);
    m_dropIndicator->setBackgroundRole(QPalette::Highlight);
    m_dropIndicator->hide();
    syncRows();
}

void CommitOutlineEditor::setDraft(const CommitDraft &draft)
{
    if (draft == m_draft)
        return;
    m_draft = draft;
    syncRows();
}

void CommitOutlineEditor::syncRows()
{
    QHash<QUuid, CommitOutlineRow *> kept;
    for (qsizetype index = 0; index < m_draft.lines.size(); ++index) {
        const CommitDraft::Line &line = m_draft.lines.at(index);
        // Two lines with one id cannot both have a row; the first one keeps it.
        if (kept.contains(line.id))
            continue;
        // take() removes reused rows from m_rows, so after the loop only rows whose lines are gone
        // remain there.
        CommitOutlineRow *row = m_rows.take(line.id);
        if (row)
            row->setLine(line);
        else
            row = makeRow(line);
        kept.insert(line.id, row);
        // The row's target slot is its place among kept rows; it is moved only when the layout has
        // it elsewhere.
        const int position = int(kept.size() - 1);
        if (m_rowsLayout->indexOf(row) != position) {
            m_rowsLayout->removeWidget(row);
            m_rowsLayout->insertWidget(position, row);
        }
    }
    // Rows of lines that went away; one of them may be inside its own key handler right now.
    for (CommitOutlineRow *gone : std::as_const(m_rows)) {
        m_rowsLayout->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    m_rows = kept;
}

CommitOutlineRow *CommitOutlineEditor::makeRow(const CommitDraft::Line &line)
{
    auto *row = new CommitOutlineRow(line, m_content);
    const QUuid id = line.id;
    CommitOutlineField *field = row->field();
    // Handlers capture the line id, not an index, because lines move; the index is looked up at
    // each event.
    field->setKeyHandler([this, id](CommitOutlineField::Key key) { return handleKey(id, key); });
    connect(field, &QLineEdit::textEdited, this, [this, id](const QString &text) {
        CommitDraft draft = m_draft;
        draft.lines[rowIndex(id)].text = text;
        write(std::move(draft));
    });
    connect(field, &CommitOutlineField::focused, this, [this, id, row] {
        ensureWidgetVisible(row, 0, 0);
        noteFocus(id);
    });
    // Clears the noted focus only while this line is still the one noted, so it cannot erase
    // another line's focus.
    connect(field, &CommitOutlineField::unfocused, this, [this, id] {
        if (m_focusedLine == id)
            noteFocus(std::nullopt);
    });
    connect(row, &CommitOutlineRow::dragMoved, this, &CommitOutlineEditor::showDropIndicator);
    connect(row, &CommitOutlineRow::dragEnded, this,
            [this, id](const QPoint &at) { drop(id, at); });
    row->show();
    return row;
}

qsizetype CommitOutlineEditor::rowIndex(const QUuid &id) const
{
    for (qsizetype index = 0; index < m_draft.lines.size(); ++index)
        if (m_draft.lines.at(index).id == id)
            return index;
    return 0;
}

bool CommitOutlineEditor::handleKey(const QUuid &id, CommitOutlineField::Key key)
{
    const qsizetype index = rowIndex(id);
    switch (key) {
    case CommitOutlineField::Key::newLine:
        insertLine(index);
        return true;
    case CommitOutlineField::Key::indent:
    case CommitOutlineField::Key::outdent: {
        CommitDraft draft = m_draft;
        // Indent makes a sub-detail except on the first line, which has no detail above it;
        // outdent always makes a detail.
        draft.lines[index].isSub = key == CommitOutlineField::Key::indent && index > 0;
        write(std::move(draft));
        return true;
    }
    case CommitOutlineField::Key::removeLine: {
        // The last remaining line cannot be removed; the key is reported as not handled.
        if (m_draft.lines.size() < 2)
            return false;
        CommitDraft draft = m_draft;
        draft.lines.removeAt(index);
        // Focus first, while the removed row still stands: hiding a focused field would hand
        // the focus to whichever widget comes next.
        setFocusedLine(draft.lines.at(qMax<qsizetype>(0, index - 1)).id);
        write(std::move(draft));
        return true;
    }
    }
    return false;
}

void CommitOutlineEditor::insertLine(qsizetype index)
{
    if (index < 0 || index >= m_draft.lines.size())
        return;
    CommitDraft draft = m_draft;
    // The new line copies the isSub of the line it follows and goes right below it.
    const CommitDraft::Line line = emptyLine(draft.lines.at(index).isSub);
    draft.lines.insert(index + 1, line);
    write(std::move(draft));
    // Focus comes after write, whose syncRows has by then made the new line's row.
    setFocusedLine(line.id);
}

void CommitOutlineEditor::write(CommitDraft draft)
{
    setDraft(draft);
    // edited is emitted even when setDraft found nothing changed.
    emit edited(m_draft);
}

void CommitOutlineEditor::setFocusedLine(std::optional<QUuid> id)
{
    if (id) {
        if (CommitOutlineRow *target = m_rows.value(*id))
            target->field()->setFocus(Qt::OtherFocusReason);
    } else if (m_focusedLine) {
        if (CommitOutlineRow *focused = m_rows.value(*m_focusedLine))
            focused->field()->clearFocus();
    }
    // The focus is noted even when no row has that id.
    noteFocus(id);
}

void CommitOutlineEditor::noteFocus(std::optional<QUuid> id)
{
    if (id == m_focusedLine)
        return;
    m_focusedLine = id;
    emit focusedLineChanged();
}

// to is a gap between lines, 0 to size. For A, B, C: moving A (0) to gap 2 takes it out, leaving
// B, C, and inserts at 1, giving B, A, C; gap 0 or 1 leaves the order unchanged.
QList<CommitDraft::Line> CommitOutlineEditor::moved(QList<CommitDraft::Line> lines, qsizetype from,
                                                    qsizetype to)
{
    if (from < 0 || from >= lines.size() || to < 0 || to > lines.size())
        return lines;
    const CommitDraft::Line line = lines.takeAt(from);
    lines.insert(to > from ? to - 1 : to, line);
    return lines;
}

qsizetype CommitOutlineEditor::dropGap(const QPoint &globalPosition) const
{
    // The gap is the number of rows whose vertical centre is above the pointer: below row 1's
    // centre but above row 2's gives gap 2.
    const int y = m_content->mapFromGlobal(globalPosition).y();
    qsizetype gap = 0;
    for (int position = 0; position < m_rowsLayout->count(); ++position) {
        const QWidget *row = m_rowsLayout->itemAt(position)->widget();
        if (row && y > row->geometry().center().y())
            gap = position + 1;
    }
    return gap;
}

void CommitOutlineEditor::showDropIndicator(const QPoint &globalPosition)
{
    const qsizetype gap = dropGap(globalPosition);
    int y = 0;
    if (m_rowsLayout->count() > 0) {
        const QWidget *row
            = m_rowsLayout->itemAt(int(qMin<qsizetype>(gap, m_rowsLayout->count() - 1)))->widget();
        // The bar goes at the top of the row after the gap, or at the bottom of the last row when
        // the gap is past the end.
        y = gap < m_rowsLayout->count() ? row->geometry().top() : row->geometry().bottom();
    }
    // Drawn from one pixel above y, so its 2 px are centred on the boundary.
    m_dropIndicator->setGeometry(0, qMax(0, y - 1), m_content->width(), 2);
    m_dropIndicator->raise();
    m_dropIndicator->show();
    // Scrolls so the pointer's height, with 10 px around it, stays in view, letting a drag near an
    // edge scroll the list.
    ensureVisible(0, m_content->mapFromGlobal(globalPosition).y(), 0, 10);
}

void CommitOutlineEditor::drop(const QUuid &id, const QPoint &globalPosition)
{
    m_dropIndicator->hide();
    CommitDraft draft = m_draft;
    draft.lines = moved(draft.lines, rowIndex(id), dropGap(globalPosition));
    // A drop that leaves the order as it was writes nothing and emits no edit.
    if (draft != m_draft)
        write(std::move(draft));
}

} // namespace rsc
