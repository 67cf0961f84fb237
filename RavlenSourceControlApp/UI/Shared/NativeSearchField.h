#pragma once

#include <QLineEdit>

class QAction;

namespace rsc {

// The search box of the history: a line edit with a leading magnifying glass, a clear button and
// the taller height of a large control, bound to a text its owner keeps. Every edit by the user
// is reported at once through textEdited() (never textChanged(), so text set from outside is not
// echoed back); the owner hands its text back with setBoundText(), which touches the field only
// when the texts differ, so typing keeps the cursor and the selection where they are.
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
    void changeEvent(QEvent *event) override;

private:
    void updateIcon();

    QAction *m_searchIcon;
};

} // namespace rsc
