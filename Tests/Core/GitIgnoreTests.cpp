/*
 * Checks GitIgnore, which turns a repository-relative path into an anchored ignore pattern and
 * appends such patterns to a repository's ".gitignore". The pattern tests compare the escaped text
 * directly. The other tests build a throwaway repository through TemporaryRepository, call append,
 * then either read the file back or ask git itself whether a path is ignored. Failure cases check
 * the thrown error and also that the file's content, its kind, its mode and the folder's entries
 * are as before, so append must refuse before writing and must leave no other entry beside the
 * file.
 */
#include "RavlenSourceControlCore/Domain/GitIgnore.h"
#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"
#include "Support/TemporaryRepository.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace rsc;

class GitIgnoreTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void patternEscapes_data();
    void patternEscapes();
    void gitIgnoresExactlyTheAppendedPath_data();
    void gitIgnoresExactlyTheAppendedPath();
    void appendKeepsTheFileAndEndsEveryLine_data();
    void appendKeepsTheFileAndEndsEveryLine();
    void pathWithALineBreakIsRefused_data();
    void pathWithALineBreakIsRefused();
    void unreadableFileIsAnErrorAndStaysUnchanged();
    void unwritableFolderIsAnError();
    void ignoreFileThatIsNotARegularFileIsRefused_data();
    void ignoreFileThatIsNotARegularFileIsRefused();
    void appendKeepsTheFileMode();
    void manyPathsAreAppendedInOneRewriteOrNotAtAll();
};

// Each row pairs a path with its expected pattern. A leading "/" anchors it to the repository
// root, "*", "?" and "[" each get a backslash, and a backslash is doubled. Trailing blanks are
// escaped one by one, while "]" is left as it is. "!" and "#" are special only at the very start
// of a pattern, which the "/" already takes, so they pass through unchanged.
void GitIgnoreTests::patternEscapes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("plain") << "a/b.txt"
                           << "/a/b.txt";
    QTest::newRow("wildcards") << "x*y?.md"
                               << "/x\\*y\\?.md";
    QTest::newRow("bracket") << "[draft].md"
                             << "/\\[draft].md";
    QTest::newRow("backslash doubled") << "a\\b"
                                       << "/a\\\\b";
    QTest::newRow("trailing blanks") << "notes.txt  "
                                     << "/notes.txt\\ \\ ";
    QTest::newRow("inner blank, bang and hash stay") << "!my #file"
                                                     << "/!my #file";
    QTest::newRow("only blanks") << "  "
                                 << "/\\ \\ ";
}

void GitIgnoreTests::patternEscapes()
{
    QFETCH(QString, path);
    QFETCH(QString, pattern);
    QCOMPARE(GitIgnore::pattern(path), pattern);
}

// Each namesake is something a loose pattern would also match: the same path below another folder,
// a name the wildcards would match, a single letter the bracket class would match, the name
// without its trailing blank, or the name inside a subfolder. git must ignore the path and must
// not ignore the namesake.
void GitIgnoreTests::gitIgnoresExactlyTheAppendedPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("namesake");
    QTest::newRow("nested file") << "a/b.txt"
                                 << "c/a/b.txt";
    QTest::newRow("wildcard characters") << "x*y?.md"
                                         << "xzyz.md";
    QTest::newRow("bracket") << "[ab].md"
                             << "a.md";
    QTest::newRow("trailing blank") << "notes.txt "
                                    << "notes.txt";
    QTest::newRow("leading bang and hash") << "!#odd"
                                           << "sub/!#odd";
}

void GitIgnoreTests::gitIgnoresExactlyTheAppendedPath()
{
    QFETCH(QString, path);
    QFETCH(QString, namesake);
    test::TemporaryRepository repository;
    repository.init();
    GitIgnore::append(path, repository.path());

    // check-ignore -q exits 0 when the path is ignored and 1 when it is not. --no-index lets it
    // judge paths that are neither tracked nor present on disk.
    QCOMPARE(repository.gitStatus({ "check-ignore", "-q", "--no-index", "--", path }), 0);
    QCOMPARE(repository.gitStatus({ "check-ignore", "-q", "--no-index", "--", namesake }), 1);
}

