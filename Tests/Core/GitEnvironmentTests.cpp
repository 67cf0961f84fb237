/*
 * Checks GitEnvironment, which fixes the environment given to git child processes: git's program
 * path, a PATH from the login shell or a fixed fallback, the home folder, the agent socket and
 * extra variables. loginShellPath starts a shell that prints PATH between markers, and
 * parseMarkedPath extracts it. resolve combines that probe with the home folder, and variables
 * builds the full map for a GitAccess. Tests change the program's own environment through
 * ScopedVariable or qputenv, run FakeGit scripts as the shell or as git, and compare what the
 * child saw with variables. The password database gives the expected home folder and shell.
 */
#include "RavlenSourceControlCore/Process/GitEnvironment.h"
#include "RavlenSourceControlCore/Process/GitProcess.h"
#include "Support/FakeGit.h"
#include "Support/TemporaryRepository.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <pwd.h>
#include <unistd.h>

using namespace rsc;
using namespace std::chrono_literals;

using PathSource = GitEnvironment::PathSource;

namespace {

// Sets a variable of the program's environment (unsets it for an absent value) for the life of
// the object, then puts back what was there.
class ScopedVariable
{
public:
    // The old value is read before set() runs; the optional tells an unset variable apart from one
    // set to empty, so the destructor can unset or restore exactly.
    ScopedVariable(const char *name, const std::optional<QByteArray> &value)
        : m_name(name),
          m_old(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                : std::nullopt)
    {
        set(value);
    }
    ~ScopedVariable() { set(m_old); }
    // Copying is deleted so that only one object restores a given saved value.
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    void set(const std::optional<QByteArray> &value) const
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }

    const char *m_name;
    std::optional<QByteArray> m_old;
};

// Gives the home folder from the password database for the current user id, or the root folder
// when no record or folder is found; the tests expect homeFolder() to give this when HOME is
// unusable.
QString accountRecordHome()
{
    const passwd *record = ::getpwuid(::getuid());
    return record && record->pw_dir ? QString::fromLocal8Bit(record->pw_dir) : QDir::rootPath();
}

void writeFile(const QString &path, const QByteArray &contents)
{
    // Parent folders are created first, since the profile's folders do not exist yet.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // On failure QVERIFY returns from this helper only, and the calling test goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

} // namespace

class GitEnvironmentTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesMarkedPath_data();
    void parsesMarkedPath();
    void probeRunsTheLoginShellAndFallsBack_data();
    void probeRunsTheLoginShellAndFallsBack();
    void probeOfAMissingShellFallsBack();
    void resolveKeepsGitPathAndReadsTheHomeFolder();
    void homeFolderIsHomeWhenItIsAbsolute_data();
    void homeFolderIsHomeWhenItIsAbsolute();
    void gitReadsTheConfigurationOfHomeAndXdgConfigHome();
    void variablesAreTheWholeEnvironment();
    void extraVariablesReplaceFixedOnes();
    void sshAuthSockComesFromTheProgramEnvironment();
    void gitChildGetsOnlyTheseVariables();
    void userShellComesFromTheAccountRecord();
};

void GitEnvironmentTests::parsesMarkedPath_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<std::optional<QString>>("path");

    // Wraps the text between two copies of the marker, as the probe's printf does.
    const auto marked = [](const QString &inner) {
        return QStringLiteral("__REZAZEVU_PATH__%1__REZAZEVU_PATH__").arg(inner);
    };
    QTest::newRow("greeting before the markers")
        << QStringLiteral("Welcome back!\n")
            + marked(QStringLiteral("/opt/homebrew/bin:/usr/bin:/bin"))
        << std::optional<QString>(QStringLiteral("/opt/homebrew/bin:/usr/bin:/bin"));
    QTest::newRow("trailing noise ignored") << marked(QStringLiteral("/usr/bin"))
            + QStringLiteral("logout\n") << std::optional<QString>(QStringLiteral("/usr/bin"));
    // An empty element between two colons is kept as written.
    QTest::newRow("empty element kept") << marked(QStringLiteral("/usr/bin::/bin"))
                                        << std::optional<QString>(QStringLiteral("/usr/bin::/bin"));
    // Every accepted row has a /usr/bin element; "/usr/bin/" does not count as one, so the whole
    // PATH is rejected.
    QTest::newRow("trailing slash is not /usr/bin")
        << marked(QStringLiteral("/usr/bin/:/bin")) << std::optional<QString>();
    // A lone opening marker with no closing one gives no value.
    QTest::newRow("one marker") << QStringLiteral("__REZAZEVU_PATH__/usr/bin")
                                << std::optional<QString>();
    QTest::newRow("no marker") << QStringLiteral("/usr/bin:/bin") << std::optional<QString>();
    // Markers with nothing between them also give no value.
    QTest::newRow("empty between markers") << marked(QString()) << std::optional<QString>();
}

