// The writes of the working copy and the commit: stage, unstage, discard, apply a patch, commit.
// Paths always follow "--" under "--literal-pathspecs", so git takes each as a file name and
// never as a pattern. A write of no paths runs no git: "add -A --" alone would stage every change
// of the working tree, and "restore --" alone is refused.

#include "RavlenSourceControlCore/Domain/GitRepository.h"

namespace rsc {

namespace {

const QString literalPathspecs = QStringLiteral("--literal-pathspecs");

QFuture<OperationOutput> nothingToWrite()
{
    return QtFuture::makeReadyFuture(OperationOutput {});
}

} // namespace

QFuture<OperationOutput> GitRepository::stage(const QStringList &paths)
{
    guardPaths(paths);
    if (paths.isEmpty())
        return nothingToWrite();
    return write(QStringList { literalPathspecs, QStringLiteral("add"), QStringLiteral("-A"),
                               QStringLiteral("--") }
                 + paths);
}

QFuture<OperationOutput> GitRepository::unstage(const QStringList &paths)
{
    guardPaths(paths);
    if (paths.isEmpty())
        return nothingToWrite();
    return writeAfterRead([paths](const GitRepository &repository) -> std::optional<QStringList> {
        // Without a commit there is no HEAD to restore the index from: take the paths out of it.
        const QStringList command = repository.hasHead()
            ? QStringList { QStringLiteral("restore"), QStringLiteral("--staged") }
            : QStringList { QStringLiteral("rm"), QStringLiteral("--cached"), QStringLiteral("-r"),
                            QStringLiteral("-q") };
        return QStringList { literalPathspecs } + command + QStringList { QStringLiteral("--") }
        + paths;
    });
}

QFuture<OperationOutput> GitRepository::unstageAll()
{
    return write({ QStringLiteral("reset"), QStringLiteral("-q") });
}

QFuture<OperationOutput> GitRepository::applyPatch(const QByteArray &patch, PatchMode mode)
{
    QStringList arguments { QStringLiteral("apply") };
    switch (mode) {
    case PatchMode::stage:
        arguments << QStringLiteral("--cached");
        break;
    case PatchMode::unstage:
        arguments << QStringLiteral("--cached") << QStringLiteral("--reverse");
        break;
    case PatchMode::discard:
        arguments << QStringLiteral("--reverse");
        break;
    }
    arguments << QStringLiteral("--whitespace=nowarn") << QStringLiteral("-");
    return write(arguments, patch);
}

QFuture<OperationOutput> GitRepository::discard(const QStringList &paths, bool includingStaged)
{
    guardPaths(paths);
    if (paths.isEmpty())
        return nothingToWrite();
    QStringList arguments { literalPathspecs, QStringLiteral("restore") };
    if (includingStaged)
        arguments << QStringLiteral("--source=HEAD") << QStringLiteral("--staged");
    arguments << QStringLiteral("--worktree") << QStringLiteral("--");
    return write(arguments + paths);
}

QFuture<OperationOutput> GitRepository::commit(const QString &message, bool amend)
{
    // "--cleanup=whitespace" keeps lines that begin with "#": they are part of the message.
    QStringList arguments { QStringLiteral("commit"), QStringLiteral("-F"), QStringLiteral("-"),
                            QStringLiteral("--cleanup=whitespace") };
    if (amend)
        arguments << QStringLiteral("--amend");
    return write(arguments, message.toUtf8());
}

} // namespace rsc
