#include "RavlenSourceControlApp/Services/TrashService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace rsc;

namespace {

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

private:
    QString trashFiles() const
    {
        return m_home->path() + QStringLiteral("/.local/share/Trash/files");
    }
    // Makes `folder` refuse changes, also for root (which ignores permission bits).
    bool makeUnchangeable(const QString &folder);

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_immutable;
};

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

    TrashService::moveToTrash({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("dir/c") },
                              m_root->path());

    QVERIFY(!QFileInfo::exists(m_root->filePath(QStringLiteral("a"))));
    QVERIFY(!QFileInfo::exists(m_root->filePath(QStringLiteral("dir/c"))));
    QVERIFY(QFileInfo::exists(trashFiles() + QStringLiteral("/a")));
    QVERIFY(QFileInfo::exists(trashFiles() + QStringLiteral("/c")));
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

QTEST_GUILESS_MAIN(TrashServiceTests)
#include "TrashServiceTests.moc"
