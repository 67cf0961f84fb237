#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QTextLayout;

namespace rsc {

// What git printed for one operation: verbatim plain text, wrapped at the view's width and
// selectable with the mouse, Ctrl+C, Ctrl+A and its menu. It lays out only the lines in view,
// so an output of 20,000 lines costs no more to show, update or resize than one of twenty: up
// to `maximumLines` lines it is as tall as its text, longer output scrolls inside it line by
// line, through the wrapped lines of a long one too.
class OperationLogOutput final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int maximumLines = 20;

    explicit OperationLogOutput(QWidget *parent = nullptr);
    ~OperationLogOutput() override;

    // A different text drops the selection; the same text keeps it.
    void setText(const QString &text);
    const QString &text() const { return m_text; }

    QString selectedText() const;
    void selectAll();
    // Copies the selection, when there is one, to the clipboard.
    void copy() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // A piece of the text laid out on its own: a line without its line feed, or a part of a
    // very long line, so that no single layout grows with the output.
    struct Segment
    {
        qsizetype start = 0;
        qsizetype length = 0;
    };

    // A line on screen: the one of `segment` that holds the character at `offset` in it.
    struct Place
    {
        qsizetype segment = 0;
        qsizetype offset = 0;
    };

    void splitSegments();
    std::unique_ptr<QTextLayout> layoutSegment(qsizetype index, int width) const;
    // The layout at the viewport's width, kept while the segment is in view.
    QTextLayout &layoutOf(qsizetype index);
    int segmentHeight(const QTextLayout &layout) const;
    int textWidth(int viewWidth) const;
    // How many steps of the scroll bar a segment takes: one per line once it has been laid out
    // at this width, one until then, so that a long output never has to be laid out whole.
    int stepsOf(qsizetype index) const;
    int lineOf(Place place);
    int valueOf(Place place);
    Place placeOf(int value);
    bool isBelow(Place place, Place other);
    // Where the view may begin: the top line, and the last top line from which the rest of the
    // text fills the view. Both are kept as text, so that a new width keeps the same text on top.
    void updateScrollRange();
    // Lays out the segments in view, which may give them more steps, and sets the scroll bar
    // to match the top line.
    void settle();
    void forgetLayouts();
    // The text position under `point` in the viewport, the nearest one when it lies outside.
    qsizetype positionAt(QPoint point);
    void dragTo(QPoint point);

    QString m_text;
    std::vector<Segment> m_segments;
    std::unordered_map<qsizetype, std::unique_ptr<QTextLayout>> m_layouts;
    // Lines of each segment at the current width, 0 until it is laid out.
    std::vector<int> m_lineCounts;
    Place m_top;
    Place m_last;
    bool m_settingScrollBar = false;
    int m_lineHeight = 0;
    std::optional<qsizetype> m_anchor;
    std::optional<qsizetype> m_cursor;
    bool m_selecting = false;
};

} // namespace rsc
