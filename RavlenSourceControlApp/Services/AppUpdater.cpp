/*
 * Checks a JSON update feed for a release newer than the running version and reports the outcome
 * through a small state machine. checkForUpdates validates the feed address, moves to checking and
 * awaits readFeed for the bytes. It then parses them with parseFeed and ends in upToDate,
 * updateAvailable or failed; fail records the reason before it switches the state. A repeating
 * daily timer reruns the check while the stored automatic-check setting is on, and start both
 * starts the timer and runs the first check. The feed address and the automatic flag are read from
 * QSettings at each use.
 */
#include "RavlenSourceControlApp/Services/AppUpdater.h"

#include "RavlenSourceControlApp/Foundation/Observable.h"
#include "RavlenSourceControlApp/Services/AppLocale.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSettings>
#include <memory>
#include <qcoro/qcorosignal.h>

namespace rsc {

namespace {

const QString feedKey = QStringLiteral("updateFeedURL");
const QString automaticKey = QStringLiteral("automaticallyChecksForUpdates");
// A feed is a few lines; anything much larger is not one.
constexpr qint64 maximumFeedSize = 64 * 1024;
// Passed to setTransferTimeout, so a transfer that makes no progress for 30 seconds ends with an
// error.
constexpr int feedTimeoutMs = 30'000;
constexpr std::chrono::hours checkInterval(24);

// The updater's own failure texts, in the interface language at the moment of the failure.
QString text(const char *key)
{
    return AppLocale::localized("AppUpdater", key);
}

bool isLoopback(const QUrl &url)
{
    const QHostAddress address(url.host());
    return url.host() == QStringLiteral("localhost") || address.isLoopback();
}

} // namespace

AppUpdater::AppUpdater(QVersionNumber currentVersion, FeedRule rule, QObject *parent)
    : QObject(parent), m_currentVersion(std::move(currentVersion)), m_rule(rule)
{
    m_daily.setInterval(checkInterval);
    // The timer keeps repeating, so each tick checks the setting again: turning automatic checks
    // off skips ticks without stopping the timer.
    connect(&m_daily, &QTimer::timeout, this, [this] {
        if (automaticallyChecksForUpdates())
            checkForUpdates();
    });
}

AppUpdater &AppUpdater::shared()
{
    static AppUpdater *const updater = new AppUpdater(
        QVersionNumber::fromString(QCoreApplication::applicationVersion()), FeedRule::httpsOnly);
    return *updater;
}

void AppUpdater::start()
{
    m_daily.start();
    if (automaticallyChecksForUpdates())
        checkForUpdates();
}

QCoro::Task<> AppUpdater::checkForUpdates()
{
    // A call made while a check is in flight returns at once instead of starting a second request.
    if (m_state == State::checking)
        co_return;
    // StrictMode makes a malformed address invalid, and isAcceptedFeed rejects it; an empty
    // setting has no host and is rejected too.
    const QUrl feed(QSettings().value(feedKey).toString(), QUrl::StrictMode);
    if (!isAcceptedFeed(feed, m_rule)) {
        fail(text(QT_TRANSLATE_NOOP("AppUpdater", "The update feed must be an https address.")));
        co_return;
    }
    // Cleared before the wait so that a stale release is not offered during the check or after a
    // failure.
    m_availableRelease.reset();
    setState(State::checking);
    // The updater may be destroyed during the wait, so the guard is tested before any member is
    // touched afterwards.
    QPointer<AppUpdater> self(this);
    QByteArray contents;
    try {
        QCoro::Task<QByteArray> reading = readFeed(feed);
        contents = co_await reading;
    } catch (const std::runtime_error &error) {
        if (self)
            fail(QString::fromUtf8(error.what()));
        co_return;
    }
    if (!self)
        co_return;
    const std::optional<Release> release = parseFeed(contents);
    if (!release) {
        fail(text(QT_TRANSLATE_NOOP("AppUpdater", "The update feed isn't in the expected form.")));
        co_return;
    }
    // Versions compare segment by segment: running 1.2.0 with a feed of 1.10.0 reports
    // updateAvailable, and equal versions report upToDate.
    if (release->version > m_currentVersion) {
        m_availableRelease = release;
        setState(State::updateAvailable);
    } else {
        setState(State::upToDate);
    }
}

QCoro::Task<QByteArray> AppUpdater::readFeed(QUrl feed)
{
    // The updater may be gone when the reply comes; nothing of it is used after the wait.
    const FeedRule rule = m_rule;
    QNetworkRequest request(feed);
    request.setTransferTimeout(feedTimeoutMs);
    // Redirects may not leave https (nor, for a test feed, the loopback address).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // On every exit, including the throws below, the reply is handed to deleteLater rather than
    // deleted directly.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        m_network.get(request), [](QNetworkReply *finished) { finished->deleteLater(); });
    auto finished = qCoro(reply.get(), &QNetworkReply::finished);
    co_await finished;
    if (reply->error() != QNetworkReply::NoError)
        throw std::runtime_error(reply->errorString().toStdString());
    // After redirects reply->url() is the final address, so it is checked again, with the rule
    // that was copied before the wait.
    if (!isAcceptedFeed(reply->url(), rule))
        throw std::runtime_error(
            text(QT_TRANSLATE_NOOP("AppUpdater",
                                   "The update feed moved to an address that isn't https."))
                .toStdString());
    // Checked after finished, when the whole body is buffered, so a body over 64 KiB is refused
    // without being read.
    if (reply->bytesAvailable() > maximumFeedSize)
        throw std::runtime_error(
            text(QT_TRANSLATE_NOOP("AppUpdater", "The update feed is too large.")).toStdString());
    co_return reply->readAll();
}

bool AppUpdater::automaticallyChecksForUpdates() const
{
    return QSettings().value(automaticKey, false).toBool();
}

void AppUpdater::setAutomaticallyChecksForUpdates(bool enabled)
{
    // Storing and signalling only on a real change keeps listeners from reacting to writes that
    // change nothing.
    if (enabled == automaticallyChecksForUpdates())
        return;
    QSettings().setValue(automaticKey, enabled);
    emit automaticallyChecksForUpdatesChanged();
}

QString AppUpdater::feedHost()
{
    return QUrl(QSettings().value(feedKey).toString(), QUrl::StrictMode).host();
}

bool AppUpdater::isAcceptedFeed(const QUrl &feed, FeedRule rule)
{
    // A URL that carries a user name or password is refused, even over https.
    if (!feed.isValid() || feed.host().isEmpty() || !feed.userInfo().isEmpty())
        return false;
    if (feed.scheme() == QStringLiteral("https"))
        return true;
    return rule == FeedRule::httpsOrLoopbackHttp && feed.scheme() == QStringLiteral("http")
        && isLoopback(feed);
}

std::optional<AppUpdater::Release> AppUpdater::parseFeed(const QByteArray &json)
{
    // Text that is not JSON, or a top level that is not an object, yields an empty object; its
    // missing fields then fail the checks below.
    const QJsonObject feed = QJsonDocument::fromJson(json).object();
    const QVersionNumber version
        = QVersionNumber::fromString(feed.value(QStringLiteral("version")).toString());
    const QUrl page(feed.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    if (version.isNull() || !page.isValid() || page.scheme() != QStringLiteral("https")
        || page.host().isEmpty())
        return std::nullopt;
    return Release { version, page };
}

void AppUpdater::setState(State state)
{
    setObserved(this, m_state, state, &AppUpdater::stateChanged);
}

void AppUpdater::fail(const QString &reason)
{
    // The reason is stored before the state changes, so that stateChanged listeners read the new
    // reason.
    m_failureReason = reason;
    setNotifying(this, m_state, State::failed, &AppUpdater::stateChanged);
}

} // namespace rsc
