#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

namespace rsc {

// Every file panel, confirmation and alert the models open goes through this one seam, so that
// tests answer them without a window and nothing ever waits in a nested event loop. Main thread.
class DialogPresenter
{
public:
    // A question the user answers before something happens: a title, a message, the button that
    // goes ahead and whether going ahead destroys work. Cancelling is always offered, Escape
    // cancels, and a destructive button is never the default.
    struct Confirmation
    {
        QString title;
        QString message;
        QString action;
        bool destructive = false;

        friend bool operator==(const Confirmation &, const Confirmation &) = default;
    };

    virtual ~DialogPresenter() = default;

    // Lets the user choose one or more folders; `prompt` is the accepting button's text. The
    // chosen folders as file URLs, none when the user cancels.
    virtual QCoro::Task<QList<QUrl>> chooseFolders(QString prompt) = 0;
    // True when the user pressed the action's button; false for Cancel, Escape or closing.
    virtual QCoro::Task<bool> confirm(Confirmation confirmation) = 0;
};

} // namespace rsc
