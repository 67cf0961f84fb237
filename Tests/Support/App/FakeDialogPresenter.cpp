/*
 * Each panel call first records what it was asked. It then hands back the oldest queued answer for
 * that panel, or a cancel when that panel's queue is empty. An alert can instead be held open on a
 * promise that releaseAlert() settles, oldest first.
 */
#include "Support/App/FakeDialogPresenter.h"

#include <qcoro/qcorofuture.h>

namespace rsc::test {

QCoro::Task<QList<QUrl>> FakeDialogPresenter::chooseFolders(QString prompt)
{
    m_folderPrompts.append(prompt);
    // takeFirst() uses up answers in the order they were queued; an empty list means the chooser
    // was cancelled.
    co_return m_folders.isEmpty() ? QList<QUrl>() : m_folders.takeFirst();
}

QCoro::Task<std::optional<QUrl>> FakeDialogPresenter::chooseFolder(QString prompt, QString folder)
{
    m_folderRequests.append({ prompt, folder });
    co_return m_folder.isEmpty() ? std::nullopt : m_folder.takeFirst();
}

QCoro::Task<std::optional<QUrl>> FakeDialogPresenter::chooseFile(QString message, QString folder)
{
    m_fileRequests.append({ message, folder });
    co_return m_files.isEmpty() ? std::nullopt : m_files.takeFirst();
}

QCoro::Task<std::optional<QUrl>> FakeDialogPresenter::chooseImage(QString message)
{
    m_imageMessages.append(message);
    co_return m_images.isEmpty() ? std::nullopt : m_images.takeFirst();
}

QCoro::Task<std::optional<QUrl>> FakeDialogPresenter::chooseSavePath(QString suggestedName)
{
    m_suggestedNames.append(suggestedName);
    co_return m_savePaths.isEmpty() ? std::nullopt : m_savePaths.takeFirst();
}

QCoro::Task<int> FakeDialogPresenter::alert(Alert alert)
{
    // The last button is computed before the alert is moved away. With 3 buttons it is 2; with
    // none, qMax makes it 0 rather than -1.
    const int last = int(qMax<qsizetype>(alert.buttons.size(), 1)) - 1;
    m_alerts.append(std::move(alert));
    if (m_holdsAlerts) {
        // The shared pointer keeps the promise alive in m_openAlerts while this coroutine is
        // suspended. start() puts the future into the running state, so awaiting it waits instead
        // of returning at once.
        auto open = std::make_shared<QPromise<int>>();
        open->start();
        QFuture<int> closed = open->future();
        m_openAlerts.append(open);
        co_await closed;
        // The 0 that releaseAlert() adds is ignored: a held alert always answers with its last
        // button.
        co_return last;
    }
    // A queued answer is returned as it is, without checking it against the button count.
    co_return m_alertAnswers.isEmpty() ? last : m_alertAnswers.takeFirst();
}

void FakeDialogPresenter::releaseAlert()
{
    // Releasing when no alert is held open does nothing.
    if (m_openAlerts.isEmpty())
        return;
    const std::shared_ptr<QPromise<int>> open = m_openAlerts.takeFirst();
    open->addResult(0);
    open->finish();
}

QCoro::Task<bool> FakeDialogPresenter::confirmDestructive(Confirmation confirmation)
{
    m_askedConfirmations.append(std::move(confirmation));
    // With an empty queue the check short-circuits to false without calling takeFirst().
    co_return !m_confirmations.isEmpty() && m_confirmations.takeFirst();
}

QCoro::Task<std::optional<QStringList>> FakeDialogPresenter::askText(TextQuestion question)
{
    m_questions.append(std::move(question));
    if (m_texts.isEmpty())
        co_return std::nullopt;
    co_return m_texts.takeFirst();
}

} // namespace rsc::test
