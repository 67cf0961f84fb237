/*
 * Tests DiffParser::parse on real git output from temporary repositories and on hand-written diff
 * bytes. The repository tests stage everything and diff the index with fixed options, so file
 * order, a/ and b/ prefixes and three lines of context are predictable. The byte tests pin down
 * header and path reading, quoted names, hunk header numbers, line numbering, and the per-file
 * line limit. Each parsed DiffFile carries old and new paths, with nullopt for a side that does
 * not exist, a change kind, binary and too-large flags, header lines as text and bytes, and hunks
 * of DiffLine that keep raw bytes and line numbers.
 */
#include "RavlenSourceControlCore/Parsers/DiffParser.h"
#include "Support/TemporaryRepository.h"

#include <QFile>
#include <QTest>
#include <limits>

using namespace rsc;

namespace {

using Kind = DiffLine::Kind;
using Change = DiffFile::Change;

// A limit no diff can exceed, so no file is ever marked too large in these tests.
constexpr qint64 noLimit = std::numeric_limits<qint64>::max();

// The fixed prefix of every git run of the system, then the options of its diffs.
const QStringList fixedPrefix { "-c", "color.ui=never", "-c", "core.quotepath=false" };
// "-M" finds renames, the fixed prefixes override any user setting, and "-U3" gives three lines of
// context. Turning off external diff and textconv keeps the output as raw file bytes.
const QStringList diffOptions { "--no-color", "--no-ext-diff",   "--no-textconv",
                                "-M",         "--src-prefix=a/", "--dst-prefix=b/",
                                "-U3" };

// "add -A" stages additions, changes and deletions, so the cached diff shows every kind of change
// against HEAD. Any extra options are appended after the fixed ones.
QList<DiffFile> stagedDiff(const test::TemporaryRepository &repo, const QStringList &extra = {})
{
    repo.git({ "add", "-A" });
    return DiffParser::parse(
        repo.git(fixedPrefix + QStringList { "diff", "--cached" } + diffOptions + extra), noLimit);
}

// Builds an expected DiffLine from text by storing its UTF-8 bytes, which is what the parser
// keeps. A nullopt line number marks the side the line does not exist on.
DiffLine line(Kind kind, const QString &text, std::optional<qint64> oldLine,
              std::optional<qint64> newLine)
{
    return DiffLine(kind, text.toUtf8(), oldLine, newLine);
}

// Gives the header bytes that match header lines, for hand-written rows whose headers are valid
// UTF-8.
QList<QByteArray> utf8Lines(const QStringList &lines)
{
    QList<QByteArray> bytes;
    for (const QString &line : lines)
        bytes.append(line.toUtf8());
    return bytes;
}

} // namespace

class DiffParserTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAModifiedFileWithCrlfAndNoFinalNewline();
    void readsAddedDeletedRenamedAndCopiedFiles();
    void readsModeChangesAndBinaryFiles();
    void readsNamesThatGitQuotes_data();
    void readsNamesThatGitQuotes();
    void keepsTheBytesOfTextAndNamesThatAreNotUtf8();
    void parsesSections_data();
    void parsesSections();
    void readsHunkHeaders_data();
    void readsHunkHeaders();
    void dropsFilesOverTheLineLimit_data();
    void dropsFilesOverTheLineLimit();
    void displayTextDropsOneCarriageReturn();
};

