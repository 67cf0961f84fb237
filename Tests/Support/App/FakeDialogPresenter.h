#pragma once

#include "RavlenSourceControlApp/Services/DialogPresenter.h"

#include <QList>
#include <QStringList>

namespace rsc::test {

// Answers every panel at once from answers the test queued, and records what was asked.
class FakeDialogPresenter final : public DialogPresenter
{
public:
    // The next chooseFolders() returns these; with nothing queued it answers as a cancel.
    void queueFolders(const QList<QUrl> &folders) { m_folders.append(folders); }

    QCoro::Task<QList<QUrl>> chooseFolders(QString prompt) override;

    // The next confirm() answers this; with nothing queued it answers as a cancel.
    void queueConfirmation(bool confirmed) { m_confirmations.append(confirmed); }
    QCoro::Task<bool> confirm(Confirmation confirmation) override;
    // The confirmations asked so far, in order.
    const QList<Confirmation> &confirmationsAsked() const { return m_confirmationsAsked; }

    // The prompts of the folder panels shown so far, in order.
    const QStringList &folderPrompts() const { return m_folderPrompts; }

private:
    QList<QList<QUrl>> m_folders;
    QStringList m_folderPrompts;
    QList<bool> m_confirmations;
    QList<Confirmation> m_confirmationsAsked;
};

} // namespace rsc::test
