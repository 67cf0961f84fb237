/*
 * Tests the sheet that clones a remote URL into a new folder under a remembered parent folder.
 * Pure checks call CloneSheet's static helpers for name following, name validity and whether a
 * destination is taken. Widget tests drive the fields and buttons against a RepositoryList that
 * runs either real git or a FakeGit script, then read the operation log, the selected model and
 * the files on disk. The sign-in tests use a PrivateRemote: the first clone fails until
 * credentials are given, and the retry runs from the sign-in sheet.
 */
#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/UI/Shared/GitErrorBanner.h"
#include "RavlenSourceControlApp/UI/Shared/SignInSheet.h"
#include "RavlenSourceControlApp/UI/Sidebar/CloneSheet.h"
#include "Support/App/TestPlatform.h"
#include "Support/FakeGit.h"
#include "Support/PrivateRemote.h"
#include "Support/TemporaryRepository.h"
#include "Support/UiTestMain.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace rsc;

namespace {

// Upper bound for each wait on a clone or dialog; the waits end as soon as their condition holds.
constexpr int deadline = 60000;

// A list over a fresh database running `gitPath` in the repository's isolated home, and a clone
// sheet whose parent folder is a fresh scratch folder.
struct Fixture
{
    test::TemporaryRepository repo;
    AppDatabase database = AppDatabase::inMemory();
    test::TestPlatform platform;
    std::unique_ptr<RepositoryList> list;
    QString parent;

    // Real git by default; tests that need git to stall pass a FakeGit path instead.
    explicit Fixture(const QString &gitPath = QStringLiteral("/usr/bin/git"))
    {
        repo.init();
        repo.commitFiles({ { QStringLiteral("a.txt"), "one\n" } }, QStringLiteral("First"));
        list = std::make_unique<RepositoryList>(database, GitProcess(repo.environment(gitPath)),
                                                platform.services());
        parent = repo.scratch(QStringLiteral("clones"));
        // Storing the scratch folder under the sheet's key makes every new sheet in the test start
        // from it.
        QSettings().setValue(CloneSheet::parentFolderKey, parent);
    }

    // Counts how many clones were attempted, by matching logged commands that begin with "git
    // clone ".
    int cloneEntries() const
    {
        int count = 0;
        for (const OperationLog::Entry &entry : list->log().entries())
            count += entry.command.startsWith(QStringLiteral("git clone ")) ? 1 : 0;
        return count;
    }
};

// Opening for writing creates an empty file. A failed QVERIFY here only returns from this helper,
// so the calling test goes on.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

// The sheet that clones a remote repository into a new folder.
class CloneSheetTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nameFollowsTheAddressUntilTyped_data();
    void nameFollowsTheAddressUntilTyped();
    void nameMustNameOneNewFolder_data();
    void nameMustNameOneNewFolder();
    void destinationMustBeFreeOrEmpty();
    void fieldsDecideWhetherCloneIsEnabled();
    void chosenParentIsRememberedForTheNextSheet();
    void successIsSelectedLoggedAndClosesTheSheet();
    void stopEndsGitWithoutABanner();
    void signInClonesAgainAndClosesBothSheets();
    void folderTakenBeforeTheRetryRunsNoGit();
};

// The name tracks the URL's last path segment, without ".git", while it is empty, blank, or still
// equal to what the old URL suggested. For example, "foo" matches foo.git, so foobar.git turns it
// into "foobar", while "mine" was typed and is kept.
void CloneSheetTests::nameFollowsTheAddressUntilTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("oldURL");
    QTest::addColumn<QString>("newURL");
    QTest::addColumn<QString>("result");
    QTest::newRow("empty name follows") << ""
                                        << ""
                                        << "https://example.com/team/foo.git"
                                        << "foo";
    QTest::newRow("suggested name follows") << "foo"
                                            << "https://example.com/team/foo.git"
                                            << "https://example.com/team/foobar.git"
                                            << "foobar";
    QTest::newRow("edited name kept") << "mine"
                                      << "https://example.com/team/foo.git"
                                      << "https://example.com/team/bar.git"
                                      << "mine";
    QTest::newRow("blank name follows") << "   "
                                        << "https://example.com/foo.git"
                                        << "https://example.com/bar.git"
                                        << "bar";
    QTest::newRow("cleared address empties it") << "foo"
                                                << "https://example.com/foo.git"
                                                << ""
                                                << "";
}

void CloneSheetTests::nameFollowsTheAddressUntilTyped()
{
    QFETCH(QString, name);
    QFETCH(QString, oldURL);
    QFETCH(QString, newURL);
    QFETCH(QString, result);
    QCOMPARE(CloneSheet::followedName(name, oldURL, newURL), result);
}

// A valid name is trimmed, is not empty, is not "." or "..", and has no slash.
void CloneSheetTests::nameMustNameOneNewFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "tool" << true;
    QTest::newRow("blanks around") << "  tool " << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "   " << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("slash") << "a/b" << false;
}

void CloneSheetTests::nameMustNameOneNewFolder()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(CloneSheet::nameIsValid(name), valid);
}