void DiffParserTests::readsAModifiedFileWithCrlfAndNoFinalNewline()
{
    test::TemporaryRepository repo;
    repo.init();
    // A folder name with a non-ASCII letter and a blank checks that unquoted paths are read whole
    // when core.quotepath is false.
    const QString path = QStringLiteral("dir é/file name.txt");
    repo.commitFiles({ { path, "one\r\ntwo\r\nfour\r\n" } }, "Add");
    repo.writeFile(path, "one\r\nTWO\r\nfour\r\nfive");

    const QList<DiffFile> files = stagedDiff(repo);
    QCOMPARE(files.size(), 1);
    const DiffFile &file = files.first();
    QCOMPARE(file.change, Change::modified);
    QCOMPARE(file.oldPath, path);
    QCOMPARE(file.newPath, path);
    QCOMPARE(file.path(), path);
    QVERIFY(!file.isBinary);
    QVERIFY(!file.isTooLarge);
    // The four header lines are "diff --git", "index", "---" and "+++".
    QCOMPARE(file.headerLines.size(), 4);
    QCOMPARE(file.headerLines.first(), QStringLiteral("diff --git a/%1 b/%1").arg(path));
    QCOMPARE(file.hunks.size(), 1);
    const DiffHunk &hunk = file.hunks.first();
    QCOMPARE(hunk.oldStart, 1);
    QCOMPARE(hunk.oldCount, 3);
    QCOMPARE(hunk.newStart, 1);
    QCOMPARE(hunk.newCount, 4);
    QCOMPARE(hunk.section, QString());
    // Each CR stays in the line bytes. Old and new numbers advance only on their own side: removed
    // "two" is old 2, added "TWO" is new 2, and "four" is 3 on both sides. The missing final
    // newline adds a marker line with no numbers.
    QCOMPARE(hunk.lines,
             (QList<DiffLine> {
                 line(Kind::context, "one\r", 1, 1), line(Kind::removed, "two\r", 2, std::nullopt),
                 line(Kind::added, "TWO\r", std::nullopt, 2), line(Kind::context, "four\r", 3, 3),
                 line(Kind::added, "five", std::nullopt, 4),
                 line(Kind::noNewlineMarker, " No newline at end of file", std::nullopt,
                      std::nullopt) }));
    // displayText drops the trailing CR that text keeps.
    QCOMPARE(hunk.lines.first().displayText().toString(), QStringLiteral("one"));
}

void DiffParserTests::readsAddedDeletedRenamedAndCopiedFiles()
{
    test::TemporaryRepository repo;
    repo.init();
    const QByteArray text = "a line long enough\nfor git to find\nits copy and rename\n";
    repo.commitFiles(
        { { "gone.txt", "bye\n" }, { "source.txt", text }, { "old.txt", text + "o\n" } }, "Add");
    repo.removeFile("gone.txt");
    repo.removeFile("old.txt");
    repo.writeFile("new place/renamed ü.txt", text + "o\n");
    repo.writeFile("fresh.txt", "1\n2\n3\n");
    repo.writeFile("copy.txt", text);

    // "-C" with "--find-copies-harder" lets git find a copy from a source file that is itself
    // unchanged.
    const QList<DiffFile> files = stagedDiff(repo, { "-C", "--find-copies-harder" });
    // git orders the files by path: copy.txt, fresh.txt, gone.txt, and then the renamed file's
    // folder.
    QCOMPARE(files.size(), 4);

    const DiffFile &copy = files[0];
    QCOMPARE(copy.change, Change::copied);
    QCOMPARE(copy.oldPath, QStringLiteral("source.txt"));
    QCOMPARE(copy.newPath, QStringLiteral("copy.txt"));
    // A copy or rename at 100% similarity has header lines but no hunks.
    QVERIFY(copy.hunks.isEmpty());

    const DiffFile &fresh = files[1];
    QCOMPARE(fresh.change, Change::added);
    QCOMPARE(fresh.oldPath, std::nullopt);
    QCOMPARE(fresh.newPath, QStringLiteral("fresh.txt"));
    QCOMPARE(fresh.hunks.size(), 1);
    QCOMPARE(fresh.hunks[0].oldStart, 0);
    QCOMPARE(fresh.hunks[0].oldCount, 0);
    QCOMPARE(fresh.hunks[0].lines,
             (QList<DiffLine> { line(Kind::added, "1", std::nullopt, 1),
                                line(Kind::added, "2", std::nullopt, 2),
                                line(Kind::added, "3", std::nullopt, 3) }));

    const DiffFile &gone = files[2];
    QCOMPARE(gone.change, Change::deleted);
    QCOMPARE(gone.oldPath, QStringLiteral("gone.txt"));
    QCOMPARE(gone.newPath, std::nullopt);
    // With no new path, path() falls back to the old one.
    QCOMPARE(gone.path(), QStringLiteral("gone.txt"));
    QCOMPARE(gone.hunks[0].lines,
             (QList<DiffLine> { line(Kind::removed, "bye", 1, std::nullopt) }));

    const DiffFile &renamed = files[3];
    QCOMPARE(renamed.change, Change::renamed);
    QCOMPARE(renamed.oldPath, QStringLiteral("old.txt"));
    QCOMPARE(renamed.newPath, QStringLiteral("new place/renamed ü.txt"));
    QVERIFY(renamed.hunks.isEmpty());
    QVERIFY(renamed.headerLines.contains(QStringLiteral("similarity index 100%")));
}

