#include "RavlenSourceControlCore/Process/GitCommandError.h"

#include "RavlenSourceControlCore/Process/GitErrorClassifier.h"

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
    setDescription(QStringLiteral("git %1 exited with %2: %3")
                       .arg(arguments.join(u' '))
                       .arg(exitCode)
                       .arg(output));
}

} // namespace rsc