// A missing folder or an empty one is free; a folder holding even a hidden file is taken, and so
// is a plain file of that name. Names are trimmed first, so " empty " finds the empty folder.
void CloneSheetTests::destinationMustBeFreeOrEmpty()
{
    Fixture fixture;
    const QString parent = fixture.parent;
    QVERIFY(!CloneSheet::destinationIsTaken(parent, QStringLiteral("new")));
    QVERIFY(!CloneSheet::destinationIsTaken(parent, QStringLiteral("   ")));
    QVERIFY(QDir(parent).mkdir(QStringLiteral("empty")));
    QVERIFY(!CloneSheet::destinationIsTaken(parent, QStringLiteral(" empty ")));
    QVERIFY(QDir(parent).mkdir(QStringLiteral("hidden")));
    touch(parent + QStringLiteral("/hidden/.keep"));
    QVERIFY(CloneSheet::destinationIsTaken(parent, QStringLiteral("hidden")));
    touch(parent + QStringLiteral("/file"));
    QVERIFY(CloneSheet::destinationIsTaken(parent, QStringLiteral("file")));
    // "." is the parent itself, which is not empty: taken comes before the name's own test.
    QVERIFY(CloneSheet::destinationIsTaken(parent, QStringLiteral(".")));
}

// Clone is enabled only when the URL is not blank, the name is valid and the destination is free;
// the destination line is cleared for an invalid name and turns into a warning for a taken one.
void CloneSheetTests::fieldsDecideWhetherCloneIsEnabled()
{
    Fixture fixture;
    CloneSheet sheet(*fixture.list);
    QCOMPARE(sheet.urlField()->placeholderText(),
             QStringLiteral("https://github.com/owner/repository.git"));
    QVERIFY(!sheet.cloneButton()->isEnabled());
    sheet.urlField()->setText(QStringLiteral("https://example.com/team/foo.git"));
    QCOMPARE(sheet.nameField()->text(), QStringLiteral("foo"));
    QVERIFY(sheet.cloneButton()->isEnabled());
    QCOMPARE(sheet.destinationLine(), fixture.parent + QStringLiteral("/foo"));

    sheet.nameField()->setText(QStringLiteral("a/b"));
    QVERIFY(!sheet.cloneButton()->isEnabled());
    QVERIFY(sheet.destinationLine().isEmpty());

    QVERIFY(QDir(fixture.parent).mkdir(QStringLiteral("taken")));
    touch(fixture.parent + QStringLiteral("/taken/.hidden"));
    sheet.nameField()->setText(QStringLiteral("taken"));
    QVERIFY(!sheet.cloneButton()->isEnabled());
    QVERIFY(sheet.destinationLineIsWarning());
    QVERIFY(sheet.destinationLine().contains(QStringLiteral("already exists")));

    sheet.nameField()->setText(QStringLiteral("fine"));
    sheet.urlField()->setText(QStringLiteral("   "));
    // "fine" was typed rather than suggested, so blanking the URL leaves it as it is.
    QCOMPARE(sheet.nameField()->text(), QStringLiteral("fine"));
    QVERIFY(!sheet.cloneButton()->isEnabled());
}

void CloneSheetTests::chosenParentIsRememberedForTheNextSheet()
{
    Fixture fixture;
    const QString other = fixture.repo.scratch(QStringLiteral("elsewhere"));
    {
        CloneSheet sheet(*fixture.list);
        // No folder is queued for this first click, so the request is recorded and the parent
        // stays the same.
        QTest::mouseClick(sheet.chooseFolderButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [&] { return !fixture.platform.dialogs->folderRequests().isEmpty(); }, deadline));
        QCOMPARE(sheet.parentPath(), fixture.parent);
        fixture.platform.dialogs->queueFolder(QUrl::fromLocalFile(other));
        QTest::mouseClick(sheet.chooseFolderButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return sheet.parentPath() == other; }, deadline));
        // The panel asks for one folder and opens where the sheet clones into.
        QCOMPARE(fixture.platform.dialogs->folderRequests().last(),
                 QStringList({ QStringLiteral("Choose"), fixture.parent }));
    }
    // The first sheet is destroyed by the end of the block; the new one reads the chosen folder
    // back from QSettings.
    CloneSheet next(*fixture.list);
    QCOMPARE(next.parentPath(), other);
    QCOMPARE(QSettings().value(CloneSheet::parentFolderKey).toString(), other);
}

