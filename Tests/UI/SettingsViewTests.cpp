/*
 * Tests the Settings window over a private database path, with preferences kept in QSettings.
 * init() and cleanup() clear QSettings and reinstall the locale and theme, so each test starts
 * from defaults and leaves none behind. A Settings object builds the platform, AppServices, an
 * AppUpdater at version 1.0 that accepts loopback http feeds, and the view, in that order. Git
 * checks run FakeGit scripts on the git thread pool and are awaited with waitForTask or drained
 * with drainBackground(). Update checks reach a FeedServer on the loopback address, and fetch
 * intervals are observed through the platform's manual clock.
 */
#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Models/AppServices.h"
#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/Services/AppUpdater.h"
#include "RavlenSourceControlApp/Services/ThemePreference.h"
#include "RavlenSourceControlApp/UI/Settings/SettingsView.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/SegmentedControl.h"
#include "Support/App/TestPlatform.h"
#include "Support/FakeGit.h"
#include "Support/UiTestMain.h"
#include "Support/WaitForTask.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <memory>

using namespace rsc;
using namespace std::chrono_literals;

namespace {

// The Settings window over a private database, with the test's platform and a feed rule that
// lets a loopback server stand in for the update server.
struct Settings
{
    // Members are built in declaration order: services needs platform.services() and the view
    // needs services, updater and platform.dialogs, so platform must stay declared first.
    explicit Settings(const QString &databasePath)
        : services(databasePath, platform.services()),
          updater(QVersionNumber(1, 0), AppUpdater::FeedRule::httpsOrLoopbackHttp),
          view(services, updater, platform.dialogs)
    {
    }

    test::TestPlatform platform;
    AppServices services;
    AppUpdater updater;
    SettingsView view;
};

// The text of the picker's chosen segment; empty when none is chosen.
QString chosenText(const SegmentedControl *picker)
{
    // segment() can return null, so a picker with no chosen segment gives an empty string.
    const QToolButton *chosen = picker->segment(picker->chosen());
    return chosen ? chosen->text() : QString();
}

// Answers every request on the loopback address with one fixed JSON body.
class FeedServer : public QTcpServer
{
public:
    // listen() on LocalHost without a port lets the system pick a free one; url() reads it back
    // with serverPort().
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
    // Each connection gets the same reply on its readyRead: the request is read and discarded
    // unparsed, a complete HTTP/1.1 response with Content-Length and Connection: close is written,
    // and the socket disconnects.
    void answer()
    {
        QTcpSocket *socket = nextPendingConnection();
        // The body is copied into the lambda, which therefore does not reach back into the server
        // object.
        connect(socket, &QTcpSocket::readyRead, socket, [socket, body = m_body] {
            socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n"
                          + body);
            socket->disconnectFromHost();
        });
    }

    QByteArray m_body;
};

QColor textColor(const QWidget *widget)
{
    // Tests compare this colour with Colors::green or Colors::red to tell a good result from a bad
    // one.
    return widget->palette().color(QPalette::WindowText);
}

QString typed()
{
    // Reads the raw stored git path, so comparisons see exactly what was typed, blanks included.
    return QSettings().value(QStringLiteral("gitPath")).toString();
}

// Resumes, on the main thread, everything the git pool finished before now: a task queued after
// them resumes after them.
void drainBackground()
{
    const auto nothing = [] { return 0; };
    test::waitForTask(background(nothing));
}

} // namespace

class SettingsViewTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void emptyStoreShowsTheDefaults();
    void badValuesSelectNothing_data();
    void badValuesSelectNothing();
    void checkAsksTheTypedGit_data();
    void checkAsksTheTypedGit();
    void editClearsTheResultAndDropsALateOne();
    void fetchIntervalRestartsAutomaticFetching();
    void themeAndLanguageApplyAtOnce();
    void gitInUseFollowsTheStart();
    void unusableGitShowsInRed_data();
    void unusableGitShowsInRed();
    void rulesAreListedByName();
    void toggleWritesTheUpdaterFlag();
    void checkNowShowsTheOutcome_data();
    void checkNowShowsTheOutcome();

private:
    // The database file lives in a temporary folder that lasts for the whole test object; init()
    // removes the file, so each test starts without one.
    QString databasePath() const { return m_folder.filePath(QStringLiteral("ravlen.sqlite")); }
    QTemporaryDir m_folder;
};

