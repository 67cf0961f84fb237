#pragma once

#include "RavlenSourceControlApp/Services/DialogPresenter.h"

#include <QPointer>
#include <QWidget>

namespace rsc {

// The panels as Qt widgets, each a child of `window`'s window and window-modal over it. Never
// over the active window: that is none while another application or the window manager holds the
// focus, and the wrong one while another window of the application is active. Without a window
// (until over() gives one) they have no parent. Each is opened with open() and awaited through
// its finished signal: exec() would run a nested event loop that resumes waiting coroutines in
// the middle of their work.
class QtDialogPresenter final : public DialogPresenter
{
public:
    explicit QtDialogPresenter(QWidget *window = nullptr);

    std::shared_ptr<DialogPresenter> over(QWidget *window) override;

    QCoro::Task<QList<QUrl>> chooseFolders(QString prompt) override;
    QCoro::Task<std::optional<QUrl>> chooseFolder(QString prompt, QString folder) override;
    QCoro::Task<std::optional<QUrl>> chooseFile(QString message, QString folder) override;
    QCoro::Task<std::optional<QUrl>> chooseImage(QString message) override;
    QCoro::Task<std::optional<QUrl>> chooseSavePath(QString suggestedName) override;
    QCoro::Task<int> alert(Alert alert) override;
    QCoro::Task<bool> confirmDestructive(Confirmation confirmation) override;
    QCoro::Task<std::optional<QStringList>> askText(TextQuestion question) override;

private:
    // The window the panels are children of and modal over; null without one, or once it has
    // gone.
    QWidget *window() const;

    QPointer<QWidget> m_window;
};

} // namespace rsc
