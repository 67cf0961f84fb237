/*
 * Serves files of a bare repository as a minimal HTTP/1.1 server running on its own thread. The
 * constructor moves a context object to a new thread, then blocks while the QTcpServer is created
 * there and listens on a port the system picks. Each connection goes to serve(), which buffers
 * bytes until the end of the headers, sends one reply built by answer() and closes. answer()
 * checks the Basic credentials first, then the method, then maps the path to a file through
 * fileFor(). The destructor deletes the server on its own thread before stopping that thread.
 */
#include "GitHTTPServer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

namespace rsc::test {

namespace {

// One response. challenge adds a Basic WWW-Authenticate header to a 401.
struct Reply
{
    QByteArray status;
    QByteArray body;
    QByteArray contentType = "application/octet-stream";
    bool challenge = false;
};

QByteArray encoded(const Reply &reply)
{
    QByteArray text = "HTTP/1.1 " + reply.status + "\r\n";
    if (reply.challenge)
        text += "WWW-Authenticate: Basic realm=\"git\"\r\n";
    text += "Content-Type: " + reply.contentType + "\r\n";
    text += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    // Each connection carries one reply: the exact Content-Length plus the close marks where the
    // body ends.
    text += "Connection: close\r\n\r\n";
    return text + reply.body;
}

// The file of the repository that `target` names, or an empty text when it names none: the
// path must lie under "/<name>/" and may not climb out of the repository.
QString fileFor(const QByteArray &target, const QString &root, const QString &name)
{
    // Cuts off any query, so "/project.git/info/refs?a=b" is looked up as
    // "/project.git/info/refs".
    const QByteArray pathPart
        = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    const QString path = QUrl::fromPercentEncoding(pathPart);
    const QString prefix = u'/' + name + u'/';
    if (!path.startsWith(prefix))
        return {};
    const QString relative = path.mid(prefix.size());
    // The check runs after percent-decoding, so an encoded ".." is refused too. An empty relative
    // part names the root folder, which isFile() rejects.
    if (relative.split(u'/').contains(QStringLiteral("..")))
        return {};
    const QString file = root + u'/' + relative;
    return QFileInfo(file).isFile() ? file : QString();
}

Reply answer(const QByteArray &head, const QByteArray &expectedAuthorization, const QString &root,
             const QString &name)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    bool authorized = false;
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        // Header names are compared without regard to case. When the header appears more than
        // once, the last one decides.
        if (colon > 0 && line.left(colon).trimmed().toLower() == "authorization")
            authorized = line.mid(colon + 1).trimmed() == expectedAuthorization;
    }
    // Credentials are checked before the method, so any request without them gets 401, whatever
    // its method.
    if (!authorized)
        return { "401 Unauthorized", {}, "text/plain", true };
    if (requestLine.size() < 2 || requestLine[0] != "GET")
        return { "405 Method Not Allowed", {}, "text/plain" };

    const QString file = fileFor(requestLine[1], root, name);
    QFile content(file);
    if (file.isEmpty() || !content.open(QIODevice::ReadOnly))
        return { "404 Not Found", {}, "text/plain" };
    // A plain-text info/refs is what tells git that the server speaks the dumb protocol.
    const bool isText = file.endsWith(QStringLiteral("/info/refs"));
    return { "200 OK", content.readAll(), isText ? "text/plain" : "application/octet-stream" };
}

void serve(QTcpSocket *socket, const QByteArray &expectedAuthorization, const QString &root,
           const QString &name)
{
    auto received = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [=] {
        received->append(socket->readAll());
        // Only the head is used and any request body is ignored. Bytes build up across readyRead
        // calls in the buffer that the lambda's copies share.
        const qsizetype end = received->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        socket->write(encoded(answer(received->left(end), expectedAuthorization, root, name)));
        received->clear();
        socket->disconnectFromHost();
    });
    // The socket deletes itself once the disconnect that the reply starts has completed.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

} // namespace

GitHTTPServer::GitHTTPServer(const QString &bareRepository, const QString &username,
                             const QString &password)
    : m_root(QDir(bareRepository).absolutePath()), m_name(QFileInfo(m_root).fileName()),
      m_thread(std::make_unique<QThread>()), m_context(std::make_unique<QObject>())
{
    // For example, username "a" and password "b" give "Basic YTpi". answer() compares the header
    // value with this text exactly.
    const QByteArray authorization = "Basic " + (username + u':' + password).toUtf8().toBase64();
    m_context->moveToThread(m_thread.get());
    m_thread->start();
    // Blocks until the lambda has run on the server thread, so m_port is settled when the
    // constructor returns. It stays 0 when listen fails.
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, authorization] {
            m_server = new QTcpServer(m_context.get());
            const QString root = m_root;
            const QString name = m_name;
            QObject::connect(m_server, &QTcpServer::newConnection, m_server,
                             [server = m_server, authorization, root, name] {
                                 while (QTcpSocket *socket = server->nextPendingConnection())
                                     serve(socket, authorization, root, name);
                             });
            if (m_server->listen(QHostAddress::LocalHost, 0))
                m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

GitHTTPServer::~GitHTTPServer()
{
    // The server and its sockets belong to the thread: they go there, before it stops.
    QMetaObject::invokeMethod(
        m_context.get(), [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    // The event loop stops and the thread is joined before the members release the context and the
    // thread object.
    m_thread->quit();
    m_thread->wait();
}

QString GitHTTPServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(m_name);
}

} // namespace rsc::test