void GitEnvironmentTests::parsesMarkedPath()
{
    QFETCH(QString, output);
    QFETCH(std::optional<QString>, path);
    QCOMPARE(GitEnvironment::parseMarkedPath(output), path);
}

void GitEnvironmentTests::probeRunsTheLoginShellAndFallsBack_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<std::optional<QString>>("path");

    QTest::newRow("good PATH") << QStringLiteral(
        "echo 'Hello from .zprofile'; printf "
        "'__REZAZEVU_PATH__/opt/homebrew/bin:/usr/bin:/bin__REZAZEVU_PATH__'")
                               << std::optional<QString>(
                                      QStringLiteral("/opt/homebrew/bin:/usr/bin:/bin"));
    // A non-zero exit discards the output, even though the markers hold a valid PATH.
    QTest::newRow("non-zero exit after a good PATH")
        << QStringLiteral("printf '__REZAZEVU_PATH__/usr/bin__REZAZEVU_PATH__'; exit 1")
        << std::optional<QString>();
    // The shell is replaced by a 30-second sleep, far past the 500 ms limit used below, so the
    // probe must give up.
    QTest::newRow("hangs past the limit")
        << QStringLiteral("exec /bin/sleep 30") << std::optional<QString>();
    QTest::newRow("no markers") << QStringLiteral("echo /usr/bin") << std::optional<QString>();
}

void GitEnvironmentTests::probeRunsTheLoginShellAndFallsBack()
{
    QFETCH(QString, body);
    QFETCH(std::optional<QString>, path);

    // FakeGit plays the login shell here: it runs the row's body and records the arguments and
    // standard input it got.
    test::FakeGit shell(body);
    QCOMPARE(GitEnvironment::loginShellPath(shell.path(), 500ms), path);
    // -l and -i make a login, interactive shell so its startup files run, +m turns off job
    // control, and -c passes the command; the double quotes let the shell expand $PATH inside
    // printf.
    QCOMPARE(
        shell.arguments(),
        (QStringList {
            QStringLiteral("-l"), QStringLiteral("-i"), QStringLiteral("+m"), QStringLiteral("-c"),
            QStringLiteral("printf '__REZAZEVU_PATH__%s__REZAZEVU_PATH__' \"$PATH\"") }));
    // The probe's input is the null device, never a terminal.
    QCOMPARE(shell.stdin(), QByteArray());
}

void GitEnvironmentTests::probeOfAMissingShellFallsBack()
{
    // A shell that cannot be started is not an error: resolve falls back to the fixed path and
    // records that source.
    const GitEnvironment environment = GitEnvironment::resolve(
        QStringLiteral("/opt/git/bin/git"), QStringLiteral("/nonexistent/shell"), 5s);
    QCOMPARE(environment.path, GitEnvironment::fallbackPath);
    QCOMPARE(environment.pathSource, PathSource::fallback);
}

void GitEnvironmentTests::resolveKeepsGitPathAndReadsTheHomeFolder()
{
    test::FakeGit shell(
        QStringLiteral("printf '__REZAZEVU_PATH__/usr/local/bin:/usr/bin__REZAZEVU_PATH__'"));
    const GitEnvironment environment
        = GitEnvironment::resolve(QStringLiteral("/opt/git/bin/git"), shell.path(), 5s);
    QCOMPARE(environment.gitURL, QStringLiteral("/opt/git/bin/git"));
    QCOMPARE(environment.path, QStringLiteral("/usr/local/bin:/usr/bin"));
    QCOMPARE(environment.pathSource, PathSource::loginShell);
    // The home folder equals homeFolder(), so resolve follows the same HOME rules.
    QCOMPARE(environment.home, GitEnvironment::homeFolder());
    // No extra variables are present unless they are given.
    QVERIFY(environment.extraVariables.isEmpty());
}

