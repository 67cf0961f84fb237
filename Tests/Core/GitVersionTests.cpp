/*
 * Checks that GitVersion reads the numbers out of `git --version` output, compares versions
 * numerically and decides which are supported. It also checks that GitProcess::version() gives no
 * version when git fails or prints none, and that it calls git with the expected arguments,
 * working directory and environment. Table-driven slots take their rows from a matching `_data`
 * slot, and the process tests run against either the installed git or a FakeGit script.
 */
#include "RavlenSourceControlCore/Process/GitProcess.h"
#include "RavlenSourceControlCore/Process/GitVersion.h"
#include "Support/FakeGit.h"
#include "Support/TemporaryRepository.h"

#include <QTest>

using namespace rsc;

// QTest runs each private slot in turn; a slot ending in `_data` fills the rows that the slot of
// the same name reads back with QFETCH, once per row.
class GitVersionTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesRealWorldVersionStrings_data();
    void parsesRealWorldVersionStrings();
    void comparesFieldByFieldAsNumbers_data();
    void comparesFieldByFieldAsNumbers();
    void versionOfTheInstalledGitIsSupported();
    void versionIsAbsentWhenGitFailsOrPrintsNone_data();
    void versionIsAbsentWhenGitFailsOrPrintsNone();
    void versionRunsInHomeWithTheVersionArgument();
};

void GitVersionTests::parsesRealWorldVersionStrings_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<qint64>("major");
    QTest::addColumn<qint64>("minor");
    QTest::addColumn<qint64>("patch");
    QTest::addColumn<bool>("supported");

    QTest::newRow("debian") << "git version 2.39.5\n" << true << 2LL << 39LL << 5LL << true;
    // Text after the three numbers, such as a vendor note in parentheses, is ignored.
    QTest::newRow("apple vendor note") << "git version 2.39.3 (Apple Git-145)\n"
                                       << true << 2LL << 39LL << 3LL << true;
    // A fourth dotted field and anything after it are dropped, so only major, minor and patch
    // remain.
    QTest::newRow("windows suffix") << "git version 2.45.1.windows.1\n"
                                    << true << 2LL << 45LL << 1LL << true;
    // A missing patch field reads as 0, which is why two fields are enough to parse.
    QTest::newRow("two fields") << "git version 2.31" << true << 2LL << 31LL << 0LL << true;
    // 2.30.9 is unsupported while 2.31 is supported, so the lowest supported version lies between
    // them.
    QTest::newRow("below the minimum")
        << "git version 2.30.9" << true << 2LL << 30LL << 9LL << false;
    QTest::newRow("old") << "git version 2.29.2" << true << 2LL << 29LL << 2LL << false;
    QTest::newRow("release candidate")
        << "git version 2.48.0.rc1" << true << 2LL << 48LL << 0LL << true;
    QTest::newRow("no dotted number") << "git version two" << false << 0LL << 0LL << 0LL << false;
    // One number without a dot does not parse; at least major and minor are needed.
    QTest::newRow("single number") << "git version 3" << false << 0LL << 0LL << 0LL << false;
    QTest::newRow("empty") << "" << false << 0LL << 0LL << 0LL << false;
}

void GitVersionTests::parsesRealWorldVersionStrings()
{
    QFETCH(QString, output);
    QFETCH(bool, parses);

    const std::optional<GitVersion> version = GitVersion::parsing(output);
    QCOMPARE(version.has_value(), parses);
    // Rows that do not parse return here, so their zero numbers are never read.
    if (!parses)
        return;
    QFETCH(qint64, major);
    QFETCH(qint64, minor);
    QFETCH(qint64, patch);
    QFETCH(bool, supported);
    QCOMPARE(version->major, major);
    QCOMPARE(version->minor, minor);
    QCOMPARE(version->patch, patch);
    QCOMPARE(version->isSupported(), supported);
    // description() always prints three fields, so "2.31" becomes "2.31.0".
    QCOMPARE(version->description(), QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch));
}

void GitVersionTests::comparesFieldByFieldAsNumbers_data()
{
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("higher");
    QTest::newRow("patch") << "2.30.0"
                           << "2.30.1";
    QTest::newRow("major beats minor") << "2.99.99"
                                       << "3.0.0";
    // As text "2.4" sorts after "2.30", but as numbers 4 < 30, so this row holds only for a
    // numeric comparison.
    QTest::newRow("numbers, not text") << "2.4.0"
                                       << "2.30.0";
}

void GitVersionTests::comparesFieldByFieldAsNumbers()
{
    QFETCH(QString, lower);
    QFETCH(QString, higher);
    const GitVersion a = *GitVersion::parsing(lower);
    const GitVersion b = *GitVersion::parsing(higher);
    QVERIFY(a < b);
    QVERIFY(b > a);
    QVERIFY(a <= b && a != b);
    // A second parse of the same text must compare equal, so equality depends only on the numbers.
    QVERIFY(a == *GitVersion::parsing(lower));
}

void GitVersionTests::versionOfTheInstalledGitIsSupported()
{
    // Uses whatever git the test environment finds, so this row fails on a machine with an
    // unsupported git.
    test::TemporaryRepository repository;
    const std::optional<GitVersion> version = repository.process().version();
    QVERIFY(version.has_value());
    QVERIFY2(version->isSupported(), qPrintable(version->description()));
}

void GitVersionTests::versionIsAbsentWhenGitFailsOrPrintsNone_data()
{
    QTest::addColumn<QString>("body");
    // The exit status wins: valid version text printed by a failing git still gives no version.
    QTest::newRow("non-zero exit") << "echo 'git version 2.40.0'; exit 1";
    QTest::newRow("no version number") << "echo 'git version unknown'";
}

void GitVersionTests::versionIsAbsentWhenGitFailsOrPrintsNone()
{
    QFETCH(QString, body);
    test::FakeGit fake(body);
    test::TemporaryRepository repository;
    const GitProcess git(repository.environment(fake.path()));
    QVERIFY(!git.version().has_value());
}

void GitVersionTests::versionRunsInHomeWithTheVersionArgument()
{
    test::FakeGit fake(QStringLiteral("echo 'git version 2.31.0'"));
    test::TemporaryRepository repository;
    const GitProcess git(repository.environment(fake.path()));
    // The braces list major, minor and patch in that order.
    QCOMPARE(git.version(), (GitVersion { 2, 31, 0 }));
    QCOMPARE(fake.arguments(),
             GitProcess::argumentPrefix + QStringList { QStringLiteral("--version") });
    // The version is asked for in the home directory, not in the repository.
    QCOMPARE(fake.workingDirectory(), repository.home());
    // Optional locks are turned off for this call too.
    QCOMPARE(fake.environment().value(QStringLiteral("GIT_OPTIONAL_LOCKS")), QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(GitVersionTests)
#include "GitVersionTests.moc"