// The rows cover several starting states. A missing file and an empty file both end with just the
// new line. A last line without a line feed gets one, so the old pattern and the new one do not
// merge. CR LF endings and bytes that are not UTF-8 are kept byte for byte. A path already present
// is appended again rather than deduplicated.
void GitIgnoreTests::appendKeepsTheFileAndEndsEveryLine_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("missing file") << false << QByteArray() << QByteArray("/new.log\n");
    QTest::newRow("empty file") << true << QByteArray() << QByteArray("/new.log\n");
    QTest::newRow("last line without line feed")
        << true << QByteArray("*.o") << QByteArray("*.o\n/new.log\n");
    QTest::newRow("CR LF lines and other bytes stay")
        << true << QByteArray("a\r\n\xff\xfe\r\n") << QByteArray("a\r\n\xff\xfe\r\n/new.log\n");
    QTest::newRow("same path again")
        << true << QByteArray("/new.log\n") << QByteArray("/new.log\n/new.log\n");
}

void GitIgnoreTests::appendKeepsTheFileAndEndsEveryLine()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    test::TemporaryRepository repository;
    repository.init();
    if (exists)
        repository.writeFile(".gitignore", before);
    GitIgnore::append("new.log", repository.path());
    QCOMPARE(repository.readFile(".gitignore"), after);
}

// Both characters are refused because either would start a second line holding its own rule:
// "x\n*" would add a bare "*" that ignores everything.
void GitIgnoreTests::pathWithALineBreakIsRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("line feed") << "x\n*";
    QTest::newRow("carriage return") << "x\r*";
}

void GitIgnoreTests::pathWithALineBreakIsRefused()
{
    QFETCH(QString, path);
    test::TemporaryRepository repository;
    repository.init();
    repository.writeFile(".gitignore", "keep\n");
    try {
        GitIgnore::append(path, repository.path());
        QFAIL("a path with a line break was appended");
    } catch (const GitRepositoryError &error) {
        // The error must name the refused path, and the file must still read "keep\n" afterwards.
        QCOMPARE(error, GitRepositoryError::invalidArgument(path));
    }
    QCOMPARE(repository.readFile(".gitignore"), QByteArray("keep\n"));
}

void GitIgnoreTests::unreadableFileIsAnErrorAndStaysUnchanged()
{
    if (geteuid() == 0)
        QSKIP("Permissions do not keep the superuser from reading a file");
    test::TemporaryRepository repository;
    repository.init();
    repository.writeFile(".gitignore", "keep\n");
    const QString file = repository.filePath(".gitignore");
    // With write-only permission, reading fails. append must then throw a filesystem_error and not
    // overwrite the file it could not read, which the content check after read permission is
    // restored confirms.
    QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
    QVERIFY_THROWS_EXCEPTION(std::filesystem::filesystem_error,
                             GitIgnore::append("new.log", repository.path()));
    // Read permission comes back before the check, so readFile itself does not fail.
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(repository.readFile(".gitignore"), QByteArray("keep\n"));
}

// The repository is not initialised, and "missing" inside the scratch folder does not exist, so
// there is no folder to write ".gitignore" into.
void GitIgnoreTests::unwritableFolderIsAnError()
{
    test::TemporaryRepository repository;
    QVERIFY_THROWS_EXCEPTION(
        std::filesystem::filesystem_error,
        GitIgnore::append("new.log", repository.scratch("folder") + "/missing"));
}

// Each kind puts something other than a regular file at ".gitignore": a link whose target exists,
// a link whose target does not, a directory, and a named pipe.
void GitIgnoreTests::ignoreFileThatIsNotARegularFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to a file outside the repository") << "link";
    QTest::newRow("link to nothing") << "dangling link";
    QTest::newRow("folder") << "folder";
    QTest::newRow("fifo") << "fifo";
}

