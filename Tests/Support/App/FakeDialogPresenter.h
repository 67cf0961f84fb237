#pragma once

#include "RavlenSourceControlApp/Services/DialogPresenter.h"

#include <QList>
#include <QPromise>
#include <QStringList>
#include <memory>

namespace rsc::test {

// Answers every panel at once from answers the test queued, and records what was asked.
class FakeDialogPresenter final : public DialogPresenter
{
public:
    // The next chooseFolders() returns these; with nothing queued it answers as a cancel.
    void queueFolders(const QList<QUrl> &folders) { m_folders.append(folders); }
    // The next chooseFolder() returns this; with nothing queued it answers as a cancel.
    void queueFolder(const std::optional<QUrl> &folder) { m_folder.append(folder); }
    // The next chooseFile() returns this; with nothing queued it answers as a cancel.
    void queueFile(const std::optional<QUrl> &file) { m_files.append(file); }
    // The next chooseImage() returns this; with nothing queued it answers as a cancel.
    void queueImage(const std::optional<QUrl> &image) { m_images.append(image); }
    // The next chooseSavePath() returns this; with nothing queued it answers as a cancel.
    void queueSavePath(const std::optional<QUrl> &path) { m_savePaths.append(path); }
    // The next alert() answers with this button; with nothing queued, with its last button.
    void queueAlertAnswer(int button) { m_alertAnswers.append(button); }
    // While held, an alert stays open until releaseAlert() closes the oldest open one with its
    // last button, as a user would answer it later.
    void holdAlerts(bool hold) { m_holdsAlerts = hold; }
    void releaseAlert();
    qsizetype openAlerts() const { return m_openAlerts.size(); }
    // The next confirmDestructive() answers this; with nothing queued it answers as a cancel.
    void queueConfirmation(bool confirmed) { m_confirmations.append(confirmed); }
    // The next askText() answers these texts; with nothing queued it answers as a cancel.
    void queueTexts(const QStringList &texts) { m_texts.append(texts); }

    QCoro::Task<QList<QUrl>> chooseFolders(QString prompt) override;
    QCoro::Task<std::optional<QUrl>> chooseFolder(QString prompt, QString folder) override;
    QCoro::Task<std::optional<QUrl>> chooseFile(QString message, QString folder) override;
    QCoro::Task<std::optional<QUrl>> chooseImage(QString message) override;
    QCoro::Task<std::optional<QUrl>> chooseSavePath(QString suggestedName) override;
    QCoro::Task<int> alert(Alert alert) override;
    QCoro::Task<bool> confirmDestructive(Confirmation confirmation) override;
    QCoro::Task<std::optional<QStringList>> askText(TextQuestion question) override;

    // What was shown so far, in order.
    const QStringList &folderPrompts() const { return m_folderPrompts; }
    // Each chooseFolder()'s prompt and starting folder.
    const QList<QStringList> &folderRequests() const { return m_folderRequests; }
    // Each chooseFile()'s message and starting folder.
    const QList<QStringList> &fileRequests() const { return m_fileRequests; }
    const QStringList &imageMessages() const { return m_imageMessages; }
    const QStringList &suggestedNames() const { return m_suggestedNames; }
    const QList<Alert> &alerts() const { return m_alerts; }
    const QList<Confirmation> &confirmations() const { return m_askedConfirmations; }
    const QList<TextQuestion> &questions() const { return m_questions; }

private:
    QList<QList<QUrl>> m_folders;
    QStringList m_folderPrompts;
    QList<std::optional<QUrl>> m_folder;
    QList<QStringList> m_folderRequests;
    QList<std::optional<QUrl>> m_files;
    QList<QStringList> m_fileRequests;
    QList<std::optional<QUrl>> m_images;
    QStringList m_imageMessages;
    QList<std::optional<QUrl>> m_savePaths;
    QStringList m_suggestedNames;
    QList<int> m_alertAnswers;
    QList<Alert> m_alerts;
    bool m_holdsAlerts = false;
    QList<std::shared_ptr<QPromise<int>>> m_openAlerts;
    QList<bool> m_confirmations;
    QList<Confirmation> m_askedConfirmations;
    QList<QStringList> m_texts;
    QList<TextQuestion> m_questions;
};

} // namespace rsc::test
