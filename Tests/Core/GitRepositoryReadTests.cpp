#include "RavlenSourceControlCore/Domain/GitRepository.h"
#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"
#include "RavlenSourceControlCore/Process/GitCommandError.h"
#include "Support/FakeGit.h"
#include "Support/TemporaryRepository.h"
#include "Support/Thrown.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>
#include <memory>

using namespace rsc;

using Read = std::function<void(const GitRepository &)>;
Q_DECLARE_METATYPE(Read)

namespace {

// A repository with one commit of "a.txt" and a gateway on it.
struct Fixture
{
    Fixture()
    {
        repository.init();
        first = repository.commitFiles({ { "a.txt", "one\n" } }, "first");
        gateway = GitRepository::create(repository.path(), repository.process());
    }

    // A bare repository on a file:// address as "origin", holding the main branch.
    void addOrigin()
    {
        const QString bare = repository.scratch("origin.git");
        repository.gitIn(bare, { "init", "--bare", "--quiet", "--initial-branch=main" });
        repository.git({ "remote", "add", "origin", QUrl::fromLocalFile(bare).toString() });
        repository.git({ "push", "-q", "-u", "origin", "main" });
    }

    test::TemporaryRepository repository;
    QString first;
    std::shared_ptr<GitRepository> gateway;
};

std::shared_ptr<GitRepository> gatewayOn(const test::TemporaryRepository &repository,
                                         const test::FakeGit &fake)
{
    return GitRepository::create(repository.path(),
                                 GitProcess(repository.environment(fake.path())));
}

int runCount(const test::FakeGit &fake)
{
    QFile file(QDir(fake.folder()).filePath("runs"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(file.readAll().count('\n'));
}

const QString countingRuns = QStringLiteral("echo run >> \"$FAKE_DIR/runs\"\n");

} // namespace

class GitRepositoryReadTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guardedReadsRefuseNamesBeforeAnyProcess_data();
    void guardedReadsRefuseNamesBeforeAnyProcess();
    void readsRunReadOnlyInTheTopLevel();
    void readFailureCarriesTheReadsOwnArguments();

    void statusReportsEntriesAndTheMergeInProgress();
    void branchesAndTagsAreListed();
    void canFastForwardAnswersByAncestry();
    void commitsAfterCountsWhatAResetTakesOff();
    void commitCountThatIsNotANumberIsZero();
    void isHeadOnRemoteFollowsThePush();
    void isHeadOnRemoteWithoutCommitsRunsOnlyTheHeadCheck();
    void ignoredDirectoriesListsOnlyIgnoredFolders();
    void remoteURLOfAMissingRemoteIsAbsent();
    void remoteURLsListEachAddressOnce();
};

void GitRepositoryReadTests::guardedReadsRefuseNamesBeforeAnyProcess_data()
{
    QTest::addColumn<Read>("read");
    QTest::addColumn<QString>("refused");
    QTest::newRow("fast-forward, empty")
        << Read([](const GitRepository &r) { r.canFastForward(""); }) << "";
    QTest::newRow("fast-forward, option")
        << Read([](const GitRepository &r) { r.canFastForward("-x"); }) << "-x";
    QTest::newRow("commits after")
        << Read([](const GitRepository &r) { r.commitsAfter("--all"); }) << "--all";
    QTest::newRow("remote") << Read([](const GitRepository &r) { r.remoteURL("-v"); }) << "-v";
}

void GitRepositoryReadTests::guardedReadsRefuseNamesBeforeAnyProcess()
{
    QFETCH(Read, read);
    QFETCH(QString, refused);
    test::FakeGit fake;
    test::TemporaryRepository repository;
    const auto gateway = gatewayOn(repository, fake);
    const auto error = test::thrownBy<GitRepositoryError>([&] { read(*gateway); });
    QVERIFY(error);
    QCOMPARE(error->value(), refused);
    QVERIFY(!fake.ran());
}

void GitRepositoryReadTests::readsRunReadOnlyInTheTopLevel()
{
    test::FakeGit fake(QStringLiteral("printf 'origin\\tgit@host:a.git (fetch)\\n'"));
    test::TemporaryRepository repository;
    const auto gateway = gatewayOn(repository, fake);
    QCOMPARE(gateway->remoteURLs(), QStringList { "git@host:a.git" });
    QCOMPARE(fake.arguments(), (GitProcess::argumentPrefix + QStringList { "remote", "-v" }));
    QCOMPARE(fake.workingDirectory(), repository.path());
    QCOMPARE(fake.environment().value("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
}

void GitRepositoryReadTests::readFailureCarriesTheReadsOwnArguments()
{
    Fixture f;
    const auto error
        = test::thrownBy<GitCommandError>([&] { f.gateway->canFastForward("no-such-ref"); });
    QVERIFY(error);
    QCOMPARE(error->arguments,
             (QStringList { "merge-base", "--is-ancestor", "HEAD", "no-such-ref" }));
}

void GitRepositoryReadTests::statusReportsEntriesAndTheMergeInProgress()
{
    Fixture f;
    f.repository.git({ "switch", "-q", "-c", "topic" });
    f.repository.commitFiles({ { "a.txt", "topic\n" } }, "on topic");
    f.repository.git({ "switch", "-q", "main" });
    f.repository.commitFiles({ { "a.txt", "main\n" } }, "on main");
    f.repository.writeFile("new.txt", "new\n");

    RepositoryStatus status = f.gateway->status();
    QCOMPARE(status.state, RepositoryState::normal);
    QCOMPARE(status.head.branch, QStringLiteral("main"));
    QCOMPARE(status.untrackedCount(), 1);

    QVERIFY(test::thrownBy<GitCommandError>(
        [&] { f.gateway->merge("topic", false).waitForFinished(); }));
    status = f.gateway->status();
    QCOMPARE(status.state, RepositoryState::merging);
    QVERIFY(status.hasConflicts());

    QCOMPARE(f.gateway->abortInProgress().result().stderr, QString());
    status = f.gateway->status();
    QCOMPARE(status.state, RepositoryState::normal);
    QVERIFY(!status.hasConflicts());
    QCOMPARE(f.repository.readFile("a.txt"), QByteArray("main\n"));
}

void GitRepositoryReadTests::branchesAndTagsAreListed()
{
    Fixture f;
    f.repository.git({ "branch", "topic" });
    f.repository.git({ "tag", "old" });
    f.repository.commit("second");
    f.repository.git({ "tag", "-a", "-m", "notes", "new" });

    const QList<Branch> branches = f.gateway->branches();
    QCOMPARE(branches.size(), 2);
    QCOMPARE(branches.at(0).name, QStringLiteral("main"));
    QVERIFY(branches.at(0).isHead);
    QCOMPARE(branches.at(1).oid, f.first);

    const QList<Tag> tags = f.gateway->tags();
    QCOMPARE(tags.size(), 2);
    QCOMPARE(tags.at(0).name, QStringLiteral("new"));
    QCOMPARE(tags.at(0).oid, f.repository.head());
    QCOMPARE(tags.at(1).name, QStringLiteral("old"));
}

void GitRepositoryReadTests::canFastForwardAnswersByAncestry()
{
    Fixture f;
    f.repository.git({ "branch", "behind" });
    f.repository.git({ "switch", "-q", "-c", "ahead" });
    f.repository.commit("ahead");
    f.repository.git({ "switch", "-q", "behind" });
    QVERIFY(f.gateway->canFastForward("ahead"));
    f.repository.commit("diverged");
    QVERIFY(!f.gateway->canFastForward("ahead"));
}

void GitRepositoryReadTests::commitsAfterCountsWhatAResetTakesOff()
{
    Fixture f;
    f.addOrigin();
    QCOMPARE(f.gateway->commitsAfter("HEAD"), (GitRepository::CommitCounts { 0, 0 }));
    f.repository.commit("second");
    f.repository.commit("third");
    QCOMPARE(f.gateway->commitsAfter(f.first), (GitRepository::CommitCounts { 2, 2 }));
    f.repository.git({ "push", "-q", "origin", "main" });
    QCOMPARE(f.gateway->commitsAfter(f.first), (GitRepository::CommitCounts { 2, 0 }));
}

void GitRepositoryReadTests::commitCountThatIsNotANumberIsZero()
{
    test::FakeGit fake(QStringLiteral("echo ' 12x'"));
    test::TemporaryRepository repository;
    const auto gateway = gatewayOn(repository, fake);
    QCOMPARE(gateway->commitsAfter("v1"), (GitRepository::CommitCounts { 0, 0 }));
    QCOMPARE(fake.arguments().mid(4),
             (QStringList { "rev-list", "--count", "v1..HEAD", "--not", "--remotes" }));
}

void GitRepositoryReadTests::isHeadOnRemoteFollowsThePush()
{
    Fixture f;
    f.addOrigin();
    QVERIFY(f.gateway->isHeadOnRemote());
    f.repository.commit("local");
    QVERIFY(!f.gateway->isHeadOnRemote());
}

void GitRepositoryReadTests::isHeadOnRemoteWithoutCommitsRunsOnlyTheHeadCheck()
{
    test::FakeGit fake(countingRuns + QStringLiteral("exit 1"));
    test::TemporaryRepository repository;
    const auto gateway = gatewayOn(repository, fake);
    QVERIFY(!gateway->isHeadOnRemote());
    QCOMPARE(runCount(fake), 1);
    QCOMPARE(fake.arguments().mid(4), (QStringList { "rev-parse", "--verify", "--quiet", "HEAD" }));
}

void GitRepositoryReadTests::ignoredDirectoriesListsOnlyIgnoredFolders()
{
    Fixture f;
    f.repository.writeFile(".gitignore", "build/\n*.log\n");
    f.repository.writeFile("build/out.o", "x");
    f.repository.writeFile("sub/cache/tmp.log", "x");
    f.repository.writeFile("debug.log", "x");
    f.repository.writeFile("untracked/file.txt", "x");
    QCOMPARE(f.gateway->ignoredDirectories(), QStringList { "build/" });
}

void GitRepositoryReadTests::remoteURLOfAMissingRemoteIsAbsent()
{
    Fixture f;
    QCOMPARE(f.gateway->remoteURL("origin"), std::nullopt);
    f.repository.git({ "remote", "add", "origin", "git@example.com:team/app.git" });
    QCOMPARE(f.gateway->remoteURL("origin"), (RemoteURL { "git@example.com:team/app.git" }));
}

void GitRepositoryReadTests::remoteURLsListEachAddressOnce()
{
    Fixture f;
    f.repository.git({ "remote", "add", "origin", "https://example.com/a.git" });
    f.repository.git({ "remote", "add", "mirror", "https://example.com/a.git" });
    f.repository.git({ "remote", "add", "other", "/srv/my repos/b" });
    QCOMPARE(f.gateway->remoteURLs(),
             (QStringList { "https://example.com/a.git", "/srv/my repos/b" }));

    test::FakeGit fake(QStringLiteral("printf 'no tab here (fetch)\\nx\\tnospace\\n"
                                      "a b\\tc\\ny\\tz (fetch)\\n'"));
    QCOMPARE(gatewayOn(f.repository, fake)->remoteURLs(), QStringList { "z" });
}

QTEST_GUILESS_MAIN(GitRepositoryReadTests)
#include "GitRepositoryReadTests.moc"
