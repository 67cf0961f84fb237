#include "RavlenSourceControlApp/UI/Shared/NativeSearchField.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"

#include <QAction>
#include <QEvent>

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
