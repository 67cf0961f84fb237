#include "RavlenSourceControlApp/UI/Shared/NativeSearchField.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>

namespace rsc {

namespace {

// The height of a large control.
constexpr int largeHeight = 30;

} // namespace

NativeSearchField::NativeSearchField(QWidget *parent)
    : QLineEdit(parent), m_searchIcon(new QAction(this))
{
    setClearButtonEnabled(true);
    addAction(m_searchIcon, QLineEdit::LeadingPosition);
    updateIcon();
}

void NativeSearchField::setBoundText(const QString &text)
{
    if (this->text() != text)
        setText(text);
}

void NativeSearchField::setPlaceholder(const QString &placeholder)
{
    if (placeholderText() != placeholder)
        setPlaceholderText(placeholder);
}

QSize NativeSearchField::sizeHint() const
{
    QSize hint = QLineEdit::sizeHint();
    hint.setHeight(qMax(hint.height(), largeHeight));
    return hint;
}

QSize NativeSearchField::minimumSizeHint() const
{
    QSize hint = QLineEdit::minimumSizeHint();
    hint.setHeight(qMax(hint.height(), largeHeight));
    return hint;
}

bool NativeSearchField::takesEscape(const QKeyEvent *event) const
{
    return event->matches(QKeySequence::Cancel) && !text().isEmpty();
}

bool NativeSearchField::event(QEvent *event)
{
    // A window's command on Escape would otherwise take the key before the field sees it.
    if (event->type() == QEvent::ShortcutOverride && takesEscape(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void NativeSearchField::keyPressEvent(QKeyEvent *event)
{
    if (!takesEscape(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Reported as the clear button reports its click: the owner hears of every edit by the user.
    clear();
    Q_EMIT textEdited(text());
    event->accept();
}

void NativeSearchField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        updateIcon();
    QLineEdit::changeEvent(event);
}

void NativeSearchField::updateIcon()
{
    const QColor color = Colors::secondaryText(palette());
    m_searchIcon->setIcon(Symbols::icon(QStringLiteral("magnifyingglass"), color, color));
}

} // namespace rsc
