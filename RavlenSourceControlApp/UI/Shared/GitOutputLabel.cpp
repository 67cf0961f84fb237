#include "RavlenSourceControlApp/UI/Shared/GitOutputLabel.h"

#include <QEvent>
#include <QTextLayout>
#include <QtMath>

namespace rsc {

namespace {

// Before the label knows its width it shows git's own lines, unwrapped.
constexpr int unlimitedWidth = 1'000'000;
// Room for the rounding of the text's advance when the label is given its own preferred width.
constexpr int slack = 2;
// The narrowest the label lets itself be, in average characters.
constexpr int leastCharacters = 16;

} // namespace

GitOutputLabel::GitOutputLabel(int maximumLines, QWidget *parent)
    : QLabel(parent), m_maximumLines(maximumLines)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void GitOutputLabel::setOutput(const QString &output)
{
    // git ends its output with a line feed; the empty line after it is not a line to show.
    QString trimmed = output;
    while (trimmed.endsWith(u'\n'))
        trimmed.chop(1);
    if (trimmed == m_output)
        return;
    m_output = trimmed;
    wrapTo(isVisible() ? contentsRect().width() : unlimitedWidth);
    updateGeometry();
}

QStringList GitOutputLabel::wrappedLines(const QString &output, const QFont &font, int width,
                                         int maximumLines)
{
    QStringList lines;
    if (output.isEmpty())
        return lines;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QStringList paragraphs = output.split(u'\n');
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

int GitOutputLabel::linesHeight(qsizetype count) const
{
    const QMargins margins = contentsMargins();
    // A line of a label's text is never taller than the font's line spacing.
    return int(count) * qCeil(QFontMetricsF(font()).lineSpacing()) + margins.top()
        + margins.bottom();
}

int GitOutputLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    return linesHeight(
        wrappedLines(m_output, font(), width - margins.left() - margins.right(), m_maximumLines)
            .size());
}

QSize GitOutputLabel::sizeHint() const
{
    const QStringList lines = wrappedLines(m_output, font(), unlimitedWidth, m_maximumLines);
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (const QString &line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    const QMargins margins = contentsMargins();
    return QSize(qCeil(widest) + slack + margins.left() + margins.right(),
                 linesHeight(lines.size()));
}

QSize GitOutputLabel::minimumSizeHint() const
{
    const QSize preferred = sizeHint();
    const int least = QFontMetrics(font()).averageCharWidth() * leastCharacters;
    return QSize(qMin(preferred.width(), least), linesHeight(m_output.isEmpty() ? 0 : 1));
}

void GitOutputLabel::wrapTo(int width)
{
    const QString shown = wrappedLines(m_output, font(), width, m_maximumLines).join(u'\n');
    if (shown != text())
        setText(shown);
}

void GitOutputLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    wrapTo(contentsRect().width());
}

void GitOutputLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        wrapTo(isVisible() ? contentsRect().width() : unlimitedWidth);
        updateGeometry();
    }
}

} // namespace rsc
