#pragma once

#include <QLabel>

namespace rsc {

// A plain-text label that wraps its text to its width and shows at most a given number of
// lines, the last one ending in "…" when the text goes on. Long words break anywhere, so that
// a path or a URL without spaces wraps instead of widening the label.
class LineLimitedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LineLimitedLabel(int maximumLines, QWidget *parent = nullptr);

    // The whole text; text() holds what is shown of it, one shown line per line.
    void setFullText(const QString &text);
    const QString &fullText() const { return m_fullText; }

    // `text` wrapped at `width` in `font`: at most `maximumLines` lines joined by line feeds,
    // the last cut with "…" when more would follow.
    static QString wrapped(const QString &text, const QFont &font, int width, int maximumLines);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rewrap();

    int m_maximumLines;
    QString m_fullText;
};

} // namespace rsc
