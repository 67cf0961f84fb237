#include "RavlenSourceControlApp/UI/Shared/EmptyStateWidget.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"

#include <QEvent>
#include <QLabel>
#include <QTextDocument>
#include <QVBoxLayout>

namespace rsc {

namespace {

constexpr int symbolSize = 44;
constexpr int textWidth = 460;

} // namespace

EmptyStateWidget::EmptyStateWidget(QWidget *parent)
    : QWidget(parent), m_image(new QLabel(this)), m_title(new QLabel(this)),
      m_description(new QLabel(this))
{
    // The texts wrap within a column of at most this width, centred in whatever space the view
    // has, and narrower where the view is (the git output column).
    auto *column = new QWidget(this);
    column->setMaximumWidth(textWidth);
    auto *texts = new QVBoxLayout(column);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(10);
    m_image->setAlignment(Qt::AlignCenter);
    texts->addWidget(m_image);

    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.45);
    m_title->setFont(titleFont);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    texts->addWidget(m_title);

    m_description->setTextFormat(Qt::PlainText);
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    m_description->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(m_description);

    // Stretches rather than an alignment around the column: an aligned widget gets its size hint,
    // which leaves no room for the lines its labels wrap into. The column's far larger stretch
    // gives it the room first, up to its maximum; the stretches share what is left.
    auto *row = new QHBoxLayout;
    constexpr int columnStretch = 1000;
    row->addStretch(1);
    row->addWidget(column, columnStretch);
    row->addStretch(1);
    auto *stack = new QVBoxLayout(this);
    stack->addStretch(1);
    stack->addLayout(row);
    stack->addStretch(1);
}

void EmptyStateWidget::setSymbol(const QString &name)
{
    m_symbol = name;
    updateSymbol();
}

void EmptyStateWidget::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString EmptyStateWidget::title() const
{
    return m_title->text();
}

void EmptyStateWidget::setDescription(const QString &description)
{
    m_description->setTextFormat(Qt::PlainText);
    m_description->setText(description);
}

void EmptyStateWidget::setRichDescription(const QString &html)
{
    m_description->setTextFormat(Qt::RichText);
    m_description->setText(html);
}

void EmptyStateWidget::addCentredWidget(QWidget *widget)
{
    // Into the column of texts, under the description.
    m_title->parentWidget()->layout()->addWidget(widget);
    m_title->parentWidget()->layout()->setAlignment(widget, Qt::AlignHCenter);
}

QString EmptyStateWidget::descriptionText() const
{
    if (m_description->textFormat() == Qt::PlainText)
        return m_description->text();
    QTextDocument document;
    document.setHtml(m_description->text());
    return document.toPlainText();
}

QString EmptyStateWidget::htmlWithCodeSpans(const QString &text)
{
    const QStringList parts = text.toHtmlEscaped().split(u'`');
    QString html;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Odd parts lie between two back-quotes; a lone back-quote at the end stays as it is.
        const bool isCode = i % 2 == 1 && i + 1 < parts.size();
        if (isCode)
            html += QStringLiteral("<code>%1</code>").arg(parts.at(i));
        else
            html += (i % 2 == 1 ? QStringLiteral("`") : QString()) + parts.at(i);
    }
    return html;
}

void EmptyStateWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        updateSymbol();
    QWidget::changeEvent(event);
}

void EmptyStateWidget::updateSymbol()
{
    m_image->setPixmap(Symbols::pixmap(m_symbol, Colors::secondaryText(palette()),
                                       QSize(symbolSize, symbolSize), devicePixelRatioF()));
}

} // namespace rsc
