#include "RavlenSourceControlApp/Services/TrashService.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rsc;

namespace {

// How the current test function ran again in a child of unshare.
struct NamespaceRun
{
    // False when this machine cannot make the namespace at all.
    bool available = true;
    bool passed = false;
    QByteArray output;
};

// Runs the current test function again in a private user and mount namespace, where the shell
// command `mountScript` first mounts a fresh tmpfs on `mountPoint` ("$0" in it) and then runs the
// test ("$@"); `mountVariable` names the mount point for the child.
NamespaceRun runAgainInNamespace(const QString &mountScript, const char *mountVariable,
                                 const QString &mountPoint)
{
    const QStringList namespaceArguments = { QStringLiteral("--user"),
                                             QStringLiteral("--map-root-user"),
                                             QStringLiteral("--mount"),
                                             QStringLiteral("--propagation"),
                                             QStringLiteral("private"),
                                             QStringLiteral("sh"),
                                             QStringLiteral("-c"),
                                             mountScript,
                                             mountPoint };
    if (QProcess::execute(QStringLiteral("unshare"),
                          namespaceArguments + QStringList { QStringLiteral("true") })
        != 0)
        return { false, false, {} };
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(mountVariable), mountPoint);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"),
                namespaceArguments
                    + QStringList { QCoreApplication::applicationFilePath(),
                                    QString::fromLatin1(QTest::currentTestFunction()) });
    const bool finished = child.waitForFinished(-1);
    const bool passed
        = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    return { true, passed, child.readAll() };
}

void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("new\n");
}

} // namespace

// Every test trashes into a fresh home whose data folder does not exist yet.
class TrashServiceTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void movesItemsAndSkipsOnesThatAreGone();
    void stopsAtTheFirstItemThatCannotMove();
    void movesADanglingLinkItself();
    void danglingLinkFailsWhenTheTrashRefusesIt();
    void emptyListDoesNothing();
    void recordsTheExactPathAndTheLocalTime_data();
    void recordsTheExactPathAndTheLocalTime();
    void longNamesGetAShorterUniqueNameInTheTrash_data();
    void longNamesGetAShorterUniqueNameInTheTrash();
    void neverReplacesAnItemAlreadyInTheTrash_data();
    void neverReplacesAnItemAlreadyInTheTrash();
    void itemsOnAnotherFileSystemGoToTheTrashAtItsTop();
    void itemsWhereNoTrashCanBeMadeAreCopiedHome();
    void itemsOnAnotherMountOfTheHomeFileSystemAreCopiedHome();
    void aCopyIntoAFullTrashSaysWhyAndKeepsTheItem();

private:
    QString trashFiles() const
    {
        return m_home->path() + QStringLiteral("/.local/share/Trash/files");
    }
    QString trashInfo() const
    {
        return m_home->path() + QStringLiteral("/.local/share/Trash/info");
    }
    QStringList trashedNames() const
    {
        return QDir(trashFiles())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // The path an item had, as a restore reads it back from the item's info file.
    QByteArray recordedPath(const QString &trashedName) const
    {
        return recordedPathIn(trashInfo(), trashedName);
    }
    static QByteArray recordedPathIn(const QString &infoFolder, const QString &trashedName);
    // Makes `relative` under the root as a file, a folder holding a file, or a dangling link.
    void makeItem(const QString &kind, const QString &relative) const;
    // Makes `folder` refuse changes, also for root (which ignores permission bits).
    bool makeUnchangeable(const QString &folder);

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_immutable;
    // A mount a test made inside the home, taken down before the home is removed.
    QString m_bindMount;
};

