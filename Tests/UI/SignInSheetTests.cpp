/*
 * Qt Test suite for the sheet: it checks SignInSheet's static rules (canSubmit, trimmedUsername,
 * isUnencrypted, helperCommand) directly, and its widgets by building a sheet from a RemoteSignIn
 * and a Request. Most tests pair a RemoteSignIn over a default GitEnvironment with a request made
 * by requestFor, so no git process runs. Only the wrong-password test runs real fetches against a
 * test::PrivateRemote. In that test a failed fetch becomes a Request through
 * RemoteSignIn::request, the sheet submits the account, and the Retry closure runs the fetch
 * again. Each _data slot feeds the slot of the same name through its QFETCH columns.
 */
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/Services/RemoteSignIn.h"
#include "RavlenSourceControlApp/UI/Shared/SignInSheet.h"
#include "RavlenSourceControlCore/Domain/GitRepository.h"
#include "Support/PrivateRemote.h"
#include "Support/TemporaryRepository.h"
#include "Support/UiTestMain.h"
#include "Support/WaitForTask.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace rsc;

namespace {

using Request = RemoteSignIn::Request;
using Kind = Request::Reason::Kind;

// Builds a request with the fixed working path "/tmp" and a reason of the given kind. An empty
// username leaves the sheet's user field empty, and the default kind, missing, is the case where
// git had no account at all.
Request requestFor(const QString &url, const QString &username = {}, Kind kind = Kind::missing)
{
    return Request(url, QStringLiteral("/tmp"), username, Request::Reason(kind));
}

// Runs one fetch synchronously by blocking on result() and returns any thrown error as an
// exception_ptr, or null when the fetch succeeded. RemoteSignIn::request reads that error to
// decide whether to ask for an account.
std::exception_ptr fetchOnce(const std::shared_ptr<GitRepository> &repository)
{
    try {
        repository->fetch().result();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Retry coroutine that awaits a fresh fetch and records any exception in outcome.error, leaving it
// empty on success. The shared_ptr is taken by value, so the repository stays alive across the
// suspension.
QCoro::Task<Request::RetryOutcome> fetchAgain(std::shared_ptr<GitRepository> repository)
{
    Request::RetryOutcome outcome;
    try {
        QFuture<OperationOutput> fetching = repository->fetch();
        co_await fetching;
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

} // namespace

// The sheet that hands an HTTPS account to git's credential helper.
class SignInSheetTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signInNeedsAUsableAccount_data();
    void signInNeedsAUsableAccount();
    void userNameLosesOnlyBlanksAndTabs();
    void focusGoesToTheFirstEmptyField_data();
    void focusGoesToTheFirstEmptyField();
    void gitHubNoteOnlyForGitHubsOwnHost_data();
    void gitHubNoteOnlyForGitHubsOwnHost();
    void plainHTTPWarns_data();
    void plainHTTPWarns();
    void missingAccountNamesTheWholeAddress();
    void helperFailureShowsGitsMessage();
    void noHelperShowsTheCommandAndNoFields();
    void passwordIsForgottenWhenTheSheetCloses();
    void wrongPasswordShowsTheRedLineAndAsksAgain();
};

void SignInSheetTests::signInNeedsAUsableAccount_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("enabled");
    // Only line feed, carriage return and NUL disqualify a value. A password of spaces still
    // counts, but a user name made only of blanks and tabs does not.
    QTest::newRow("both given") << "alice"
                                << "s3cret" << true;
    QTest::newRow("blank user") << "  \t "
                                << "s3cret" << false;
    QTest::newRow("empty password") << "alice"
                                    << "" << false;
    QTest::newRow("blank password is a password") << "alice"
                                                  << "   " << true;
    QTest::newRow("line feed in user") << "ali\nce"
                                       << "s3cret" << false;
    QTest::newRow("line feed after user") << "alice\n"
                                          << "s3cret" << false;
    QTest::newRow("carriage return in password") << "alice"
                                                 << "s3\rcret" << false;
    QTest::newRow("NUL in password")
        << "alice" << QStringLiteral("s3") + QChar(0) + "cret" << false;
}

void SignInSheetTests::signInNeedsAUsableAccount()
{
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(bool, enabled);
    // Passing true as the first argument blocks submission for every row, even the one with a
    // valid account.
    QCOMPARE(SignInSheet::canSubmit(false, username, password), enabled);
    QVERIFY(!SignInSheet::canSubmit(true, username, password));

    OperationLog log;
    RemoteSignIn signIn(GitProcess(GitEnvironment {}), log);
    SignInSheet sheet(signIn, requestFor(QStringLiteral("https://example.com/a.git")));
    sheet.usernameField()->setText(username);
    sheet.passwordField()->setText(password);
    // The button must follow the same rule as canSubmit when text is set programmatically, not
    // only when it is typed.
    QCOMPARE(sheet.signInButton()->isEnabled(), enabled);
    // Sign In is the default button, so Return submits the account.
    QVERIFY(sheet.signInButton()->isDefault());
}

void SignInSheetTests::userNameLosesOnlyBlanksAndTabs()
{
    // Only spaces and tabs are stripped from the ends, so a trailing line feed survives, and
    // canSubmit then rejects "alice\n".
    QCOMPARE(SignInSheet::trimmedUsername(QStringLiteral(" \talice\t ")), QStringLiteral("alice"));
    QCOMPARE(SignInSheet::trimmedUsername(QStringLiteral("alice\n")), QStringLiteral("alice\n"));
}

void SignInSheetTests::focusGoesToTheFirstEmptyField_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<bool>("focusesPassword");
    QTest::newRow("no user name") << QString() << false;
    // A user name carried in the request is prefilled, so focus skips past it to the password.
    QTest::newRow("user name from the address") << "alice" << true;
}

void SignInSheetTests::focusGoesToTheFirstEmptyField()
{
    QFETCH(QString, username);
    QFETCH(bool, focusesPassword);
    OperationLog log;
    RemoteSignIn signIn(GitProcess(GitEnvironment {}), log);
    SignInSheet sheet(signIn, requestFor(QStringLiteral("https://example.com/a.git"), username));
    sheet.show();
    QCOMPARE(sheet.usernameField()->text(), username);
    QCOMPARE(sheet.focusWidget(), focusesPassword ? sheet.passwordField() : sheet.usernameField());
}

void SignInSheetTests::gitHubNoteOnlyForGitHubsOwnHost_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("note");
    QTest::newRow("GitHub") << "https://github.com/o/r.git"
                            << "Sign In to github.com" << true;
    // The note is tied to the bare host: an explicit port, even on github.com, drops the note
    // while the title keeps host:port.
    QTest::newRow("GitHub with a port") << "https://github.com:8443/o/r.git"
                                        << "Sign In to github.com:8443" << false;
    QTest::newRow("another host") << "https://gitlab.com/o/r.git"
                                  << "Sign In to gitlab.com" << false;
}

