/*
 * Checks RepositoryDiscovery::discover, which walks a root folder down to a given depth and
 * returns the working trees it finds, in sorted order. Each test builds its own tree on disk with
 * FolderTree and passes a home path, which decides whether the protected home folders are skipped.
 * Together the tests pin down these behaviours: stopping at a working tree, how depth is clamped,
 * hidden and skipped names, symbolic links, standardizing the root, sort order, and empty, missing
 * or unreadable folders.
 */
#include "RavlenSourceControlCore/Domain/RepositoryDiscovery.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace rsc;

// Builds folder trees in a temporary folder. A working tree is a folder with a ".git" folder
// (or a ".git" file, as a linked worktree has): discovery tests only that the entry exists.
class FolderTree
{
public:
    // An empty relative path gives the temporary root itself. Any other path is joined under that
    // root.
    QString path(const QString &relative = QString()) const
    {
        return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative);
    }
    // mkpath also creates every missing parent, so a call with "a/b/c" builds the whole chain at
    // once.
    void folder(const QString &relative) const { QVERIFY(QDir().mkpath(path(relative))); }
    void workingTree(const QString &relative) const { folder(relative + QStringLiteral("/.git")); }
    void linkedWorkingTree(const QString &relative) const
    {
        folder(relative);
        QFile file(path(relative + QStringLiteral("/.git")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("gitdir: /elsewhere/.git/worktrees/x\n");
    }
    // Creates a symbolic link named `relative` that points at `target`, and both live inside the
    // temporary folder.
    void link(const QString &target, const QString &relative) const
    {
        QVERIFY(QFile::link(path(target), path(relative)));
    }

private:
    // QTemporaryDir removes the folder and everything in it when FolderTree is destroyed, so each
    // test starts from an empty tree.
    QTemporaryDir m_dir;
};

class RepositoryDiscoveryTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsWorkingTreesTwoLevelsDown();
    void depthBelowOneExaminesTheChildren_data();
    void depthBelowOneExaminesTheChildren();
    void rootThatIsAWorkingTreeIsReturnedAlone();
    void rootIsStandardized();
    void protectedHomeFoldersAreSkippedOnlyAtTheTopOfHome();
    void skippedNamesAtEveryLevelAndCaseMatters();
    void sortsLikeTheFileManager();
    void emptyOrMissingRootFindsNothing();
    void unreadableFolderCountsAsEmpty();
};

void RepositoryDiscoveryTests::findsWorkingTreesTwoLevelsDown()
{
    FolderTree tree;
    tree.workingTree("top");
    tree.workingTree("top/nested");
    tree.workingTree("group/inner");
    tree.workingTree("group/deeper/too-deep");
    tree.linkedWorkingTree("worktree");
    tree.workingTree(".hidden/repo");
    tree.workingTree(".hidden-repo");
    tree.workingTree("elsewhere/target");
    tree.link("elsewhere/target", "link-to-repo");
    tree.link("group", "link-to-group");
    tree.folder("plain/empty");

    // This home path does not exist, so no protected home folder is skipped here.
    const QList<QString> found = RepositoryDiscovery::discover(tree.path(), 2, "/nonexistent-home");
    // The test expects no "top/nested", because the walk does not go inside a working tree. It
    // expects no "too-deep", which sits three levels down, and nothing from the hidden entries or
    // either symbolic link.
    QCOMPARE(found,
             (QList<QString> { tree.path("elsewhere/target"), tree.path("group/inner"),
                               tree.path("top"), tree.path("worktree") }));
}

void RepositoryDiscoveryTests::depthBelowOneExaminesTheChildren_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("count");
    // A depth of zero or below gives the same result as one: only "a" is found.
    QTest::newRow("negative") << -3 << 1;
    QTest::newRow("zero") << 0 << 1;
    QTest::newRow("one") << 1 << 1;
    // Depth three reaches "b/c" and "d/e/f" but not "g/h/i/j", which is four levels down.
    QTest::newRow("three") << 3 << 3;
}

void RepositoryDiscoveryTests::depthBelowOneExaminesTheChildren()
{
    QFETCH(int, depth);
    QFETCH(int, count);
    FolderTree tree;
    tree.workingTree("a");
    tree.workingTree("b/c");
    tree.workingTree("d/e/f");
    tree.workingTree("g/h/i/j");
    // The home path is inside the tree but never created.
    QCOMPARE(RepositoryDiscovery::discover(tree.path(), depth, tree.path("home")).size(), count);
}

