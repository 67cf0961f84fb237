#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace rsc {

// The form every sheet shares: a window-modal dialog padded 20 pixels on every side, the title
// first in a headline font, the caller's content, then the button row with a flexible space
// before its buttons. Escape cancels; only the confirming button is the default (Return), so a
// focused cancel button never takes Return. While busy the sheet cannot be closed by any means.
// Opened with open(), which makes it window-modal over its parent's window, never with exec(): a
// nested event loop would resume waiting coroutines in the middle of their work.
class SheetDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SheetDialog(QWidget *parent = nullptr);

    // Plain text: titles may hold repository names.
    void setTitle(const QString &title);
    QString title() const;
    // A symbol before the title, and the title in its colour, for sheets that warn.
    void setTitleSymbol(const QString &symbol, const QColor &color);
    // Where the caller puts its content, between the title and the buttons.
    QVBoxLayout *contentLayout() const { return m_content; }

    // The cancelling button: rejects the sheet, as Escape does.
    QPushButton *addCancelButton(const QString &text);
    // The same, at the leading end of the row before the flexible space: for a sheet whose
    // other buttons both act on what it shows, going back stands apart from them.
    QPushButton *addLeadingCancelButton(const QString &text);
    // A button that does something that cannot be taken back: red text, never the default.
    QPushButton *addDestructiveButton(const QString &text);
    // The confirming button, the sheet's one default button. It emits confirmed() and leaves
    // closing to the caller, which may first have work to finish.
    QPushButton *addConfirmButton(const QString &text);
    // A widget at the leading end of the button row, before its flexible space: the progress
    // of the sheet's work.
    void addLeadingWidget(QWidget *widget);

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    void reject() override;

Q_SIGNALS:
    void confirmed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPushButton *addButton(const QString &text);

    QLabel *m_symbol;
    QLabel *m_title;
    QVBoxLayout *m_content;
    QHBoxLayout *m_buttons;
    bool m_busy = false;
};

} // namespace rsc
