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
    virtual ~DialogPresenter() = default;

    // Lets the user choose one or more folders; `prompt` is the accepting button's text. The
    // chosen folders as file URLs, none when the user cancels.
    virtual QCoro::Task<QList<QUrl>> chooseFolders(QString prompt) = 0;
    // Tells the user something that needs no answer, with one "OK" button; ends when the alert
    // has been dismissed. Both texts are shown as plain text.
    virtual QCoro::Task<> alert(QString title, QString message) = 0;
};

} // namespace rsc
