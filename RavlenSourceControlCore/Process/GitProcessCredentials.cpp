// The credential-helper operations of GitProcess: the helper is reached only through git.
#include "RavlenSourceControlCore/Process/GitCommandError.h"
#include "RavlenSourceControlCore/Process/GitCredential.h"
#include "RavlenSourceControlCore/Process/GitProcess.h"

namespace rsc {

namespace {

// The one time limit for every credential-helper run in this file.
constexpr auto credentialTimeout = std::chrono::seconds(30);

// Runs "git credential <subcommand>" with `input` on stdin and throws GitCommandError on a
// non-zero exit, so approve and reject report a failure only by exception.
void runCredentialCommand(const GitProcess &git, const QString &subcommand, const QByteArray &input,
                          const QString &folder, std::stop_token stopToken)
{
    const QStringList arguments = { QStringLiteral("credential"), subcommand };
    const GitResult result = git.run(arguments, folder, input, GitAccess::readWrite,
                                     credentialTimeout, std::move(stopToken));
    if (!result.succeeded())
        throw GitCommandError(arguments, result);
}

} // namespace

void GitProcess::approve(const GitCredential &credential, const QString &folder,
                         std::stop_token stopToken) const
{
    runCredentialCommand(*this, QStringLiteral("approve"), credential.input(true), folder,
                         std::move(stopToken));
}

void GitProcess::reject(const GitCredential &credential, const QString &folder,
                        std::stop_token stopToken) const
{
    runCredentialCommand(*this, QStringLiteral("reject"), credential.input(false), folder,
                         std::move(stopToken));
}

std::optional<QString> GitProcess::savedUsername(const QString &url, const QString &folder,
                                                 std::stop_token stopToken) const
{
    // An address that GitCredential refuses throws before any git is started.
    if (!GitCredential::isValid(url))
        throw GitCredentialError();
    // git credential reads key=value lines ended by a blank line; the "\n\n" ends both the url
    // line and the request.
    const QByteArray request = (QStringLiteral("url=") + url + QStringLiteral("\n\n")).toUtf8();
    const GitResult result
        = run({ QStringLiteral("-c"), QStringLiteral("credential.interactive=false"),
                QStringLiteral("credential"), QStringLiteral("fill") },
              folder, request, GitAccess::readOnly, credentialTimeout, std::move(stopToken));
    // A non-zero exit gives absent, not an exception.
    if (!result.succeeded())
        return std::nullopt;

    static const QString key = QStringLiteral("username=");
    // Only the user name is read; the password line is passed over and not kept.
    for (const QString &line : result.stdoutText().split(u'\n', Qt::SkipEmptyParts)) {
        // The first username line wins: "username=u1" gives "u1".
        if (line.startsWith(key))
            return line.mid(key.size());
    }
    return std::nullopt;
}

bool GitProcess::hasCredentialHelper(const QString &url, const QString &folder,
                                     std::stop_token stopToken) const
{
    const GitResult result
        = run({ QStringLiteral("config"), QStringLiteral("--get-urlmatch"),
                QStringLiteral("credential.helper"), url },
              folder, std::nullopt, GitAccess::readOnly, credentialTimeout, std::move(stopToken));
    // A helper counts only when git prints a non-blank value; git config exits with 1 when the key
    // is unset, which also gives false.
    return result.succeeded() && !result.stdoutText().trimmed().isEmpty();
}

} // namespace rsc