void SettingsViewTests::init()
{
    QSettings().clear();
    QFile::remove(databasePath());
    AppLocale::install();
    ThemePreference::apply();
}

void SettingsViewTests::cleanup()
{
    QSettings().clear();
    AppLocale::install();
    ThemePreference::apply();
}

void SettingsViewTests::emptyStoreShowsTheDefaults()
{
    Settings settings(databasePath());
    SettingsView &view = settings.view;
    QCOMPARE(chosenText(view.themeButtons()), QStringLiteral("System"));
    // The tests run in the C locale: the system's language is English.
    QCOMPARE(chosenText(view.languageButtons()), QStringLiteral("EN"));
    QCOMPARE(view.pullPicker()->currentText(), QStringLiteral("Fast-forward only"));
    QCOMPARE(view.fetchPicker()->currentText(), QStringLiteral("Off"));
    QCOMPARE(view.gitPathField()->text(), QString());
    QCOMPARE(view.gitPathField()->placeholderText(), QStringLiteral("/usr/bin/git"));
    QVERIFY(!view.gitCheck());
    QVERIFY(view.checkResult()->text().isEmpty());
    QVERIFY(view.checkButton()->isEnabled());
    // Showing the defaults writes none of them.
    QVERIFY(QSettings().allKeys().isEmpty());
}

void SettingsViewTests::badValuesSelectNothing_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QVariant>("minutes");
    QTest::addColumn<QString>("shownTheme");
    QTest::addColumn<QString>("shownLanguage");
    QTest::addColumn<QString>("shownInterval");

    // Each row stores one bad value next to valid ones: an unknown theme leaves no theme segment
    // chosen, an unknown language falls back to EN, and an interval of 7 or a non-number leaves
    // the fetch picker blank while 5 and 60 show as offered intervals.
    QTest::newRow("unknown theme") << "blue"
                                   << "en" << QVariant(5) << QString() << "EN"
                                   << "Every 5 minutes";
    QTest::newRow("unknown language") << "dark"
                                      << "fr" << QVariant(60) << "Dark"
                                      << "EN"
                                      << "Every 60 minutes";
    QTest::newRow("unoffered interval") << "light"
                                        << "en" << QVariant(7) << "Light"
                                        << "EN" << QString();
    QTest::newRow("interval not a number") << "system"
                                           << "en" << QVariant(QStringLiteral("often")) << "System"
                                           << "EN" << QString();
}

void SettingsViewTests::badValuesSelectNothing()
{
    QFETCH(QString, theme);
    QFETCH(QString, language);
    QFETCH(QVariant, minutes);
    QFETCH(QString, shownTheme);
    QFETCH(QString, shownLanguage);
    QFETCH(QString, shownInterval);
    QSettings().setValue(QStringLiteral("themePreference"), theme);
    QSettings().setValue(QStringLiteral("languagePreference"), language);
    QSettings().setValue(QStringLiteral("autoFetchMinutes"), minutes);
    // The locale is installed after the stored language is written and before the view is built,
    // so the view starts from the stored value.
    AppLocale::install();

    Settings settings(databasePath());
    QCOMPARE(chosenText(settings.view.themeButtons()), shownTheme);
    QCOMPARE(chosenText(settings.view.languageButtons()), shownLanguage);
    QCOMPARE(settings.view.fetchPicker()->currentText(), shownInterval);
    // Nothing is written back.
    QCOMPARE(QSettings().value(QStringLiteral("themePreference")).toString(), theme);
    QCOMPARE(QSettings().value(QStringLiteral("languagePreference")).toString(), language);
    QCOMPARE(QSettings().value(QStringLiteral("autoFetchMinutes")), minutes);
}

void SettingsViewTests::checkAsksTheTypedGit_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("around");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("good");

    // Any failure other than a too-old version gets this one message: a non-zero exit, output
    // without a version, or no file.
    const QString nothing = QStringLiteral("Nothing there answered `git --version`");
    // 2.31.0 is accepted and 2.30.2 is called too old; the blanks row shows that two spaces on
    // each side of the path still find the git and report it as good.
    QTest::newRow("supported") << "echo 'git version 2.31.0'" << true << QString() << "git 2.31.0"
                               << true;
    QTest::newRow("too old") << "echo 'git version 2.30.2'" << true << QString()
                             << "git 2.30.2 is too old" << false;
    QTest::newRow("non-zero exit")
        << "echo 'git version 2.40.0'; exit 1" << true << QString() << nothing << false;
    QTest::newRow("no version") << "echo 'hello'" << true << QString() << nothing << false;
    QTest::newRow("missing file") << QString() << false << QString() << nothing << false;
    QTest::newRow("blanks around") << "echo 'git version 2.45.1'" << true << "  "
                                   << "git 2.45.1" << true;
}

