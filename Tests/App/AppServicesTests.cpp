#include "RavlenSourceControlApp/Models/AppServices.h"
#include "Support/App/TestPlatform.h"
#include "Support/FakeGit.h"
#include "Support/WaitForTask.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace rsc;

using GitState = AppServices::GitState;

// Start-up with fake gits that answer chosen versions, on a private settings file and database.
class AppServicesTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void startDecidesByGitsAnswer_data();
    void startDecidesByGitsAnswer();
    void missingGitIsUnavailableWithItsPath();
    void blankGitPathTriesTheSystemGit();
    void databaseThatFailsToOpenGivesNoList();
    void whileGitAnswersTheStateIsResolving();

private:
    QString databasePath() const { return m_folder.filePath(QStringLiteral("app.db")); }

    QTemporaryDir m_settings;
    QTemporaryDir m_folder;
};

void AppServicesTests::initTestCase()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QCoreApplication::setOrganizationName(QStringLiteral("RavlenTests"));
    QCoreApplication::setApplicationName(QStringLiteral("AppServicesTests"));
}

void AppServicesTests::init()
{
    QSettings().clear();
    QFile::remove(databasePath());
}

void AppServicesTests::startDecidesByGitsAnswer_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("state");
    QTest::addColumn<std::optional<GitVersion>>("version");

    const auto answering
        = [](const char *text) { return QStringLiteral("echo '%1'").arg(QLatin1String(text)); };
    QTest::newRow("oldest supported") << answering("git version 2.31.0") << "ready"
                                      << std::optional<GitVersion>(GitVersion { 2, 31, 0 });
    QTest::newRow("next major") << answering("git version 3.0.0") << "ready"
                                << std::optional<GitVersion>(GitVersion { 3, 0, 0 });
    QTest::newRow("one before the oldest") << answering("git version 2.30.0") << "unsupported"
                                           << std::optional<GitVersion>(GitVersion { 2, 30, 0 });
    QTest::newRow("older patch") << answering("git version 2.29.9") << "unsupported"
                                 << std::optional<GitVersion>(GitVersion { 2, 29, 9 });
    QTest::newRow("ancient") << answering("git version 1.99.0") << "unsupported"
                             << std::optional<GitVersion>(GitVersion { 1, 99, 0 });
    QTest::newRow("exits with 1") << QStringLiteral("echo 'git version 2.40.0'; exit 1")
                                  << "unavailable" << std::optional<GitVersion>();
    QTest::newRow("no version") << answering("hello") << "unavailable"
                                << std::optional<GitVersion>();
}

void AppServicesTests::startDecidesByGitsAnswer()
{
    QFETCH(QString, body);
    QFETCH(QString, state);
    QFETCH(std::optional<GitVersion>, version);
    test::FakeGit git(body);
    QSettings().setValue(QStringLiteral("gitPath"), git.path());
    test::TestPlatform platform;
    AppServices services(databasePath(), platform.services());
    QVERIFY(std::holds_alternative<GitState::Resolving>(services.git().value));
    QVERIFY(std::holds_alternative<AppDatabase>(services.database()));

    // Whoever hears of the new state sees the list that goes with it.
    std::optional<bool> listWhenAnnounced;
    connect(&services, &AppServices::gitChanged, this,
            [&] { listWhenAnnounced = services.repositories() != nullptr; });
    QSignalSpy listed(&services, &AppServices::repositoriesChanged);
    test::waitForTask(services.start());

    QVERIFY(git.ran());
    QVERIFY(git.arguments().contains(QStringLiteral("--version")));
    if (state == QLatin1String("ready")) {
        const auto *isReady = std::get_if<GitState::Ready>(&services.git().value);
        QVERIFY(isReady);
        QCOMPARE(isReady->version, *version);
        QCOMPARE(isReady->process.environment().gitURL, git.path());
        QVERIFY(services.repositories());
        QCOMPARE(services.repositories()->git(), isReady->process);
        QCOMPARE(listWhenAnnounced, std::optional<bool>(true));
        QCOMPARE(listed.count(), 1);
    } else if (state == QLatin1String("unsupported")) {
        QCOMPARE(services.git(), GitState { GitState::Unsupported { *version } });
        QVERIFY(!services.repositories());
        QCOMPARE(listed.count(), 0);
    } else {
        QCOMPARE(services.git(), GitState { GitState::Unavailable { git.path() } });
        QVERIFY(!services.repositories());
        QCOMPARE(listed.count(), 0);
    }
}

void AppServicesTests::missingGitIsUnavailableWithItsPath()
{
    const QString missing = m_folder.filePath(QStringLiteral("no-such-git"));
    QSettings().setValue(QStringLiteral("gitPath"), missing);
    test::TestPlatform platform;
    AppServices services(databasePath(), platform.services());
    test::waitForTask(services.start());
    QCOMPARE(services.git(), GitState { GitState::Unavailable { missing } });
    QVERIFY(!services.repositories());
}

void AppServicesTests::blankGitPathTriesTheSystemGit()
{
    QSettings().setValue(QStringLiteral("gitPath"), QStringLiteral(" \t "));
    test::TestPlatform platform;
    AppServices services(databasePath(), platform.services());
    test::waitForTask(services.start());
    const auto *isReady = std::get_if<GitState::Ready>(&services.git().value);
    QVERIFY(isReady);
    QCOMPARE(isReady->process.environment().gitURL, QStringLiteral("/usr/bin/git"));
    QVERIFY(services.repositories());
}

void AppServicesTests::databaseThatFailsToOpenGivesNoList()
{
    test::FakeGit git(QStringLiteral("echo 'git version 2.40.1'"));
    QSettings().setValue(QStringLiteral("gitPath"), git.path());
    // A file that is no database.
    QFile notADatabase(databasePath());
    QVERIFY(notADatabase.open(QIODevice::WriteOnly));
    notADatabase.write(QByteArray(4096, 'x'));
    notADatabase.close();
    test::TestPlatform platform;
    AppServices services(databasePath(), platform.services());
    QVERIFY(std::holds_alternative<std::exception_ptr>(services.database()));

    test::waitForTask(services.start());
    QVERIFY(std::holds_alternative<GitState::Ready>(services.git().value));
    QVERIFY(!services.repositories());
}

void AppServicesTests::whileGitAnswersTheStateIsResolving()
{
    // git answers only once the test lets it.
    test::FakeGit git(QStringLiteral("while [ ! -e \"$FAKE_DIR/go\" ]; do /bin/sleep 0.05; done\n"
                                     "echo 'git version 2.45.0'"));
    QSettings().setValue(QStringLiteral("gitPath"), git.path());
    test::TestPlatform platform;
    AppServices services(databasePath(), platform.services());
    QCoro::Task<> starting = services.start();
    QTRY_VERIFY_WITH_TIMEOUT(git.ran(), 30000);
    QCoreApplication::processEvents();
    QVERIFY(std::holds_alternative<GitState::Resolving>(services.git().value));
    QVERIFY(!services.repositories());

    QFile go(git.folder() + QStringLiteral("/go"));
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();
    test::waitForTask(std::move(starting));
    QVERIFY(std::holds_alternative<GitState::Ready>(services.git().value));
    QVERIFY(services.repositories());
}

QTEST_MAIN(AppServicesTests)
#include "AppServicesTests.moc"
