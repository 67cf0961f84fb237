/*
 * Sets up a remote that demands credentials, in this order: a bare repository in a scratch folder,
 * main pushed to it, the dumb-protocol info files written, the global credential helper pointed at
 * a store file that does not exist yet, and only then the HTTP server over the finished
 * repository.
 */
#include "PrivateRemote.h"

#include "TemporaryRepository.h"

namespace rsc::test {

PrivateRemote::PrivateRemote(const TemporaryRepository &repository)
    : m_bare(repository.scratch(QStringLiteral("server")) + QStringLiteral("/project.git")),
      m_store(repository.scratch(QStringLiteral("credentials")) + QStringLiteral("/store"))
{
    repository.git({ QStringLiteral("init"), QStringLiteral("--quiet"), QStringLiteral("--bare"),
                     QStringLiteral("--initial-branch=main"), m_bare });
    repository.git(
        { QStringLiteral("push"), QStringLiteral("--quiet"), m_bare, QStringLiteral("main") });
    // The dumb protocol serves the refs and packs from files that this writes.
    repository.gitIn(m_bare, { QStringLiteral("update-server-info") });
    // --global writes to the isolated home's configuration, because every git run of the
    // repository sets HOME to that home.
    repository.git({ QStringLiteral("config"), QStringLiteral("--global"),
                     QStringLiteral("credential.helper"),
                     QStringLiteral("store --file=") + m_store });
    m_server = std::make_unique<GitHTTPServer>(m_bare, username, password);
}

QString PrivateRemote::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_server->port());
}

} // namespace rsc::test