void SettingsViewTests::checkAsksTheTypedGit()
{
    QFETCH(QString, body);
    QFETCH(bool, exists);
    QFETCH(QString, around);
    QFETCH(QString, shown);
    QFETCH(bool, good);
    const test::FakeGit git(body);
    // The missing-file row points at a name that does not exist inside the fake's folder.
    const QString path = exists ? git.path() : git.folder() + QStringLiteral("/no-git");

    Settings settings(databasePath());
    SettingsView &view = settings.view;
    const QString entered = around + path + around;
    QTest::keyClicks(view.gitPathField(), entered);
    // Each keystroke is stored at once, blanks and all, before any check runs.
    QCOMPARE(typed(), entered);
    test::waitForTask(view.checkGit());
    QCOMPARE(view.checkResult()->text(), shown);
    QVERIFY(view.checkResult()->isVisibleTo(&view));
    QCOMPARE(textColor(view.checkResult()),
             good ? Colors::green(view.palette()) : Colors::red(view.palette()));
    QVERIFY(view.checkButton()->isEnabled());
    // Only a real script records its arguments; the check calls it with --version last.
    if (exists)
        QCOMPARE(git.arguments().last(), QStringLiteral("--version"));
    // The check changes no setting.
    QCOMPARE(typed(), entered);
}

void SettingsViewTests::editClearsTheResultAndDropsALateOne()
{
    // Answers only once the test lets it.
    const test::FakeGit git(QStringLiteral("while [ ! -e \"$FAKE_DIR/go\" ]; do /bin/sleep 0.02; "
                                           "done; echo 'git version 2.31.0'"));
    const test::FakeGit quick(QStringLiteral("echo 'git version 2.31.0'"));
    Settings settings(databasePath());
    SettingsView &view = settings.view;

    QTest::keyClicks(view.gitPathField(), quick.path());
    test::waitForTask(view.checkGit());
    QCOMPARE(view.checkResult()->text(), QStringLiteral("git 2.31.0"));
    // Any edit to the path drops the shown result and the check state at once.
    QTest::keyClick(view.gitPathField(), Qt::Key_Backspace);
    QVERIFY(!view.gitCheck());
    QVERIFY(view.checkResult()->text().isEmpty());

    view.gitPathField()->clear();
    QTest::keyClicks(view.gitPathField(), git.path());
    view.checkButton()->click();
    // While a check runs the state is checking and the Check button is disabled.
    QCOMPARE(view.gitCheck()->kind, SettingsView::GitCheck::Kind::checking);
    QVERIFY(!view.checkButton()->isEnabled());
    QTest::keyClicks(view.gitPathField(), QStringLiteral("2"));
    // The edit enables Check again at once, though the old check still runs.
    QVERIFY(!view.gitCheck());
    QVERIFY(view.checkButton()->isEnabled());

    // Creating go releases the slow script; waitForDone lets its pool task end and
    // drainBackground() delivers the result on the main thread, where it must be dropped because
    // the path changed meanwhile.
    QFile go(git.folder() + QStringLiteral("/go"));
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();
    gitThreadPool().waitForDone();
    drainBackground();
    QVERIFY(!view.gitCheck());
    QVERIFY(view.checkResult()->text().isEmpty());
}

