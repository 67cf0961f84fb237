#include "RavlenSourceControlApp/UI/Shared/LineLimitedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextLayout>

namespace rsc {

LineLimitedLabel::LineLimitedLabel(int maximumLines, QWidget *parent)
    : QLabel(parent), m_maximumLines(maximumLines)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setMinimumWidth(1);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LineLimitedLabel::setFullText(const QString &text)
{
    if (text == m_fullText && !text.isEmpty())
        return;
    m_fullText = text;
    rewrap();
    updateGeometry();
}

QString LineLimitedLabel::wrapped(const QString &text, const QFont &font, int width,
                                  int maximumLines)
{
    const QFontMetrics metrics(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    qsizetype offset = 0;
    for (const QString &paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1, width));
            if (lines.size() + 1 == maximumLines) {
                // The last line shown holds the rest of the text, cut with "…" where it goes on.
                const QString rest = text.mid(offset + line.textStart()).simplified();
                lines.append(metrics.elidedText(rest, Qt::ElideRight, std::max(1, width)));
                layout.endLayout();
                return lines.join(u'\n');
            }
            lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        offset += paragraph.size() + 1;
    }
    return lines.join(u'\n');
}

int LineLimitedLabel::heightForWidth(int width) const
{
    const QString shown = wrapped(m_fullText, font(), width, m_maximumLines);
    const int lines = int(shown.count(u'\n')) + 1;
    return lines * fontMetrics().lineSpacing() + contentsMargins().top()
        + contentsMargins().bottom();
}

QSize LineLimitedLabel::sizeHint() const
{
    // Takes the width its layout gives rather than asking for its text's.
    return QSize(1, heightForWidth(width()));
}

QSize LineLimitedLabel::minimumSizeHint() const
{
    return QSize(1, fontMetrics().lineSpacing());
}

void LineLimitedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    rewrap();
}

void LineLimitedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        rewrap();
}

void LineLimitedLabel::rewrap()
{
    const int width = contentsRect().width();
    setText(wrapped(m_fullText, font(), width, m_maximumLines));
}

} // namespace rsc
