#include "RavlenSourceControlApp/Services/ContinueRefusedError.h"
#include "RavlenSourceControlApp/Services/EmptyCherryPickError.h"
#include "RavlenSourceControlApp/Services/EmptyRebaseCommitError.h"
#include "RavlenSourceControlApp/Services/GitErrorText.h"
#include "RavlenSourceControlApp/Services/StashedChangesError.h"
#include "RavlenSourceControlApp/Services/TrashService.h"
#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"
#include "RavlenSourceControlCore/Error.h"
#include "RavlenSourceControlCore/Process/GitCommandError.h"
#include "RavlenSourceControlCore/Process/GitError.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <stdexcept>

using namespace rsc;
using Kind = GitCommandError::Kind;

Q_DECLARE_METATYPE(GitCommandError::Kind)

namespace {

std::exception_ptr commandError(Kind kind, std::optional<QString> credentialURL = std::nullopt,
                                const QString &output = QStringLiteral("fatal: no"))
{
    GitCommandError error({ QStringLiteral("push") }, GitResult { 128, {}, output });
    error.kind = kind;
    error.credentialURL = std::move(credentialURL);
    return std::make_exception_ptr(error);
}

// The hint in Vietnamese is a real text of its own, not the English key left untranslated.
void verifyVietnamese(const LocalizableText &hint)
{
    QSettings().setValue(QStringLiteral("languagePreference"), QStringLiteral("vi"));
    const QString vietnamese = hint.localized();
    QSettings().remove(QStringLiteral("languagePreference"));
    QVERIFY2(!vietnamese.isEmpty() && vietnamese != hint.english(), hint.key);
}

} // namespace

class GitErrorTextTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void hintOfEveryCommandErrorKind_data();
    void hintOfEveryCommandErrorKind();
    void hintAndOutputOfOtherErrors_data();
    void hintAndOutputOfOtherErrors();
    void commandOutputIsGitsOwnWithoutPasswords();
};

void GitErrorTextTests::initTestCase()
{
    static QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QCoreApplication::setOrganizationName(QStringLiteral("RavlenTests"));
    QCoreApplication::setApplicationName(QStringLiteral("GitErrorTextTests"));
}

void GitErrorTextTests::hintOfEveryCommandErrorKind_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("hasCredentialURL");
    QTest::addColumn<QString>("hint");

    const auto row = [](const char *name, Kind kind, const char *hint, bool url = false) {
        QTest::newRow(name) << kind << url << QString::fromUtf8(hint);
    };
    row("authenticationFailed with a credential URL", Kind::authenticationFailed,
        "git needs an account for this remote. Sign in to continue.", true);
#ifdef Q_OS_MACOS
    row("authenticationFailed without a credential URL", Kind::authenticationFailed,
        "git couldn't sign in to the remote. Check the credentials saved in Keychain or your SSH "
        "key.");
#else
    row("authenticationFailed without a credential URL", Kind::authenticationFailed,
        "git couldn't sign in to the remote. Check the credentials saved in git's credential "
        "helper or your SSH key.");
#endif
    row("networkUnreachable", Kind::networkUnreachable,
        "The remote's server can't be reached. Check the network connection, then try again.");
    row("remoteNotFound", Kind::remoteNotFound,
        "The remote can't be reached: there is no remote named origin, or its address is wrong.");
    row("repositoryNotFound", Kind::repositoryNotFound,
        "There is no repository at this address, or your account can't see it. Check the URL and "
        "your access.");
#ifdef Q_OS_MACOS
    row("hostKeyUnverified", Kind::hostKeyUnverified,
        "This Mac doesn't trust the server's SSH key yet. Run “ssh -T git@github.com” once in "
        "Terminal and answer yes, or use the HTTPS URL.");
#else
    row("hostKeyUnverified", Kind::hostKeyUnverified,
        "This computer doesn't trust the server's SSH key yet. Run “ssh -T git@github.com” once "
        "in a terminal and answer yes, or use the HTTPS URL.");
#endif
    row("noUpstream", Kind::noUpstream,
        "This branch has no upstream yet. Push it once to publish it.");
    row("detachedHead", Kind::detachedHead,
        "HEAD isn't on a branch. Switch to a branch in Branches first.");
    row("indexLocked", Kind::indexLocked,
        "Another git process is using this repository. Wait for it to finish, then try again.");
    row("nonFastForward", Kind::nonFastForward,
        "The remote has commits you don't have yet. Pull first, then push.");
    row("remoteRejected", Kind::remoteRejected,
        "The server refused the push, for example a protected branch.");
#ifdef Q_OS_MACOS
    row("diverged", Kind::diverged,
        "Your branch and the remote both have new commits. Pull with rebase (Settings › Remote) "
        "or resolve it in Sourcetree.");
#else
    row("diverged", Kind::diverged,
        "Your branch and the remote both have new commits. Pull with rebase (Settings › Remote) "
        "or resolve it with git in a terminal.");
