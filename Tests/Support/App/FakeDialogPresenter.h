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
    // Dismissed at once.
    QCoro::Task<> alert(QString title, QString message) override;

    // The prompts of the folder panels shown so far, in order.
    const QStringList &folderPrompts() const { return m_folderPrompts; }
    // The titles of the alerts shown so far, in order.
    const QStringList &alertTitles() const { return m_alertTitles; }

private:
    QList<QList<QUrl>> m_folders;
    QStringList m_folderPrompts;
    QStringList m_alertTitles;
};

} // namespace rsc::test