void DiffParserTests::readsModeChangesAndBinaryFiles()
{
    test::TemporaryRepository repo;
    repo.init();
    repo.commitFiles({ { "run.sh", "echo\n" }, { "image.bin", QByteArray("\0\1\2", 3) } }, "Add");
    QVERIFY(QFile::setPermissions(repo.filePath("run.sh"),
                                  QFile::permissions(repo.filePath("run.sh")) | QFile::ExeOwner));
    repo.writeFile("image.bin", QByteArray("\0\3\4", 3));
    repo.writeFile("new.bin", QByteArray("\0\5", 2));

    // Ordered by path: image.bin, new.bin, run.sh.
    const QList<DiffFile> files = stagedDiff(repo);
    QCOMPARE(files.size(), 3);

    const DiffFile &image = files[0];
    QCOMPARE(image.change, Change::modified);
    QVERIFY(image.isBinary);
    QCOMPARE(image.oldPath, QStringLiteral("image.bin"));
    QCOMPARE(image.newPath, QStringLiteral("image.bin"));
    // A binary file is flagged and has no hunks, whether it was changed or added.
    QVERIFY(image.hunks.isEmpty());

    const DiffFile &added = files[1];
    QCOMPARE(added.change, Change::added);
    QVERIFY(added.isBinary);
    QCOMPARE(added.oldPath, std::nullopt);
    QCOMPARE(added.newPath, QStringLiteral("new.bin"));

    const DiffFile &mode = files[2];
    QCOMPARE(mode.change, Change::modified);
    QCOMPARE(mode.oldPath, QStringLiteral("run.sh"));
    QCOMPARE(mode.newPath, QStringLiteral("run.sh"));
    QVERIFY(mode.hunks.isEmpty());
    // A change of mode alone gives only these three header lines: no index, no "---" or "+++", and
    // no hunk.
    QCOMPARE(mode.headerLines,
             QStringList({ "diff --git a/run.sh b/run.sh", "old mode 100644", "new mode 100755" }));
}

// Each name needs C-style quoting in git's output, whatever core.quotepath says.
void DiffParserTests::readsNamesThatGitQuotes_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("double quote") << QStringLiteral("quo\"te.c");
    QTest::newRow("tab") << QStringLiteral("tab\there.c");
    QTest::newRow("backslash and space") << QStringLiteral("back\\slash name.c");
    QTest::newRow("line feed") << QStringLiteral("line\nfeed.c");
    QTest::newRow("non-ASCII with a quote") << QStringLiteral("caf\u00E9 \"x\".c");
}

void DiffParserTests::readsNamesThatGitQuotes()
{
    QFETCH(QString, name);
    // The names must come back unquoted in both settings, first as a staged rename and then as a
    // plain change in the working tree.
    for (const bool quotePath : { false, true }) {
        test::TemporaryRepository repo;
        repo.init();
        repo.commitFiles({ { "plain.c", "one\ntwo\nthree\nfour\n" } }, "Add");
        repo.git({ "mv", "plain.c", name });
        repo.writeFile(name, "one\ntwo\nthree\nfour\nfive\n");
        const QStringList prefix { "-c", "color.ui=never", "-c",
                                   quotePath ? "core.quotepath=true" : "core.quotepath=false" };
        repo.git({ "add", "-A" });
        const QList<DiffFile> files = DiffParser::parse(
            repo.git(prefix + QStringList { "diff", "--cached" } + diffOptions), noLimit);
        QCOMPARE(files.size(), 1);
        QCOMPARE(files[0].change, Change::renamed);
        QCOMPARE(files[0].oldPath, QStringLiteral("plain.c"));
        QCOMPARE(files[0].newPath, name);
        // Paths built from valid UTF-8 bytes are flagged as valid.
        QVERIFY(files[0].pathsAreValidUTF8);

        repo.git({ "commit", "-q", "-m", "Rename" });
        repo.writeFile(name, "ONE\n");
        const QList<DiffFile> modified
            = DiffParser::parse(repo.git(prefix + QStringList { "diff" } + diffOptions), noLimit);
        QCOMPARE(modified.size(), 1);
        QCOMPARE(modified[0].oldPath, name);
        QCOMPARE(modified[0].newPath, name);
    }
}

