/*
 * Tests the accounts section of the settings against real git repositories whose remotes point at
 * test hosts and whose credential helper is a shell script written into the temporary home.
 * Accounts starts the application services, adds one repository per remote, waits for their models
 * and builds the section over the list; each test then shows it, waits for its load and reads its
 * rows, notes, buttons or sign-in sheet. Marker files in the helper's folder steer its answers:
 * "erased" makes it know no account, and "hold" with "release" keeps one load waiting inside git.
 * init clears settings, the database and the helper folder, so no test sees another's state.
 */
#include "RavlenSourceControlApp/Models/AppServices.h"
#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/UI/Settings/AccountsSection.h"
#include "Support/App/TestPlatform.h"
#include "Support/TemporaryRepository.h"
#include "Support/UiTestMain.h"
#include "Support/WaitForTask.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <memory>

using namespace rsc;

namespace {

// A credential helper that holds "mai-anh" for every address until it is told to erase it. With
// a "hold" file in its folder, the next question waits for a "release" file and then answers
// "stale", so that a test can keep one load running.
const QByteArray helperScript = R"sh(#!/bin/sh
dir="$(dirname "$0")"
case "$1" in
get) ;;
erase) /usr/bin/touch "$dir/erased"; exit 0 ;;
*) exit 0 ;;
esac
/bin/cat >/dev/null
if [ -e "$dir/hold" ]; then
    /bin/mv "$dir/hold" "$dir/held"
    while [ ! -e "$dir/release" ]; do /bin/sleep 0.02; done
    echo username=stale; echo password=old; exit 0
fi
[ -e "$dir/erased" ] && exit 0
echo username=mai-anh; echo password=secret
)sh";