QByteArray TrashServiceTests::recordedPathIn(const QString &infoFolder, const QString &trashedName)
{
    QFile info(infoFolder + u'/' + trashedName + QStringLiteral(".trashinfo"));
    if (!info.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = info.readAll().split('\n');
    if (lines.size() != 4 || lines[0] != "[Trash Info]" || !lines[1].startsWith("Path=")
        || !lines[2].startsWith("DeletionDate=") || !lines[3].isEmpty())
        return {};
    return QByteArray::fromPercentEncoding(lines[1].sliced(5));
}

void TrashServiceTests::makeItem(const QString &kind, const QString &relative) const
{
    const QString path = m_root->filePath(relative);
    if (kind == QStringLiteral("file")) {
        touch(path);
    } else if (kind == QStringLiteral("folder")) {
        QVERIFY(QDir().mkpath(path));
        touch(path + QStringLiteral("/inside"));
    } else {
        QVERIFY(QFile::link(m_root->filePath(QStringLiteral("gone")), path));
    }
}

void TrashServiceTests::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_root = std::make_unique<QTemporaryDir>();
    qputenv("HOME", m_home->path().toUtf8());
    qunsetenv("XDG_DATA_HOME");
    QVERIFY(
        !QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
}

void TrashServiceTests::cleanup()
{
    if (!m_immutable.isEmpty())
        QProcess::execute(QStringLiteral("chattr"), { QStringLiteral("-i"), m_immutable });
    if (m_root)
        QFile::setPermissions(m_root->filePath(QStringLiteral("locked")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_immutable.clear();
    if (!m_bindMount.isEmpty())
        ::umount2(QFile::encodeName(m_bindMount).constData(), MNT_DETACH);
    m_bindMount.clear();
}

bool TrashServiceTests::makeUnchangeable(const QString &folder)
{
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    QFile probe(folder + QStringLiteral("/probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return true;
    probe.remove();
    if (QProcess::execute(QStringLiteral("chattr"), { QStringLiteral("+i"), folder }) != 0)
        return false;
    m_immutable = folder;
    return true;
}

void TrashServiceTests::movesItemsAndSkipsOnesThatAreGone()
{
    touch(m_root->filePath(QStringLiteral("a")));
    QDir(m_root->path()).mkpath(QStringLiteral("dir"));
    touch(m_root->filePath(QStringLiteral("dir/c")));
    makeItem(QStringLiteral("folder"), QStringLiteral("untracked"));

    TrashService::moveToTrash({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("dir/c"),
                                QStringLiteral("untracked/") },
                              m_root->path());

    QVERIFY(!QFileInfo::exists(m_root->filePath(QStringLiteral("a"))));
    QVERIFY(!QFileInfo::exists(m_root->filePath(QStringLiteral("dir/c"))));
    QVERIFY(QFileInfo::exists(trashFiles() + QStringLiteral("/a")));
    QVERIFY(QFileInfo::exists(trashFiles() + QStringLiteral("/c")));
    QVERIFY(QFileInfo::exists(trashFiles() + QStringLiteral("/untracked/inside")));
    QVERIFY(!QFileInfo::exists(QDir::currentPath() + QStringLiteral("/files/a")));
}

void TrashServiceTests::stopsAtTheFirstItemThatCannotMove()
{
    QDir(m_root->path()).mkpath(QStringLiteral("locked"));
    touch(m_root->filePath(QStringLiteral("a")));
    touch(m_root->filePath(QStringLiteral("locked/b")));
    touch(m_root->filePath(QStringLiteral("c")));
    if (!makeUnchangeable(m_root->filePath(QStringLiteral("locked"))))
        QSKIP("This machine cannot make a folder read-only for the current user");

    try {
        TrashService::moveToTrash(
            { QStringLiteral("a"), QStringLiteral("locked/b"), QStringLiteral("c") },
            m_root->path());
        QFAIL("no failure");
    } catch (const TrashService::Failure &failure) {
        QCOMPARE(failure.path, QStringLiteral("locked/b"));
        QVERIFY(!failure.underlying.isEmpty());
    }
    QVERIFY(QFileInfo::exists(trashFiles() + QStringLiteral("/a")));
    QVERIFY(QFileInfo::exists(m_root->filePath(QStringLiteral("locked/b"))));
    QVERIFY(QFileInfo::exists(m_root->filePath(QStringLiteral("c"))));
}

void TrashServiceTests::movesADanglingLinkItself()
{
    const QString link = m_root->filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(m_root->filePath(QStringLiteral("gone")), link));

    TrashService::moveToTrash({ QStringLiteral("link") }, m_root->path());

    QVERIFY(!QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo(trashFiles() + QStringLiteral("/link")).isSymLink());
    QFile info(m_home->path() + QStringLiteral("/.local/share/Trash/info/link.trashinfo"));
    QVERIFY(info.open(QIODevice::ReadOnly));
    QVERIFY(info.readAll().startsWith("[Trash Info]\nPath="));
}

void TrashServiceTests::danglingLinkFailsWhenTheTrashRefusesIt()
{
    const QString link = m_root->filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(m_root->filePath(QStringLiteral("gone")), link));
    const QString info = m_home->path() + QStringLiteral("/.local/share/Trash/info");
    QVERIFY(QDir().mkpath(info));
    QVERIFY(QDir().mkpath(trashFiles()));
    if (!makeUnchangeable(info))
        QSKIP("This machine cannot make a folder read-only for the current user");

    try {
        TrashService::moveToTrash({ QStringLiteral("link") }, m_root->path());
        QFAIL("no failure");
    } catch (const TrashService::Failure &failure) {
        QCOMPARE(failure.path, QStringLiteral("link"));
        QVERIFY(!failure.underlying.isEmpty());
    }
    QVERIFY(QFileInfo(link).isSymLink());
}

void TrashServiceTests::emptyListDoesNothing()
{
    TrashService::moveToTrash({}, m_root->path());
    QVERIFY(!QFileInfo::exists(trashFiles()));
}

void TrashServiceTests::recordsTheExactPathAndTheLocalTime_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("notes.txt");
    QTest::newRow("line feed") << QStringLiteral("two\nlines");
    QTest::newRow("percent, blank and equals") << QStringLiteral("100% sure=yes");
    QTest::newRow("not ASCII") << QStringLiteral("caf\u00e9 \u65e5\u672c");
}

// A restore puts the item back at the info file's Path=, so it must decode to exactly the bytes
// of the path the item had.
void TrashServiceTests::recordsTheExactPathAndTheLocalTime()
{
    QFETCH(QString, name);
    touch(m_root->filePath(name));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    TrashService::moveToTrash({ name }, m_root->path());

    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    QVERIFY(!QFileInfo::exists(m_root->filePath(name)));
    QCOMPARE(trashedNames(), QStringList({ name }));
    QCOMPARE(recordedPath(name),
             QFile::encodeName(QFileInfo(m_root->path()).canonicalFilePath() + u'/' + name));
    QFile info(trashInfo() + u'/' + name + QStringLiteral(".trashinfo"));
    QVERIFY(info.open(QIODevice::ReadOnly));
    const QByteArray dateLine = info.readAll().split('\n').value(2);
    const QDateTime deleted = QDateTime::fromString(QString::fromLatin1(dateLine.sliced(13)),
                                                    QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    QVERIFY2(deleted.isValid() && before <= deleted && deleted <= after, dateLine.constData());
}

void TrashServiceTests::longNamesGetAShorterUniqueNameInTheTrash_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("copies");
    for (int length : { 245, 246, 250, 255 })
        QTest::addRow("%d bytes", length) << QString(length, u'n') << 1;
    QTest::newRow("255 bytes with an extension")
        << QString(251, u'x') + QStringLiteral(".txt") << 1;
    QTest::newRow("255 bytes of two-byte characters")
        << QString(127, QChar(0x00e9)) + QStringLiteral("e") << 1;
    QTest::newRow("three of the same long name") << QString(255, u'n') << 3;
}

// An info file is named after the trashed item plus ".trashinfo", and a name may only be 255
// bytes long: the item gets a shorter name, and the info file keeps its true path.
void TrashServiceTests::longNamesGetAShorterUniqueNameInTheTrash()
{
    QFETCH(QString, name);
    QFETCH(int, copies);
    const QString canonicalRoot = QFileInfo(m_root->path()).canonicalFilePath();
    QStringList paths;
    for (int copy = 0; copy < copies; ++copy) {
        const QString folder = QStringLiteral("copy%1").arg(copy);
        QVERIFY(QDir(m_root->path()).mkpath(folder));
        touch(m_root->filePath(folder + u'/' + name));
        paths << folder + u'/' + name;
    }

    TrashService::moveToTrash(paths, m_root->path());

    const QStringList trashed = trashedNames();
    QCOMPARE(trashed.size(), copies);
    QSet<QByteArray> recorded;
    for (const QString &trashedName : trashed) {
        QVERIFY(QFile::encodeName(trashedName).size() + 10 <= 255);
        recorded.insert(recordedPath(trashedName));
    }
    for (const QString &path : paths) {
        QVERIFY(!QFileInfo::exists(m_root->filePath(path)));
        QVERIFY(recorded.contains(QFile::encodeName(canonicalRoot + u'/' + path)));
    }
    if (name.endsWith(QStringLiteral(".txt")))
        QVERIFY(trashed.first().endsWith(QStringLiteral(".txt")));
}

void TrashServiceTests::neverReplacesAnItemAlreadyInTheTrash_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("file") << QStringLiteral("file");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("dangling link") << QStringLiteral("link");
}

// An item left in files/ without its info file (a crash of some file manager) still keeps its
// name: the new item goes beside it.
void TrashServiceTests::neverReplacesAnItemAlreadyInTheTrash()
{
    QFETCH(QString, kind);
    QVERIFY(QDir().mkpath(trashFiles()));
    QVERIFY(QDir().mkpath(trashInfo()));
    QFile orphan(trashFiles() + QStringLiteral("/item"));
    QVERIFY(orphan.open(QIODevice::WriteOnly));
    orphan.write("orphan\n");
    orphan.close();
    makeItem(kind, QStringLiteral("item"));
    const QString original = m_root->filePath(QStringLiteral("item"));

    TrashService::moveToTrash({ QStringLiteral("item") }, m_root->path());

    QVERIFY(!QFileInfo(original).isSymLink() && !QFileInfo::exists(original));
    QVERIFY(orphan.open(QIODevice::ReadOnly));
    QCOMPARE(orphan.readAll(), QByteArray("orphan\n"));
    const QStringList trashed = trashedNames();
    QCOMPARE(trashed.size(), 2);
    QVERIFY(trashed.contains(QStringLiteral("item")));
    const QString other = trashed.at(trashed.at(0) == QStringLiteral("item") ? 1 : 0);
    QVERIFY(!QFileInfo::exists(trashInfo() + QStringLiteral("/item.trashinfo")));
    QCOMPARE(
        recordedPath(other),
        QFile::encodeName(QFileInfo(m_root->path()).canonicalFilePath() + QStringLiteral("/item")));
    const QFileInfo moved(trashFiles() + u'/' + other);
    if (kind == QStringLiteral("file"))
        QVERIFY(moved.isFile() && !moved.isSymLink());
    else if (kind == QStringLiteral("folder"))
        QVERIFY(QFileInfo::exists(moved.filePath() + QStringLiteral("/inside")));
    else
        QVERIFY(moved.isSymLink());
}

// Runs itself again inside a private mount of a fresh tmpfs (a user and mount namespace, so no
// privilege is needed and nothing outside sees it): the items live on that file system, the
// home Trash on another one, and moving them home would mean copying and deleting.
void TrashServiceTests::itemsOnAnotherFileSystemGoToTheTrashAtItsTop()
{
    static const char *mountVariable = "RSC_TRASH_TEST_MOUNT";
    const QString mount = qEnvironmentVariable(mountVariable);
    if (mount.isEmpty()) {
        const QTemporaryDir folder;
        const NamespaceRun run
            = runAgainInNamespace(QStringLiteral("mount -t tmpfs tmpfs \"$0\" && exec \"$@\""),
                                  mountVariable, folder.path());
        if (!run.available)
            QSKIP("This machine cannot mount a file system in a private namespace");
        QVERIFY2(run.passed, run.output.constData());
        return;
    }

    const QString uid = QString::number(::getuid());
    const QString repository = mount + QStringLiteral("/repo");
    const QString own = mount + QStringLiteral("/.Trash-") + uid;
    const QString shared = mount + QStringLiteral("/.Trash");
    QVERIFY(QDir().mkpath(repository + QStringLiteral("/sub")));
    for (const char *name : { "sub/a file", "b", "c", "d" })
        touch(repository + u'/' + QLatin1StringView(name));

    TrashService::moveToTrash({ QStringLiteral("sub/a file") }, repository);
    QVERIFY(QFileInfo::exists(own + QStringLiteral("/files/a file")));
    // Relative to the top, so that a restore still works where the disk is mounted elsewhere.
    QCOMPARE(recordedPathIn(own + QStringLiteral("/info"), QStringLiteral("a file")),
             QByteArray("repo/sub/a file"));
    QVERIFY(!QFileInfo::exists(trashFiles()));

    // An administrator's shared ".Trash" takes the user's items in ".Trash/<uid>", but only when
    // the sticky bit keeps users from taking each other's items.
    QVERIFY(QDir().mkdir(shared));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    TrashService::moveToTrash({ QStringLiteral("b") }, repository);
    QVERIFY(QFileInfo::exists(shared + u'/' + uid + QStringLiteral("/files/b")));
    QCOMPARE(recordedPathIn(shared + u'/' + uid + QStringLiteral("/info"), QStringLiteral("b")),
             QByteArray("repo/b"));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    TrashService::moveToTrash({ QStringLiteral("c") }, repository);
    QVERIFY(QFileInfo::exists(own + QStringLiteral("/files/c")));

    // A Trash folder that is a link could send the items anywhere: refused, the item stays.
    QVERIFY(QDir(shared).removeRecursively());
    const QString elsewhere = mount + QStringLiteral("/elsewhere");
    QVERIFY(QDir().rename(own, elsewhere));
    QVERIFY(QFile::link(elsewhere, own));
    QVERIFY_THROWS_EXCEPTION(TrashService::Failure,
                             TrashService::moveToTrash({ QStringLiteral("d") }, repository));
    QVERIFY(QFileInfo::exists(repository + QStringLiteral("/d")));
    QVERIFY(!QFileInfo::exists(elsewhere + QStringLiteral("/files/d")));
}

// Runs itself again on a fresh tmpfs whose top folder the user may not write, as a user without
// privileges (a second user namespace inside the one that mounted it): no Trash can be made at
// the top, so the items go to the home Trash, on another file system, as copies.
void TrashServiceTests::itemsWhereNoTrashCanBeMadeAreCopiedHome()
{
    static const char *mountVariable = "RSC_TRASH_TEST_LOCKED_MOUNT";
    const QString mount = qEnvironmentVariable(mountVariable);
    if (mount.isEmpty()) {
        const QTemporaryDir folder;
        const NamespaceRun run = runAgainInNamespace(
            QStringLiteral("mount -t tmpfs tmpfs \"$0\" && mkdir \"$0/repo\" && chmod 0555 "
                           "\"$0\" && exec unshare --user --map-user=1000 --map-group=1000 "
                           "\"$@\""),
            mountVariable, folder.path());
        if (!run.available)
            QSKIP("This machine cannot mount a file system in a private namespace");
        QVERIFY2(run.passed, run.output.constData());
        return;
    }

    const QString repository = mount + QStringLiteral("/repo");
    QVERIFY(QDir().mkpath(repository + QStringLiteral("/folder")));
    touch(repository + QStringLiteral("/new.txt"));
    touch(repository + QStringLiteral("/folder/inside"));
    QVERIFY(QFile::link(QStringLiteral("gone"), repository + QStringLiteral("/link")));
    QVERIFY(!QDir().mkdir(mount + QStringLiteral("/.Trash-") + QString::number(::getuid())));

    TrashService::moveToTrash(
        { QStringLiteral("new.txt"), QStringLiteral("folder"), QStringLiteral("link") },
        repository);
    const QStringList trashed = trashedNames();
    QCOMPARE(QSet<QString>(trashed.cbegin(), trashed.cend()),
             (QSet<QString> { "new.txt", "folder", "link" }));
    QFile copy(trashFiles() + QStringLiteral("/new.txt"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("new\n"));
    QVERIFY(QFileInfo::exists(trashFiles() + QStringLiteral("/folder/inside")));
    QCOMPARE(QFileInfo(trashFiles() + QStringLiteral("/link")).symLinkTarget(),
             trashFiles() + QStringLiteral("/gone"));
    // The home Trash records the whole path, as for any item it takes from elsewhere.
    QCOMPARE(recordedPath(QStringLiteral("new.txt")),
             QFile::encodeName(repository + QStringLiteral("/new.txt")));
    QCOMPARE(QDir(repository).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList());

    // What can't be copied stays where it is, and nothing of it is left in the Trash.
    QCOMPARE(::mkfifo(QFile::encodeName(repository + QStringLiteral("/pipe")).constData(), 0600),
             0);
    QVERIFY_THROWS_EXCEPTION(TrashService::Failure,
                             TrashService::moveToTrash({ QStringLiteral("pipe") }, repository));
    QVERIFY(QFileInfo(repository + QStringLiteral("/pipe")).exists());
    QCOMPARE(trashedNames().size(), 3);
    QVERIFY(!QFileInfo::exists(trashInfo() + QStringLiteral("/pipe.trashinfo")));
}

// Runs itself again where the items live on a bind mount of the home Trash's own file system (as
// in some containers): the device is the same, yet the kernel refuses to rename across mounts,
// so the items go home as copies, as from another file system.
void TrashServiceTests::itemsOnAnotherMountOfTheHomeFileSystemAreCopiedHome()
{
    static const char *mountVariable = "RSC_TRASH_TEST_BIND_MOUNT";
    const QString mount = qEnvironmentVariable(mountVariable);
    if (mount.isEmpty()) {
        const QTemporaryDir folder;
        const NamespaceRun run
            = runAgainInNamespace(QStringLiteral("mount --bind \"$0\" \"$0\" && exec \"$@\""),
                                  mountVariable, folder.path());
        if (!run.available)
            QSKIP("This machine cannot mount a file system in a private namespace");
        QVERIFY2(run.passed, run.output.constData());
        return;
    }

    const QString repository = mount + QStringLiteral("/repo");
    QVERIFY(QDir().mkpath(repository + QStringLiteral("/folder")));
    touch(repository + QStringLiteral("/new.txt"));
    const QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QVERIFY(QFile::setPermissions(repository + QStringLiteral("/new.txt"), executable));
    touch(repository + QStringLiteral("/folder/inside"));
    // A leftover of the same name without its info file keeps its place.
    QVERIFY(QDir().mkpath(trashFiles() + QStringLiteral("/folder")));
    QVERIFY(QDir().mkpath(trashInfo()));
    struct stat item = {};
    struct stat home = {};
    QCOMPARE(::stat(QFile::encodeName(repository).constData(), &item), 0);
    QCOMPARE(::stat(QFile::encodeName(trashFiles()).constData(), &home), 0);
    QCOMPARE(item.st_dev, home.st_dev);

    TrashService::moveToTrash({ QStringLiteral("new.txt"), QStringLiteral("folder") }, repository);

    QCOMPARE(QDir(repository).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
    QFile copy(trashFiles() + QStringLiteral("/new.txt"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("new\n"));
    QCOMPARE(copy.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             executable);
    QCOMPARE(recordedPath(QStringLiteral("new.txt")),
             QFile::encodeName(repository + QStringLiteral("/new.txt")));
    QVERIFY(QDir(trashFiles() + QStringLiteral("/folder")).isEmpty());
    QVERIFY(!QFileInfo::exists(trashInfo() + QStringLiteral("/folder.trashinfo")));
    QVERIFY(QFileInfo::exists(trashFiles() + QStringLiteral("/folder.2/inside")));
    QCOMPARE(recordedPath(QStringLiteral("folder.2")),
             QFile::encodeName(repository + QStringLiteral("/folder")));
}

// Runs itself again on a small tmpfs that holds both the item and, through a bind mount, the
// home's data folder: the rename fails across the mounts, so the item goes as a copy, and the
// tmpfs is full long before that copy is done. The user must learn that the disk is full, and
// the item must stay as it was, with nothing half-copied in the Trash.
void TrashServiceTests::aCopyIntoAFullTrashSaysWhyAndKeepsTheItem()
{
    static const char *mountVariable = "RSC_TRASH_TEST_FULL_MOUNT";
    const QString mount = qEnvironmentVariable(mountVariable);
    if (mount.isEmpty()) {
        const QTemporaryDir folder;
        const NamespaceRun run = runAgainInNamespace(
            QStringLiteral("mount -t tmpfs -o size=1m tmpfs \"$0\" && exec \"$@\""), mountVariable,
            folder.path());
        if (!run.available)
            QSKIP("This machine cannot mount a file system in a private namespace");
        QVERIFY2(run.passed, run.output.constData());
        return;
    }

    const QString data = m_home->path() + QStringLiteral("/.local/share");
    QVERIFY(QDir().mkpath(data));
    QVERIFY(QDir().mkpath(mount + QStringLiteral("/data/Trash/files")));
    QVERIFY(QDir().mkpath(mount + QStringLiteral("/data/Trash/info")));
    QCOMPARE(::mount(QFile::encodeName(mount + QStringLiteral("/data")).constData(),
                     QFile::encodeName(data).constData(), nullptr, MS_BIND, nullptr),
             0);
    m_bindMount = data;

    const QString repository = mount + QStringLiteral("/repo");
    QVERIFY(QDir().mkpath(repository));
    QByteArray contents;
    for (int line = 0; contents.size() < 64 * 1024; ++line)
        contents += QByteArray::number(line) + '\n';
    QFile item(repository + QStringLiteral("/big.log"));
    QVERIFY(item.open(QIODevice::WriteOnly));
    QCOMPARE(item.write(contents), contents.size());
    item.close();

    // Fills the tmpfs, then frees a little: room for the info file, not for the copy.
    QFile filler(mount + QStringLiteral("/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) { }
    QVERIFY(filler.size() > 0);
    QVERIFY(filler.resize(filler.size() - 4 * block.size()));
    filler.close();

    try {
        TrashService::moveToTrash({ QStringLiteral("big.log") }, repository);
        QFAIL("no failure");
    } catch (const TrashService::Failure &failure) {
        QCOMPARE(failure.path, QStringLiteral("big.log"));
        QCOMPARE(failure.underlying, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    }
    QVERIFY(item.open(QIODevice::ReadOnly));
    QCOMPARE(item.readAll(), contents);
    QCOMPARE(trashedNames(), QStringList());
    QCOMPARE(QDir(trashInfo()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

QTEST_GUILESS_MAIN(TrashServiceTests)
#include "TrashServiceTests.moc"