void DiffParserTests::keepsTheBytesOfTextAndNamesThatAreNotUtf8()
{
    test::TemporaryRepository repo;
    repo.init();
    // A Latin-1 byte in both the name and the content, so neither is valid UTF-8.
    const QByteArray latin1Name = "caf\xE9.txt";
    repo.writeFileNamedByBytes(latin1Name, "caf\xE9\n");
    repo.git({ "add", "-A" });
    repo.git({ "commit", "-q", "-m", "Add" });
    repo.writeFileNamedByBytes(latin1Name, "caf\xE9 cr\xE8me\n\xFF\xFE\n");

    for (const char *quotePath : { "core.quotepath=false", "core.quotepath=true" }) {
        const QList<DiffFile> files = DiffParser::parse(
            repo.git(QStringList { "-c", quotePath, "diff" } + diffOptions), noLimit);
        QCOMPARE(files.size(), 1);
        const DiffFile &diff = files[0];
        // path() decodes the name with a replacement character for the bad byte, and the flag
        // reports the paths as not valid UTF-8.
        QCOMPARE(diff.path(), u"caf\uFFFD.txt"_qs);
        QVERIFY(!diff.pathsAreValidUTF8);
        QCOMPARE(diff.hunks.size(), 1);
        const QList<DiffLine> &lines = diff.hunks[0].lines;
        QCOMPARE(lines.size(), 3);
        // bytes() keeps the raw line, while text() shows the replacement character.
        QCOMPARE(lines[0].bytes().toByteArray(), QByteArray("caf\xE9"));
        QCOMPARE(lines[0].text().toString(), u"caf\uFFFD"_qs);
        QCOMPARE(lines[1].bytes().toByteArray(), QByteArray("caf\xE9 cr\xE8me"));
        QCOMPARE(lines[2].bytes().toByteArray(), QByteArray("\xFF\xFE"));
        // The raw first header line is kept as git wrote it: quoted with an octal escape when
        // core.quotepath is true, and with the raw byte when it is false.
        QCOMPARE(diff.headerBytes.first(),
                 qstrcmp(quotePath, "core.quotepath=true") == 0
                     ? QByteArray("diff --git \"a/caf\\351.txt\" \"b/caf\\351.txt\"")
                     : QByteArray("diff --git a/caf\xE9.txt b/caf\xE9.txt"));
    }
}

