/*
 * Checks how git failures are read: GitErrorClassifier::classify maps printed text to a
 * GitCommandError::Kind through ordered rules, and credentialURL picks the quoted http or https
 * address. GitCommandError builds both from a GitResult. Table rows feed sample messages through
 * each function, and the row names record which rule must win when a message matches several. The
 * last slots check how the two output streams are joined and when a failure needs sign-in.
 */
#include "RavlenSourceControlCore/Process/GitCommandError.h"
#include "RavlenSourceControlCore/Process/GitErrorClassifier.h"

#include <QTest>

using namespace rsc;
using Kind = GitCommandError::Kind;

class GitCommandErrorTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classifiesByTheFirstMatchingRule_data();
    void classifiesByTheFirstMatchingRule();
    void findsTheCredentialAddress_data();
    void findsTheCredentialAddress();
    void joinsTrimmedStreamsErrorFirst_data();
    void joinsTrimmedStreamsErrorFirst();
    void authenticationFailureOverHttpsNeedsSignIn();
};

void GitCommandErrorTests::classifiesByTheFirstMatchingRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");

    QTest::newRow("not a repository")
        << "fatal: not a git repository (or any of the parent directories): .git"
        << Kind::notARepository;
    // Text that mentions a git repository but is about a missing remote must not fall into
    // notARepository.
    QTest::newRow("missing remote is not 'not a repository'")
        << "fatal: 'upstream' does not appear to be a git repository\nfatal: Could not read from "
           "remote repository."
        << Kind::remoteNotFound;
    QTest::newRow("unresolvable host")
        << "fatal: unable to access 'https://example.invalid/r.git/': Could not resolve host: "
           "example.invalid"
        << Kind::networkUnreachable;
    // Both lines match a rule; the expected network kind shows that rule comes before the one for
    // disabled prompts.
    QTest::newRow("network wins over the prompt it causes")
        << "Failed to connect to example.com port 443\nterminal prompts disabled"
        << Kind::networkUnreachable;
    // Matching is case-sensitive: "connection refused" in lower case matches no rule and gives
    // other.
    QTest::newRow("lower-case words do not match")
        << "ssh: connect to host example.com port 22: connection refused" << Kind::other;
    QTest::newRow("user name prompt")
        << "fatal: could not read Username for 'https://github.com': terminal prompts disabled"
        << Kind::authenticationFailed;
    // Refused ssh keys and refused tokens count as authentication failures, just like a disabled
    // prompt.
    QTest::newRow("ssh key refused") << "git@github.com: Permission denied (publickey).\nfatal: "
                                        "Could not read from remote repository."
                                     << Kind::authenticationFailed;
    QTest::newRow("token refused")
        << "remote: Invalid username or token." << Kind::authenticationFailed;
    QTest::newRow("repository not found")
        << "remote: Repository not found." << Kind::repositoryNotFound;
    // A missing local path gives the same kind as a missing remote repository.
    QTest::newRow("local path missing")
        << "fatal: repository '/tmp/gone' does not exist" << Kind::repositoryNotFound;
    QTest::newRow("host key") << "Host key verification failed." << Kind::hostKeyUnverified;
    QTest::newRow("no upstream") << "There is no tracking information for the current branch."
                                 << Kind::noUpstream;
    QTest::newRow("detached") << "You are not currently on a branch." << Kind::detachedHead;
    QTest::newRow("index lock") << "fatal: Unable to create '/r/.git/index.lock': File exists."
                                << Kind::indexLocked;
    // With both a hook refusal and a non-fast-forward line present, remoteRejected is expected, so
    // its rule precedes the nonFastForward one.
    QTest::newRow("hook refusal wins over non-fast-forward")
        << " ! [remote rejected] main -> main (pre-receive hook declined)\n ! [rejected] "
           "(non-fast-forward)"
        << Kind::remoteRejected;
    QTest::newRow("fetch first") << " ! [rejected]        main -> main (fetch first)"
                                 << Kind::nonFastForward;
    QTest::newRow("updates were rejected")
        << "hint: Updates were rejected because the tip of your current branch is behind"
        << Kind::nonFastForward;
    // A refused fast-forward merge is diverged, kept apart from the nonFastForward kind of
    // rejected pushes.
    QTest::newRow("fast-forward impossible")
        << "fatal: Not possible to fast-forward, aborting." << Kind::diverged;
    QTest::newRow("local changes")
        << "error: Your local changes to the following files would be overwritten by checkout:"
        << Kind::localChangesWouldBeOverwritten;
    QTest::newRow("merge conflict")
        << "CONFLICT (content): Merge conflict in a.txt\nAutomatic merge failed; fix conflicts"
        << Kind::conflict;
    // A failed cherry-pick apply counts as a conflict too.
    QTest::newRow("cherry-pick conflict")
        << "error: could not apply 1a2b3c4... Change" << Kind::conflict;
    QTest::newRow("patch") << "error: patch failed: a.txt:1\nerror: a.txt: patch does not apply"
                           << Kind::patchDoesNotApply;
    QTest::newRow("corrupt patch") << "error: corrupt patch at line 7" << Kind::patchDoesNotApply;
    QTest::newRow("not fully merged")
        << "error: The branch 'topic' is not fully merged." << Kind::branchNotFullyMerged;
    QTest::newRow("nothing known") << "fatal: something else" << Kind::other;
    // Unmatched text and empty text both fall back to other.
    QTest::newRow("empty") << "" << Kind::other;
}

void GitCommandErrorTests::classifiesByTheFirstMatchingRule()
{
    QFETCH(QString, text);
    QFETCH(Kind, kind);
    QCOMPARE(GitErrorClassifier::classify(text), kind);
}

