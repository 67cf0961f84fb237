#pragma once

#include <QLineEdit>

class QAction;

namespace rsc {

// The search box of the history and the change list: a line edit with a leading magnifying glass,
// a clear button and the taller height of a large control, bound to a text its owner keeps. Every
// edit by the user is reported at once through textEdited() (never textChanged(), so text set
// from outside is not echoed back); the owner hands its text back with setBoundText(), which
// touches the field only when the texts differ, so typing keeps the cursor and the selection
// where they are. Escape clears the text, as the clear button does; in an empty field it goes on
// to the window, which may close a sheet with it.
class NativeSearchField : public QLineEdit
{
    Q_OBJECT

public:
    explicit NativeSearchField(QWidget *parent = nullptr);

    void setBoundText(const QString &text);
    // Set only when it changed.
    void setPlaceholder(const QString &placeholder);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Escape with text to clear: the field's, not the window's.
    bool takesEscape(const QKeyEvent *event) const;
    void updateIcon();

    QAction *m_searchIcon;
};

} // namespace rsc