void CloneSheetTests::successIsSelectedLoggedAndClosesTheSheet()
{
    Fixture fixture;
    // A bare clone of the fixture repository serves as a local remote, addressed by a file URL.
    const QString bare = fixture.repo.scratch(QStringLiteral("remote")) + "/tool.git";
    fixture.repo.git({ QStringLiteral("clone"), QStringLiteral("--quiet"), QStringLiteral("--bare"),
                       fixture.repo.path(), bare });
    const QString url = QUrl::fromLocalFile(bare).toString();
    CloneSheet sheet(*fixture.list);
    sheet.open();
    sheet.urlField()->setText(url);
    QCOMPARE(sheet.nameField()->text(), QStringLiteral("tool"));
    QSignalSpy accepted(&sheet, &QDialog::accepted);
    // Return triggers Clone, and while git runs the cancel button reads "Stop".
    QTest::keyClick(&sheet, Qt::Key_Return);
    QVERIFY(sheet.isCloning());
    QCOMPARE(sheet.cancelButton()->text(), QStringLiteral("Stop"));
    QVERIFY(accepted.wait(deadline));
    const QString destination = fixture.parent + QStringLiteral("/tool");
    // The clone is the first logged command, with the URL and the full destination path as its
    // arguments.
    QCOMPARE(fixture.list->log().entries().first().command,
             QStringLiteral("git clone ") + url + u' ' + destination);
    // After cloning, the list selects a model whose record path is the new folder.
    QVERIFY(QTest::qWaitFor([&] { return fixture.list->selectedModel() != nullptr; }, deadline));
    QCOMPARE(fixture.list->selectedModel()->record().path, destination);
}

void CloneSheetTests::stopEndsGitWithoutABanner()
{
    // The script sleeps for ten minutes, so the clone only ends when it is stopped.
    test::FakeGit git(QStringLiteral("exec /bin/sleep 600"));
    Fixture fixture(git.path());
    CloneSheet sheet(*fixture.list);
    sheet.open();
    sheet.urlField()->setText(QStringLiteral("https://example.com/team/slow.git"));
    QTest::mouseClick(sheet.cloneButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(git.ran(), deadline);
    QVERIFY(!sheet.urlField()->isEnabled());
    // While cloning, Escape stops git and keeps the sheet open, with its fields re-enabled and
    // filled in, and no banner.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    QVERIFY(QTest::qWaitFor([&] { return !sheet.isCloning(); }, deadline));
    QVERIFY(sheet.isVisible());
    QVERIFY(!sheet.banner());
    QVERIFY(sheet.urlField()->isEnabled());
    QCOMPARE(sheet.urlField()->text(), QStringLiteral("https://example.com/team/slow.git"));
    QCOMPARE(sheet.cancelButton()->text(), QStringLiteral("Cancel"));
}

void CloneSheetTests::signInClonesAgainAndClosesBothSheets()
{
    Fixture fixture;
    // The remote needs credentials, so the first clone fails, and that failure brings up both a
    // banner and a sign-in sheet.
    test::PrivateRemote remote(fixture.repo);
    QVERIFY(remote.isValid());
    CloneSheet sheet(*fixture.list);
    sheet.open();
    sheet.urlField()->setText(remote.url());
    QTest::mouseClick(sheet.cloneButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return sheet.signInSheet() != nullptr; }, deadline));
    QVERIFY(sheet.banner());
    QVERIFY(QTest::qWaitFor([&] { return !sheet.isCloning(); }, deadline));

    SignInSheet *signIn = sheet.signInSheet();
    QSignalSpy accepted(&sheet, &QDialog::accepted);
    signIn->usernameField()->setText(test::PrivateRemote::username);
    signIn->passwordField()->setText(test::PrivateRemote::password);
    // Signing in runs the clone again; success accepts the clone sheet and hides the sign-in
    // sheet, and the log then holds two clone attempts.
    QTest::mouseClick(signIn->signInButton(), Qt::LeftButton);
    QVERIFY(accepted.wait(deadline));
    QVERIFY(!sheet.signInSheet() || !sheet.signInSheet()->isVisible());
    QCOMPARE(fixture.cloneEntries(), 2);
    QVERIFY(QFileInfo::exists(sheet.destination() + QStringLiteral("/.git")));
}

// Between the failed clone and the sign-in, the destination gains a file, so the retry must be
// refused before git runs.
void CloneSheetTests::folderTakenBeforeTheRetryRunsNoGit()
{
    Fixture fixture;
    test::PrivateRemote remote(fixture.repo);
    QVERIFY(remote.isValid());
    CloneSheet sheet(*fixture.list);
    sheet.open();
    sheet.urlField()->setText(remote.url());
    QTest::mouseClick(sheet.cloneButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return sheet.signInSheet() != nullptr; }, deadline));
    QVERIFY(QTest::qWaitFor([&] { return !sheet.isCloning(); }, deadline));

    const QString destination = sheet.destination();
    QVERIFY(QDir().mkpath(destination));
    touch(destination + QStringLiteral("/mine.txt"));
    SignInSheet *signIn = sheet.signInSheet();
    QSignalSpy closed(signIn, &QDialog::finished);
    signIn->usernameField()->setText(test::PrivateRemote::username);
    signIn->passwordField()->setText(test::PrivateRemote::password);
    QTest::mouseClick(signIn->signInButton(), Qt::LeftButton);
    // Only the sign-in sheet closes; the clone sheet stays open with a banner, the log still holds
    // only the first clone, and no repository is created in the folder.
    QVERIFY(closed.wait(deadline));
    QVERIFY(sheet.isVisible());
    QVERIFY(sheet.banner());
    QCOMPARE(fixture.cloneEntries(), 1);
    QVERIFY(!QFileInfo::exists(destination + QStringLiteral("/.git")));
}

RSC_UI_TEST_MAIN(CloneSheetTests)
#include "CloneSheetTests.moc"
