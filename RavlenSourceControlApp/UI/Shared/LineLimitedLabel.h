#pragma once

#include <QLabel>

namespace rsc {

// Plain text wrapped to the width it gets (at word boundaries where it can, anywhere in a long
// address or path) and cut after a number of wrapped lines: git's output in a failure banner, a
// dashboard card's attention line. git writes its reasons at the end of long lines ("…: Couldn't
// connect to server"), so a line cut sideways would hide them, and an unwrapped line would make
// its banner as wide as the line. The label shows the wrapped lines themselves, so what it shows
// is exactly what it measured.
class LineLimitedLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit LineLimitedLabel(int maximumLines, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }

    // The lines `text` takes at `width` pixels in `font`, at most `maximumLines` of them.
    static QStringList wrappedLines(const QString &text, const QFont &font, int width,
                                    int maximumLines);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int linesHeight(qsizetype count) const;
    void wrapTo(int width);

    int m_maximumLines;
    QString m_fullText;
};

} // namespace rsc
