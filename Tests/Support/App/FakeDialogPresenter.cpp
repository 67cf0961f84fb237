#include "Support/App/FakeDialogPresenter.h"

namespace rsc::test {

QCoro::Task<QList<QUrl>> FakeDialogPresenter::chooseFolders(QString prompt)
{
    m_folderPrompts.append(prompt);
    co_return m_folders.isEmpty() ? QList<QUrl>() : m_folders.takeFirst();
}

QCoro::Task<bool> FakeDialogPresenter::confirm(Confirmation confirmation)
{
    m_confirmationsAsked.append(confirmation);
    co_return !m_confirmations.isEmpty() && m_confirmations.takeFirst();
}

} // namespace rsc::test
