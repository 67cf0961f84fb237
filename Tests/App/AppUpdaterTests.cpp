/*
 * Checks the updater's feed handling at three levels: a full update check against a local HTTP
 * server, the static filter that decides which feed addresses are allowed under each FeedRule, and
 * the static JSON parser that turns a feed body into a release. The check test writes the server's
 * address into the "updateFeedURL" setting and reads it back through default-constructed
 * QSettings, so initTestCase must run first to move those settings into a temporary folder under
 * test-only organization and application names. FeedServer listens on a free loopback port and
 * answers each request with a fixed 200 response before closing the connection.
 */
#include "RavlenSourceControlApp/Services/AppUpdater.h"
#include "Support/WaitForTask.h"

#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace rsc;
using FeedRule = AppUpdater::FeedRule;

class AppUpdaterTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void checkReadsTheFeed_data();
    void checkReadsTheFeed();
    void acceptsOnlyHttpsFeeds_data();
    void acceptsOnlyHttpsFeeds();
    void readsAReleaseOnlyWithAnHttpsPage_data();
    void readsAReleaseOnlyWithAnHttpsPage();
};

namespace {

// Answers every request on the loopback address with one fixed JSON body.
class FeedServer : public QTcpServer
{
public:
    // listen() with no port asks the system for a free one, which url() later reads back through
    // serverPort(); if listening fails, isListening() is false and the test that uses the server
    // stops at its QVERIFY.
    explicit FeedServer(QByteArray body) : m_body(std::move(body))
    {
        connect(this, &QTcpServer::newConnection, this, &FeedServer::answer);
        listen(QHostAddress::LocalHost);
    }

    QString url() const
    {
        return QStringLiteral("http://127.0.0.1:%1/feed.json").arg(serverPort());
    }

private:
    void answer()
    {
        // The lambda captures the body by value, so it does not depend on the server object, and
        // it uses the socket as the connection's context, so the connection ends when the socket
        // is destroyed.
        QTcpSocket *socket = nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, socket, [socket, body = m_body] {
            // The request itself is discarded, so any path gets the same body; Content-Length
            // comes from the body's size, which for "<rss/>" is 6.
            socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n"
                          + body);
            // The response announces "Connection: close" and the socket disconnects after writing,
            // so the client sees the end of the reply without waiting on a kept-alive connection.
            socket->disconnectFromHost();
        });
    }

    QByteArray m_body;
};

} // namespace

void AppUpdaterTests::initTestCase()
{
    // The directory is static, so it outlives initTestCase and stays valid for every test slot; a
    // local one would be deleted on return and leave QSettings pointing at a removed folder.
    static QTemporaryDir settings;
    // Redirecting the native user-scope path, together with the names set below, keeps every
    // QSettings() in these tests away from the real application settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QCoreApplication::setOrganizationName(QStringLiteral("RavlenTests"));
    QCoreApplication::setApplicationName(QStringLiteral("AppUpdaterTests"));
}