void DiffParserTests::parsesSections_data()
{
    QTest::addColumn<QByteArray>("diff");
    QTest::addColumn<QList<DiffFile>>("files");

    // Builds an expected DiffFile with both flags false and header bytes taken from the UTF-8 of
    // the header lines.
    const auto file
        = [](Change change, std::optional<QString> oldPath, std::optional<QString> newPath,
             QStringList header, QList<DiffHunk> hunks = {}) {
              const QList<QByteArray> bytes = utf8Lines(header);
              return DiffFile { std::move(oldPath), std::move(newPath), change, false, false,
                                std::move(header),  std::move(hunks),   bytes };
          };

    QTest::newRow("empty") << QByteArray() << QList<DiffFile>();
    // Without a "diff --git" line no file is started, so the other lines are ignored.
    QTest::newRow("no diff --git line")
        << QByteArray("--- a/x\n+++ b/x\n@@ -1 +1 @@\n-a\n+b\n") << QList<DiffFile>();
    QTest::newRow("text before the first file is ignored")
        << QByteArray("warning: something\ndiff --git a/x b/x\n")
        << QList<DiffFile> { file(Change::modified, "x", "x", { "diff --git a/x b/x" }) };
    // A "+++ /dev/null" line alone is enough to mark the file deleted and clear its new path.
    QTest::newRow("deleted by +++ /dev/null alone")
        << QByteArray("diff --git a/x b/x\n--- a/x\n+++ /dev/null\n")
        << QList<DiffFile> { file(Change::deleted, "x", std::nullopt,
                                  { "diff --git a/x b/x", "--- a/x", "+++ /dev/null" }) };
    // The first line cannot show where "a b" ends and "c d" begins. The names come from the "---"
    // and "+++" lines, ending at the tab git adds after a name that contains blanks.
    QTest::newRow("tab after a name with blanks")
        << QByteArray("diff --git a/a b b/c d\n--- a/a b\t\n+++ b/c d\t\n")
        << QList<DiffFile> { file(Change::modified, "a b", "c d",
                                  { "diff --git a/a b b/c d", "--- a/a b\t", "+++ b/c d\t" }) };
    QTest::newRow("quoted names are unquoted")
        << QByteArray("diff --git \"a/q\\\"\" \"b/q\\\"\"\n--- \"a/q\\\"\"\n+++ \"b/q\\\"\"\n")
        << QList<DiffFile> { file(
               Change::modified, "q\"", "q\"",
               { "diff --git \"a/q\\\"\" \"b/q\\\"\"", "--- \"a/q\\\"\"", "+++ \"b/q\\\"\"" }) };
    QTest::newRow("quoted rename with a tab, a backslash and a space")
        << QByteArray("diff --git a/old \"b/t\\tb\\\\ s\"\nrename from old\n"
                      "rename to \"t\\tb\\\\ s\"\n--- a/old\n+++ \"b/t\\tb\\\\ s\"\t\n")
        << QList<DiffFile> { file(Change::renamed, "old", "t\tb\\ s",
                                  { "diff --git a/old \"b/t\\tb\\\\ s\"", "rename from old",
                                    "rename to \"t\\tb\\\\ s\"", "--- a/old",
                                    "+++ \"b/t\\tb\\\\ s\"\t" }) };
    // Octal escapes give single bytes, and the collected bytes are decoded as UTF-8, so two
    // escapes make one letter.
    QTest::newRow("octal escapes give bytes, decoded as UTF-8")
        << QByteArray("diff --git \"a/caf\\303\\251\" \"b/caf\\303\\251\"\n")
        << QList<DiffFile> { file(Change::modified, u"caf\u00E9"_qs, u"caf\u00E9"_qs,
                                  { "diff --git \"a/caf\\303\\251\" \"b/caf\\303\\251\"" }) };
    // An unknown escape leaves the quoted "---" text as the old path, quotes included. The new
    // path still comes from the first line.
    QTest::newRow("a malformed quote is kept as it stands")
        << QByteArray("diff --git a/x b/x\n--- \"a/x\\q\"\n")
        << QList<DiffFile> { file(Change::modified, "\"a/x\\q\"", "x",
                                  { "diff --git a/x b/x", "--- \"a/x\\q\"" }) };
    // With different names on the first line and no other lines, there is no safe place to split,
    // so both paths stay unset.
    QTest::newRow("asymmetric first line gives no paths")
        << QByteArray("diff --git a/x b/y\n")
        << QList<DiffFile> { file(Change::modified, std::nullopt, std::nullopt,
                                  { "diff --git a/x b/y" }) };
    QTest::newRow("hunk lines: empty is context, unknown marker dropped, CR kept")
        << QByteArray("diff --git a/x b/x\n@@ -1,3 +1,3 @@ section\n\n?odd\n-b\r\n+c\r\n")
        << QList<DiffFile> { file(Change::modified, "x", "x", { "diff --git a/x b/x" },
                                  { DiffHunk { 1,
                                               3,
                                               1,
                                               3,
                                               "section",
                                               { line(Kind::context, "", 1, 1),
                                                 line(Kind::removed, "b\r", 2, std::nullopt),
                                                 line(Kind::added, "c\r", std::nullopt, 2) } } }) };
    // Only the first byte is the marker. The byte-order mark after it stays in the text as U+FEFF.
    QTest::newRow("byte-order mark after the marker is part of the text")
        << QByteArray("diff --git a/x b/x\n@@ -1 +1 @@\n-\xEF\xBB\xBF"
                      "a\n+\xEF\xBB\xBF"
                      "b\n")
        << QList<DiffFile> { file(
               Change::modified, "x", "x", { "diff --git a/x b/x" },
               { DiffHunk { 1,
                            1,
                            1,
                            1,
                            "",
                            { line(Kind::removed, u"\uFEFFa"_qs, 1, std::nullopt),
                              line(Kind::added, u"\uFEFFb"_qs, std::nullopt, 1) } } }) };
    QTest::newRow("numbering continues after the no-newline remark")
        << QByteArray(
               "diff --git a/x b/x\n@@ -4,2 +4,2 @@\n-a\n\\ No newline at end of file\n+a\n x")
        << QList<DiffFile> { file(
               Change::modified, "x", "x", { "diff --git a/x b/x" },
               { DiffHunk { 4,
                            2,
                            4,
                            2,
                            "",
                            { line(Kind::removed, "a", 4, std::nullopt),
                              line(Kind::noNewlineMarker, " No newline at end of file",
                                   std::nullopt, std::nullopt),
                              line(Kind::added, "a", std::nullopt, 4),
                              line(Kind::context, "x", 5, 5) } } }) };
    // A combined-diff header "@@@" starts no hunk, so the lines after it stay header lines.
    QTest::newRow("combined diff header is dropped, later lines are header lines")
        << QByteArray("diff --git a/x b/x\n@@@ -1,2 -1,2 +1,3 @@@\n  a\n")
        << QList<DiffFile> { file(Change::modified, "x", "x", { "diff --git a/x b/x", "  a" }) };
    // Each "diff --git" line starts a new file. A "new file mode" header clears the old path, and
    // "deleted file mode" clears the new one.
    QTest::newRow("two files")
        << QByteArray("diff --git a/x b/x\nnew file mode 100644\ndiff --git a/y b/y\n"
                      "deleted file mode 100644\n")
        << QList<DiffFile> { file(Change::added, std::nullopt, "x",
                                  { "diff --git a/x b/x", "new file mode 100644" }),
                             file(Change::deleted, "y", std::nullopt,
                                  { "diff --git a/y b/y", "deleted file mode 100644" }) };
}

