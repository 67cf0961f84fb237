/*
 * Builds the layout every sheet shares and gates how the sheet may be closed. The constructor
 * stacks three parts: a title row (a hidden symbol and a headline label), the caller's content
 * layout, and a button row that starts with a stretch. Buttons added with addButton go after that
 * stretch, so they sit at the trailing end; leading cancel buttons and leading widgets are
 * inserted before it. The flag stored by setBusy is checked by both reject() and closeEvent(), so
 * Escape, cancel buttons and the window's close control all do nothing while it is set. The
 * confirm button only emits confirmed(); closing the sheet is left to the caller.
 */
#include "RavlenSourceControlApp/UI/Shared/SheetDialog.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rsc {

namespace {

// The margin on all four sides of the sheet's outer layout.
constexpr int padding = 20;

void applyHeadlineFont(QLabel *label)
{
    QFont font = label->font();
    font.setBold(true);
    // The headline is 1.15 times the inherited size, so a 10 pt font becomes 11.5 pt.
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
}

} // namespace

// m_content and m_buttons are created without a parent; adding them to the sheet's own layout
// below makes the sheet their owner.
SheetDialog::SheetDialog(QWidget *parent)
    : QDialog(parent), m_symbol(new QLabel(this)), m_title(new QLabel(this)),
      m_content(new QVBoxLayout), m_buttons(new QHBoxLayout)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(12);
    m_title->setTextFormat(Qt::PlainText);
    applyHeadlineFont(m_title);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(m_symbol);
    titleRow->addWidget(m_title, 1);
    // The symbol stays hidden until setTitleSymbol gives it a pixmap.
    m_symbol->hide();
    stack->addLayout(titleRow);
    // Stretch 1 gives any extra height to the content, while the title and buttons keep their
    // natural height.
    stack->addLayout(m_content, 1);
    // The stretch is the row's first item, so buttons appended later land after it at the trailing
    // end, and addLeadingWidget uses it as its marker.
    m_buttons->addStretch(1);
    stack->addLayout(m_buttons);
}

void SheetDialog::setTitle(const QString &title)
{
    m_title->setText(title);
    setWindowTitle(title);
}

QString SheetDialog::title() const
{
    return m_title->text();
}

void SheetDialog::setTitleSymbol(const QString &symbol, const QColor &color)
{
    // The symbol is as tall as one line of the title font, so a 17 px line gives a 17×17 pixmap,
    // rendered for the screen's pixel ratio.
    const int size = m_title->fontMetrics().height();
    m_symbol->setPixmap(Symbols::pixmap(symbol, color, QSize(size, size), devicePixelRatioF()));
    m_symbol->show();
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, color);
    m_title->setPalette(palette);
}

QPushButton *SheetDialog::addButton(const QString &text)
{
    auto *button = new QPushButton(text, this);
    // In a dialog every push button would otherwise become the default while it has focus.
    button->setAutoDefault(false);
    m_buttons->addWidget(button);
    return button;
}

QPushButton *SheetDialog::addCancelButton(const QString &text)
{
    QPushButton *button = addButton(text);
    // This connects to the overridden reject(), so a click while busy does nothing.
    connect(button, &QPushButton::clicked, this, &SheetDialog::reject);
    return button;
}

QPushButton *SheetDialog::addLeadingCancelButton(const QString &text)
{
    QPushButton *button = addCancelButton(text);
    // The button was appended after the stretch; moving it to index 0 puts it before the stretch,
    // at the leading end.
    m_buttons->removeWidget(button);
    m_buttons->insertWidget(0, button);
    return button;
}

QPushButton *SheetDialog::addDestructiveButton(const QString &text)
{
    QPushButton *button = addButton(text);
    QPalette palette = button->palette();
    // The red is taken from the button's palette, so it follows the light or dark scheme.
    palette.setColor(QPalette::ButtonText, Colors::red(palette));
    button->setPalette(palette);
    return button;
}

QPushButton *SheetDialog::addConfirmButton(const QString &text)
{
    QPushButton *button = addButton(text);
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, &SheetDialog::confirmed);
    return button;
}

void SheetDialog::addLeadingWidget(QWidget *widget)
{
    // Counts the items that come before the constructor's stretch. Inserting at that index keeps
    // earlier leading items first. For example, with a leading cancel button at 0 and the stretch
    // at 1, the widget goes in at 1.
    int stretch = 0;
    while (m_buttons->itemAt(stretch)->spacerItem() == nullptr)
        ++stretch;
    m_buttons->insertWidget(stretch, widget);
}

void SheetDialog::setBusy(bool busy)
{
    // Only records the flag; disabling controls is left to the caller.
    m_busy = busy;
}

void SheetDialog::reject()
{
    if (!m_busy)
        QDialog::reject();
}

void SheetDialog::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open when it is closed from the title bar or the system.
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace rsc