void AppUpdaterTests::checkReadsTheFeed_data()
{
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<AppUpdater::State>("state");

    // The updater under test is built for version 1.2.0, so a feed of 1.3.0 must report
    // updateAvailable, an equal 1.2.0 must report upToDate, and a body that is not JSON must end
    // in failed.
    QTest::newRow("newer") << QByteArray(R"({"version":"1.3.0","url":"https://example.com/d"})")
                           << AppUpdater::State::updateAvailable;
    QTest::newRow("same") << QByteArray(R"({"version":"1.2.0","url":"https://example.com/d"})")
                          << AppUpdater::State::upToDate;
    QTest::newRow("not a feed") << QByteArray("<rss/>") << AppUpdater::State::failed;
}

void AppUpdaterTests::checkReadsTheFeed()
{
    QFETCH(QByteArray, feed);
    QFETCH(AppUpdater::State, state);
    FeedServer server(feed);
    QVERIFY(server.isListening());
    QSettings().setValue(QStringLiteral("updateFeedURL"), server.url());

    AppUpdater updater(QVersionNumber(1, 2, 0), FeedRule::httpsOrLoopbackHttp);
    test::waitForTask(updater.checkForUpdates());
    QCOMPARE(updater.state(), state);
    // A release is kept only in the updateAvailable state; upToDate and failed must both leave
    // availableRelease empty.
    QCOMPARE(updater.availableRelease().has_value(), state == AppUpdater::State::updateAvailable);

    // The application's own updater never reads a plain http feed, and says so in the
    // interface language.
    QSettings().setValue(QStringLiteral("languagePreference"), QStringLiteral("vi"));
    AppUpdater strict(QVersionNumber(1, 2, 0), FeedRule::httpsOnly);
    test::waitForTask(strict.checkForUpdates());
    // The preference is removed before the QCOMPAREs, because a failing QCOMPARE returns from the
    // slot and would otherwise leave the "vi" setting in place for the later data rows.
    QSettings().remove(QStringLiteral("languagePreference"));
    QCOMPARE(strict.state(), AppUpdater::State::failed);
    QCOMPARE(strict.failureReason(), QStringLiteral("Nguồn cập nhật phải là một địa chỉ https."));
}

void AppUpdaterTests::acceptsOnlyHttpsFeeds_data()
{
    QTest::addColumn<QString>("feed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("acceptedInTests");

    QTest::newRow("https") << "https://example.com/feed.json" << true << true;
    QTest::newRow("http") << "http://example.com/feed.json" << false << false;
    QTest::newRow("loopback http") << "http://127.0.0.1:8080/feed.json" << false << true;
    QTest::newRow("localhost http") << "http://localhost/feed.json" << false << true;
    QTest::newRow("file") << "file:///tmp/feed.json" << false << false;
    // Credentials in the address are refused under both rules, even though the scheme is https.
    QTest::newRow("password in the address") << "https://ada:pw@example.com/f" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void AppUpdaterTests::acceptsOnlyHttpsFeeds()
{
    QFETCH(QString, feed);
    QFETCH(bool, accepted);
    QFETCH(bool, acceptedInTests);
    QCOMPARE(AppUpdater::isAcceptedFeed(QUrl(feed), FeedRule::httpsOnly), accepted);
    QCOMPARE(AppUpdater::isAcceptedFeed(QUrl(feed), FeedRule::httpsOrLoopbackHttp),
             acceptedInTests);
}

void AppUpdaterTests::readsAReleaseOnlyWithAnHttpsPage_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("version");

    // An empty version column means no release is expected: a release needs a version and a page
    // address that is https, so http and javascript pages, a missing version and a non-JSON body
    // all give nothing.
    QTest::newRow("release") << QByteArray(R"({"version":"1.2.0","url":"https://example.com/d"})")
                             << "1.2.0";
    QTest::newRow("http page") << QByteArray(R"({"version":"1.2.0","url":"http://example.com/d"})")
                               << "";
    QTest::newRow("script page") << QByteArray(
        R"j({"version":"1.2.0","url":"javascript:alert(1)"})j")
                                 << "";
    QTest::newRow("no version") << QByteArray(R"({"url":"https://example.com/d"})") << "";
    QTest::newRow("not JSON") << QByteArray("<rss/>") << "";
}

void AppUpdaterTests::readsAReleaseOnlyWithAnHttpsPage()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, version);
    const auto release = AppUpdater::parseFeed(json);
    // The expected version string stands in for the whole outcome: a non-empty one requires a
    // release and is then compared after QVersionNumber parsing.
    QCOMPARE(release.has_value(), !version.isEmpty());
    if (release)
        QCOMPARE(release->version, QVersionNumber::fromString(version));
}

QTEST_GUILESS_MAIN(AppUpdaterTests)
#include "AppUpdaterTests.moc"
