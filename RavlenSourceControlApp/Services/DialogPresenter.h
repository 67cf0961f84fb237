#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace rsc {

// Every file panel, confirmation and alert the models open goes through this one seam, so that
// tests answer them without a window and nothing ever waits in a nested event loop. Main thread;
// always held by a shared pointer.
class DialogPresenter : public std::enable_shared_from_this<DialogPresenter>
{
public:
    virtual ~DialogPresenter() = default;

    // The same panels, opening over `window`: each window of the application asks through its
    // own, so that a question opens over the window that asked, whichever window is active. A
    // presenter that shows no window (a test's) answers for every window: itself.
    virtual std::shared_ptr<DialogPresenter> over(QWidget *window)
    {
        Q_UNUSED(window);
        return shared_from_this();
    }

    // Lets the user choose one or more folders; `prompt` is the accepting button's text. The
    // chosen folders as file URLs, none when the user cancels.
    virtual QCoro::Task<QList<QUrl>> chooseFolders(QString prompt) = 0;
    // Lets the user choose one folder, starting in `folder`; `prompt` is the accepting button's
    // text. The chosen folder as a file URL, none when the user cancels.
    virtual QCoro::Task<std::optional<QUrl>> chooseFolder(QString prompt, QString folder) = 0;
    // Lets the user choose one existing file (no folder), starting in `folder`, `message` shown
    // over the panel; none when the user cancels.
    virtual QCoro::Task<std::optional<QUrl>> chooseFile(QString message, QString folder) = 0;
    // Lets the user choose one image file, `message` shown over the panel; none when the user
    // cancels.
    virtual QCoro::Task<std::optional<QUrl>> chooseImage(QString message) = 0;
    // Lets the user choose where to save a file, proposing `suggestedName`; the chosen file as a
    // file URL, none when the user cancels. Replacing an existing file is the user's choice.
    virtual QCoro::Task<std::optional<QUrl>> chooseSavePath(QString suggestedName) = 0;

    // Every text below is shown as plain text: messages quote names, paths and git's output.
    struct Alert
    {
        QString message;
        QString informativeText;
        // The buttons in order, the first the default; none gives one "OK".
        QStringList buttons;
    };
    // Shows the alert and returns the index of the button that closed it; Escape or closing the
    // window answers as the last button.
    virtual QCoro::Task<int> alert(Alert alert) = 0;

    struct Confirmation
    {
        QString message;
        QString informativeText;
        // The destructive button, e.g. "Discard"; never the default, so Return cannot confirm.
        QString confirmTitle;
    };
    // True only when the user chose the destructive button.
    virtual QCoro::Task<bool> confirmDestructive(Confirmation confirmation) = 0;

    struct TextField
    {
        QString label;
        QString text;
        QString placeholder;
    };
    struct TextQuestion
    {
        QString title;
        QString message;
        QList<TextField> fields;
        QString confirmTitle;
    };
    // The fields' texts in order when the user confirms, none when cancelled.
    virtual QCoro::Task<std::optional<QStringList>> askText(TextQuestion question) = 0;
};

} // namespace rsc
