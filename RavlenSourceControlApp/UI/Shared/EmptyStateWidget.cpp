#include "RavlenSourceControlApp/UI/Shared/EmptyStateWidget.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextDocument>
#include <QVBoxLayout>

namespace rsc {

namespace {

constexpr int symbolSize = 44;
constexpr int textWidth = 420;

// A wrapping label centred in a row, as wide as the row up to its maximum width. Added with an
// alignment instead, it would keep its one-line width and lose the height its wrapped lines need.
void addCentred(QVBoxLayout *stack, QLabel *label)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(label, 100);
    row->addStretch(1);
    stack->addLayout(row);
}

} // namespace

EmptyStateWidget::EmptyStateWidget(QWidget *parent)
    : QWidget(parent), m_image(new QLabel(this)), m_title(new QLabel(this)),
      m_description(new QLabel(this))
{
    auto *stack = new QVBoxLayout(this);
    stack->addStretch(1);
    stack->setSpacing(10);
    m_image->setAlignment(Qt::AlignCenter);
    stack->addWidget(m_image, 0, Qt::AlignHCenter);

    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.45);
    m_title->setFont(titleFont);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setMaximumWidth(textWidth);
    addCentred(stack, m_title);

    m_description->setTextFormat(Qt::PlainText);
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    m_description->setMaximumWidth(textWidth);
    m_description->setForegroundRole(QPalette::PlaceholderText);
    addCentred(stack, m_description);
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
    auto *stack = static_cast<QVBoxLayout *>(layout());
    // Before the closing stretch, so that the group stays centred.
    stack->insertWidget(stack->count() - 1, widget, 0, Qt::AlignHCenter);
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