void GitCommandErrorTests::findsTheCredentialAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QString>>("url");

    // The address comes back exactly as quoted, with any user name and port.
    QTest::newRow("user name over https")
        << "fatal: could not read Username for 'https://github.com': terminal prompts disabled"
        << std::optional<QString>(QStringLiteral("https://github.com"));
    QTest::newRow("password with a user in the address")
        << "fatal: could not read Password for 'https://ada@git.example.com:8443': terminal "
           "prompts disabled"
        << std::optional<QString>(QStringLiteral("https://ada@git.example.com:8443"));
    QTest::newRow("authentication failed for a path")
        << "fatal: Authentication failed for 'http://example.com/team/repo.git/'"
        << std::optional<QString>(QStringLiteral("http://example.com/team/repo.git/"));
    // The scheme is recognised in any case and returned unchanged.
    QTest::newRow("scheme in capitals kept as written")
        << "fatal: could not read Username for 'HTTP://EXAMPLE.COM': terminal prompts disabled"
        << std::optional<QString>(QStringLiteral("HTTP://EXAMPLE.COM"));
    // Only http and https addresses are returned; ssh and scheme-less ones give no value.
    QTest::newRow("ssh address") << "fatal: Authentication failed for 'ssh://git@example.com/r.git'"
                                 << std::optional<QString>();
    QTest::newRow("no scheme") << "fatal: Authentication failed for 'example.com/r.git'"
                               << std::optional<QString>();
    QTest::newRow("no quoted address")
        << "Permission denied (publickey)." << std::optional<QString>();
}

void GitCommandErrorTests::findsTheCredentialAddress()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QString>, url);
    QCOMPARE(GitErrorClassifier::credentialURL(text), url);
}

void GitCommandErrorTests::joinsTrimmedStreamsErrorFirst_data()
{
    QTest::addColumn<QString>("stderr");
    QTest::addColumn<QByteArray>("stdout");
    QTest::addColumn<QString>("output");
    QTest::addColumn<Kind>("kind");

    // Output is trimmed, and a conflict reported only on standard output is still classified.
    QTest::newRow("conflict on standard output")
        << "" << QByteArray("  CONFLICT (content): Merge conflict in a.txt\n")
        << "CONFLICT (content): Merge conflict in a.txt" << Kind::conflict;
    // Each stream is trimmed, then standard error comes first and a newline joins them: "\terror:
    // E\n" and "O\r\n" become "error: E\nO".
    QTest::newRow("both streams") << "\terror: E\n"
                                  << QByteArray("O\r\n") << "error: E\nO" << Kind::other;
    // When both streams trim to nothing the output is empty, with no lone newline.
    QTest::newRow("only white space") << " \n" << QByteArray("\t\n") << "" << Kind::other;
    // The patch failure appears only in standard output, yet the kind is patchDoesNotApply, so
    // classification reads the joined text.
    QTest::newRow("classification sees both streams")
        << "hint: see above" << QByteArray("error: patch failed: x:1")
        << "hint: see above\nerror: patch failed: x:1" << Kind::patchDoesNotApply;
}

void GitCommandErrorTests::joinsTrimmedStreamsErrorFirst()
{
    QFETCH(QString, stderr);
    QFETCH(QByteArray, stdout);
    QFETCH(QString, output);
    QFETCH(Kind, kind);

    const QStringList arguments { QStringLiteral("merge"), QStringLiteral("topic") };
    // GitResult is filled as exit code, standard output bytes, then standard error text.
    const GitCommandError error(arguments, GitResult { 1, stdout, stderr });
    QCOMPARE(error.output, output);
    QCOMPARE(error.kind, kind);
    QCOMPARE(error.arguments, arguments);
    QCOMPARE(error.exitCode, 1);
    // None of these rows is an authentication failure, so no address is kept and sign-in is never
    // needed.
    QCOMPARE(error.credentialURL, std::optional<QString>());
    QVERIFY(!error.needsSignIn());
}

void GitCommandErrorTests::authenticationFailureOverHttpsNeedsSignIn()
{
    const GitResult result { 128,
                             {},
                             QStringLiteral(
                                 "fatal: could not read Username for 'https://github.com': "
                                 "terminal prompts disabled\n") };
    const GitCommandError https({ QStringLiteral("fetch") }, result);
    QCOMPARE(https.kind, Kind::authenticationFailed);
    QCOMPARE(https.credentialURL, std::optional<QString>(QStringLiteral("https://github.com")));
    // Kind authenticationFailed together with an https address makes needsSignIn true.
    QVERIFY(https.needsSignIn());

    const GitCommandError ssh(
        { QStringLiteral("fetch") },
        GitResult { 128, {}, QStringLiteral("git@github.com: Permission denied (publickey).") });
    QCOMPARE(ssh.kind, Kind::authenticationFailed);
    // The key refusal has the same kind but no address, so sign-in is not needed.
    QVERIFY(!ssh.needsSignIn());

    // A quoted address outside an authentication failure is not kept.
    const GitCommandError network(
        { QStringLiteral("fetch") },
        GitResult {
            128,
            {},
            QStringLiteral("Could not resolve host; Authentication failed for 'https://x.org'") });
    // The network rule wins over the authentication phrase, and with that kind the quoted address
    // is dropped.
    QCOMPARE(network.kind, Kind::networkUnreachable);
    QCOMPARE(network.credentialURL, std::optional<QString>());
}

QTEST_GUILESS_MAIN(GitCommandErrorTests)
#include "GitCommandErrorTests.moc"
