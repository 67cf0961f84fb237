#include "RavlenSourceControlApp/UI/WorkingCopy/CommitOutlineField.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace rsc {

CommitOutlineField::CommitOutlineField(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    // No background of its own: the row is the field. Only the base is set, so that the text
    // and every other colour follow the application's palette when the theme changes (a style
    // sheet would keep the colours the field had when it was polished).
    QPalette transparentBase;
    transparentBase.setBrush(QPalette::Base, Qt::transparent);
    setPalette(transparentBase);
}

bool CommitOutlineField::event(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QLineEdit::event(event);
    auto *press = static_cast<QKeyEvent *>(event);
    const bool backtab = press->key() == Qt::Key_Backtab;
    if (!backtab && press->key() != Qt::Key_Tab)
        return QLineEdit::event(event);
    // Consumed also when repeating, where it does nothing: a held Tab must not walk the focus
    // out of the outline either.
    if (!press->isAutoRepeat()) {
        const bool shift = backtab || press->modifiers().testFlag(Qt::ShiftModifier);
        handle(shift ? Key::outdent : Key::indent);
    }
    press->accept();
    return true;
}

void CommitOutlineField::keyPressEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat()) {
        // Not returnPressed(): Qt emits it for Shift+Return and Alt+Return too.
        const bool plainReturn
            = event->key() == Qt::Key_Return && event->modifiers() == Qt::NoModifier;
        const bool backspaceOnEmpty = event->key() == Qt::Key_Backspace && text().isEmpty();
        if ((plainReturn && handle(Key::newLine))
            || (backspaceOnEmpty && handle(Key::removeLine))) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CommitOutlineField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    emit focused();
}

void CommitOutlineField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        emit unfocused();
}

} // namespace rsc
