/*
 * Tests PatchBuilder in two ways: it compares the patch text built from hand-made DiffFile values,
 * and it round-trips real git diffs through a temporary repository. The anonymous-namespace
 * helpers build lines, hunks, a modified file with a four-line git header, and numbered file
 * contents. Each slot named X_data supplies rows that slot X reads with QFETCH. The round-trip
 * test commits a base, writes the modified text, and parses git diff with DiffParser. It then
 * builds a patch for one hunk or chosen lines, feeds it to git apply on stdin, and checks the
 * index and the working tree.
 */
#include "RavlenSourceControlCore/Domain/PatchBuilder.h"
#include "RavlenSourceControlCore/Parsers/DiffParser.h"
#include "Support/TemporaryRepository.h"

#include <QFile>
#include <QTest>

using namespace rsc;
using namespace std::chrono_literals;
using Kind = DiffLine::Kind;
using Change = DiffFile::Change;

namespace {

// Builds a line of the given kind from UTF-8 text, with both optional fields left empty.
DiffLine line(Kind kind, const QString &text)
{
    return DiffLine(kind, text.toUtf8(), std::nullopt, std::nullopt);
}

// Converts each string to UTF-8 in order. It keeps headerBytes in step with headerLines and gives
// the byte form that header() is compared against.
QList<QByteArray> utf8Lines(const QStringList &lines)
{
    QList<QByteArray> bytes;
    for (const QString &line : lines)
        bytes.append(line.toUtf8());
    return bytes;
}

// The argument order matches the "@@ -oldStart,oldCount +newStart,newCount @@" header. The section
// text defaults to empty.
DiffHunk hunk(qint64 oldStart, qint64 oldCount, qint64 newStart, qint64 newCount,
              QList<DiffLine> lines, const QString &section = {})
{
    return DiffHunk { oldStart, oldCount, newStart, newCount, section, std::move(lines) };
}

// Both paths are the same and the change is "modified". The header has a fixed index line, and
// headerBytes is derived from headerLines so the two forms agree.
DiffFile modifiedFile(const QString &path, QList<DiffHunk> hunks)
{
    DiffFile file;
    file.oldPath = path;
    file.newPath = path;
    file.change = Change::modified;
    file.headerLines = { QStringLiteral("diff --git a/%1 b/%1").arg(path),
                         QStringLiteral("index 1111111..2222222 100644"),
                         QStringLiteral("--- a/") + path, QStringLiteral("+++ b/") + path };
    file.headerBytes = utf8Lines(file.headerLines);
    file.hunks = std::move(hunks);
    return file;
}

// Joins with newlines and always appends one more, so { "a", "b" } gives "a\nb\n", the shape
// PatchBuilder output is expected to have.
QByteArray patchText(const QStringList &lines)
{
    return (lines.join(u'\n') + u'\n').toUtf8();
}

// Line i is "l<i>" unless replacements holds i, and every entry gets a trailing '\n'.
// numberedLines(2) is "l1\nl2\n". A replacement containing '\n' adds lines: { 10, "L10a\nL10b" }
// gives 21 lines. An empty replacement leaves a blank line.
QByteArray numberedLines(int count, const QMap<int, QByteArray> &replacements = {})
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += replacements.value(i, "l" + QByteArray::number(i)) + '\n';
    return text;
}

// Pins the git diff output format regardless of user config: no colour, no external diff or
// textconv, rename detection, a/ and b/ prefixes, and exactly three context lines. The hunk splits
// in the round-trip rows depend on the -U3.
const QStringList diffCommon = { QStringLiteral("--no-color"),
                                 QStringLiteral("--no-ext-diff"),
                                 QStringLiteral("--no-textconv"),
                                 QStringLiteral("-M"),
                                 QStringLiteral("--src-prefix=a/"),
                                 QStringLiteral("--dst-prefix=b/"),
                                 QStringLiteral("-U3") };

} // namespace

// Every private slot is a test case, and each slot ending in _data feeds rows to the slot of the
// same name without it.
class PatchBuilderTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeHunksShiftTheOtherSide();
    void renamedFileHeaderNamesOnlyTheNewPath_data();
    void renamedFileHeaderNamesOnlyTheNewPath();
    void linePatches_data();
    void linePatches();
    void lineSelectionIsRefusedWhereMarkersOrWholeFilesAre();
    void roundTripThroughGitApply_data();
    void roundTripThroughGitApply();
};