void RepositoryDiscoveryTests::rootThatIsAWorkingTreeIsReturnedAlone()
{
    FolderTree tree;
    tree.workingTree("repo");
    tree.workingTree("repo/sub");
    // The root is itself a working tree, so it is returned alone and "repo/sub" is not looked at.
    QCOMPARE(RepositoryDiscovery::discover(tree.path("repo"), 2, "/"),
             QList<QString> { tree.path("repo") });

    FolderTree linked;
    linked.linkedWorkingTree("wt");
    QCOMPARE(RepositoryDiscovery::discover(linked.path("wt"), 2, "/"),
             QList<QString> { linked.path("wt") });
}

void RepositoryDiscoveryTests::rootIsStandardized()
{
    FolderTree tree;
    tree.workingTree("a/repo");
    tree.folder("b");
    // "b/./../a/" resolves to "a", so the single result is "a/repo" written in standard form.
    const QString messy = tree.path("b") + "/./../a/";
    QCOMPARE(RepositoryDiscovery::discover(messy, 1, "/"), QList<QString> { tree.path("a/repo") });
    QCOMPARE(RepositoryDiscovery::discover(tree.path("a/repo/../repo/."), 1, "/"),
             QList<QString> { tree.path("a/repo") });
}

void RepositoryDiscoveryTests::protectedHomeFoldersAreSkippedOnlyAtTheTopOfHome()
{
    FolderTree home;
    for (const QString &name : RepositoryDiscovery::protectedHomeFolders())
        home.workingTree(name);
    home.workingTree("code/Music");
    home.workingTree("Projects");

    // The home is given with a final slash and still matches the root, so the protected folders at
    // its top are skipped. "code/Music" is one level lower, so it is kept.
    QCOMPARE(RepositoryDiscovery::discover(home.path(), 2, home.path() + "/"),
             (QList<QString> { home.path("code/Music"), home.path("Projects") }));
    // When the home is some other folder, nothing is protected: every protected name plus
    // "code/Music" and "Projects" is found.
    QCOMPARE(RepositoryDiscovery::discover(home.path(), 2, "/somebody-else").size(),
             RepositoryDiscovery::protectedHomeFolders().size() + 2);
}

void RepositoryDiscoveryTests::skippedNamesAtEveryLevelAndCaseMatters()
{
    FolderTree tree;
    for (const QString &name : RepositoryDiscovery::skippedNames()) {
        tree.workingTree(name);
        // "deps" is not a working tree, so the walk looks inside it and still has to skip each
        // name one level down.
        tree.workingTree("deps/" + name);
        tree.workingTree(name + "-not-skipped/inner");
    }
    tree.workingTree("library");

    QList<QString> expected { tree.path("library") };
    for (const QString &name : RepositoryDiscovery::skippedNames())
        expected.append(tree.path(name + "-not-skipped/inner"));
    QList<QString> found = RepositoryDiscovery::discover(tree.path(), 2, "/");
    // Both lists are sorted before comparing, because only the set of paths is checked here, not
    // the order discover gives.
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    QCOMPARE(found, expected);
}

void RepositoryDiscoveryTests::sortsLikeTheFileManager()
{
    FolderTree tree;
    tree.workingTree("project10");
    tree.workingTree("project9");
    tree.workingTree("Alpha");
    tree.workingTree("beta");
    // The expected order ignores letter case and compares runs of digits by value, so "project9"
    // comes before "project10".
    QCOMPARE(RepositoryDiscovery::discover(tree.path(), 2, "/"),
             (QList<QString> { tree.path("Alpha"), tree.path("beta"), tree.path("project9"),
                               tree.path("project10") }));
}

void RepositoryDiscoveryTests::emptyOrMissingRootFindsNothing()
{
    FolderTree tree;
    // A root with no entries and a root that does not exist both give an empty list, with no
    // error.
    QCOMPARE(RepositoryDiscovery::discover(tree.path(), 2, "/"), QList<QString> {});
    QCOMPARE(RepositoryDiscovery::discover(tree.path("missing"), 2, "/"), QList<QString> {});
}

void RepositoryDiscoveryTests::unreadableFolderCountsAsEmpty()
{
    if (geteuid() == 0)
        QSKIP("Permissions do not keep the superuser from listing a folder");
    FolderTree tree;
    tree.workingTree("locked/repo");
    tree.workingTree("open");
    // Keeping only WriteOwner removes read and search permission, so "locked" cannot be listed.
    QVERIFY(QFile::setPermissions(tree.path("locked"), QFileDevice::WriteOwner));
    const QList<QString> found = RepositoryDiscovery::discover(tree.path(), 2, "/");
    // The permissions are restored before QCOMPARE because a failing QCOMPARE returns at once.
    // Without the restore, QTemporaryDir could not remove "locked/repo" afterwards.
    QFile::setPermissions(tree.path("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(found, QList<QString> { tree.path("open") });
}

QTEST_GUILESS_MAIN(RepositoryDiscoveryTests)
#include "RepositoryDiscoveryTests.moc"