void SettingsViewTests::fetchIntervalRestartsAutomaticFetching()
{
    Settings settings(databasePath());
    // Services are started first so the repository list exists to fetch; with fetching Off no
    // sleeper waits on the clock.
    test::waitForTask(settings.services.start());
    QVERIFY(settings.services.repositories());
    test::ManualClock &clock = *settings.platform.clock;
    QComboBox *picker = settings.view.fetchPicker();
    QCOMPARE(clock.sleepers(), 0);

    picker->setCurrentIndex(picker->findText(QStringLiteral("Every 15 minutes")));
    // setCurrentIndex() does not emit activated(), so the test emits it as a user's choice would.
    emit picker->activated(picker->currentIndex());
    QCOMPARE(QSettings().value(QStringLiteral("autoFetchMinutes")).toInt(), 15);
    QCOMPARE(clock.sleepers(), 1);
    // At 14 min 59 s the 15-minute wait has not ended, so the same single sleeper is still
    // waiting.
    clock.advance(14min + 59s);
    QCOMPARE(clock.sleepers(), 1);

    picker->setCurrentIndex(picker->findText(QStringLiteral("Off")));
    emit picker->activated(picker->currentIndex());
    QCOMPARE(QSettings().value(QStringLiteral("autoFetchMinutes")).toInt(), 0);
    // Choosing Off stores 0 and the waiting sleeper goes away; that happens asynchronously, so it
    // is polled.
    QTRY_COMPARE(clock.sleepers(), 0);
}

void SettingsViewTests::themeAndLanguageApplyAtOnce()
{
    Settings settings(databasePath());
    SettingsView &view = settings.view;
    // Segment 2 stores "dark", and the application palette switches at once to the dark palette.
    view.themeButtons()->segment(2)->click();
    QCOMPARE(QSettings().value(QStringLiteral("themePreference")).toString(),
             QStringLiteral("dark"));
    QCOMPARE(QApplication::palette().color(QPalette::Window),
             ThemePreference::darkPalette().color(QPalette::Window));

    // Segment 0 stores "vi"; group boxes retranslate when the language change reaches them, hence
    // the polled title check.
    view.languageButtons()->segment(0)->click();
    QCOMPARE(QSettings().value(QStringLiteral("languagePreference")).toString(),
             QStringLiteral("vi"));
    // Every window retranslates as the language change reaches it.
    QTRY_COMPARE(view.findChild<QGroupBox *>()->title(), QStringLiteral("Giao diện"));
    QCOMPARE(view.fetchPicker()->itemText(0), QStringLiteral("Tắt"));
    QCOMPARE(chosenText(view.languageButtons()), QStringLiteral("VI"));
}

void SettingsViewTests::gitInUseFollowsTheStart()
{
    Settings settings(databasePath());
    // Before start() the git line reads "Looking…" and there is no accounts section.
    QCOMPARE(settings.view.gitInUse()->text(), QStringLiteral("Looking…"));
    QVERIFY(!settings.view.accounts());
    test::waitForTask(settings.services.start());
    const auto *ready = std::get_if<AppServices::GitState::Ready>(&settings.services.git().value);
    QVERIFY(ready);
    // Once git is Ready the line shows its URL and version description joined by " · ".
    QCOMPARE(settings.view.gitInUse()->text(),
             ready->process.environment().gitURL + QStringLiteral(" · ")
                 + ready->version.description());
    // The list now exists: the accounts section stands between "Remote" and "Git".
    QVERIFY(settings.view.accounts());
    // Collects the titles of the group boxes in layout order, skipping items that are not group
    // boxes.
    QLayout *sections = settings.view.accounts()->parentWidget()->layout();
    QStringList titles;
    for (int i = 0; i < sections->count(); ++i) {
        if (const auto *box = qobject_cast<QGroupBox *>(sections->itemAt(i)->widget()))
            titles.append(box->title());
    }
    QCOMPARE(
        titles,
        QStringList({ QStringLiteral("Appearance"), QStringLiteral("Remote"),
                      QStringLiteral("Accounts"), QStringLiteral("Git"), QStringLiteral("Updates"),
                      QStringLiteral("Sensitive files and secrets") }));
}

void SettingsViewTests::unusableGitShowsInRed_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("exists");
    QTest::newRow("too old") << "echo 'git version 2.30.2'" << true;
    QTest::newRow("not there") << QString() << false;
}

void SettingsViewTests::unusableGitShowsInRed()
{
    QFETCH(QString, body);
    QFETCH(bool, exists);
    const test::FakeGit git(body);
    const QString path = exists ? git.path() : git.folder() + QStringLiteral("/no-git");
    // The unusable path is stored before the services start, so start() tries it.
    QSettings().setValue(QStringLiteral("gitPath"), path);
    Settings settings(databasePath());
    test::waitForTask(settings.services.start());
    SettingsView &view = settings.view;
    // A too-old git shows its version and a missing one shows the stored path, both in red.
    QCOMPARE(view.gitInUse()->text(), exists ? QStringLiteral("2.30.2") : path);
    QCOMPARE(textColor(view.gitInUse()), Colors::red(view.palette()));
    // No list without a usable git: no accounts section, and no PATH row.
    QVERIFY(!view.accounts());
    QCOMPARE(view.gitPathField()->text(), path);
}