void DiffParserTests::parsesSections()
{
    QFETCH(QByteArray, diff);
    QFETCH(QList<DiffFile>, files);
    QCOMPARE(DiffParser::parse(diff, noLimit), files);
}

void DiffParserTests::readsHunkHeaders_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<QList<qint64>>("numbers");
    QTest::addColumn<QString>("section");

    using Numbers = QList<qint64>;
    // An omitted count means 1.
    QTest::newRow("counts omitted")
        << QByteArray("@@ -5 +5,2 @@") << true << Numbers { 5, 1, 5, 2 } << "";
    QTest::newRow("section") << QByteArray("@@ -1,2 +1,3 @@ func main() {") << true
                             << Numbers { 1, 2, 1, 3 } << "func main() {";
    QTest::newRow("empty section after the blank")
        << QByteArray("@@ -1 +1 @@ ") << true << Numbers { 1, 1, 1, 1 } << "";
    // Extra comma pieces are ignored: "-1,2,9" gives 1 and 2, and "+3,,4" gives 3 and 4.
    QTest::newRow("pieces after the count ignored")
        << QByteArray("@@ -1,2,9 +3,,4 @@") << true << Numbers { 1, 2, 3, 4 } << "";
    // The old range must come first with '-', then the new range with '+', followed by a closing
    // "@@".
    QTest::newRow("signs swapped") << QByteArray("@@ +1 -1 @@") << false << Numbers {} << "";
    QTest::newRow("not a number") << QByteArray("@@ -a +1 @@") << false << Numbers {} << "";
    QTest::newRow("sign alone") << QByteArray("@@ - +1 @@") << false << Numbers {} << "";
    QTest::newRow("no closing @@") << QByteArray("@@ -1 +1") << false << Numbers {} << "";
    QTest::newRow("combined") << QByteArray("@@@ -1 -1 +1 @@@") << false << Numbers {} << "";
    // Numbers up to 2147483647 are read. A larger start, or a count of -2147483649, refuses the
    // whole header.
    QTest::newRow("largest 32-bit numbers")
        << QByteArray("@@ -2147483647,0 +1,2147483647 @@") << true
        << Numbers { 2147483647, 0, 1, 2147483647 } << "";
    QTest::newRow("start beyond 32 bits")
        << QByteArray("@@ -9223372036854775807 +1 @@") << false << Numbers {} << "";
    QTest::newRow("count beyond 32 bits")
        << QByteArray("@@ -1,2 +1,-2147483649 @@") << false << Numbers {} << "";
}

