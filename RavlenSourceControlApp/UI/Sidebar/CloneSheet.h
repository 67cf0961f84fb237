#pragma once

#include "RavlenSourceControlApp/Services/RemoteSignIn.h"
#include "RavlenSourceControlApp/UI/Shared/SheetDialog.h"

#include <QPointer>
#include <QString>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stop_token>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace rsc {

class GitErrorBanner;
class RepositoryList;
class SignInSheet;
class Spinner;

// Clones a remote repository into a new folder and adds it to the list, selected. The folder
// name follows the address until the user types one of their own; the destination is checked
// on every keystroke. While git runs, "Stop" (and Escape) stops it. A failure stays in the
// sheet's banner; a refusal for want of an account raises the sign-in sheet, whose successful
// sign-in clones again and closes both sheets.
class CloneSheet final : public SheetDialog
{
    Q_OBJECT

public:
    static inline const QString parentFolderKey = QStringLiteral("cloneParentFolder");
    static inline const QString placeholderURL
        = QStringLiteral("https://github.com/owner/repository.git");

    explicit CloneSheet(RepositoryList &list, QWidget *parent = nullptr);

    // The name after the address changed from `oldURL` to `newURL`: the one the new address
    // suggests, unless the user's name (trimmed) is their own, not the old address's.
    static QString followedName(const QString &name, const QString &oldURL, const QString &newURL);
    // Not blank, no "/", not "." nor "..", once trimmed.
    static bool nameIsValid(const QString &name);
    // Something is at the destination that is not an empty folder: a file, an unreadable
    // folder, or a folder with any entry, a hidden one included.
    static bool destinationIsTaken(const QString &parentPath, const QString &name);
    static QString destinationPath(const QString &parentPath, const QString &name);

    QString parentPath() const { return m_parentPath; }
    QString destination() const;
    bool isCloning() const { return m_cloning.has_value(); }
    bool canClone() const;

    QLineEdit *urlField() const { return m_url; }
    QLineEdit *nameField() const { return m_name; }
    QPushButton *cloneButton() const { return m_clone; }
    // "Cancel", or "Stop" while cloning.
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *chooseFolderButton() const { return m_choose; }
    QString destinationLine() const;
    bool destinationLineIsWarning() const { return m_destinationIsWarning; }
    GitErrorBanner *banner() const { return m_banner; }
    SignInSheet *signInSheet() const;

    void reject() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void urlEdited(const QString &url);
    void updateState();
    void setError(std::exception_ptr error);
    void setCloning(bool cloning);
    void setParentPath(const QString &path);
    void clone();
    QCoro::Task<> chooseParent();
    QCoro::Task<> runClone(QString url, QString destination, std::stop_token stop);
    QCoro::Task<> askToSignIn(std::exception_ptr failure);
    void presentSignIn(const RemoteSignIn::Request &request);
    static QCoro::Task<RemoteSignIn::Request::RetryOutcome>
    cloneAgain(QPointer<CloneSheet> sheet, QPointer<RepositoryList> list, QString url,
               QString parentPath, QString name);

    QPointer<RepositoryList> m_list;
    QString m_parentPath;
    QString m_previousURL;
    std::optional<std::stop_source> m_cloning;
    std::exception_ptr m_error;
    bool m_clonedAfterSignIn = false;
    bool m_destinationIsWarning = false;

    QWidget *m_grid;
    QLabel *m_urlLabel;
    QLineEdit *m_url;
    QLabel *m_parentLabel;
    QLabel *m_folderIcon;
    QLabel *m_parent;
    QPushButton *m_choose;
    QLabel *m_nameLabel;
    QLineEdit *m_name;
    QLabel *m_destination;
    QVBoxLayout *m_bannerSlot;
    GitErrorBanner *m_banner = nullptr;
    Spinner *m_spinner;
    QLabel *m_progress;
    QPushButton *m_cancel;
    QPushButton *m_clone;
    QPointer<SignInSheet> m_signIn;
};

} // namespace rsc
