/*
 * Checks that a watch filter turns a root, a git directory and ignored folder names into absolute
 * prefixes that end in a slash. It also checks that the filter finds a batch of changed paths
 * relevant only when some path lies outside the git object store and outside every ignored folder.
 * The data-driven test builds each filter with root "/r" and git directory "/r/.git", so each row
 * supplies only the ignored names, the batch and the expected verdict. The last test checks that
 * update() replaces the ignored prefixes and that equality follows the built prefixes.
 */
#include "RavlenSourceControlCore/Domain/WatchFilter.h"

#include <QTest>

using namespace rsc;

class WatchFilterTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildsFolderPrefixes();
    void relevanceOfBatches_data();
    void relevanceOfBatches();
    void updateReplacesTheIgnoredFolders();
};

void WatchFilterTests::buildsFolderPrefixes()
{
    // Neither the root, the git directory nor "out" ends in a slash. The expected values show a
    // slash appended to each and every ignored name joined under the root.
    const WatchFilter filter("/r", "/r/.git", { "build/", "out" });
    QCOMPARE(filter.root, QStringLiteral("/r/"));
    QCOMPARE(filter.objects, QStringLiteral("/r/.git/objects/"));
    QCOMPARE(filter.ignored, (QStringList { "/r/build/", "/r/out/" }));
    QCOMPARE(filter.excludedFolders(),
             (QStringList { "/r/.git/objects/", "/r/build/", "/r/out/" }));
    // A git directory outside the root still yields its own objects prefix, and a git directory
    // that already ends in a slash does not get a second one.
    QCOMPARE(WatchFilter("/r/", "/elsewhere/git/", {}).objects,
             QStringLiteral("/elsewhere/git/objects/"));
}

void WatchFilterTests::relevanceOfBatches_data()
{
    QTest::addColumn<QStringList>("ignoredDirectories");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<bool>("relevant");

    const QStringList none;
    const QStringList build { "build/" };
    // An empty batch is not relevant: there has to be at least one path that matters.
    QTest::newRow("empty batch") << none << QStringList {} << false;
    QTest::newRow("object store only")
        << none << QStringList { "/r/.git/objects/ab/cdef", "/r/.git/objects" } << false;
    // The same object-store paths plus the index flip the verdict, so one relevant path is enough
    // for the whole batch.
    QTest::newRow("object store and index")
        << none << QStringList { "/r/.git/objects/ab/cdef", "/r/.git/objects", "/r/.git/index" }
        << true;
    QTest::newRow("refs inside the git directory")
        << none << QStringList { "/r/.git/refs/heads/main" } << true;
    QTest::newRow("file in an ignored folder")
        << build << QStringList { "/r/build/out.o" } << false;
    // The ignored folder's own path, given without the trailing slash, counts as inside it.
    QTest::newRow("the ignored folder itself") << build << QStringList { "/r/build" } << false;
    // "build2" is not inside "build/": matching uses the folder prefix with its slash, not a bare
    // string prefix.
    QTest::newRow("sibling with a longer name") << build << QStringList { "/r/build2/x" } << true;
    QTest::newRow("ignored folder without slash")
        << QStringList { "build" } << QStringList { "/r/build/out.o", "/r/build" } << false;
    QTest::newRow("nested ignored folder") << QStringList { "app/node_modules/" }
                                           << QStringList { "/r/app/node_modules/x/y.js" } << false;
    // Paths outside the root are never filtered, so they always count as relevant.
    QTest::newRow("outside the root") << build << QStringList { "/elsewhere/file" } << true;
    QTest::newRow("prefix tests are case-sensitive")
        << build << QStringList { "/r/Build/x" } << true;
    QTest::newRow("working file") << build << QStringList { "/r/build/a", "/r/src/main.cpp" }
                                  << true;
}

void WatchFilterTests::relevanceOfBatches()
{
    QFETCH(QStringList, ignoredDirectories);
    QFETCH(QStringList, paths);
    QFETCH(bool, relevant);
    QCOMPARE(WatchFilter("/r", "/r/.git", ignoredDirectories).isRelevant(paths), relevant);
}

void WatchFilterTests::updateReplacesTheIgnoredFolders()
{
    WatchFilter filter("/r", "/r/.git", { "build/" });
    filter.update({ "dist/" });
    QCOMPARE(filter.ignored, QStringList { "/r/dist/" });
    QVERIFY(filter.isRelevant({ "/r/build/x" }));
    QVERIFY(!filter.isRelevant({ "/r/dist/x" }));
    QVERIFY(filter != WatchFilter("/r", "/r/.git", { "build/" }));
    // An ignored name given without a slash builds the same prefix as the updated "dist/", so the
    // two filters compare equal.
    QCOMPARE(filter, WatchFilter("/r", "/r/.git", { "dist" }));
}

QTEST_GUILESS_MAIN(WatchFilterTests)
#include "WatchFilterTests.moc"