void SignInSheetTests::gitHubNoteOnlyForGitHubsOwnHost()
{
    QFETCH(QString, url);
    QFETCH(QString, title);
    QFETCH(bool, note);
    OperationLog log;
    RemoteSignIn signIn(GitProcess(GitEnvironment {}), log);
    SignInSheet sheet(signIn, requestFor(url));
    QCOMPARE(sheet.title(), title);
    QCOMPARE(sheet.showsGitHubNote(), note);
}

void SignInSheetTests::plainHTTPWarns_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("warns");
    QTest::newRow("http") << "http://example.com/a.git" << true;
    QTest::newRow("HTTP in capitals") << "HTTP://example.com/a.git" << true;
    QTest::newRow("https") << "https://example.com/a.git" << false;
    // An address that doesn't parse gets no warning, even though it starts with http.
    QTest::newRow("not an address") << "http://exa mple.com/%zz" << false;
}

void SignInSheetTests::plainHTTPWarns()
{
    QFETCH(QString, url);
    QFETCH(bool, warns);
    QCOMPARE(SignInSheet::isUnencrypted(url), warns);
}

void SignInSheetTests::missingAccountNamesTheWholeAddress()
{
    OperationLog log;
    RemoteSignIn signIn(GitProcess(GitEnvironment {}), log);
    const QString url = QStringLiteral("https://example.com/team/a.git");
    // A refused saved account gets a fixed sentence, while a missing account names the full URL,
    // path included.
    SignInSheet refused(signIn, requestFor(url, {}, Kind::refused));
    QCOMPARE(refused.reasonText(),
             QStringLiteral("The saved account no longer works. Sign in again."));
    SignInSheet missing(signIn, requestFor(url));
    QCOMPARE(missing.reasonText(), QStringLiteral("git needs an account for %1.").arg(url));
}

void SignInSheetTests::helperFailureShowsGitsMessage()
{
    OperationLog log;
    RemoteSignIn signIn(GitProcess(GitEnvironment {}), log);
    Request request = requestFor(QStringLiteral("https://example.com/a.git"));
    // A failed reason carries git's own text. The sheet shows a general sentence as the reason and
    // git's text separately.
    request.reason = Request::Reason::failed(QStringLiteral("fatal: the helper refused"));
    SignInSheet sheet(signIn, request);
    QCOMPARE(sheet.reasonText(), QStringLiteral("The account couldn't be saved."));
    QLabel *message = nullptr;
    // Searches every label for one showing git's message exactly.
    for (QLabel *label : sheet.findChildren<QLabel *>())
        if (label->text() == QStringLiteral("fatal: the helper refused"))
            message = label;
    QVERIFY(message);
    QVERIFY(!message->isHidden());
    // Plain text keeps markup in git's output from being interpreted, and mouse selection lets the
    // user copy it.
    QCOMPARE(message->textFormat(), Qt::PlainText);
    QVERIFY(message->textInteractionFlags() & Qt::TextSelectableByMouse);
}