// The middle hunk turns 2 old lines into 5 new ones, so every later hunk's new start is 3 higher
// than its old start (30 versus 33).
void PatchBuilderTests::wholeHunksShiftTheOtherSide()
{
    const DiffFile file = modifiedFile(
        QStringLiteral("f.txt"),
        { hunk(1, 1, 1, 1, { line(Kind::removed, "a"), line(Kind::added, "A") },
               QStringLiteral("int main()")),
          hunk(10, 2, 10, 5,
               { line(Kind::context, "k"), line(Kind::added, "1"), line(Kind::added, "2"),
                 line(Kind::added, "3"), line(Kind::context, "m") }),
          hunk(30, 1, 33, 1,
               { line(Kind::removed, "z"), line(Kind::added, "Z"),
                 line(Kind::noNewlineMarker, " No newline at end of file") }) });
    const QStringList header = file.headerLines;

    // With no hunk chosen, the output is the header alone.
    QCOMPARE(PatchBuilder::patch(file, {}, false), patchText(header));
    // Index 7 names no hunk and adds nothing. Hunk 1's +3 is left out, so hunk 2's new start is
    // recomputed from 33 to 30. The "int main()" section text is not written.
    QCOMPARE(PatchBuilder::patch(file, { 0, 2, 7 }, false),
             patchText(header
                       + QStringList { "@@ -1,1 +1,1 @@", "-a", "+A", "@@ -30,1 +30,1 @@", "-z",
                                       "+Z", "\\ No newline at end of file" }));
    // In reverse the patch must fit the new side, where the skipped hunk 1 is present, so 33 is
    // kept and the old start follows it.
    QCOMPARE(PatchBuilder::patch(file, { 0, 2 }, true),
             patchText(header
                       + QStringList { "@@ -1,1 +1,1 @@", "-a", "+A", "@@ -33,1 +33,1 @@", "-z",
                                       "+Z", "\\ No newline at end of file" }));
}

// For renamed and copied files the header is rebuilt from the new path on both sides, so "old.txt"
// never appears. A path with a space gets a trailing tab after the ---/+++ names. A name git
// quotes is C-escaped, with a/ and b/ inside the quotes, and still gets the tab. Modified files
// keep their parsed header unchanged.
void PatchBuilderTests::renamedFileHeaderNamesOnlyTheNewPath_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("header");

    QTest::newRow("rename to a path with a space")
        << int(Change::renamed) << "a b.txt"
        << QStringList { "diff --git a/a b.txt b/a b.txt", "--- a/a b.txt\t", "+++ b/a b.txt\t" };
    QTest::newRow("rename to a name git quotes")
        << int(Change::renamed) << "q\"u\tote s.txt"
        << QStringList { "diff --git \"a/q\\\"u\\tote s.txt\" \"b/q\\\"u\\tote s.txt\"",
                         "--- \"a/q\\\"u\\tote s.txt\"\t", "+++ \"b/q\\\"u\\tote s.txt\"\t" };
    QTest::newRow("copy without a space")
        << int(Change::copied) << "ab.txt"
        << QStringList { "diff --git a/ab.txt b/ab.txt", "--- a/ab.txt", "+++ b/ab.txt" };
    QTest::newRow("modified keeps its parsed header")
        << int(Change::modified) << "a b.txt"
        << modifiedFile(QStringLiteral("a b.txt"), {}).headerLines;
}

void PatchBuilderTests::renamedFileHeaderNamesOnlyTheNewPath()
{
    QFETCH(int, change);
    QFETCH(QString, path);
    QFETCH(QStringList, header);
    // The file starts as modified and then gets a different old path and the row's change kind, so
    // a header that named the old path would fail the comparison.
    DiffFile file = modifiedFile(path, {});
    file.oldPath = QStringLiteral("old.txt");
    file.change = Change(change);
    QCOMPARE(PatchBuilder::header(file), utf8Lines(header));
}