void GitEnvironmentTests::homeFolderIsHomeWhenItIsAbsolute_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<bool>("fromHome");
    // HOME is used only when it is set, non-empty and absolute; every other row expects the
    // account record's folder.
    QTest::newRow("absolute") << true << QByteArray("/srv/profiles/ada") << true;
    QTest::newRow("unset") << false << QByteArray() << false;
    QTest::newRow("empty") << true << QByteArray("") << false;
    QTest::newRow("relative") << true << QByteArray("profiles/ada") << false;
}

void GitEnvironmentTests::homeFolderIsHomeWhenItIsAbsolute()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, home);
    QFETCH(bool, fromHome);
    // The scoped variable puts HOME back after each row.
    const ScopedVariable variable("HOME", set ? std::optional<QByteArray>(home) : std::nullopt);
    QCOMPARE(GitEnvironment::homeFolder(),
             fromHome ? QString::fromLocal8Bit(home) : accountRecordHome());
}

void GitEnvironmentTests::gitReadsTheConfigurationOfHomeAndXdgConfigHome()
{
    // A second profile: HOME and XDG_CONFIG_HOME point away from the account's folder, and the
    // identity git in a terminal would use lives there.
    QTemporaryDir profile;
    const QString home = profile.filePath(QStringLiteral("home"));
    const QString config = profile.filePath(QStringLiteral("config"));
    // The name lives only in HOME's .gitconfig and the email only in XDG_CONFIG_HOME's git/config,
    // so each value proves that one variable reached git.
    writeFile(home + QStringLiteral("/.gitconfig"), "[user]\n\tname = Profile Person\n");
    writeFile(config + QStringLiteral("/git/config"), "[user]\n\temail = profile@example.com\n");
    const ScopedVariable homeVariable("HOME", QFile::encodeName(home));
    const ScopedVariable configVariable("XDG_CONFIG_HOME", QFile::encodeName(config));

    test::FakeGit shell(QStringLiteral("printf '__REZAZEVU_PATH__/usr/bin:/bin__REZAZEVU_PATH__'"));
    const GitEnvironment environment
        = GitEnvironment::resolve(QStringLiteral("/usr/bin/git"), shell.path(), 5s);
    QCOMPARE(environment.home, home);
    // XDG_CONFIG_HOME is passed through from the program's environment to git.
    QCOMPARE(environment.variables(GitAccess::readOnly).value(QStringLiteral("XDG_CONFIG_HOME")),
             config);

    // This runs the real git at /usr/bin/git, so the test needs it installed there.
    const GitProcess git(environment);
    const auto read = [&](const QString &key) {
        // Each read runs "git config --get key" in the temporary folder with a 30-second limit,
        // and trims the trailing newline.
        return git
            .run({ QStringLiteral("config"), QStringLiteral("--get"), key }, profile.path(),
                 std::nullopt, GitAccess::readOnly, 30s)
            .stdoutText()
            .trimmed();
    };
    QCOMPARE(read(QStringLiteral("user.name")), QStringLiteral("Profile Person"));
    QCOMPARE(read(QStringLiteral("user.email")), QStringLiteral("profile@example.com"));
}