void SignInSheetTests::noHelperShowsTheCommandAndNoFields()
{
    OperationLog log;
    RemoteSignIn signIn(GitProcess(GitEnvironment {}), log);
    SignInSheet sheet(
        signIn, requestFor(QStringLiteral("https://example.com/a.git"), QString(), Kind::noHelper));
    // With no credential helper there are no account fields and no Sign In button. The sheet
    // offers a command to set a helper up instead.
    QVERIFY(!sheet.usernameField());
    QVERIFY(!sheet.signInButton());
    // Copy is not the default button, so Return must not trigger it or close the sheet, as the key
    // clicks below check.
    QVERIFY(!sheet.copyCommandButton()->isDefault());
    // The suggested helper command must not use the store helper.
    QVERIFY(!SignInSheet::helperCommand().contains(QStringLiteral("store")));
    QTest::mouseClick(sheet.copyCommandButton(), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), SignInSheet::helperCommand());

    // The sheet is opened before the key clicks. Escape must reject exactly once.
    sheet.open();
    QSignalSpy rejected(&sheet, &QDialog::rejected);
    QTest::keyClick(&sheet, Qt::Key_Return);
    QVERIFY(sheet.isVisible());
    QTest::keyClick(&sheet, Qt::Key_Escape);
    QCOMPARE(rejected.count(), 1);
}

void SignInSheetTests::passwordIsForgottenWhenTheSheetCloses()
{
    OperationLog log;
    RemoteSignIn signIn(GitProcess(GitEnvironment {}), log);
    SignInSheet sheet(signIn, requestFor(QStringLiteral("https://example.com/a.git")));
    sheet.open();
    sheet.passwordField()->setText(QStringLiteral("s3cret"));
    // Cancelling must clear the password so the secret doesn't linger in the hidden dialog.
    QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton);
    QVERIFY(!sheet.isVisible());
    QVERIFY(sheet.passwordField()->text().isEmpty());
}

void SignInSheetTests::wrongPasswordShowsTheRedLineAndAsksAgain()
{
    // Sets up a repository with one commit and adds a password-protected private remote as origin.
    test::TemporaryRepository repo;
    repo.init();
    repo.commit(QStringLiteral("First"));
    test::PrivateRemote remote(repo);
    QVERIFY(remote.isValid());
    repo.git({ QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
               remote.url() });
    OperationLog log;
    RemoteSignIn signIn(repo.process(), log);
    const std::shared_ptr<GitRepository> gateway
        = GitRepository::create(repo.path(), repo.process());
    // The sheet runs this closure after submitting, to fetch again with the entered account.
    const Request::Retry retry = [gateway] { return fetchAgain(gateway); };
    // The first fetch fails for lack of an account, and waitForTask blocks until RemoteSignIn
    // turns that error into a request. The request is empty when the error isn't a sign-in case.
    const std::optional<Request> request
        = test::waitForTask(signIn.request(fetchOnce(gateway), repo.path(), retry));
    QVERIFY(request);

    SignInSheet sheet(signIn, *request);
    sheet.open();
    // The user name is typed with surrounding blanks and a tab, and the field keeps them unchanged
    // after the failed attempt.
    sheet.usernameField()->setText(QStringLiteral("  alice\t"));
    sheet.passwordField()->setText(QStringLiteral("wrong"));
    QTest::keyClick(&sheet, Qt::Key_Return);
    // Submitting clears the password at once and disables Cancel. Escape is ignored while signing
    // in.
    QVERIFY(sheet.isSigningIn());
    QVERIFY(sheet.passwordField()->text().isEmpty());
    QVERIFY(!sheet.cancelButton()->isEnabled());
    QTest::keyClick(&sheet, Qt::Key_Escape);
    QVERIFY(sheet.isVisible());

    // Waits up to 60 seconds for the retried fetch to finish.
    QVERIFY(QTest::qWaitFor([&] { return !sheet.isSigningIn(); }, 60000));
    QVERIFY(sheet.isVisible());
    // The failed retry turns the sheet's own request into wrongPassword, keeps the raw user name,
    // and moves focus back to the emptied password field.
    QCOMPARE(sheet.request().reason.kind, Kind::wrongPassword);
    QCOMPARE(sheet.reasonText(), QStringLiteral("Wrong username, password or token."));
    QCOMPARE(sheet.usernameField()->text(), QStringLiteral("  alice\t"));
    QVERIFY(sheet.passwordField()->text().isEmpty());
    QCOMPARE(sheet.focusWidget(), sheet.passwordField());

    // A second submit with the remote's real password must end in accepted.
    QSignalSpy accepted(&sheet, &QDialog::accepted);
    sheet.passwordField()->setText(test::PrivateRemote::password);
    QTest::keyClick(&sheet, Qt::Key_Return);
    QVERIFY(accepted.wait(60000));
}

RSC_UI_TEST_MAIN(SignInSheetTests)
#include "SignInSheetTests.moc"
