#pragma once

#include "RavlenSourceControlCore/Domain/CommitDraft.h"

#include <QPoint>
#include <QWidget>

class QLabel;

namespace rsc {

class CommitOutlineField;

// One line of the outline editor: a drag grip, the coloured marker ("-" for a detail, "+" for a
// sub-detail, indented) and the line's text field. A row is kept for as long as its line exists
// and is updated in place, so that the field keeps its focus and cursor while the user types.
class CommitOutlineRow : public QWidget
{
    Q_OBJECT

public:
    // The indent of a sub-detail's marker: the whole visual indent of the line.
    static constexpr int subDetailIndent = 18;

    explicit CommitOutlineRow(const CommitDraft::Line &line, QWidget *parent = nullptr);

    QUuid id() const { return m_line.id; }
    CommitOutlineField *field() const { return m_field; }
    QLabel *marker() const { return m_marker; }
    QLabel *grip() const { return m_grip; }
    // Changes only what differs: the text is set only when it is not what the field holds.
    void setLine(const CommitDraft::Line &line);

    // The marker's text and placeholder of a line of this kind; the markers are not translated.
    static QString markerText(bool isSub);
    static QString placeholder(bool isSub);

Q_SIGNALS:
    // The grip is being dragged, at a point in global coordinates.
    void dragMoved(const QPoint &globalPosition);
    void dragEnded(const QPoint &globalPosition);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyKind();
    void retranslate();

    CommitDraft::Line m_line;
    QLabel *m_grip;
    QLabel *m_marker;
    CommitOutlineField *m_field;
    std::optional<QPoint> m_pressedAt;
    bool m_dragging = false;
};

} // namespace rsc
