#include "RavlenSourceControlApp/Services/AppUpdater.h"

#include <QTest>

using namespace rsc;
using FeedRule = AppUpdater::FeedRule;

class AppUpdaterTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void acceptsOnlyHttpsFeeds_data();
    void acceptsOnlyHttpsFeeds();
    void readsAReleaseOnlyWithAnHttpsPage_data();
    void readsAReleaseOnlyWithAnHttpsPage();
};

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

    QTest::newRow("release") << QByteArray(R"({"version":"1.2.0","url":"https://example.com/d"})")
                             << "1.2.0";
    QTest::newRow("http page") << QByteArray(R"({"version":"1.2.0","url":"http://example.com/d"})")
                               << "";
    QTest::newRow("script page") << QByteArray(R"j({"version":"1.2.0","url":"javascript:alert(1)"})j")
                                 << "";
    QTest::newRow("no version") << QByteArray(R"({"url":"https://example.com/d"})") << "";
    QTest::newRow("not JSON") << QByteArray("<rss/>") << "";
}

void AppUpdaterTests::readsAReleaseOnlyWithAnHttpsPage()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, version);
    const auto release = AppUpdater::parseFeed(json);
    QCOMPARE(release.has_value(), !version.isEmpty());
    if (release)
        QCOMPARE(release->version, QVersionNumber::fromString(version));
}

QTEST_GUILESS_MAIN(AppUpdaterTests)
#include "AppUpdaterTests.moc"
