#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

class QObject;
class QThread;
class QTcpServer;

namespace rsc::test {

// Serves one bare repository over git's dumb HTTP protocol on 127.0.0.1, and answers 401 to
// every request that lacks the expected Basic credentials, as a hosting service does for a
// private repository. Run "git update-server-info" in the repository after each change to it.
// The server runs on a thread of its own, so a test may block on a git run that talks to it.
class GitHTTPServer
{
public:
    GitHTTPServer(const QString &bareRepository, const QString &username, const QString &password);
    ~GitHTTPServer();

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>/<the repository folder's name>".
    QString url() const;

private:
    QString m_root;
    QString m_name;
    quint16 m_port = 0;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<QObject> m_context;
    QTcpServer *m_server = nullptr;
};

} // namespace rsc::test
