#include "RavlenSourceControlCore/Process/GitCommandError.h"

#include "RavlenSourceControlCore/Process/GitErrorClassifier.h"
#include "RavlenSourceControlCore/Text/URLCredentialRedaction.h"

namespace rsc {

namespace {

QString joinedOutput(const GitResult &result)
{
    QStringList parts;
    for (const QString &stream : { result.stderr.trimmed(), result.stdoutText().trimmed() }) {
        if (!stream.isEmpty())
            parts.append(stream);
    }
    return parts.join(u'\n');
}

} // namespace

GitCommandError::GitCommandError(const QStringList &arguments, const GitResult &result)
    : kind(Kind::other), arguments(arguments), exitCode(result.exitCode),
      output(joinedOutput(result))
{
    kind = GitErrorClassifier::classify(output);
    if (kind == Kind::authenticationFailed)
        credentialURL = GitErrorClassifier::credentialURL(output);
    // The description travels further than the fields (logs, crash reports, a debugger's
    // view): a clone address's password must not be in it. The command line and the output are
    // redacted apart, so the one's URL does not run into the other's.
    setDescription(QStringLiteral("git %1 exited with %2: %3")
                       .arg(withoutURLCredentials(arguments.join(u' ')))
                       .arg(exitCode)
                       .arg(withoutURLCredentials(output)));
}

} // namespace rsc
