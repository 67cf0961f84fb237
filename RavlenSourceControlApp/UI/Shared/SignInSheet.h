#pragma once

#include "RavlenSourceControlApp/Services/RemoteSignIn.h"
#include "RavlenSourceControlApp/UI/Shared/SheetDialog.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace rsc {

class Spinner;

// Asks for the account of an HTTPS remote that refused git, hands it to git's credential helper
// through RemoteSignIn and lets it repeat the failed operation. Keeps no credential: the
// password is emptied on submit and whenever the sheet closes. When git has no credential
// helper, it shows the one command that configures one instead of the fields.
class SignInSheet final : public SheetDialog
{
    Q_OBJECT

public:
    SignInSheet(RemoteSignIn &signIn, RemoteSignIn::Request request, QWidget *parent = nullptr);

    const RemoteSignIn::Request &request() const { return m_request; }
    bool isSigningIn() const { return m_isSigningIn; }

    QLineEdit *usernameField() const { return m_username; }
    QLineEdit *passwordField() const { return m_password; }
    // Absent in the no-helper variant.
    QPushButton *signInButton() const { return m_signInButton; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *copyCommandButton() const { return m_copyCommand; }
    // The texts of the reason line as shown.
    QString reasonText() const;
    bool showsGitHubNote() const;
    bool showsUnencryptedWarning() const;

    // The user name without the blanks and tabs around it; line breaks stay, so that the
    // credential check refuses them instead of the trim hiding them.
    static QString trimmedUsername(const QString &username);
    static bool canSubmit(bool isSigningIn, const QString &username, const QString &password);
    // The note on access tokens shows for GitHub's own host only; a port makes the host differ.
    static bool isGitHubHost(const QString &url);
    // The address parses and its scheme, in any case, is plain http.
    static bool isUnencrypted(const QString &url);
    // The command that configures a credential helper, for the no-helper block.
    static QString helperCommand();
    // Whether git's libsecret helper is installed, so the desktop keyring can be suggested.
    static bool hasLibsecretHelper();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildForm();
    QWidget *buildNoHelperBlock();
    void retranslate();
    void updateReason();
    void updateEnabled();
    void setSigningIn(bool signingIn);
    void focusFirstField();
    void submit();
    QCoro::Task<> submitting(QString username, QString password);

    QPointer<RemoteSignIn> m_signIn;
    RemoteSignIn::Request m_request;
    bool m_isSigningIn = false;
    bool m_noHelper;

    QWidget *m_grid = nullptr;
    QLabel *m_reasonSymbol = nullptr;
    QLabel *m_reason = nullptr;
    QLabel *m_reasonMessage = nullptr;
    QLabel *m_usernameLabel = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QLineEdit *m_username = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_passwordHint = nullptr;
    QLabel *m_gitHubNote = nullptr;
    QLabel *m_unencryptedSymbol = nullptr;
    QLabel *m_unencrypted = nullptr;
    QLabel *m_footnote = nullptr;
    QLabel *m_noHelperText = nullptr;
    QLabel *m_libsecretText = nullptr;
    QPushButton *m_copyCommand = nullptr;
    Spinner *m_spinner;
    QLabel *m_signingIn;
    QPushButton *m_cancel;
    QPushButton *m_signInButton = nullptr;
};

} // namespace rsc
