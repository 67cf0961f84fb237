#pragma once

#include <QLineEdit>
#include <functional>

namespace rsc {

// The one-line text field of an outline row, with an outliner's keys. Each key acts on its first
// press only: auto-repeats go to the field as typing does, so holding a key never adds or
// removes more than one line. The field only reports the key; its handler says whether the key
// did something (consumed) or passes on to the field and the window.
class CommitOutlineField : public QLineEdit
{
    Q_OBJECT

public:
    enum class Key {
        // Return with no modifier.
        newLine,
        // Tab without Shift.
        indent,
        // Shift+Tab (Qt sends it as Backtab).
        outdent,
        // Backspace on an empty field.
        removeLine,
    };
    using KeyHandler = std::function<bool(Key)>;

    explicit CommitOutlineField(QWidget *parent = nullptr);

    void setKeyHandler(KeyHandler handler) { m_handler = std::move(handler); }

Q_SIGNALS:
    void focused();
    // Focus moved on to something outside the window's own reshuffles (not a popup menu, not
    // the window losing activation).
    void unfocused();

protected:
    // Qt moves focus on Tab in QWidget::event(), before keyPressEvent() sees the press: Tab is
    // taken here so that it never leaves the outline.
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool handle(Key key) const { return m_handler && m_handler(key); }

    KeyHandler m_handler;
};

} // namespace rsc