#endif
    row("localChangesWouldBeOverwritten", Kind::localChangesWouldBeOverwritten,
        "Your local changes would be overwritten. Commit or stash them first.");
    row("conflict", Kind::conflict, "There are conflicts to resolve before you can continue.");
    row("patchDoesNotApply", Kind::patchDoesNotApply,
        "The change no longer matches the file. Refresh and try again.");
    row("branchNotFullyMerged", Kind::branchNotFullyMerged,
        "This branch has commits that aren't merged anywhere else, so it was kept.");
    row("notARepository", Kind::notARepository, "This folder is not a git repository any more.");
    row("other", Kind::other, "git reported an error.");
}

void GitErrorTextTests::hintOfEveryCommandErrorKind()
{
    QFETCH(Kind, kind);
    QFETCH(bool, hasCredentialURL);
    QFETCH(QString, hint);

    const std::optional<QString> url
        = hasCredentialURL ? std::optional(QStringLiteral("https://example.com")) : std::nullopt;
    QCOMPARE(GitErrorText::hint(commandError(kind, url)).english(), hint);
    verifyVietnamese(GitErrorText::hint(commandError(kind, url)));
    QCOMPARE(GitErrorText::output(commandError(kind, url)), QStringLiteral("fatal: no"));
}

void GitErrorTextTests::hintAndOutputOfOtherErrors_data()
{
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("output");

    QTest::newRow("trash failure")
        << std::make_exception_ptr(TrashService::Failure(QStringLiteral("dir/new.txt"),
                                                         QStringLiteral("Permission denied")))
        << QStringLiteral("A file couldn't be moved to the Trash, so the discard stopped there.")
        << QStringLiteral("dir/new.txt: Permission denied");
    QTest::newRow("time limit") << std::make_exception_ptr(
        GitError::timedOut(std::chrono::seconds(30)))
                                << QStringLiteral("git didn't finish in time and was stopped.")
                                << QStringLiteral("The command did not end within 30 seconds");
    QTest::newRow("launch failure")
        << std::make_exception_ptr(
               GitError::launchFailed(QStringLiteral("/opt/git"), QStringLiteral("No such file")))
        << QStringLiteral("git couldn't be started.") << QStringLiteral("/opt/git: No such file");
    QTest::newRow("cancellation") << std::make_exception_ptr(Cancelled())
                                  << QStringLiteral("Stopped before it finished.") << QString();
    QTest::newRow("missing folder")
        << std::make_exception_ptr(std::filesystem::filesystem_error(
               "", std::make_error_code(std::errc::no_such_file_or_directory)))
        << QStringLiteral("Something went wrong.") << QStringLiteral("No such file or directory");
    QTest::newRow("a file name that is not UTF-8")
        << std::make_exception_ptr(GitRepositoryError::pathNotValidUTF8(u"caf\uFFFD.txt"_qs))
        << QStringLiteral("This file's name isn't valid UTF-8, so it can't be read or changed "
                          "here.")
        << u"The file name \"caf\uFFFD.txt\" is not valid UTF-8: it cannot be read or changed"_qs;
    QTest::newRow("a stash list that changed under the chosen stash")
        << std::make_exception_ptr(GitRepositoryError::stashListChanged(u"stash@{1}"_qs))
        << QStringLiteral("The stash list changed since you chose this stash, so nothing was "
                          "done. Choose it again in the new list.")
        << u"The stash list changed: \"stash@{1}\" names another stash now, so nothing was done"_qs;
    QTest::newRow("a file changed before its restore")
        << std::make_exception_ptr(GitRepositoryError::uncommittedChanges(u"a.txt"_qs))
        << QStringLiteral("The file has uncommitted changes now, so it was left as it is. "
                          "Commit, stash or discard them first.")
        << u"\"a.txt\" has uncommitted changes, so it was left as it is"_qs;
    // The stash is named as the stash list shows it, then git says why the switch failed.
    QTest::newRow("changes kept in a stash")
        << std::make_exception_ptr(StashedChangesError(
               Stash { u"stash@{0}"_qs,
                       QString(40, u'a'),
                       u"On main: Before switching to topic"_qs,
                       {} },
               commandError(Kind::other, std::nullopt,
                            u"fatal: 'topic' is already checked out at '/w'"_qs)))
        << QStringLiteral("Your changes are in the stash named below: the switch failed, and "
                          "bringing them back failed too.")
        << u"stash@{0}: On main: Before switching to topic\n"
           u"fatal: 'topic' is already checked out at '/w'"_qs;
    QTest::newRow("changes kept in a stash after a switch that took place")
        << std::make_exception_ptr(StashedChangesError(
               Stash { u"stash@{0}"_qs,
                       QString(40, u'a'),
                       u"On main: Before switching to topic"_qs,
                       {} },
               commandError(Kind::other, std::nullopt, u"hook: checkout refused"_qs),
               StashedChangesError::Reason::switched))
        << QStringLiteral("The switch took place, but git reported a failure after it. Your "
                          "changes are in the stash named below.")
        << u"stash@{0}: On main: Before switching to topic\n"
           u"hook: checkout refused"_qs;
    const QString submoduleHint
        = QStringLiteral("A submodule is changed in its own repository: here only the commit it "
                         "has checked out can be staged or unstaged.");
    QTest::newRow("a submodule's inner changes to stage")
        << std::make_exception_ptr(GitRepositoryError::submoduleContentNotStaged("libs/sub"))
        << submoduleHint
        << QStringLiteral("libs/sub: a submodule's changes inside it are committed in the "
                          "submodule itself; nothing was staged");
    QTest::newRow("a submodule to discard")
        << std::make_exception_ptr(GitRepositoryError::submoduleNotDiscarded("a b c"))
        << submoduleHint
        << QStringLiteral("a b c: git does not discard the commit checked out in a submodule or "
                          "the changes inside it; nothing was discarded");
    // Said though nothing failed: the commit is named by its short id and title.
    Commit picked;
    picked.oid = QString(40, u'b');
    picked.message = u"Add notes\n\nMore about them."_qs;
    QTest::newRow("a cherry-pick skipped as empty")
        << std::make_exception_ptr(EmptyCherryPickError(picked))
        << QStringLiteral("The commit's changes are already on the current branch, so there was "
                          "nothing to cherry-pick.")
        << u"bbbbbbb Add notes"_qs;
    QTest::newRow("a cherry-pick to skip with changes staged meanwhile")
        << std::make_exception_ptr(GitRepositoryError::cherryPickNotEmpty())
        << QStringLiteral("The cherry-pick has changes to commit now, so it was left in "
                          "progress. Commit or abort it.")
        << u"The cherry-pick in progress has changes to commit now, so it was not skipped"_qs;
    Commit skipped;
    skipped.oid = QString(40, u'c');
    skipped.message = u"Tidy the menu\n\nAnd the notes."_qs;
    QTest::newRow("a rebase's commit skipped as empty")
        << std::make_exception_ptr(EmptyRebaseCommitError(skipped))
        << QStringLiteral("“Tidy the menu” (ccccccc) made no change once its conflicts were "
                          "resolved, so the rebase skipped it.")
        << u"ccccccc Tidy the menu"_qs;
    // The advice stands above git's own words. A title holding a placeholder stays as it is.
    Commit stopped;
    stopped.oid = QString(40, u'd');
    stopped.message = u"Say 100%2 done"_qs;
    const std::exception_ptr refusal = std::make_exception_ptr(
        GitCommandError({ QStringLiteral("rebase"), QStringLiteral("--continue") },
                        GitResult { 1, QByteArray(), QStringLiteral("error: could not apply") }));
    QTest::newRow("a Continue at a commit git never applied")
        << std::make_exception_ptr(
               ContinueRefusedError(ContinueRefusedError::Reason::notApplied, stopped, refusal))
        << QStringLiteral("git stopped before applying “Say 100%2 done” (ddddddd), so Continue "
                          "can't go on. Abort the rebase and run it again, or apply the commit "
                          "in a terminal.")
        << QStringLiteral("error: could not apply");
    QTest::newRow("a Continue at a commit that could not be read")
        << std::make_exception_ptr(ContinueRefusedError(ContinueRefusedError::Reason::notApplied,
                                                        std::nullopt, refusal))
        << QStringLiteral("git stopped before applying the commit, so Continue can't go on. "
                          "Abort the rebase and run it again, or apply the commit in a terminal.")
        << QStringLiteral("error: could not apply");
    QTest::newRow("a Continue with changes not staged")
        << std::make_exception_ptr(ContinueRefusedError(
               ContinueRefusedError::Reason::unstagedChanges, stopped, refusal))
        << QStringLiteral("Some changes aren't staged. Stage them to put them in this commit, "
                          "or discard them, then continue.")
        << QStringLiteral("error: could not apply");
    QTest::newRow("a rebase's commit to skip with changes meanwhile")
        << std::make_exception_ptr(GitRepositoryError::rebaseStopChanged())
        << QStringLiteral("The rebase changed before its empty commit could be skipped, so it "
                          "was left in progress. Continue or abort it.")
        << u"The rebase in progress has changes to commit now or stopped elsewhere, so no "
           u"commit was skipped"_qs;
    QTest::newRow("anything else")
        << std::make_exception_ptr(std::runtime_error("disk on fire"))
        << QStringLiteral("Something went wrong.") << QStringLiteral("disk on fire");
}

void GitErrorTextTests::hintAndOutputOfOtherErrors()
{
    QFETCH(std::exception_ptr, error);
    QFETCH(QString, hint);
    QFETCH(QString, output);

    QCOMPARE(GitErrorText::hint(error).english(), hint);
    verifyVietnamese(GitErrorText::hint(error));
    QCOMPARE(GitErrorText::output(error), output);
}

void GitErrorTextTests::commandOutputIsGitsOwnWithoutPasswords()
{
    const std::exception_ptr error = commandError(
        Kind::repositoryNotFound, std::nullopt,
        QStringLiteral("remote: Not found\nfatal: repository 'https://ada:hunter2@example.com/x/' "
                       "not found"));
    QCOMPARE(GitErrorText::output(error),
             QStringLiteral("remote: Not found\nfatal: repository 'https://***@example.com/x/' "
                            "not found"));
}

QTEST_GUILESS_MAIN(GitErrorTextTests)
#include "GitErrorTextTests.moc"
