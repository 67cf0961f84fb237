#include "Support/App/FakeDialogPresenter.h"

namespace rsc::test {

QCoro::Task<QList<QUrl>> FakeDialogPresenter::chooseFolders(QString prompt)
{
    m_folderPrompts.append(prompt);
    co_return m_folders.isEmpty() ? QList<QUrl>() : m_folders.takeFirst();
}

QCoro::Task<> FakeDialogPresenter::alert(QString title, QString)
{
    m_alertTitles.append(title);
    co_return;
}

} // namespace rsc::test
