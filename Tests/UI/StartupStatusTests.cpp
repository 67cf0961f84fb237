/*
 * Tests StartupStatus, the value describing what the window shows before the repository list
 * exists: kind, title, symbol, description, and whether that description is HTML. Each test builds
 * a status through a named factory or through StartupStatus::of and compares its fields. Rich
 * descriptions pass through readable() so text checks ignore markup. init resets the language to
 * English before every test, because tooOldInVietnamese switches it.
 */
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/UI/StartupStatus.h"
#include "Support/UiTestMain.h"

#include <QSettings>
#include <QTest>
#include <QTextDocument>

using namespace rsc;

namespace {

// Returns a plain description unchanged. A rich one is rendered through QTextDocument, so entities
// such as &amp; come back as the characters the user sees.
QString readable(const StartupStatus &status)
{
    if (!status.isRichDescription)
        return status.description;
    QTextDocument document;
    document.setHtml(status.description);
    return document.toPlainText();
}

} // namespace

// What the window says until the repository list exists.
class StartupStatusTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void databaseErrorIsShownAsItIs();
    void lookingForGitIsASpinner();
    void tooOldNamesBothVersions();
    void notFoundNamesThePathVerbatim_data();
    void notFoundNamesThePathVerbatim();
    void tooOldInVietnamese();
    void oneStatusForEachState_data();
    void oneStatusForEachState();
};

void StartupStatusTests::init()
{
    // Runs before each test slot. The preference only takes effect after install(), so the locale
    // is reinstalled here too.
    QSettings().setValue(QStringLiteral("languagePreference"), QStringLiteral("en"));
    AppLocale::install();
}

void StartupStatusTests::databaseErrorIsShownAsItIs()
{
    // The message contains markup that must appear literally, so the description stays plain text.
    const StartupStatus status = StartupStatus::databaseFailed(QStringLiteral("disk <b>full</b>"));
    QCOMPARE(status.kind, StartupStatus::Kind::failure);
    QCOMPARE(status.title, QStringLiteral("The repository list can't be opened"));
    QCOMPARE(status.symbol, QStringLiteral("externaldrive.badge.exclamationmark"));
    QVERIFY(!status.isRichDescription);
    QCOMPARE(status.description, QStringLiteral("disk <b>full</b>"));
}

void StartupStatusTests::lookingForGitIsASpinner()
{
    const StartupStatus status = StartupStatus::lookingForGit();
    QCOMPARE(status.kind, StartupStatus::Kind::progress);
    QCOMPARE(status.title, QStringLiteral("Looking for git…"));
}

void StartupStatusTests::tooOldNamesBothVersions()
{
    // The found version, 2.29.2, goes in the title, and the required 2.31.0 goes in the
    // description.
    const StartupStatus status = StartupStatus::gitTooOld({ 2, 29, 2 });
    QCOMPARE(status.title, QStringLiteral("git 2.29.2 is too old"));
    QCOMPARE(status.symbol, QStringLiteral("exclamationmark.triangle"));
    QCOMPARE(readable(status),
             QStringLiteral("Ravlen Source Control needs git 2.31.0 or later. Install git with "
                            "your system's package manager."));
}

void StartupStatusTests::notFoundNamesThePathVerbatim_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << QStringLiteral("/usr/local/bin/git");
    // Paths with HTML special characters, back-quotes or a "%1" placeholder must come through
    // unchanged. This means the path is escaped in the rich text and not substituted a second
    // time.
    QTest::newRow("markup and ampersand") << QStringLiteral("<b>&");
    QTest::newRow("back-quotes and a placeholder") << QStringLiteral("/opt/`x`/%1/git");
}

void StartupStatusTests::notFoundNamesThePathVerbatim()
{
    QFETCH(QString, path);
    const StartupStatus status = StartupStatus::gitNotFound(path);
    QCOMPARE(status.title, QStringLiteral("git not found"));
    QVERIFY(status.isRichDescription);
    QCOMPARE(readable(status),
             QStringLiteral("Nothing at %1 answered git --version. Install git with your system's "
                            "package manager.")
                 .arg(path));
    // The command is marked up as code inside the rich description.
    QVERIFY(status.description.contains(QStringLiteral("<code>git --version</code>")));
}

void StartupStatusTests::tooOldInVietnamese()
{
    // Switches to Vietnamese for this test only; init restores English for the next one.
    QSettings().setValue(QStringLiteral("languagePreference"), QStringLiteral("vi"));
    AppLocale::install();
    const StartupStatus status = StartupStatus::gitTooOld({ 2, 29, 2 });
    QCOMPARE(status.title, QStringLiteral("git 2.29.2 đã quá cũ"));
    QVERIFY(readable(status).contains(QStringLiteral("git 2.31.0 trở lên")));
}

void StartupStatusTests::oneStatusForEachState_data()
{
    using GitState = AppServices::GitState;
    QTest::addColumn<GitState>("git");
    QTest::addColumn<std::optional<QString>>("databaseError");
    QTest::addColumn<QString>("title");

    const GitState ready { GitState::Ready { GitProcess(GitEnvironment {}), { 2, 43, 0 } } };
    const GitState tooOld { GitState::Unsupported { { 2, 29, 2 } } };
    const GitState missing { GitState::Unavailable { QStringLiteral("/opt/git") } };
    const std::optional<QString> broken(QStringLiteral("disk full"));
    const QString databaseTitle = QStringLiteral("The repository list can't be opened");
    // A database error outranks every git state, including a search still under way, so all four
    // rows expect the database title.
    for (const auto &[name, git] :
         { std::pair { "resolving", GitState() }, std::pair { "ready", ready },
           std::pair { "unsupported", tooOld }, std::pair { "unavailable", missing } })
        QTest::addRow("database error beats %s", name) << git << broken << databaseTitle;
    QTest::newRow("resolving") << GitState() << std::optional<QString>()
                               << QStringLiteral("Looking for git…");
    // Even when git is ready, the title stays "Looking for git…" while the list doesn't exist yet.
    QTest::newRow("ready without the list yet")
        << ready << std::optional<QString>() << QStringLiteral("Looking for git…");
    QTest::newRow("unsupported") << tooOld << std::optional<QString>()
                                 << QStringLiteral("git 2.29.2 is too old");
    QTest::newRow("unavailable") << missing << std::optional<QString>()
                                 << QStringLiteral("git not found");
}

void StartupStatusTests::oneStatusForEachState()
{
    QFETCH(AppServices::GitState, git);
    QFETCH(std::optional<QString>, databaseError);
    QFETCH(QString, title);
    // of picks one status from the git state and the optional database error, and only the title
    // is compared here.
    QCOMPARE(StartupStatus::of(git, databaseError).title, title);
}

RSC_UI_TEST_MAIN(StartupStatusTests)
#include "StartupStatusTests.moc"