void DiffParserTests::readsHunkHeaders()
{
    QFETCH(QByteArray, header);
    QFETCH(bool, reads);
    QFETCH(QList<qint64>, numbers);
    QFETCH(QString, section);

    // A one-file diff: the "diff --git" line, the hunk header under test, and one added line.
    const QList<DiffFile> files
        = DiffParser::parse("diff --git a/x b/x\n" + header + "\n+y\n", noLimit);
    QCOMPARE(files.size(), 1);
    // An unreadable header is neither a hunk nor a header line.
    QCOMPARE(files[0].headerLines.size(), reads ? 1 : 2);
    // When the hunk header is refused, "+y" is kept as a second header line.
    QCOMPARE(files[0].hunks.size(), reads ? 1 : 0);
    if (!reads)
        return;
    const DiffHunk &hunk = files[0].hunks[0];
    QCOMPARE((QList<qint64> { hunk.oldStart, hunk.oldCount, hunk.newStart, hunk.newCount }),
             numbers);
    QCOMPARE(hunk.section, section);
    // The added line takes the new start as its number.
    QCOMPARE(hunk.lines, (QList<DiffLine> { line(Kind::added, "y", std::nullopt, hunk.newStart) }));
}

void DiffParserTests::dropsFilesOverTheLineLimit_data()
{
    QTest::addColumn<qint64>("maxLines");
    QTest::addColumn<bool>("tooLarge");

    // The diff has three hunk lines, so a limit of 3 keeps them and a limit of 2 marks the file
    // too large.
    QTest::newRow("exactly at the limit") << qint64(3) << false;
    QTest::newRow("one over") << qint64(2) << true;
    QTest::newRow("no limit") << noLimit << false;
}

void DiffParserTests::dropsFilesOverTheLineLimit()
{
    QFETCH(qint64, maxLines);
    QFETCH(bool, tooLarge);

    // Three hunk lines in two hunks (the @@ lines do not count), then a small second file.
    const QByteArray diff = "diff --git a/big b/big\nold mode 100644\nnew mode 100755\n"
                            "Binary files a/big and b/big differ\n"
                            "@@ -1 +1 @@\n-a\n+b\n@@ -9 +9 @@\n c\n"
                            "diff --git a/small b/small\n@@ -1 +1 @@\n+s\n";
    const QList<DiffFile> files = DiffParser::parse(diff, maxLines);
    QCOMPARE(files.size(), 2);
    const DiffFile &big = files[0];
    QCOMPARE(big.isTooLarge, tooLarge);
    // A file over the limit loses its hunks but keeps its four header lines, its paths, its change
    // kind and its binary flag.
    QCOMPARE(big.hunks.size(), tooLarge ? 0 : 2);
    QCOMPARE(big.oldPath, QStringLiteral("big"));
    QCOMPARE(big.newPath, QStringLiteral("big"));
    QCOMPARE(big.change, Change::modified);
    QVERIFY(big.isBinary);
    QCOMPARE(big.headerLines.size(), 4);

    const DiffFile &small = files[1];
    QVERIFY(!small.isTooLarge);
    QCOMPARE(small.path(), QStringLiteral("small"));
    QCOMPARE(small.hunks.size(), 1);
    // The lines dropped from the big file leave the next file's bytes and text whole.
    QCOMPARE(small.hunks[0].lines, (QList<DiffLine> { line(Kind::added, "s", std::nullopt, 1) }));
    QCOMPARE(small.hunks[0].lines[0].text().toString(), QStringLiteral("s"));
}

void DiffParserTests::displayTextDropsOneCarriageReturn()
{
    // Only one trailing CR is dropped, so "a\r\r" shows as "a\r". Text without a CR, or empty
    // text, is left as it is.
    QCOMPARE(line(Kind::added, "a\r\r", std::nullopt, 1).displayText().toString(),
             QStringLiteral("a\r"));
    QCOMPARE(line(Kind::added, "a", std::nullopt, 1).displayText().toString(), QStringLiteral("a"));
    QCOMPARE(line(Kind::added, "", std::nullopt, 1).displayText().toString(), QString());
}

// A QCoreApplication without GUI is enough. The tests start git through TemporaryRepository.
QTEST_GUILESS_MAIN(DiffParserTests)
#include "DiffParserTests.moc"
