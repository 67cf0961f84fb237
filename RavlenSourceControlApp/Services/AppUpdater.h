#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QVersionNumber>
#include <optional>
#include <qcoro/qcorotask.h>

namespace rsc {

// The software-update controller. There is no update framework on Linux, so it only reads a
// small JSON feed ({"version": "1.2.0", "url": "https://…"}) at the address of the
// "updateFeedURL" setting and tells whether a newer version exists, with the page to get it
// from. It never downloads or runs anything, and reads only https feeds.
class AppUpdater : public QObject
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool automaticallyChecksForUpdates READ automaticallyChecksForUpdates WRITE
                   setAutomaticallyChecksForUpdates NOTIFY automaticallyChecksForUpdatesChanged)

public:
    enum class State { idle, checking, upToDate, updateAvailable, failed };
    Q_ENUM(State)

    struct Release
    {
        QVersionNumber version;
        // Always https: it is opened in the user's browser.
        QUrl page;
        friend bool operator==(const Release &, const Release &) = default;
    };

    // Plain http is accepted only from the loopback address, for tests that serve a feed.
    enum class FeedRule { httpsOnly, httpsOrLoopbackHttp };

    AppUpdater(QVersionNumber currentVersion, FeedRule rule, QObject *parent = nullptr);

    // The one controller of the run, created on first use for the application's version.
    static AppUpdater &shared();

    // At launch: checks once when automatic checks are on, then once a day while the app runs
    // (each day's check is skipped while they are off).
    void start();
    // The "Check for Updates…" command and the Settings window's "Check Now".
    QCoro::Task<> checkForUpdates();

    State state() const { return m_state; }
    // The newer release the last check found.
    const std::optional<Release> &availableRelease() const { return m_availableRelease; }
    // Why the last check failed, for the view to show.
    const QString &failureReason() const { return m_failureReason; }

    // Stored under "automaticallyChecksForUpdates"; off until the user turns it on.
    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool enabled);

    // The host of the "updateFeedURL" setting, empty when none is set.
    static QString feedHost();

    static bool isAcceptedFeed(const QUrl &feed, FeedRule rule);
    // The release a feed names, or none when the feed is not of the expected shape or its page
    // is not an https address.
    static std::optional<Release> parseFeed(const QByteArray &json);

Q_SIGNALS:
    void stateChanged();
    void automaticallyChecksForUpdatesChanged();

private:
    QCoro::Task<QByteArray> readFeed(QUrl feed);
    void setState(State state);
    void fail(const QString &reason);

    QVersionNumber m_currentVersion;
    FeedRule m_rule;
    QNetworkAccessManager m_network;
    QTimer m_daily;
    State m_state = State::idle;
    std::optional<Release> m_availableRelease;
    QString m_failureReason;
};

} // namespace rsc