// The started application state with repositories on the given remotes, each asking `helper`
// (when given) for accounts, and the section over its list.
struct Accounts
{
    // platform is declared before services, so it is already built when this initializer reads
    // platform.services().
    Accounts(const QString &databasePath, const QStringList &remotes,
             const QString &helper = QString())
        : services(databasePath, platform.services())
    {
        // start is awaited before repositories() is read, so the section is built over a started
        // list.
        test::waitForTask(services.start());
        list = services.repositories();
        QList<QUrl> folders;
        for (const QString &remote : remotes) {
            // Each repository is owned by repos and lives as long as the fixture; a test that
            // removes its folder earlier makes git fail inside it.
            auto repo = std::make_unique<test::TemporaryRepository>();
            repo->init();
            // The remote is what the section groups its rows by; no commit is needed for that.
            repo->git({ QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                        remote });
            // The application's git reads the account's own home, not the test's: the helper is
            // configured in each repository.
            if (!helper.isEmpty())
                repo->git(
                    { QStringLiteral("config"), QStringLiteral("credential.helper"), helper });
            // The repositories are added in one call after all of them exist.
            folders.append(QUrl::fromLocalFile(repo->path()));
            repos.push_back(std::move(repo));
        }
        // add is awaited, but the models arrive later, so their count is polled below for up to 30
        // seconds.
        test::waitForTask(list->add(folders, false));
        QTRY_COMPARE_WITH_TIMEOUT(list->models().size(), remotes.size(), 30'000);
        // The section is built only once every model exists. Right after construction, before it
        // is shown, it already reports loading and a skeleton, as firstLoadShowsPlaceholderRows
        // checks.
        section = std::make_unique<AccountsSection>(*list, platform.dialogs);
    }

    // Showing the section starts its load; waiting for isLoading to turn false means the rows hold
    // the helper's answers.
    void showAndLoad()
    {
        section->show();
        QTRY_VERIFY_WITH_TIMEOUT(!section->isLoading(), 30'000);
    }

    // The row's button once it is on screen, or null. Rebuilt rows are shown by a queued event,
    // so a load may have ended before its buttons are visible.
    QPushButton *button(int row) const
    {
        // The lambda stores each poll's result in found, so the button of the successful poll is
        // returned; after 30 seconds without one the result is null, which every caller checks
        // with QVERIFY.
        QPushButton *found = nullptr;
        const auto isShown = [&] { return (found = shownButton(row)) != nullptr; };
        return QTest::qWaitFor(isShown, 30'000) ? found : nullptr;
    }

    QPushButton *shownButton(int row) const
    {
        // findChildren order decides which visible button counts as row 0.
        const QList<QPushButton *> buttons = section->findChildren<QPushButton *>();
        QList<QPushButton *> shown;
        for (QPushButton *button : buttons) {
            // isVisibleTo the section skips buttons hidden inside it, whether or not the section's
            // own window is on screen; QList::value below gives null when row is past the end.
            if (button->isVisibleTo(section.get()))
                shown.append(button);
        }
        return shown.value(row);
    }

    // Members are destroyed in reverse order: section goes first, before the list it was built
    // over and the repositories.
    test::TestPlatform platform;
    AppServices services;
    // Not owned: it points into services and is only read after start.
    RepositoryList *list = nullptr;
    std::vector<std::unique_ptr<test::TemporaryRepository>> repos;
    std::unique_ptr<AccountsSection> section;
};

// The status text a row shows for a signed-in account, in English because init installs the "en"
// language.
QString signedIn(const QString &name)
{
    return QStringLiteral("Signed in as %1").arg(name);
}

} // namespace

class AccountsSectionTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs init before each test function.
    void init();
    void cleanup();
    void firstLoadShowsPlaceholderRows();
    void rowsPerSchemeHostAndPort();
    void signInOpensTheSheetAsGitAnswers_data();
    void signInOpensTheSheetAsGitAnswers();
    void cancellingTheSheetReloads();
    void confirmedSignOutRejectsTheAccount();
    void cancelledSignOutChangesNothing();
    void aSlowOlderLoadNeverOverwritesANewerOne();

private:
    // Writes the helper script into the test's home and returns its path.
    QString useHelper() const;
    QString helperFolder() const { return QDir::homePath() + QStringLiteral("/helper"); }
    QString databasePath() const { return m_folder.filePath(QStringLiteral("ravlen.sqlite")); }
    QTemporaryDir m_folder;
};

// Settings are cleared before the language is set, and AppLocale::install must follow so that
// every compared text is English; the database and the helper folder are removed so each Accounts
// starts empty.
void AccountsSectionTests::init()
{
    QSettings().clear();
    QSettings().setValue(QStringLiteral("languagePreference"), QStringLiteral("en"));
    AppLocale::install();
    QFile::remove(databasePath());
    QDir(helperFolder()).removeRecursively();
}

void AccountsSectionTests::cleanup()
{
    QDir(helperFolder()).removeRecursively();
}

// Returns the script's path, which the caller passes as credential.helper.
QString AccountsSectionTests::useHelper() const
{
    QDir().mkpath(helperFolder());
    const QString script = helperFolder() + QStringLiteral("/helper");
    QFile file(script);
    if (file.open(QIODevice::WriteOnly))
        file.write(helperScript);
    file.close();
    // Owner read, write and execute, so git can run the script as a program.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
}

void AccountsSectionTests::firstLoadShowsPlaceholderRows()
{
    Accounts accounts(databasePath(), { QStringLiteral("https://host.test/a.git") });
    AccountsSection &section = *accounts.section;
    // Loading and the skeleton hold from construction, before any load has run.
    QVERIFY(section.isLoading());
    QVERIFY(section.showsSkeleton());
    QVERIFY(!section.refreshButton()->isEnabled());
    QCOMPARE(section.noteTexts(),
             QStringList {
                 QStringLiteral("Saved by git's credential helper and shared with a terminal.") });
    // Showing starts the load that finally enables Refresh.
    accounts.section->show();
    // The load the section starts on screen keeps Refresh disabled until it ends.
    QVERIFY(!section.refreshButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!section.isLoading(), 30'000);
    QVERIFY(!section.showsSkeleton());
    QVERIFY(section.refreshButton()->isEnabled());
    // No helper is configured, yet the one https remote still gives one row.
    QCOMPARE(section.rowTexts().size(), 1);
}

void AccountsSectionTests::rowsPerSchemeHostAndPort()
{
    // Two remotes share host.test:8443, one uses host.test's default port and one is SSH: the
    // https ones make two rows and the SSH one adds only the SSH note.
    Accounts accounts(
        databasePath(),
        { QStringLiteral("https://host.test:8443/a.git"), QStringLiteral("https://host.test/b.git"),
          QStringLiteral("https://host.test:8443/c.git"), QStringLiteral("git@host.test:d.git") },
        useHelper());
    accounts.showAndLoad();
    const QList<QStringList> rows = accounts.section->rowTexts();
    QCOMPARE(rows.size(), 2);
    // The rows' order is not asserted, so their hosts are sorted before comparison.
    QStringList hosts { rows.at(0).at(0), rows.at(1).at(0) };
    hosts.sort();
    QCOMPARE(hosts, QStringList({ QStringLiteral("host.test"), QStringLiteral("host.test:8443") }));
    // mid(1) drops the host column, leaving status and button text.
    for (const QStringList &row : rows)
        QCOMPARE(row.mid(1),
                 QStringList({ signedIn(QStringLiteral("mai-anh")), QStringLiteral("Sign Out…") }));
    QCOMPARE(accounts.section->noteTexts().last(),
             QStringLiteral("SSH remotes use your SSH key and agent."));

    // Without remotes on the web, the empty-list text and no SSH note.
    Accounts none(m_folder.filePath(QStringLiteral("none.sqlite")), {});
    none.showAndLoad();
    QVERIFY(none.section->rowTexts().isEmpty());
    // Only the credential-helper note remains.
    QCOMPARE(none.section->noteTexts().size(), 1);
}

void AccountsSectionTests::signInOpensTheSheetAsGitAnswers_data()
{
    // "no helper" configures none (reason noHelper); "helper configured" has a helper that knows
    // no account (missing); "query fails" has no helper but a deleted folder, and is still
    // reported as missing rather than noHelper.
    QTest::addColumn<bool>("helper");
    QTest::addColumn<bool>("queryFails");
    QTest::addColumn<bool>("noHelper");
    QTest::newRow("no helper") << false << false << true;
    QTest::newRow("helper configured") << true << false << false;
    QTest::newRow("query fails") << false << true << false;
}

void AccountsSectionTests::signInOpensTheSheetAsGitAnswers()
{
    QFETCH(bool, helper);
    QFETCH(bool, queryFails);
    QFETCH(bool, noHelper);
    QString script;
    if (helper) {
        script = useHelper();
        // The helper knows no account for this address.
        QFile erased(helperFolder() + QStringLiteral("/erased"));
        // Opening for writing creates the "erased" marker before the first load, so the helper
        // answers nothing from the start.
        QVERIFY(erased.open(QIODevice::WriteOnly));
    }
    Accounts accounts(databasePath(), { QStringLiteral("https://host.test:8443/a.git") }, script);
    accounts.showAndLoad();
    // Every case first shows the same unsigned row.
    QCOMPARE(accounts.section->rowTexts().value(0),
             QStringList({ QStringLiteral("host.test:8443"), QStringLiteral("Not signed in"),
                           QStringLiteral("Sign In…") }));
    // git cannot run in a folder that has gone.
    if (queryFails)
        QVERIFY(QDir(accounts.repos.front()->path()).removeRecursively());
    QPushButton *signIn = accounts.button(0);
    QVERIFY(signIn);
    signIn->click();
    // The sheet appears asynchronously after the click.
    QTRY_VERIFY_WITH_TIMEOUT(accounts.section->signInSheet(), 30'000);
    SignInSheet *sheet = accounts.section->signInSheet();
    using Kind = RemoteSignIn::Request::Reason::Kind;
    QCOMPARE(sheet->request().reason.kind, noHelper ? Kind::noHelper : Kind::missing);
    // The request's URL keeps scheme, host and port but not the repository's path.
    QCOMPARE(sheet->request().url, QStringLiteral("https://host.test:8443"));
    QCOMPARE(sheet->request().username, QString());
    QVERIFY(!sheet->request().retry);
    // The username field is read only in the cases that have a helper entry.
    if (!noHelper)
        QCOMPARE(sheet->usernameField()->text(), QString());
    // Rejecting closes the sheet, which starts a reload as cancellingTheSheetReloads checks.
    sheet->reject();
}

void AccountsSectionTests::cancellingTheSheetReloads()
{
    Accounts accounts(databasePath(), { QStringLiteral("https://host.test/a.git") });
    accounts.showAndLoad();
    QPushButton *signIn = accounts.button(0);
    QVERIFY(signIn);
    signIn->click();
    QTRY_VERIFY_WITH_TIMEOUT(accounts.section->signInSheet(), 30'000);
    accounts.section->signInSheet()->reject();
    // The sheet is gone and the reload has begun synchronously, without any wait.
    QVERIFY(!accounts.section->signInSheet());
    QVERIFY(accounts.section->isLoading());
    QVERIFY(!accounts.section->refreshButton()->isEnabled());
    // The rows stay on screen while the reload runs.
    QCOMPARE(accounts.section->rowTexts().size(), 1);
    // Waited out so that no git of the reload runs past the test.
    QTRY_VERIFY_WITH_TIMEOUT(!accounts.section->isLoading(), 30'000);
}

void AccountsSectionTests::confirmedSignOutRejectsTheAccount()
{
    Accounts accounts(databasePath(), { QStringLiteral("https://host.test:8443/a.git") },
                      useHelper());
    accounts.showAndLoad();
    QCOMPARE(accounts.section->rowTexts().value(0).value(1), signedIn(QStringLiteral("mai-anh")));
    // The fake presenter's queued answer is taken by the next confirmation, so it must be queued
    // before the click.
    accounts.platform.dialogs->queueConfirmation(true);
    QPushButton *signOut = accounts.button(0);
    QVERIFY(signOut);
    signOut->click();
    // The helper's erase creates "erased", after which its get answers nothing and the row
    // reverts.
    QTRY_COMPARE_WITH_TIMEOUT(accounts.section->rowTexts().value(0).value(1),
                              QStringLiteral("Not signed in"), 30'000);
    QTRY_VERIFY(!accounts.section->isLoading());
    const QList<DialogPresenter::Confirmation> &asked = accounts.platform.dialogs->confirmations();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().message, QStringLiteral("Remove the saved account for host.test:8443?"));
    QCOMPARE(asked.first().confirmTitle, QStringLiteral("Sign Out"));
    QStringList commands;
    // Each git operation of sign-in is logged with its command text, here the URL and the username
    // rejected.
    for (const OperationLog::Entry &entry : accounts.list->signIn().log().entries())
        commands.append(entry.command);
    // On failure the message lists every logged command.
    QVERIFY2(
        commands.contains(QStringLiteral("git credential reject https://host.test:8443 (mai-anh)")),
        qPrintable(commands.join(u'\n')));
}

void AccountsSectionTests::cancelledSignOutChangesNothing()
{
    Accounts accounts(databasePath(), { QStringLiteral("https://host.test/a.git") }, useHelper());
    accounts.showAndLoad();
    accounts.platform.dialogs->queueConfirmation(false);
    QPushButton *signOut = accounts.button(0);
    QVERIFY(signOut);
    signOut->click();
    // The confirmation is asked synchronously on the click; the no answer starts no load, no erase
    // and no logged command.
    QCOMPARE(accounts.platform.dialogs->confirmations().size(), 1);
    QVERIFY(!accounts.section->isLoading());
    QVERIFY(!QFile::exists(helperFolder() + QStringLiteral("/erased")));
    QVERIFY(accounts.list->signIn().log().entries().isEmpty());
}

void AccountsSectionTests::aSlowOlderLoadNeverOverwritesANewerOne()
{
    Accounts accounts(databasePath(), { QStringLiteral("https://host.test/a.git") }, useHelper());
    // The first load ends normally, before any marker exists.
    accounts.showAndLoad();
    // The "hold" marker makes the helper's next get wait for "release" and then answer "stale".
    QFile hold(helperFolder() + QStringLiteral("/hold"));
    QVERIFY(hold.open(QIODevice::WriteOnly));
    hold.close();
    // Kept unawaited so it stays blocked; the "held" marker, which the helper makes by renaming
    // "hold", shows this load is inside git.
    QCoro::Task<> older = accounts.section->load();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(helperFolder() + QStringLiteral("/held")), 30'000);
    // "hold" is gone, so this newer load gets "mai-anh" at once and ends first.
    test::waitForTask(accounts.section->load());
    QVERIFY(!accounts.section->isLoading());
    QCOMPARE(accounts.section->rowTexts().value(0).value(1), signedIn(QStringLiteral("mai-anh")));

    QFile release(helperFolder() + QStringLiteral("/release"));
    QVERIFY(release.open(QIODevice::WriteOnly));
    release.close();
    // The older load now ends with "stale"; the row must still show the newer answer and loading
    // must stay off. waitForTask rethrows if the task failed.
    test::waitForTask(std::move(older));
    QVERIFY(!accounts.section->isLoading());
    QCOMPARE(accounts.section->rowTexts().value(0).value(1), signedIn(QStringLiteral("mai-anh")));
}

// Expands to a main() with a temporary home, the application's style and offscreen windows.
RSC_UI_TEST_MAIN(AccountsSectionTests)
#include "AccountsSectionTests.moc"
