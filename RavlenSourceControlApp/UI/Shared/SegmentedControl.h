#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QToolButton;

namespace rsc {

// A row of joined buttons of which at most one is chosen: the repository's tab picker, the
// file-list Layout picker, the commit composer's Outline/Raw switch and Settings' pickers. The
// chosen segment is drawn in the selection colours, so that it reads as chosen on the light and
// the dark palette alike (Fusion draws a checked button only a shade darker than the others).
// Segments are numbered from 0 in the order they are added. A click chooses its segment and is
// reported, also when that segment was chosen already; code that follows a model chooses with
// setChosen(), which reports nothing.
class SegmentedControl final : public QWidget
{
    Q_OBJECT

public:
    explicit SegmentedControl(QWidget *parent = nullptr);

    // A new segment at the end. Its text, tool tip and accessible texts are set on the button.
    QToolButton *addSegment();
    // Shows the bundled symbol `name` on the segment, tinted from the palette for its state.
    void setSymbol(int index, const QString &name);
    QToolButton *segment(int index) const;
    int count() const { return int(m_segments.size()); }

    // The chosen segment, -1 when none is.
    int chosen() const;
    // Chooses the segment at `index`, or none with -1.
    void setChosen(int index);

Q_SIGNALS:
    // Every click of the user on a segment, on the chosen one too; the segment is chosen by then.
    void segmentClicked(int index);

private:
    QButtonGroup *m_group;
    QList<QToolButton *> m_segments;
};

} // namespace rsc