// A hostile clone can make ".gitignore" a link to any file of the user's; it is never followed.
void GitIgnoreTests::ignoreFileThatIsNotARegularFileIsRefused()
{
    QFETCH(QString, kind);
    test::TemporaryRepository repository;
    repository.init();
    const QString ignoreFile = repository.filePath(".gitignore");
    const QString outside = repository.scratch("outside") + "/target";
    if (kind == "link") {
        QFile target(outside);
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write("keep\n");
        target.close();
        QVERIFY(QFile::link(outside, ignoreFile));
    } else if (kind == "dangling link") {
        QVERIFY(QFile::link(outside, ignoreFile));
    } else if (kind == "folder") {
        repository.writeFile(".gitignore/inside", "keep\n");
    } else {
        QCOMPARE(::mkfifo(QFile::encodeName(ignoreFile).constData(), 0600), 0);
    }
    // Taken before append so the entry's kind, link or directory, can be compared afterwards.
    const QFileInfo before(ignoreFile);

    try {
        GitIgnore::append("new.log", repository.path());
        QFAIL("an ignore file that is not a regular file was written");
    } catch (const GitRepositoryError &error) {
        QCOMPARE(error, GitRepositoryError::notARegularFile(ignoreFile));
        QVERIFY(QString::fromUtf8(error.what()).contains(ignoreFile));
    }

    const QFileInfo after(ignoreFile);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isDir(), before.isDir());
    // Whatever the entry leads to must be untouched: the link target keeps "keep\n", the dangling
    // link's target is still not created, and the directory's file is unchanged. A fifo has no
    // content to read back.
    if (kind == "link") {
        QFile target(outside);
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), QByteArray("keep\n"));
    } else if (kind == "dangling link") {
        QVERIFY(!QFileInfo::exists(outside));
    } else if (kind == "folder") {
        QCOMPARE(repository.readFile(".gitignore/inside"), QByteArray("keep\n"));
    }
    // Hidden and System also list links, fifos and leftover temporary files, so any entry beyond
    // ".git" and ".gitignore" means append left something behind.
    QCOMPARE(QDir(repository.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList({ ".git", ".gitignore" }));
}

void GitIgnoreTests::appendKeepsTheFileMode()
{
    test::TemporaryRepository repository;
    repository.init();
    repository.writeFile(".gitignore", "keep\n");
    const QString ignoreFile = repository.filePath(".gitignore");
    // 0640 is set explicitly so the check after append can tell whether the permission bits were
    // carried over.
    QVERIFY(::chmod(QFile::encodeName(ignoreFile).constData(), 0640) == 0);

    GitIgnore::append("new.log", repository.path());

    QCOMPARE(repository.readFile(".gitignore"), QByteArray("keep\n/new.log\n"));
    struct stat status = {};
    // lstat does not follow links, so S_ISREG proves ".gitignore" is still a regular file and not
    // a link. Masking with 07777 keeps only the permission, setuid, setgid and sticky bits.
    QCOMPARE(::lstat(QFile::encodeName(ignoreFile).constData(), &status), 0);
    QVERIFY(S_ISREG(status.st_mode));
    QCOMPARE(status.st_mode & 07777, mode_t(0640));
    QCOMPARE(QDir(repository.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList({ ".git", ".gitignore" }));
}

// The file starts as "keep" without a line feed, so the expected text begins "keep\n" and then
// holds 10000 anchored lines, from "/logs/run 0.log" to "/logs/run 9999.log".
void GitIgnoreTests::manyPathsAreAppendedInOneRewriteOrNotAtAll()
{
    test::TemporaryRepository repository;
    repository.init();
    repository.writeFile(".gitignore", "keep");
    QStringList paths;
    QByteArray expected("keep\n");
    for (int i = 0; i < 10000; ++i) {
        paths.append(QStringLiteral("logs/run %1.log").arg(i));
        expected.append("/logs/run " + QByteArray::number(i) + ".log\n");
    }
    GitIgnore::append(paths, repository.path());
    QCOMPARE(repository.readFile(".gitignore"), expected);
    // No other file is left beside it.
    QCOMPARE(QDir(repository.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList { ".gitignore" });

    // One refused path among many: nothing is appended, not even the paths before it.
    try {
        // The refused path is the second of three, so the earlier "a.log" must not be written
        // either. Every path must therefore be checked before anything is written.
        GitIgnore::append({ "a.log", "b\n*", "c.log" }, repository.path());
        QFAIL("a path with a line break was appended");
    } catch (const GitRepositoryError &error) {
        QCOMPARE(error, GitRepositoryError::invalidArgument("b\n*"));
    }
    QCOMPARE(repository.readFile(".gitignore"), expected);
}

QTEST_GUILESS_MAIN(GitIgnoreTests)
#include "GitIgnoreTests.moc"