// Each row is one hunk, the indices of the chosen lines, the direction, and the body expected
// after the header. The counts in each "@@" line are traced from which lines survive.
void PatchBuilderTests::linePatches_data()
{
    QTest::addColumn<DiffHunk>("hunk");
    QTest::addColumn<QList<qsizetype>>("chosen");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QStringList>("body");

    const DiffHunk replace = hunk(1, 3, 1, 3,
                                  { line(Kind::context, "a"), line(Kind::removed, "b"),
                                    line(Kind::added, "B"), line(Kind::context, "c") });
    // Choosing only -b (index 1) drops the unchosen +B. Old is a,b,c (3) and new is a,c (2).
    QTest::newRow("only the removed line") << replace << QList<qsizetype> { 1 } << false
                                           << QStringList { "@@ -1,3 +1,2 @@", " a", "-b", " c" };
    // The unchosen -b becomes context and +B is dropped, so both sides stay 3 lines.
    QTest::newRow("nothing chosen changes nothing")
        << replace << QList<qsizetype>() << false
        << QStringList { "@@ -1,3 +1,3 @@", " a", " b", " c" };
    // Only x is kept, so the new count falls from 2 to 1 while the start 11 stays.
    QTest::newRow("pure addition, first line")
        << hunk(10, 0, 11, 2, { line(Kind::added, "x"), line(Kind::added, "y") })
        << QList<qsizetype> { 0 } << false << QStringList { "@@ -10,0 +11,1 @@", "+x" };
    // In reverse the unchosen removal p is dropped rather than kept as context. The old side
    // counts only q (5,1) and the new side stays 4,0.
    QTest::newRow("pure deletion in reverse, second line")
        << hunk(5, 2, 4, 0, { line(Kind::removed, "p"), line(Kind::removed, "q") })
        << QList<qsizetype> { 1 } << true << QStringList { "@@ -5,1 +4,0 @@", "-q" };
    // The unchosen -r1 becomes context placed after the chosen +a0, and the unchosen +a1 is
    // dropped. Both sides are 2 lines.
    QTest::newRow("block pairs removed and added lines")
        << hunk(1, 2, 1, 2,
                { line(Kind::removed, "r0"), line(Kind::removed, "r1"), line(Kind::added, "a0"),
                  line(Kind::added, "a1") })
        << QList<qsizetype> { 0, 2 } << false
        << QStringList { "@@ -1,2 +1,2 @@", "-r0", "+a0", " r1" };
    // Choosing +B in reverse leaves out the unchosen -b. Old is a,c (2) and new is a,B,c (3).
    QTest::newRow("in reverse unchosen additions become context")
        << replace << QList<qsizetype> { 2 } << true
        << QStringList { "@@ -1,2 +1,3 @@", " a", "+B", " c" };
}

void PatchBuilderTests::linePatches()
{
    QFETCH(DiffHunk, hunk);
    QFETCH(QList<qsizetype>, chosen);
    QFETCH(bool, reverse);
    QFETCH(QStringList, body);

    const DiffFile file = modifiedFile(QStringLiteral("f.txt"), { hunk });
    // Each row is hunk 0 of a one-hunk file. The chosen list becomes a set, so order and
    // duplicates do not matter.
    QCOMPARE(PatchBuilder::patch(file, 0, QSet<qsizetype>(chosen.begin(), chosen.end()), reverse),
             patchText(file.headerLines + body));
}

// Line selection is refused for a hunk holding a no-newline marker, and for any hunk of an added
// or deleted file.
void PatchBuilderTests::lineSelectionIsRefusedWhereMarkersOrWholeFilesAre()
{
    DiffFile file
        = modifiedFile(QStringLiteral("f.txt"),
                       { hunk(1, 1, 1, 1, { line(Kind::removed, "a"), line(Kind::added, "A") }),
                         hunk(9, 1, 9, 1,
                              { line(Kind::removed, "z"),
                                line(Kind::noNewlineMarker, " No newline at end of file"),
                                line(Kind::added, "Z") }),
                         hunk(20, 0, 20, 0, {}) });
    QVERIFY(PatchBuilder::supportsLineSelection(file, 0));
    QVERIFY(!PatchBuilder::supportsLineSelection(file, 1));
    // An empty hunk is not refused.
    QVERIFY(PatchBuilder::supportsLineSelection(file, 2));
    file.change = Change::renamed;
    // A rename alone does not block line selection.
    QVERIFY(PatchBuilder::supportsLineSelection(file, 0));
    for (Change whole : { Change::added, Change::deleted }) {
        file.change = whole;
        QVERIFY(!PatchBuilder::supportsLineSelection(file, 0));
        QVERIFY(!PatchBuilder::supportsLineSelection(file, 2));
    }
}

