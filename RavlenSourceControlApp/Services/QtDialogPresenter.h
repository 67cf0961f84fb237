#pragma once

#include "RavlenSourceControlApp/Services/DialogPresenter.h"

#include <QPointer>
#include <QWidget>

namespace rsc {

// The panels as Qt widgets, window-modal over `window` (application-modal without one). Each is
// opened with open() and awaited through its finished signal: exec() would run a nested event
// loop that resumes waiting coroutines in the middle of their work.
class QtDialogPresenter final : public DialogPresenter
{
public:
    explicit QtDialogPresenter(QWidget *window = nullptr);

    QCoro::Task<QList<QUrl>> chooseFolders(QString prompt) override;
    QCoro::Task<bool> confirm(Confirmation confirmation) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace rsc
