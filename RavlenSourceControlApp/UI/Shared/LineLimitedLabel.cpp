#include "RavlenSourceControlApp/UI/Shared/LineLimitedLabel.h"

#include <QEvent>
#include <QTextLayout>
#include <QtMath>

namespace rsc {

namespace {

// Before the label knows its width it shows the text's own lines, unwrapped.
constexpr int unlimitedWidth = 1'000'000;
// Room for the rounding of the text's advance when the label is given its own preferred width.
constexpr int slack = 2;
// The narrowest the label lets itself be, in average characters.
constexpr int leastCharacters = 16;

} // namespace

LineLimitedLabel::LineLimitedLabel(int maximumLines, QWidget *parent)
    : QLabel(parent), m_maximumLines(maximumLines)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LineLimitedLabel::setFullText(const QString &text)
{
    // git ends its output with a line feed; the empty line after it is not a line to show.
    QString trimmed = text;
    while (trimmed.endsWith(u'\n'))
        trimmed.chop(1);
    if (trimmed == m_fullText)
        return;
    m_fullText = trimmed;
    wrapTo(isVisible() ? contentsRect().width() : unlimitedWidth);
    updateGeometry();
}

QStringList LineLimitedLabel::wrappedLines(const QString &text, const QFont &font, int width,
                                           int maximumLines)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QStringList paragraphs = text.split(u'\n');
    for (const QString &paragraph : paragraphs) {
        if (lines.size() >= maximumLines)
            break;
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        while (lines.size() < maximumLines) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(qMax(1, width));
            lines.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        // An empty line of git's still takes its place.
        if (paragraph.isEmpty() && lines.size() < maximumLines)
            lines.append(QString());
    }
    return lines;
}

int LineLimitedLabel::linesHeight(qsizetype count) const
{
    const QMargins margins = contentsMargins();
    // A line of a label's text is never taller than the font's line spacing.
    return int(count) * qCeil(QFontMetricsF(font()).lineSpacing()) + margins.top()
        + margins.bottom();
}

int LineLimitedLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    return linesHeight(
        wrappedLines(m_fullText, font(), width - margins.left() - margins.right(), m_maximumLines)
            .size());
}

QSize LineLimitedLabel::sizeHint() const
{
    const QStringList lines = wrappedLines(m_fullText, font(), unlimitedWidth, m_maximumLines);
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (const QString &line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    const QMargins margins = contentsMargins();
    return QSize(qCeil(widest) + slack + margins.left() + margins.right(),
                 linesHeight(lines.size()));
}

QSize LineLimitedLabel::minimumSizeHint() const
{
    const QSize preferred = sizeHint();
    const int least = QFontMetrics(font()).averageCharWidth() * leastCharacters;
    return QSize(qMin(preferred.width(), least), linesHeight(m_fullText.isEmpty() ? 0 : 1));
}

void LineLimitedLabel::wrapTo(int width)
{
    const QString shown = wrappedLines(m_fullText, font(), width, m_maximumLines).join(u'\n');
    if (shown != text())
        setText(shown);
}

void LineLimitedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    wrapTo(contentsRect().width());
}

void LineLimitedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        wrapTo(isVisible() ? contentsRect().width() : unlimitedWidth);
        updateGeometry();
    }
}

} // namespace rsc
