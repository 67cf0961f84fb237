#pragma once

#include "RavlenSourceControlCore/Process/GitCommandError.h"
#include "RavlenSourceControlCore/Process/GitProcess.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace rsc {

class GitRepository;
class OperationLog;

// Signs in to HTTPS remotes through git's own credential helper, which alone keeps the
// password: a remote's refusal for want of an account becomes a request for the sign-in sheet,
// the account the user types is handed to the helper, and the failed operation runs again. Also
// signs accounts out and lists the repositories' HTTPS accounts for Settings. One for the run,
// made by the repository list; main thread only.
class RemoteSignIn final : public QObject
{
    Q_OBJECT

public:
    // What the sign-in sheet answers. It travels between the owner that asked, the sheet and
    // submit(); the service keeps none.
    struct Request
    {
        // Why the user is asked. The sheet words each case; only `failed` carries a text.
        struct Reason
        {
            enum class Kind {
                // Handing the account to the credential helper failed.
                failed,
                // git found no account.
                missing,
                // The saved account was refused.
                refused,
                // The operation failed to authenticate again right after the account was saved.
                wrongPassword,
                // No credential helper is configured for the address: nothing could be saved.
                noHelper,
            };

            Reason(Kind kind = Kind::missing) : kind(kind) { }
            static Reason failed(const QString &message)
            {
                Reason reason(Kind::failed);
                reason.message = message;
                return reason;
            }

            Kind kind;
            // The credential helper's failure, for `failed`; empty for every other case.
            QString message;

            friend bool operator==(const Reason &, const Reason &) = default;
        };

        // The error of the run again, null when it succeeded. (A task cannot carry a bare
        // std::exception_ptr: QCoro keeps a task's own failure in one.)
        struct RetryOutcome
        {
            std::exception_ptr error;
        };
        // Runs the failed operation again.
        using Retry = std::function<QCoro::Task<RetryOutcome>()>;

        Request() = default;
        // A new request with a new random id.
        Request(const QString &url, const QString &directory, const QString &username,
                Reason reason, Retry retry = {});

        QUuid id;
        // The address the credential helper is asked about: the one git named, or an account's.
        QString url;
        // The folder the credential helper is asked in.
        QString directory;
        // Offered to the user: the address's user part at first, then the name last submitted.
        QString username;
        Reason reason;
        Retry retry;
    };

    // An HTTPS account that a repository of the list uses.
    struct Account
    {
        // The scheme in lower case, "://", the host as written, and ":" with the port if any.
        QString url;
        // The first repository (in the order given) that uses the account.
        QString directory;
        // What the credential helper has saved; absent when it has none or cannot say.
        std::optional<QString> username;

        friend bool operator==(const Account &, const Account &) = default;
    };

    struct Accounts
    {
        QList<Account> accounts;
        // Some remote is reached over SSH, whose keys are not accounts of this list.
        bool usesSSH = false;

        friend bool operator==(const Accounts &, const Accounts &) = default;
    };

    // Told the host (and port) of an account that has just been signed in.
    using SignedIn = std::function<void(const QString &host)>;

    // `log` is the list's shared log and outlives the service.
    RemoteSignIn(const GitProcess &git, OperationLog &log, QObject *parent = nullptr);

    OperationLog &log() const { return m_log; }
    // The git that asks the credential helper.
    const GitProcess &git() const { return m_git; }
    const SignedIn &onSignedIn() const { return m_onSignedIn; }
    void setOnSignedIn(SignedIn callback) { m_onSignedIn = std::move(callback); }

    // The failure as a GitCommandError when it is git's refusal for want of an account on an
    // HTTPS remote (authenticationFailed with a credential URL); absent for every other failure,
    // an SSH key refused included.
    static std::optional<GitCommandError> signInFailure(const std::exception_ptr &error);

    // A request for a failure that signInFailure() accepts, else none. `directory` is where the
    // credential helper is asked.
    QCoro::Task<std::optional<Request>> request(std::exception_ptr error, QString directory,
                                                Request::Retry retry);
    // Hands the account to the credential helper and runs the retry. None: done, the sheet may
    // close. Otherwise the request to show next (`failed` or `wrongPassword`). Never throws.
    QCoro::Task<std::optional<Request>> submit(Request request, QString username, QString password);
    // Has the credential helper forget the account; logged, and a failure is thrown on.
    QCoro::Task<> signOut(QString url, QString username, QString directory);
    // The HTTPS accounts of the repositories' remotes, sorted by host, with their saved user
    // names. Asks the repositories and the helper strictly one after another.
    QCoro::Task<Accounts> accounts(QList<std::shared_ptr<GitRepository>> repositories);

    // The host (and ":" with the port) of an address, or the text whole when it names none
    // (an scp-like address, a local path).
    static QString host(const QString &url);

private:
    void signedIn(const QString &url) const;

    const GitProcess m_git;
    OperationLog &m_log;
    SignedIn m_onSignedIn;
};

} // namespace rsc
