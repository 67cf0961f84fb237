/*
 * Checks FileTree::rows, which turns items, a function giving each item's slash-separated path,
 * and a set of collapsed folder paths into tree rows. treeOf makes each string its own path, and
 * render prints every row as indented text. Each test can then compare readable lines for folder
 * chains, collapsing and ordering. Other tests inspect the items a folder row holds, and follow
 * files whose names compare equal through a struct with an id.
 */
#include "RavlenSourceControlCore/Domain/FileTree.h"

#include <QTest>

using namespace rsc;

namespace {

// One line per row: "<indent>name/" for folders (with "=path" when the path differs from the
// name), "<indent>path" for files. Reads like the tree a user sees.
QStringList render(const QList<FileTree::Row<QString>> &rows)
{
    QStringList lines;
    for (const auto &row : rows) {
        // Two spaces per level: a row at depth 1 gets two spaces, so "  a/y.txt" is a file inside
        // the top folder row.
        const QString indent(row.depth * 2, u' ');
        if (row.isFolder()) {
            QString line = indent + row.folder().name + u'/';
            // A merged chain's name has several components, such as "b/c" for path "a/b/c", so it
            // gets "=path"; a top-level folder whose name equals its path does not.
            if (row.folder().path != row.folder().name)
                line += QStringLiteral(" =") + row.folder().path;
            lines.append(line);
        } else {
            lines.append(indent + row.file());
        }
    }
    return lines;
}

QList<FileTree::Row<QString>> treeOf(const QStringList &paths, const QSet<QString> &collapsed = {})
{
    // The key function returns the string itself, so each test string is its own path.
    return FileTree::rows(
        paths, [](const QString &path) { return path; }, collapsed);
}

} // namespace

class FileTreeTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildsRows_data();
    void buildsRows();
    void folderItemsHoldEverythingBelow();
    void filesKeepGivenOrderWhenNamesCompareEqual();
};

void FileTreeTests::buildsRows_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("collapsed");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("empty") << QStringList() << QStringList() << QStringList();
    QTest::newRow("top-level file")
        << QStringList { "README.md" } << QStringList() << QStringList { "README.md" };
    // A folder whose only content is one subfolder merges with it, so src and app form a single
    // row.
    QTest::newRow("chain of single folders is one row")
        << QStringList { "src/app/main.c" } << QStringList()
        << QStringList { "src/app/", "  src/app/main.c" };
    QTest::newRow("a folder holding a file ends the chain")
        << QStringList { "a/b/c/x.txt", "a/y.txt" } << QStringList()
        << QStringList { "a/", "  b/c/ =a/b/c", "    a/b/c/x.txt", "  a/y.txt" };
    QTest::newRow("two subfolders end the chain")
        << QStringList { "a/b/x", "a/c/y" } << QStringList()
        << QStringList { "a/", "  b/ =a/b", "    a/b/x", "  c/ =a/c", "    a/c/y" };
    QTest::newRow("collapsed chain keeps its row")
        << QStringList { "a/b/c/x.txt", "a/y.txt" } << QStringList { "a/b/c" }
        << QStringList { "a/", "  b/c/ =a/b/c", "  a/y.txt" };
    // a/b lies inside the merged row a/b/c, so collapsing it hides nothing.
    QTest::newRow("middle of a chain is not a folder row")
        << QStringList { "a/b/c/x.txt", "a/y.txt" } << QStringList { "a/b" }
        << QStringList { "a/", "  b/c/ =a/b/c", "    a/b/c/x.txt", "  a/y.txt" };
    // Folders come before files, case is ignored and digit runs compare by value, giving Folder1,
    // folder2, Folder10.
    QTest::newRow("numbers by value, case ignored, folders first")
        << QStringList { "0.txt", "Folder10/a", "folder2/b", "Folder1/c" } << QStringList()
        << QStringList { "Folder1/",  "  Folder1/c",  "folder2/", "  folder2/b",
                         "Folder10/", "  Folder10/a", "0.txt" };
    QTest::newRow("files sorted by name, not path")
        << QStringList { "d/file10.txt", "d/File2.txt", "d/file1.txt" } << QStringList()
        << QStringList { "d/", "  d/file1.txt", "  d/File2.txt", "  d/file10.txt" };
    // Leading and doubled slashes give empty components, which are skipped, so "/x//y.txt" sits in
    // folder x but still prints as given.
    QTest::newRow("empty components ignored")
        << QStringList { "/x//y.txt", "x/z.txt" } << QStringList()
        << QStringList { "x/", "  /x//y.txt", "  x/z.txt" };
}

void FileTreeTests::buildsRows()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, collapsed);
    QFETCH(QStringList, rows);
    QCOMPARE(render(treeOf(paths, QSet<QString>(collapsed.begin(), collapsed.end()))), rows);
}

void FileTreeTests::folderItemsHoldEverythingBelow()
{
    // Collapsing the top folder a leaves one row whose items include files under nested folders,
    // even those under the collapsed a/b/c.
    const auto rows = treeOf({ "a/own.txt", "a/b/c/deep.txt", "a/d/e.txt" }, { "a/b/c", "a" });
    QCOMPARE(rows.size(), 1);
    QList<QString> items = rows.first().folder().items;
    // Sorting a copy checks the contents apart from order; the next check shows that the file held
    // directly by a comes first.
    std::sort(items.begin(), items.end());
    QCOMPARE(items, (QList<QString> { "a/b/c/deep.txt", "a/d/e.txt", "a/own.txt" }));
    QCOMPARE(rows.first().folder().items.first(), QStringLiteral("a/own.txt"));
}

void FileTreeTests::filesKeepGivenOrderWhenNamesCompareEqual()
{
    struct Change
    {
        QString path;
        int id;
        bool operator==(const Change &) const = default;
    };
    // Expected ids are 2, 1, 3, 4: folder a sorts before b, so its x comes first, then the
    // top-level x and X, equal when case is ignored, stay in input order.
    const QList<Change> changes { { "b/x", 1 }, { "a/x", 2 }, { "x", 3 }, { "X", 4 } };
    const auto rows = FileTree::rows(changes, [](const Change &c) { return c.path; }, {});
    QList<int> fileIds;
    for (const auto &row : rows) {
        if (!row.isFolder())
            fileIds.append(row.file().id);
    }
    QCOMPARE(fileIds, (QList<int> { 2, 1, 3, 4 }));
}

QTEST_GUILESS_MAIN(FileTreeTests)
#include "FileTreeTests.moc"
