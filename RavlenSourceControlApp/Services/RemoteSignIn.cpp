/*
 * Turns git's refusals for want of an account into sheet requests, and carries the user's answer
 * back to git's credential helper. request() first asks git, off the main thread, whether a helper
 * exists, then picks the reason. submit() approves the credential, logs that step with the user
 * name only, and reruns the failed operation; if that is refused again, it rejects the credential
 * and asks once more. signOut() rejects a credential, and accounts() gathers HTTP(S) remotes into
 * accounts. Every git call runs through background() and is awaited one at a time.
 */
#include "RavlenSourceControlApp/Services/RemoteSignIn.h"

#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Services/GitErrorText.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/Services/URLAuthority.h"
#include "RavlenSourceControlCore/Domain/GitRepository.h"
#include "RavlenSourceControlCore/Process/GitCredential.h"
#include "RavlenSourceControlCore/Text/LocalizedCompare.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <utility>

namespace rsc {

namespace {

// git's own words when the helper gave an account and the remote refused it.
const QString refusedText = QStringLiteral("Authentication failed");

QString credentialCommand(const QString &subcommand, const QString &url, const QString &username)
{
    return QStringLiteral("git credential ") + subcommand + u' ' + url + QStringLiteral(" (")
        + username + u')';
}

// The account key of an HTTP or HTTPS address with a host; absent for every other address.
std::optional<QString> accountURL(const QString &address)
{
    const std::optional<URLAuthority> parts = URLAuthority::parse(address);
    if (!parts || !parts->scheme || !parts->host || parts->host->isEmpty())
        return std::nullopt;
    const QString scheme = parts->scheme->toLower();
    if (scheme != QStringLiteral("https") && scheme != QStringLiteral("http"))
        return std::nullopt;
    QString key = scheme + QStringLiteral("://") + *parts->host;
    if (parts->port)
        key += u':' + QString::number(*parts->port);
    return key;
}

// "ssh://host/path", or the scp-like "user@host:path", which has no "://" and is no local path.
bool isSSHAddress(const QString &address)
{
    if (address.startsWith(QStringLiteral("ssh://")))
        return true;
    return !address.contains(QStringLiteral("://")) && !address.startsWith(u'/')
        && address.contains(u':');
}

} // namespace

RemoteSignIn::Request::Request(const QString &url, const QString &directory,
                               const QString &username, Reason reason, Retry retry)
    : id(QUuid::createUuid()), url(url), directory(directory), username(username),
      reason(std::move(reason)), retry(std::move(retry))
{
}

RemoteSignIn::RemoteSignIn(const GitProcess &git, OperationLog &log, QObject *parent)
    : QObject(parent), m_git(git), m_log(log)
{
}

std::optional<GitCommandError> RemoteSignIn::signInFailure(const std::exception_ptr &error)
{
    if (!error)
        return std::nullopt;
    try {
        // An exception_ptr can only be inspected by rethrowing it; the catch clauses then sort it
        // by type.
        std::rethrow_exception(error);
    } catch (const GitCommandError &failure) {
        if (failure.needsSignIn())
            return failure;
    } catch (...) {
        // Any other failure is not one an account can mend.
    }
    return std::nullopt;
}

QCoro::Task<std::optional<RemoteSignIn::Request>>
RemoteSignIn::request(std::exception_ptr error, QString directory, Request::Retry retry)
{
    const std::optional<GitCommandError> failure = signInFailure(error);
    if (!failure)
        co_return std::nullopt;
    const QString url = *failure->credentialURL;
    const bool refused = failure->output.contains(refusedText, Qt::CaseSensitive);

    // The background lambda holds a copy of the git value, so it does not reach back into this
    // object across the await.
    const GitProcess git = m_git;
    const auto askForHelper
        = [git, url, directory] { return git.hasCredentialHelper(url, directory); };
    bool hasHelper = true;
    try {
        QCoro::Task<bool> asking = background(askForHelper);
        hasHelper = co_await asking;
    } catch (const std::exception &) {
        // git could not even be asked: assume a helper, so the user can still try an account.
    }

    using Kind = Request::Reason::Kind;
    // A missing helper wins over a refusal: without a helper no account can be saved, so noHelper
    // is reported even when the account was refused.
    const Kind reason = !hasHelper ? Kind::noHelper : refused ? Kind::refused : Kind::missing;
    const std::optional<URLAuthority> parts = URLAuthority::parse(url);
    const QString username = parts && parts->user ? *parts->user : QString();
    co_return Request(url, directory, username, reason, std::move(retry));
}

QCoro::Task<std::optional<RemoteSignIn::Request>>
RemoteSignIn::submit(Request request, QString username, QString password)
{
    // Checked after each co_await: if the service or the log has gone by then, signedIn() or the
    // log update is skipped.
    QPointer<RemoteSignIn> self(this);
    QPointer<OperationLog> log(&m_log);
    const GitProcess git = m_git;
    // Set before any outcome, so a request that is returned offers the name just typed.
    request.username = username;
    const QString host = RemoteSignIn::host(request.url);
    const QUuid entry
        = m_log.start(host, credentialCommand(QStringLiteral("approve"), request.url, username),
                      QDateTime::currentDateTimeUtc());

    // The password reaches git on its standard input only; the log names the user alone.
    const GitCredential credential { request.url, username, password };
    const QString directory = request.directory;
    const auto approve = [git, credential, directory] { git.approve(credential, directory); };
    std::exception_ptr failure;
    try {
        QCoro::Task<> approving = background(approve);
        co_await approving;
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed approve ends the attempt here. The retry does not run, and the sheet shows the
    // helper's message under `failed`.
    if (failure) {
        const QString message = GitErrorText::output(failure);
        if (log)
            log->update(entry, false, { message });
        request.reason = Request::Reason::failed(message);
        co_return request;
    }
    if (log)
        log->update(entry, true, {});

    // Without a retry, saving the account is the whole job.
    if (!request.retry) {
        if (self)
            signedIn(request.url);
        co_return std::nullopt;
    }

    QCoro::Task<Request::RetryOutcome> retrying = request.retry();
    const Request::RetryOutcome retried = co_await retrying;
    // The retry reports its error in RetryOutcome rather than by throwing, so only the error it
    // carries is examined.
    if (signInFailure(retried.error)) {
        // The helper would offer the refused password again at every run: take it back. git
        // usually erases it itself; a failure here changes nothing for the user.
        const auto reject = [git, credential, directory] {
            try {
                git.reject(credential, directory);
            } catch (const std::exception &) {
                // The sheet asks again either way.
            }
        };
        QCoro::Task<> rejecting = background(reject);
        co_await rejecting;
        // Reason is built from the Kind alone, so any message from an earlier `failed` is cleared.
        request.reason = Request::Reason::Kind::wrongPassword;
        co_return request;
    }
    // A retry that failed otherwise reports that failure through its owner.
    if (self)
        signedIn(request.url);
    co_return std::nullopt;
}

QCoro::Task<> RemoteSignIn::signOut(QString url, QString username, QString directory)
{
    QPointer<OperationLog> log(&m_log);
    const GitProcess git = m_git;
    const QUuid entry
        = m_log.start(host(url), credentialCommand(QStringLiteral("reject"), url, username),
                      QDateTime::currentDateTimeUtc());
    // The password is left empty: only the address and the user name name the account to forget.
    const GitCredential credential { url, username, QString() };
    const auto reject = [git, credential, directory] { git.reject(credential, directory); };
    std::exception_ptr failure;
    try {
        QCoro::Task<> rejecting = background(reject);
        co_await rejecting;
    } catch (...) {
        failure = std::current_exception();
    }
    // The log is updated before the failure is rethrown, so a failed sign-out still appears in it.
    if (log) {
        if (failure)
            log->update(entry, false, { GitErrorText::output(failure) });
        else
            log->update(entry, true, {});
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<RemoteSignIn::Accounts>
RemoteSignIn::accounts(QList<std::shared_ptr<GitRepository>> repositories)
{
    const GitProcess git = m_git;
    Accounts result;
    QSet<QString> known;
    // Repositories are read one after another. When a key repeats, the first repository that used
    // it keeps the account.
    for (const std::shared_ptr<GitRepository> &repository : repositories) {
        const auto readAddresses = [repository] { return repository->remoteURLs(); };
        QStringList addresses;
        try {
            QCoro::Task<QStringList> reading = background(readAddresses);
            addresses = co_await reading;
        } catch (const std::exception &) {
            // A repository whose remotes cannot be read contributes nothing.
        }
        for (const QString &address : std::as_const(addresses)) {
            if (const std::optional<QString> key = accountURL(address)) {
                if (!known.contains(*key)) {
                    known.insert(*key);
                    // The user name starts absent and is filled in by the second pass below.
                    result.accounts.append(Account { *key, repository->root(), std::nullopt });
                }
            } else if (isSSHAddress(address)) {
                result.usesSSH = true;
            }
        }
    }

    // Because the sort is stable, accounts that compare as the same host, such as http and https
    // for one server, stay in the order they were found.
    std::stable_sort(result.accounts.begin(), result.accounts.end(),
                     [](const Account &a, const Account &b) {
                         return localizedStandardCompare(host(a.url), host(b.url)) < 0;
                     });

    // After sorting, the helper is asked for each account's saved name in turn. A failure leaves
    // the name absent, and the account is still listed.
    for (Account &account : result.accounts) {
        const QString url = account.url;
        const QString directory = account.directory;
        const auto readUsername
            = [git, url, directory] { return git.savedUsername(url, directory); };
        try {
            QCoro::Task<std::optional<QString>> reading = background(readUsername);
            account.username = co_await reading;
        } catch (const std::exception &) {
            // The account is listed without a saved user name.
        }
    }
    co_return result;
}

QString RemoteSignIn::host(const QString &url)
{
    const std::optional<URLAuthority> parts = URLAuthority::parse(url);
    if (!parts || !parts->host || parts->host->isEmpty())
        return url;
    if (parts->port)
        return *parts->host + u':' + QString::number(*parts->port);
    return *parts->host;
}

void RemoteSignIn::signedIn(const QString &url) const
{
    // The callback receives the host alone, such as "host:8443", not the full address.
    if (m_onSignedIn)
        m_onSignedIn(host(url));
}

} // namespace rsc
