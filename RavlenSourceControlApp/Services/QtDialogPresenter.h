#pragma once

#include "RavlenSourceControlApp/Services/DialogPresenter.h"

#include <QPointer>
#include <QWidget>

namespace rsc {

// The panels as Qt widgets, window-modal over `window` (over the active window without one, and
// application-modal when there is none). Each is
// opened with open() and awaited through its finished signal: exec() would run a nested event
// loop that resumes waiting coroutines in the middle of their work.
class QtDialogPresenter final : public DialogPresenter
{
public:
    explicit QtDialogPresenter(QWidget *window = nullptr);

    QCoro::Task<QList<QUrl>> chooseFolders(QString prompt) override;
    QCoro::Task<std::optional<QUrl>> chooseFolder(QString prompt, QString folder) override;
    QCoro::Task<std::optional<QUrl>> chooseFile(QString message, QString folder) override;
    QCoro::Task<std::optional<QUrl>> chooseImage(QString message) override;
    QCoro::Task<std::optional<QUrl>> chooseSavePath(QString suggestedName) override;
    QCoro::Task<int> alert(Alert alert) override;
    QCoro::Task<bool> confirmDestructive(Confirmation confirmation) override;
    QCoro::Task<std::optional<QStringList>> askText(TextQuestion question) override;

private:
    // The window the panels are modal over: the given one, else the active window.
    QWidget *window() const;

    QPointer<QWidget> m_window;
};

} // namespace rsc