// Each row commits a base, writes the modified text, acts on one hunk, and states the content
// expected afterwards.
void PatchBuilderTests::roundTripThroughGitApply_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("path");
    // "<none>": not in the last commit; "<deleted>": removed from the working tree.
    QTest::addColumn<QByteArray>("base");
    QTest::addColumn<QByteArray>("modified");
    QTest::addColumn<int>("hunk");
    // "+text" / "-text" names the added or removed lines to choose; empty: the whole hunk.
    QTest::addColumn<QByteArrayList>("lines");
    // The index after stage and unstage, the working tree after discard; "<absent>": no file.
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("renamedFrom");

    const QByteArray base = numberedLines(20);
    const QByteArray threeHunks = numberedLines(20, { { 2, "L2" }, { 10, "L10" }, { 18, "L18" } });
    const QByteArray onlyMiddle = numberedLines(20, { { 10, "L10" } });
    const QByteArray firstAndLast = numberedLines(20, { { 2, "L2" }, { 18, "L18" } });
    QTest::newRow("stage the middle hunk of three")
        << "stage"
        << "f.txt" << base << threeHunks << 1 << QByteArrayList() << onlyMiddle << "";
    QTest::newRow("unstage the middle hunk of three")
        << "unstage"
        << "f.txt" << base << threeHunks << 1 << QByteArrayList() << firstAndLast << "";
    QTest::newRow("discard the middle hunk of three")
        << "discard"
        << "f.txt" << base << threeHunks << 1 << QByteArrayList() << firstAndLast << "";

    const QByteArray split = numberedLines(20, { { 10, "L10a\nL10b" } });
    // Staging only +L10a keeps the unchosen -l10 as context, so the index gets l10 followed by
    // L10a.
    QTest::newRow("stage one added line")
        << "stage"
        << "f.txt" << base << split << 0 << QByteArrayList { "+L10a" }
        << numberedLines(20, { { 10, "l10\nL10a" } }) << "";
    // The index holds the full split. Reversing just +L10a removes it and leaves L10b in place of
    // l10.
    QTest::newRow("unstage one added line")
        << "unstage"
        << "f.txt" << base << split << 0 << QByteArrayList { "+L10a" }
        << numberedLines(20, { { 10, "L10b" } }) << "";
    QTest::newRow("discard one added line")
        << "discard"
        << "f.txt" << base << split << 0 << QByteArrayList { "+L10a" }
        << numberedLines(20, { { 10, "L10b" } }) << "";
    // The added lines are dropped and l10 is deleted. The replace removes the blank line the empty
    // replacement left, giving 19 lines.
    QTest::newRow("stage the removed line only")
        << "stage"
        << "f.txt" << base << split << 0 << QByteArrayList { "-l10" }
        << numberedLines(20, { { 10, "" } }).replace("l9\n\n", "l9\n") << "";
    // Reverse-applying the removal alone puts l10 back before the two added lines.
    QTest::newRow("discard the removed line only")
        << "discard"
        << "f.txt" << base << split << 0 << QByteArrayList { "-l10" }
        << numberedLines(20, { { 10, "l10\nL10a\nL10b" } }) << "";

    const QByteArray pairChange = numberedLines(20, { { 9, "A9" }, { 10, "A10" } });
    QTest::newRow("stage a mix of a removed and an added line")
        << "stage"
        << "f.txt" << base << pairChange << 0 << QByteArrayList { "-l9", "+A9" }
        << numberedLines(20, { { 9, "A9" } }) << "";
    QTest::newRow("unstage a mix")
        << "unstage"
        << "f.txt" << base << pairChange << 0 << QByteArrayList { "-l9", "+A9" }
        << numberedLines(20, { { 10, "A10" } }) << "";

    const QByteArray ends = numberedLines(20, { { 1, "FIRST" }, { 20, "LAST" } });
    QTest::newRow("stage the first line of the file")
        << "stage"
        << "f.txt" << base << ends << 0 << QByteArrayList { "-l1", "+FIRST" }
        << numberedLines(20, { { 1, "FIRST" } }) << "";
    QTest::newRow("discard the last line of the file")
        << "discard"
        << "f.txt" << base << ends << 1 << QByteArrayList { "-l20", "+LAST" }
        << numberedLines(20, { { 1, "FIRST" } }) << "";

    // The base lacks a final newline, so the hunk carries a no-newline marker and is taken whole.
    QTest::newRow("stage a hunk that adds the final newline")
        << "stage"
        << "f.txt" << QByteArray("a\nb") << QByteArray("a\nb\nc\n") << 0 << QByteArrayList()
        << QByteArray("a\nb\nc\n") << "";
    // Here the modified side lacks the final newline, and discarding restores the base.
    QTest::newRow("discard a hunk that drops the final newline")
        << "discard"
        << "f.txt" << QByteArray("a\nb\n") << QByteArray("a\nB") << 0 << QByteArrayList()
        << QByteArray("a\nb\n") << "";

    // Diff line bytes keep the '\r', so the chosen names include it. Autocrlf is turned off in the
    // repository so nothing is converted.
    QTest::newRow("stage one line of a CRLF file")
        << "stage"
        << "crlf.txt" << QByteArray("a\r\nb\r\nc\r\nd\r\n") << QByteArray("a\r\nB\r\nc\r\nD\r\n")
        << 0 << QByteArrayList { "-b\r", "+B\r" } << QByteArray("a\r\nB\r\nc\r\nd\r\n") << "";

    // Committed as "old name.txt" and moved with git mv, so the staged diff is a rename to a path
    // with a space.
    QTest::newRow("unstage a line of a file renamed to a path with a space")
        << "unstage"
        << "new name.txt" << base << numberedLines(20, { { 3, "L3" }, { 15, "L15" } }) << 1
        << QByteArrayList { "-l15", "+L15" } << numberedLines(20, { { 3, "L3" } })
        << "old name.txt";

    // Text that is not UTF-8 goes back byte for byte: Latin-1, and bytes that are no encoding.
    const QByteArray latin1
        = numberedLines(20, { { 2, "caf\xE9" }, { 10, "cr\xE8me" }, { 18, "na\xEFve" } });
    const QByteArray latin1Changed = numberedLines(20,
                                                   { { 2, "CAF\xC9" },
                                                     { 10,
                                                       "cr\xE8me br\xFBl\xE9"
                                                       "e" },
                                                     { 18, "NA\xCFVE" } });
    const QByteArray latin1Middle = numberedLines(20,
                                                  { { 2, "caf\xE9" },
                                                    { 10,
                                                      "cr\xE8me br\xFBl\xE9"
                                                      "e" },
                                                    { 18, "na\xEFve" } });
    const QByteArray latin1Ends
        = numberedLines(20, { { 2, "CAF\xC9" }, { 10, "cr\xE8me" }, { 18, "NA\xCFVE" } });
    // Stage keeps only the middle change in the index. Unstage and discard leave the two outer
    // changes.
    for (const char *mode : { "stage", "unstage", "discard" }) {
        QTest::addRow("%s the middle hunk of a Latin-1 file", mode)
            << mode << "latin.txt" << latin1 << latin1Changed << 1 << QByteArrayList()
            << (qstrcmp(mode, "stage") == 0 ? latin1Middle : latin1Ends) << "";
    }
    const QByteArray latin1Split = numberedLines(
        20, { { 2, "caf\xE9" }, { 10, "Cr\xE8me A\nCr\xE8me B" }, { 18, "na\xEFve" } });
    QTest::newRow("stage one line of a Latin-1 file")
        << "stage"
        << "latin.txt" << latin1 << latin1Split << 0 << QByteArrayList { "+Cr\xE8me A" }
        << numberedLines(20,
                         { { 2, "caf\xE9" }, { 10, "cr\xE8me\nCr\xE8me A" }, { 18, "na\xEFve" } })
        << "";
    QTest::newRow("unstage one line of a Latin-1 file")
        << "unstage"
        << "latin.txt" << latin1 << latin1Split << 0 << QByteArrayList { "+Cr\xE8me A" }
        << numberedLines(20, { { 2, "caf\xE9" }, { 10, "Cr\xE8me B" }, { 18, "na\xEFve" } }) << "";
    QTest::newRow("discard the removed line of a Latin-1 file")
        << "discard"
        << "latin.txt" << latin1 << latin1Split << 0 << QByteArrayList { "-cr\xE8me" }
        << numberedLines(
               20,
               { { 2, "caf\xE9" }, { 10, "cr\xE8me\nCr\xE8me A\nCr\xE8me B" }, { 18, "na\xEFve" } })
        << "";
    const QByteArray invalid = numberedLines(20, { { 5, "\xFF\xFE half \xE2\x82" } });
    const QByteArray invalidChanged
        = numberedLines(20, { { 5, "\xFF\xFE \xC3 \xE2\x82" }, { 6, "\x80\x80" } });
    QTest::newRow("stage one line of bytes that are no encoding")
        << "stage"
        << "bytes.txt" << invalid << invalidChanged << 0
        << QByteArrayList { "-\xFF\xFE half \xE2\x82", "+\xFF\xFE \xC3 \xE2\x82" }
        << numberedLines(20, { { 5, "\xFF\xFE \xC3 \xE2\x82" } }) << "";
    QTest::newRow("unstage a hunk of bytes that are no encoding")
        << "unstage"
        << "bytes.txt" << invalid << invalidChanged << 0 << QByteArrayList() << invalid << "";
    QTest::newRow("discard one line of bytes that are no encoding")
        << "discard"
        << "bytes.txt" << invalid << invalidChanged << 0 << QByteArrayList { "-l6", "+\x80\x80" }
        << numberedLines(20, { { 5, "\xFF\xFE \xC3 \xE2\x82" } }) << "";

    // git writes these names in C-style quotes, "a/" and "b/" inside them.
    const QString quoted = QStringLiteral("ne\"w\tname.txt");
    const QByteArray twoHunks = numberedLines(20, { { 3, "L3" }, { 15, "L15" } });
    // The base is committed as old.txt and moved to the quoted name, so the parsed path and the
    // rebuilt header must survive git's C-style quoting.
    QTest::newRow("unstage a hunk of a file renamed to a name with a quote and a tab")
        << "unstage" << quoted << base << twoHunks << 1 << QByteArrayList()
        << numberedLines(20, { { 3, "L3" } }) << "old.txt";
    QTest::newRow("unstage a line of a file renamed to a name with a quote and a tab")
        << "unstage" << quoted << base << twoHunks << 0 << QByteArrayList { "-l3", "+L3" }
        << numberedLines(20, { { 15, "L15" } }) << "old.txt";
    QTest::newRow("stage a hunk of a renamed file named with a quote and a tab")
        << "stage" << quoted << base << twoHunks << 1 << QByteArrayList()
        << numberedLines(20, { { 15, "L15" } }) << "old.txt";
    QTest::newRow("discard a hunk of a renamed file named with a quote and a tab")
        << "discard" << quoted << base << twoHunks << 0 << QByteArrayList()
        << numberedLines(20, { { 15, "L15" } }) << "old.txt";

    QTest::newRow("unstage an added file")
        << "unstage"
        << "added.txt" << QByteArray("<none>") << QByteArray("new\n") << 0 << QByteArrayList()
        << QByteArray("<absent>") << "";
    // Line selection is refused for added and deleted files, so these rows take whole hunks only.
    QTest::newRow("stage a deleted file") << "stage"
                                          << "f.txt" << base << QByteArray("<deleted>") << 0
                                          << QByteArrayList() << QByteArray("<absent>") << "";
    // Reversing the deletion in the working tree rewrites the committed text.
    QTest::newRow("discard a deletion")
        << "discard"
        << "f.txt" << base << QByteArray("<deleted>") << 0 << QByteArrayList() << base << "";
}

