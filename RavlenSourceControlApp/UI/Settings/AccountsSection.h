#pragma once

#include "RavlenSourceControlApp/Services/RemoteSignIn.h"
#include "RavlenSourceControlApp/UI/Shared/SignInSheet.h"

#include <QGroupBox>
#include <QList>
#include <QPointer>
#include <memory>
#include <qcoro/qcorotask.h>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace rsc {

class DialogPresenter;
class RepositoryList;

// The HTTPS accounts of the listed repositories' remotes, as git's credential helper holds them,
// with a sign-in or sign-out button each. Stores nothing: every load asks git again.
class AccountsSection final : public QGroupBox
{
    Q_OBJECT

public:
    AccountsSection(RepositoryList &list, std::shared_ptr<DialogPresenter> dialogs,
                    QWidget *parent = nullptr);

    // Reads the accounts again. Loads may overlap: only the newest one started shows its result.
    QCoro::Task<> load();

    const QList<RemoteSignIn::Account> &accounts() const { return m_accounts; }
    bool usesSSH() const { return m_usesSSH; }
    bool isLoading() const { return m_isLoading; }

    QToolButton *refreshButton() const { return m_refresh; }
    // The open sign-in sheet, if any.
    SignInSheet *signInSheet() const { return m_sheet; }
    // The texts of the rows as shown: host, status and the button's text, one list per row.
    QList<QStringList> rowTexts() const;
    // The placeholder rows of the first load are on screen.
    bool showsSkeleton() const;
    QStringList noteTexts() const;

    // What "Sign In…" and "Sign Out…" do for an account.
    QCoro::Task<> signIn(RemoteSignIn::Account account);
    QCoro::Task<> signOut(RemoteSignIn::Account account);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuildRows();
    void setLoading(bool loading);

    QPointer<RepositoryList> m_list;
    std::shared_ptr<DialogPresenter> m_dialogs;
    QList<RemoteSignIn::Account> m_accounts;
    bool m_usesSSH = false;
    bool m_isLoading = true;
    // Numbers the loads, so that a slow older load never overwrites a newer one.
    quint64 m_loads = 0;

    QToolButton *m_refresh;
    QVBoxLayout *m_rows;
    QWidget *m_rowsHolder = nullptr;
    QPointer<SignInSheet> m_sheet;
};

} // namespace rsc
