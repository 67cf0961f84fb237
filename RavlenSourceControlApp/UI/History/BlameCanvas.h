#pragma once

#include "RavlenSourceControlApp/UI/History/BlameLayout.h"
#include "RavlenSourceControlApp/UI/Shared/AccessibleRows.h"
#include "RavlenSourceControlCore/Models/BlameLine.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QList>
#include <QLocale>
#include <optional>

namespace rsc {

// The painted rows of a blame: per row the commit column (a button on each group's head, or
// "Not committed yet"), the line number and the line's text. Only the rows in view are drawn;
// the widest text is measured once when the lines arrive, and long lines scroll sideways.
// Assistive technology reads the canvas as one list element whose rows are its children, each
// named by its line number, its commit and its text. Home and End (with or without Ctrl) go to
// the first and the last line.
class BlameCanvas final : public QAbstractScrollArea, public AccessibleRows
{
    Q_OBJECT

public:
    static constexpr int commitWidth = 260;
    static constexpr int numberWidth = 44;
    static constexpr int spacing = 10;
    static constexpr int sidePadding = 12;
    static constexpr int buttonSpacing = 6;

    explicit BlameCanvas(QWidget *parent = nullptr);

    void setLines(QList<BlameLine> lines);
    const QList<BlameLine> &lines() const { return m_lines; }
    const BlameLayout &rowLayout() const { return m_layout; }
    int rowHeight() const { return m_rowHeight; }
    // The widest line's text, measured when the lines were set.
    int textWidth() const { return m_textWidth; }
    int contentWidth() const;
    // The monospaced font of line numbers and texts.
    const QFont &textFont() const { return m_font; }

    // The commit button of `row` in the viewport's coordinates: only a group head whose line is
    // committed has one.
    std::optional<QRect> buttonRect(qsizetype row) const;
    // The row whose commit button is under `point` (viewport coordinates).
    std::optional<qsizetype> buttonAt(QPoint point) const;
    // A button's date: year, abbreviated month and day, no time, as `locale` writes them.
    static QString dateText(const QDateTime &date, const QLocale &locale);
    // What a head's commit column says when its lines are not committed.
    static QString notCommittedText();
    // "12, a1b2c3d, Ada Lovelace, int main()", or "12, Not committed yet, int main()". Every
    // row names its commit, although only a group's first row shows it.
    static QString rowText(const BlameLine &line);

    qsizetype accessibleRowCount() const override { return m_lines.size(); }
    QString accessibleRowName(qsizetype row) const override;
    QRect accessibleRowRect(qsizetype row) const override;
    qsizetype accessibleRowAt(QPoint point) const override;

Q_SIGNALS:
    // A commit button was clicked.
    void commitClicked(const QString &oid);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateMetrics();
    void measureText();
    void updateScrollBars();
    void paintRow(QPainter &painter, qsizetype row, int top, int left);
    void paintCommit(QPainter &painter, const BlameLine &line, const QRect &rect);

    QList<BlameLine> m_lines;
    BlameLayout m_layout;
    QFont m_font;
    QFont m_caption;
    int m_rowHeight = 16;
    int m_textWidth = 0;
    std::optional<qsizetype> m_pressed;
};

} // namespace rsc