void PatchBuilderTests::roundTripThroughGitApply()
{
    QFETCH(QString, mode);
    QFETCH(QString, path);
    QFETCH(QByteArray, base);
    QFETCH(QByteArray, modified);
    QFETCH(int, hunk);
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArray, expected);
    QFETCH(QString, renamedFrom);

    test::TemporaryRepository repository;
    repository.init();
    // Keeps CRLF and other bytes stored and read back as written.
    repository.git(
        { QStringLiteral("config"), QStringLiteral("core.autocrlf"), QStringLiteral("false") });
    // A renamed row commits the base under its old name, so the later git mv yields a rename diff.
    const QString committedPath = renamedFrom.isEmpty() ? path : renamedFrom;
    // Without a base, an empty commit is made so the file shows up as new relative to the last
    // commit.
    if (base != "<none>")
        repository.commitFiles({ { committedPath, base } }, QStringLiteral("base"));
    else
        repository.commit(QStringLiteral("empty"));
    if (!renamedFrom.isEmpty())
        repository.git({ QStringLiteral("mv"), renamedFrom, path });
    if (modified == "<deleted>")
        repository.removeFile(path);
    else
        repository.writeFile(path, modified);
    // Unstaging needs the change in the index first, so it diffs with --cached. Stage and discard
    // use the working-tree diff.
    const bool staged = mode == QStringLiteral("unstage");
    if (staged)
        repository.git({ QStringLiteral("add"), QStringLiteral("--"), path });

    QStringList diffArguments { QStringLiteral("diff") };
    if (staged)
        diffArguments << QStringLiteral("--cached");
    const QByteArray diff = repository.git(diffArguments + diffCommon);
    const QList<DiffFile> files = DiffParser::parse(diff, 20000);
    // Every row changes exactly one file, and after a rename its path() is the new name.
    QCOMPARE(files.size(), 1);
    const DiffFile &file = files.first();
    QCOMPARE(file.path(), path);
    QVERIFY(hunk < file.hunks.size());

    // Unstage and discard patches are applied with --reverse, so they are built in reverse.
    const bool reverse = mode != QStringLiteral("stage");
    QByteArray patch;
    if (lines.isEmpty()) {
        patch = PatchBuilder::patch(file, { hunk }, reverse);
    } else {
        QVERIFY(PatchBuilder::supportsLineSelection(file, hunk));
        QSet<qsizetype> chosen;
        const QList<DiffLine> &hunkLines = file.hunks.at(hunk).lines;
        // A leading '+' picks an added line and anything else a removed one. The rest is matched
        // against the line's bytes, and the first match's index is used.
        for (const QByteArray &wanted : lines) {
            const Kind kind = wanted.startsWith('+') ? Kind::added : Kind::removed;
            const auto found
                = std::find_if(hunkLines.cbegin(), hunkLines.cend(), [&](const DiffLine &l) {
                      return l.kind == kind && l.bytes() == QByteArrayView(wanted).sliced(1);
                  });
            QVERIFY2(found != hunkLines.cend(), wanted.constData());
            chosen.insert(found - hunkLines.cbegin());
        }
        patch = PatchBuilder::patch(file, hunk, chosen, reverse);
    }

    // Exactly as the gateway applies it.
    QStringList apply { QStringLiteral("apply") };
    if (mode == QStringLiteral("stage"))
        apply << QStringLiteral("--cached");
    else if (mode == QStringLiteral("unstage"))
        apply << QStringLiteral("--cached") << QStringLiteral("--reverse");
    else
        apply << QStringLiteral("--reverse");
    apply << QStringLiteral("--whitespace=nowarn") << QStringLiteral("-");
    // Runs with read-write access and a 30-second limit. On failure the message shows git's stderr
    // and the patch text.
    const GitResult result
        = repository.process().run(apply, repository.path(), patch, GitAccess::readWrite, 30s);
    QVERIFY2(result.succeeded(), qPrintable(result.stderr + u'\n' + QString::fromUtf8(patch)));

    QByteArray indexContent;
    // ":path" reads the index entry. A nonzero exit status means the index has no such file.
    const bool inIndex = repository.gitStatus({ QStringLiteral("cat-file"), QStringLiteral("blob"),
                                                QStringLiteral(":") + path },
                                              &indexContent)
        == 0;
    const bool inWorkTree = QFile::exists(repository.filePath(path));
    const QByteArray workTree = repository.readFile(path);

    // Discard never touches the index, which still holds the base content, including after git mv
    // in the renamed rows.
    if (mode == QStringLiteral("discard")) {
        QCOMPARE(workTree, expected);
        QCOMPARE(indexContent, base); // the index is left alone
    } else {
        if (expected == "<absent>") {
            QVERIFY(!inIndex);
        } else {
            QVERIFY(inIndex);
            QCOMPARE(indexContent, expected);
        }
        // The working tree is left alone.
        if (modified == "<deleted>")
            QVERIFY(!inWorkTree);
        else
            QCOMPARE(workTree, modified);
    }
}

// Generates a main without a GUI application that runs every slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(PatchBuilderTests)
#include "PatchBuilderTests.moc"