void GitEnvironmentTests::variablesAreTheWholeEnvironment()
{
    // Clearing the variables that are passed through when present makes the expected map exact.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("XDG_RUNTIME_DIR");
    const ScopedVariable noConfigHome("XDG_CONFIG_HOME", std::nullopt);
    const GitEnvironment environment(
        QStringLiteral("/usr/bin/git"), QStringLiteral("/usr/bin:/bin"), PathSource::loginShell,
        QStringLiteral("/home/ada"), QStringLiteral("/tmp/agent.sock"));
    // The fixed set: LC_ALL pins the locale of git's messages, GIT_TERMINAL_PROMPT=0 keeps git
    // from asking on a terminal, and GIT_EDITOR=true lets any editor step finish with nothing
    // changed.
    QMap<QString, QString> expected {
        { QStringLiteral("HOME"), QStringLiteral("/home/ada") },
        { QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin") },
        { QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8") },
        { QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0") },
        { QStringLiteral("GIT_EDITOR"), QStringLiteral("true") },
        { QStringLiteral("GIT_FLUSH"), QStringLiteral("0") },
        { QStringLiteral("SSH_AUTH_SOCK"), QStringLiteral("/tmp/agent.sock") },
    };
    QCOMPARE(environment.variables(GitAccess::readWrite), expected);
    // Read-only access differs only by GIT_OPTIONAL_LOCKS=0, which asks git to skip optional locks
    // such as the index refresh done by status.
    expected.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    QCOMPARE(environment.variables(GitAccess::readOnly), expected);

    // The keyring of Linux credential helpers is reached through the session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus");
    QCOMPARE(environment.variables(GitAccess::readWrite)
                 .value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")),
             QStringLiteral("unix:path=/run/user/1000/bus"));
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");

    // git reads its configuration there too.
    qputenv("XDG_CONFIG_HOME", "/home/ada/.profile-config");
    QCOMPARE(environment.variables(GitAccess::readWrite).value(QStringLiteral("XDG_CONFIG_HOME")),
             QStringLiteral("/home/ada/.profile-config"));
}

void GitEnvironmentTests::extraVariablesReplaceFixedOnes()
{
    // Extra variables replace fixed ones, here PATH and GIT_OPTIONAL_LOCKS, and an absent agent
    // socket leaves SSH_AUTH_SOCK out of the map.
    const GitEnvironment environment(
        QStringLiteral("/usr/bin/git"), QStringLiteral("/usr/bin"), PathSource::fallback,
        QStringLiteral("/home/ada"), std::nullopt,
        { { QStringLiteral("PATH"), QStringLiteral("/custom") },
          { QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("1") } });
    QCOMPARE(environment.variables(GitAccess::readOnly).value(QStringLiteral("PATH")),
             QStringLiteral("/custom"));
    QCOMPARE(
        environment.variables(GitAccess::readWrite).value(QStringLiteral("GIT_OPTIONAL_LOCKS")),
        QStringLiteral("1"));
    QVERIFY(!environment.variables(GitAccess::readWrite).contains(QStringLiteral("SSH_AUTH_SOCK")));
}

void GitEnvironmentTests::sshAuthSockComesFromTheProgramEnvironment()
{
    qputenv("SSH_AUTH_SOCK", "/tmp/ssh-agent.1");
    // Without the socket argument, the constructor takes SSH_AUTH_SOCK from the program's
    // environment at construction time; when the variable is unset it stays absent from the map.
    const GitEnvironment withAgent(QStringLiteral("/usr/bin/git"), QStringLiteral("/usr/bin"),
                                   PathSource::fallback, QStringLiteral("/home/ada"));
    QCOMPARE(withAgent.sshAuthSock, std::optional<QString>(QStringLiteral("/tmp/ssh-agent.1")));

    qunsetenv("SSH_AUTH_SOCK");
    const GitEnvironment withoutAgent(QStringLiteral("/usr/bin/git"), QStringLiteral("/usr/bin"),
                                      PathSource::fallback, QStringLiteral("/home/ada"));
    QCOMPARE(withoutAgent.sshAuthSock, std::optional<QString>());
    QVERIFY(!withoutAgent.variables(GitAccess::readOnly).contains(QStringLiteral("SSH_AUTH_SOCK")));
}

void GitEnvironmentTests::gitChildGetsOnlyTheseVariables()
{
    // An unrelated variable and GIT_DIR, which would point git at another repository, are set in
    // the program; neither may reach the child.
    qputenv("RSC_LEAK_PROBE", "leaked");
    qputenv("GIT_DIR", "/elsewhere");
    test::FakeGit fake;
    test::TemporaryRepository repository;
    // FakeGit stands in as git and records the environment it was started with.
    const GitEnvironment environment(fake.path(), QStringLiteral("/usr/bin:/bin"),
                                     PathSource::fallback, repository.home(), std::nullopt);
    GitProcess(environment)
        .run({ QStringLiteral("status") }, repository.path(), std::nullopt, GitAccess::readOnly,
             30s);

    QMap<QString, QString> seen = fake.environment();
    seen.remove(QStringLiteral("PWD")); // set by the shell that runs the fake
    seen.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    seen.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    // The rest of what the child saw must equal the read-only map exactly, so nothing else from
    // the program leaks through.
    QCOMPARE(seen, environment.variables(GitAccess::readOnly));
    qunsetenv("RSC_LEAK_PROBE");
    qunsetenv("GIT_DIR");
}

void GitEnvironmentTests::userShellComesFromTheAccountRecord()
{
    // The shell is read before SHELL is overwritten, so the second call can be compared with it.
    const QString shell = GitEnvironment::userShell();
    // Whatever the account says, never the SHELL variable.
    qputenv("SHELL", "/bin/not-this-one");
    QCOMPARE(GitEnvironment::userShell(), shell);
    QVERIFY(shell != QStringLiteral("/bin/not-this-one"));
}

QTEST_GUILESS_MAIN(GitEnvironmentTests)
#include "GitEnvironmentTests.moc"
