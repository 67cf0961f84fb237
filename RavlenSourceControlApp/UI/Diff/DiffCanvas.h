#pragma once

#include "RavlenSourceControlApp/UI/Diff/DiffLineRow.h"
#include "RavlenSourceControlApp/UI/Diff/DiffLines.h"
#include "RavlenSourceControlApp/UI/Diff/HunkActions.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QHash>
#include <QList>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QTextLayout;
class QToolButton;

namespace rsc {

// The hunks of one file as one painted list: a header row per hunk, then its lines with their
// numbers, marks, tints and word highlights. Only the rows in view are laid out and painted, so
// a diff of 100,000 lines shows as fast as one of a hundred: the height of every other row is
// estimated from its length in the monospaced font and corrected when the row comes into view,
// with the top row held still. Rows wrap and are never cut. Hunk buttons are real tool buttons
// over the headers in view, reused while scrolling; a click on the gutter of a line that may be
// picked toggles it. Text is selected by dragging and copied as plain text.
class DiffCanvas final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit DiffCanvas(QWidget *parent = nullptr);
    ~DiffCanvas() override;

    // Another read of the same row: the scroll position stays where it was.
    void setContent(DiffFile file, std::optional<HunkActions> actions);
    const DiffFile &file() const { return m_file; }
    const QList<DiffLines::Item> &items() const { return m_items; }

    // The position in items() of a hunk's header (no line) or of one of its lines.
    qsizetype itemIndex(qsizetype hunk, std::optional<qsizetype> line = std::nullopt) const;
    // Brings an item to the top of the view, as far as the list lets it.
    void scrollToItem(qsizetype item);
    // Where an item lies in the viewport, laid out; none when it is not in view.
    std::optional<QRect> itemRect(qsizetype item);
    // The gutter of a line item in the viewport: the two number cells and the mark.
    std::optional<QRect> gutterRect(qsizetype item);
    // The text selected by dragging, as plain text, rows joined by line feeds.
    QString selectedText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct TextPosition
    {
        qsizetype item = 0;
        qsizetype offset = 0;
        friend auto operator<=>(const TextPosition &, const TextPosition &) = default;
    };
    struct ButtonTarget
    {
        qsizetype hunk = 0;
        PatchMode mode = PatchMode::stage;
    };

    void updateMetrics();
    void estimateHeights();
    int headerHeight(qsizetype hunk) const;
    int estimatedLineHeight(const DiffLine &line) const;
    const DiffLine &lineOf(const DiffLines::Item &item) const;
    std::optional<DiffLine> partnerOf(const DiffLines::Item &item) const;
    bool isPicked(const DiffLines::Item &item) const;
    bool canPick(const DiffLines::Item &item) const;
    QTextLayout &layoutOf(qsizetype item);
    const QList<DiffLineRow::Range> &highlightsOf(qsizetype item);
    void updateTops();
    // Lays out the rows in view from the top row down, corrects their heights, holds the top
    // row still and places the hunk buttons.
    void layoutVisible();
    void placeButtons();
    void pressButton(int index);
    qsizetype itemAt(qint64 y) const;
    std::optional<TextPosition> textPositionAt(QPoint point, bool clamp);
    void paintHeader(QPainter &painter, qsizetype item, const QRect &rect);
    void paintLine(QPainter &painter, qsizetype item, const QRect &rect);
    int gutterWidth() const;
    int textWidth() const;

    DiffFile m_file;
    std::optional<HunkActions> m_actions;
    QList<DiffLines::Item> m_items;
    qreal m_numberWidth = 0;

    QFont m_font;
    QFont m_headerFont;
    int m_lineHeight = 0;
    qreal m_charWidth = 0;
    int m_headerLineHeight = 0;
    int m_buttonHeight = 0;

    std::vector<int> m_heights;
    std::vector<bool> m_exact;
    std::vector<qint64> m_tops;
    bool m_topsDirty = true;
    qsizetype m_topItem = 0;
    int m_topOffset = 0;
    qsizetype m_visibleBegin = 0;
    qsizetype m_visibleEnd = 0;
    bool m_adjusting = false;

    std::unordered_map<qsizetype, std::unique_ptr<QTextLayout>> m_layouts;
    QHash<qsizetype, QList<DiffLineRow::Range>> m_highlights;

    QList<QToolButton *> m_buttons;
    QList<ButtonTarget> m_buttonTargets;

    std::optional<TextPosition> m_selectionAnchor;
    std::optional<TextPosition> m_selectionCursor;
};

} // namespace rsc