void SettingsViewTests::rulesAreListedByName()
{
    Settings settings(databasePath());
    QFormLayout *form = settings.view.rulesForm();
    const auto text = [form](int row, QFormLayout::ItemRole role) {
        // Every cell of the rules form is taken to be a QLabel.
        return static_cast<QLabel *>(form->itemAt(row, role)->widget())->text();
    };
    // Fifteen rule rows; the label column names the rule and the field column says what it checks,
    // such as a file name or added lines.
    QCOMPARE(form->rowCount(), 15);
    QCOMPARE(text(0, QFormLayout::LabelRole), QStringLiteral("Environment file (.env)"));
    QCOMPARE(text(0, QFormLayout::FieldRole), QStringLiteral("File name"));
    QCOMPARE(text(5, QFormLayout::LabelRole), QStringLiteral("Environment-specific app settings"));
    QCOMPARE(text(6, QFormLayout::LabelRole), QStringLiteral("Private key"));
    QCOMPARE(text(6, QFormLayout::FieldRole), QStringLiteral("Added lines"));
    QCOMPARE(text(13, QFormLayout::LabelRole), QStringLiteral("Password in the code"));
}

void SettingsViewTests::toggleWritesTheUpdaterFlag()
{
    Settings settings(databasePath());
    SettingsView &view = settings.view;
    view.show();
    QVERIFY(!view.automaticUpdatesToggle()->isChecked());
    view.automaticUpdatesToggle()->click();
    // The toggle writes straight through to the updater's flag.
    QVERIFY(settings.updater.automaticallyChecksForUpdates());
    // Changed elsewhere while the window is closed: shown as the updater holds it on reopening.
    view.hide();
    settings.updater.setAutomaticallyChecksForUpdates(false);
    view.show();
    // The view reads the flag again on show, so a change made while it was hidden appears on
    // reopening.
    QVERIFY(!view.automaticUpdatesToggle()->isChecked());
}

void SettingsViewTests::checkNowShowsTheOutcome_data()
{
    QTest::addColumn<bool>("serves");
    QTest::newRow("feed fails") << false;
    QTest::newRow("newer version") << true;
}

void SettingsViewTests::checkNowShowsTheOutcome()
{
    QFETCH(bool, serves);
    FeedServer server(R"({"version":"1.3.0","url":"https://example.com/download"})");
    QVERIFY(server.isListening());
    // Nothing listens on the discard port.
    const QString feed = serves ? server.url() : QStringLiteral("http://127.0.0.1:9/feed.json");
    // The feed URL is stored before Settings is built, so the updater and the caption read it; the
    // caption then names the loopback host.
    QSettings().setValue(QStringLiteral("updateFeedURL"), feed);
    Settings settings(databasePath());
    SettingsView &view = settings.view;
    view.show();
    QVERIFY(view.updatesCaption()->text().contains(QStringLiteral("127.0.0.1")));
    view.checkNowButton()->click();
    // Polls until the check leaves the checking state, whichever way it ends.
    QTRY_VERIFY(settings.updater.state() != AppUpdater::State::checking);
    if (serves) {
        // The feed's 1.3.0 is newer than the updater's 1.0, so an update is available and the
        // download button shows.
        QCOMPARE(settings.updater.state(), AppUpdater::State::updateAvailable);
        QCOMPARE(view.updateStatus()->text(), QStringLiteral("Version 1.3.0 is available."));
        QVERIFY(view.downloadButton()->isVisibleTo(&view));
    } else {
        // With nothing answering, the check fails and its reason is shown in red, with no download
        // button.
        QCOMPARE(settings.updater.state(), AppUpdater::State::failed);
        QVERIFY(!settings.updater.failureReason().isEmpty());
        QCOMPARE(view.updateStatus()->text(), settings.updater.failureReason());
        QCOMPARE(textColor(view.updateStatus()), Colors::red(view.palette()));
        QVERIFY(!view.downloadButton()->isVisibleTo(&view));
    }
}

RSC_UI_TEST_MAIN(SettingsViewTests)
#include "SettingsViewTests.moc"
