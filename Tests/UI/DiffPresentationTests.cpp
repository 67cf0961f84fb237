/*
 * Checks the diff pane's presentation logic through static functions, with no widget on screen:
 * how items and word-diff partners are laid out, the gutter width, the hunk button and header
 * texts, which lines can be picked, how row text is trimmed, where word highlights fall and what a
 * file view chooses to show. The `line` and `hunkOf` helpers build lines and hunks from short
 * strings, so each data row stays one line long. Most tests are data-driven: the `_data` slot
 * fills a table and the slot with the same name runs once per row. The last test switches the
 * app's language through stored settings and puts it back before comparing.
 */
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/UI/Diff/DiffFileView.h"
#include "RavlenSourceControlApp/UI/Diff/DiffLineRow.h"
#include "RavlenSourceControlApp/UI/Diff/DiffLines.h"
#include "RavlenSourceControlApp/UI/Diff/HunkHeader.h"
#include "Support/UiTestMain.h"

#include <QTest>

using namespace rsc;

namespace {

// Builds a line from UTF-8 bytes of the given text, with both optional arguments left empty.
DiffLine line(DiffLine::Kind kind, const QString &text)
{
    return DiffLine(kind, text.toUtf8(), std::nullopt, std::nullopt);
}

// A hunk from a compact spelling: one character per line, "-" removed, "+" added, " " context,
// "\\" the no-newline marker; each line's text is its letter.
DiffHunk hunkOf(const QString &kinds)
{
    DiffHunk hunk;
    // Both starts are 1 and the counts keep their defaults. Tests that care about numbers set them
    // themselves.
    hunk.oldStart = hunk.newStart = 1;
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        const QChar kind = kinds[i];
        // Letters follow the position in the spelling. For "-+" the removed line's text is "a" and
        // the added line's text is "b".
        const QString text(QChar(char16_t(u'a' + i)));
        if (kind == u'-')
            hunk.lines.append(line(DiffLine::Kind::removed, text));
        else if (kind == u'+')
            hunk.lines.append(line(DiffLine::Kind::added, text));
        else if (kind == u'\\')
            hunk.lines.append(line(DiffLine::Kind::noNewlineMarker, text));
        else
            hunk.lines.append(line(DiffLine::Kind::context, text));
    }
    return hunk;
}

// For example, `repeated("w", 3)` gives "w w w". A count of 0 gives an empty string.
QString repeated(const QString &word, int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(word);
    // Every word and every blank is a token.
    return words.join(u' ');
}

} // namespace

// The diff's presentation as pure functions: the item list with its word-diff partners, the
// number gutter, the hunk header texts, where lines may be picked and where word highlights fall.
class DiffPresentationTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void itemsPairRemovedWithAddedLines_data();
    void itemsPairRemovedWithAddedLines();
    void itemsPutEachHeaderBeforeItsLines();
    void numberWidthCountsDigitsOfStartPlusCount_data();
    void numberWidthCountsDigitsOfStartPlusCount();
    void hunkButtonTitles_data();
    void hunkButtonTitles();
    void headerTextKeepsBothCountsAndTheSection();
    void linesMayBePickedOnlyWhereAPatchCanKeepThem_data();
    void linesMayBePickedOnlyWhereAPatchCanKeepThem();
    void rowTextDropsCarriageReturnAndKeepsEmptyRowsHigh();
    void highlightsFallOnTheChangedCharacters_data();
    void highlightsFallOnTheChangedCharacters();
    void highlightsStopAboveTheComparisonLimit_data();
    void highlightsStopAboveTheComparisonLimit();
    void whatTheFileViewShows_data();
    void whatTheFileViewShows();
    void textsHaveVietnameseAndDataStaysAsItIs();
};

void DiffPresentationTests::itemsPairRemovedWithAddedLines_data()
{
    QTest::addColumn<QString>("kinds");
    // Item i's partner as a line index, -1 for none.
    QTest::addColumn<QList<int>>("partners");
    // A run's removed lines pair in order with its added lines. Here "a" (0) meets "c" (2), and
    // "b" is left with no partner because only one added line follows.
    QTest::newRow("removed a, removed b, added c") << "--+" << QList<int> { 2, -1, 0 };
    QTest::newRow("removed a, added c, removed b, added d") << "-+-+" << QList<int> { 1, 0, 3, 2 };
    // A context line between them splits the run, so the removed "a" and the added "c" are never
    // paired.
    QTest::newRow("context ends a run") << "- +" << QList<int> { -1, -1, -1 };
    // The no-newline marker neither pairs nor breaks the run, so "a" still reaches "c" across it.
    QTest::newRow("marker is skipped") << "-\\+" << QList<int> { 2, -1, 0 };
    QTest::newRow("only added") << "++" << QList<int> { -1, -1 };
}

void DiffPresentationTests::itemsPairRemovedWithAddedLines()
{
    QFETCH(QString, kinds);
    QFETCH(QList<int>, partners);
    DiffFile file;
    file.hunks = { hunkOf(kinds) };
    const QList<DiffLines::Item> items = DiffLines::items(file);
    // Each hunk adds one header item in front of its lines, so item i + 1 is line i.
    QCOMPARE(items.size(), kinds.size() + 1);
    for (qsizetype i = 0; i < partners.size(); ++i) {
        const DiffLines::Item &item = items[i + 1];
        QCOMPARE(item.index, i);
        QCOMPARE(item.partner.value_or(-1), partners[i]);
    }
}

void DiffPresentationTests::itemsPutEachHeaderBeforeItsLines()
{
    DiffFile file;
    file.hunks = { hunkOf(QStringLiteral(" -")), hunkOf(QStringLiteral("+")) };
    using Kind = DiffLines::Item::Kind;
    // The fields are kind, hunk index, line index and partner. A header carries line index 0. The
    // removed line of the first hunk has no added line beside it, so it has no partner.
    const QList<DiffLines::Item> expected {
        { Kind::header, 0, 0, std::nullopt }, { Kind::line, 0, 0, std::nullopt },
        { Kind::line, 0, 1, std::nullopt },   { Kind::header, 1, 0, std::nullopt },
        { Kind::line, 1, 0, std::nullopt },
    };
    QCOMPARE(DiffLines::items(file), expected);
}

void DiffPresentationTests::numberWidthCountsDigitsOfStartPlusCount_data()
{
    QTest::addColumn<int>("oldStart");
    QTest::addColumn<int>("oldCount");
    QTest::addColumn<int>("newStart");
    QTest::addColumn<int>("newCount");
    QTest::addColumn<qreal>("width");
    // The widest end line decides the width. Here 95 + 5 = 100 and 97 + 5 = 102, so three digits
    // give 34. The rows below give 26 for two digits (1 + 9 = 10) and 18 for one digit (1 + 8 =
    // 9), so each digit adds 8.
    QTest::newRow("95,5 97,5 reaches 102") << 95 << 5 << 97 << 5 << 34.0;
    QTest::newRow("1,3 1,9 reaches 10") << 1 << 3 << 1 << 9 << 26.0;
    QTest::newRow("1,3 1,8 stays at 9") << 1 << 3 << 1 << 8 << 18.0;
}

void DiffPresentationTests::numberWidthCountsDigitsOfStartPlusCount()
{
    QFETCH(int, oldStart);
    QFETCH(int, oldCount);
    QFETCH(int, newStart);
    QFETCH(int, newCount);
    QFETCH(qreal, width);
    DiffFile file;
    // Only the last hunk counts.
    DiffHunk first;
    first.oldStart = first.newStart = 1;
    first.oldCount = first.newCount = 1;
    DiffHunk last;
    last.oldStart = oldStart;
    last.oldCount = oldCount;
    last.newStart = newStart;
    last.newCount = newCount;
    // The first hunk only reaches 2, one digit, so it never widens any of these rows.
    file.hunks = { first, last };
    QCOMPARE(DiffLines::numberWidth(file), width);
}

void DiffPresentationTests::hunkButtonTitles_data()
{
    QTest::addColumn<PatchMode>("mode");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("title");
    // A line count of 0 titles the whole hunk. Any other count titles picked lines and shows the
    // count in parentheses.
    QTest::newRow("stage hunk") << PatchMode::stage << 0 << "Stage Hunk";
    QTest::newRow("stage lines") << PatchMode::stage << 2 << "Stage Lines (2)";
    QTest::newRow("unstage hunk") << PatchMode::unstage << 0 << "Unstage Hunk";
    QTest::newRow("unstage lines") << PatchMode::unstage << 1 << "Unstage Lines (1)";
    // Discard titles end in the single ellipsis character U+2026.
    QTest::newRow("discard hunk") << PatchMode::discard << 0 << "Discard Hunk\u2026";
    QTest::newRow("discard lines") << PatchMode::discard << 3 << "Discard Lines (3)\u2026";
}

void DiffPresentationTests::hunkButtonTitles()
{
    QFETCH(PatchMode, mode);
    QFETCH(int, lines);
    QFETCH(QString, title);
    QCOMPARE(HunkHeader::title(mode, lines), title);
    // One ellipsis character, never three full stops.
    QVERIFY(!HunkHeader::title(mode, lines).contains(QStringLiteral("...")));
}

void DiffPresentationTests::headerTextKeepsBothCountsAndTheSection()
{
    DiffHunk hunk;
    hunk.oldStart = 12;
    hunk.oldCount = 1;
    hunk.newStart = 12;
    hunk.newCount = 0;
    // With no section the text still ends in the blank after the closing "@@". Counts of 1 and 0
    // are written out rather than left off.
    QCOMPARE(HunkHeader::text(hunk), QStringLiteral("@@ -12,1 +12,0 @@ "));
    hunk.section = QStringLiteral("int main()");
    QCOMPARE(HunkHeader::text(hunk), QStringLiteral("@@ -12,1 +12,0 @@ int main()"));
}

void DiffPresentationTests::linesMayBePickedOnlyWhereAPatchCanKeepThem_data()
{
    QTest::addColumn<DiffFile::Change>("change");
    QTest::addColumn<bool>("hasActions");
    QTest::addColumn<qsizetype>("hunk");
    QTest::addColumn<qsizetype>("line");
    QTest::addColumn<bool>("canPick");
    const auto modified = DiffFile::Change::modified;
    // Indices point into the hunks built below. Hunk 0 is context (0), removed (1) and added (2).
    // Hunk 1 ends with the no-newline marker, and none of its lines can be picked.
    QTest::newRow("removed line") << modified << true << qsizetype(0) << qsizetype(1) << true;
    QTest::newRow("added line") << modified << true << qsizetype(0) << qsizetype(2) << true;
    QTest::newRow("context line") << modified << true << qsizetype(0) << qsizetype(0) << false;
    QTest::newRow("without actions") << modified << false << qsizetype(0) << qsizetype(1) << false;
    QTest::newRow("hunk with the marker")
        << modified << true << qsizetype(1) << qsizetype(0) << false;
    // Whole added or deleted files never allow picks, while a renamed file keeps them like a
    // modified one.
    QTest::newRow("added file") << DiffFile::Change::added << true << qsizetype(0) << qsizetype(2)
                                << false;
    QTest::newRow("deleted file") << DiffFile::Change::deleted << true << qsizetype(0)
                                  << qsizetype(1) << false;
    QTest::newRow("renamed file") << DiffFile::Change::renamed << true << qsizetype(0)
                                  << qsizetype(1) << true;
}

void DiffPresentationTests::linesMayBePickedOnlyWhereAPatchCanKeepThem()
{
    QFETCH(DiffFile::Change, change);
    QFETCH(bool, hasActions);
    QFETCH(qsizetype, hunk);
    QFETCH(qsizetype, line);
    QFETCH(bool, canPick);
    DiffFile file;
    file.change = change;
    // The second hunk ends without a final newline; the first keeps its picks.
    file.hunks = { hunkOf(QStringLiteral(" -+")), hunkOf(QStringLiteral("-+\\")) };
    // The line itself is passed along with its hunk index, so the hunk's other lines (here the
    // marker) can decide.
    QCOMPARE(DiffLineRow::canPick(file, hunk, file.hunks[hunk].lines[line], hasActions), canPick);
}

void DiffPresentationTests::rowTextDropsCarriageReturnAndKeepsEmptyRowsHigh()
{
    // An empty line renders as one blank so the row keeps its height. A trailing carriage return
    // is dropped, and a line holding only "\r" also becomes one blank.
    QCOMPARE(DiffLineRow::text(line(DiffLine::Kind::context, QString())), QStringLiteral(" "));
    QCOMPARE(DiffLineRow::text(line(DiffLine::Kind::added, QStringLiteral("x\r"))),
             QStringLiteral("x"));
    QCOMPARE(DiffLineRow::text(line(DiffLine::Kind::added, QStringLiteral("\r"))),
             QStringLiteral(" "));
    QCOMPARE(DiffLineRow::mark(DiffLine::Kind::removed), QStringLiteral("-"));
    // The marker row gets a blank mark, not a sign of its own.
    QCOMPARE(DiffLineRow::mark(DiffLine::Kind::noNewlineMarker), QStringLiteral(" "));
    // A missing number prints as an empty string. Any number prints in plain decimal with no
    // padding.
    QCOMPARE(DiffLineRow::number(std::nullopt), QString());
    QCOMPARE(DiffLineRow::number(1042), QStringLiteral("1042"));
}

void DiffPresentationTests::highlightsFallOnTheChangedCharacters_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("added");
    // The changed text of each side, as the ranges cut it out.
    QTest::addColumn<QStringList>("removedWords");
    QTest::addColumn<QStringList>("addedWords");
    // "e" and a combining acute accent are one character; the emoji is two UTF-16 units.
    const QString accented = QStringLiteral("caf") + QStringLiteral("e\u0301");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The shared prefix holds multi-unit characters, so wrong offsets would cut the wrong text out
    // of "old" and "new".
    QTest::newRow("accent and emoji before the change")
        << QStringLiteral("%1 %2 old").arg(accented, emoji)
        << QStringLiteral("%1 %2 new").arg(accented, emoji) << QStringList { "old" }
        << QStringList { "new" };
    QTest::newRow("changed accented word")
        << QStringLiteral("say %1 now").arg(accented) << QStringLiteral("say cafe now")
        << QStringList { accented } << QStringList { "cafe" };
    QTest::newRow("emoji replaced")
        << QStringLiteral("x = %1;").arg(emoji) << QStringLiteral("x = y;") << QStringList { emoji }
        << QStringList { "y" };
    // When the two sides share only punctuation, neither side gets any highlight.
    QTest::newRow("only punctuation shared")
        << QStringLiteral("(a)") << QStringLiteral("(b)") << QStringList {} << QStringList {};
}

void DiffPresentationTests::highlightsFallOnTheChangedCharacters()
{
    QFETCH(QString, removed);
    QFETCH(QString, added);
    QFETCH(QStringList, removedWords);
    QFETCH(QStringList, addedWords);
    const DiffLine oldLine = line(DiffLine::Kind::removed, removed);
    const DiffLine newLine = line(DiffLine::Kind::added, added);
    // Ranges are half-open [first, second) offsets in UTF-16 units of the QString. For "x = y;"
    // the word "y" is range (4, 5), cut as `mid(4, 1)`.
    const auto cut = [](const QString &text, const QList<DiffLineRow::Range> &ranges) {
        QStringList words;
        for (const DiffLineRow::Range &range : ranges)
            words.append(text.mid(range.first, range.second - range.first));
        return words;
    };
    // The line to highlight comes first and its partner second, so each side is cut from its own
    // text.
    QCOMPARE(cut(removed, DiffLineRow::highlights(oldLine, newLine)), removedWords);
    QCOMPARE(cut(added, DiffLineRow::highlights(newLine, oldLine)), addedWords);
    // Without a partner, and on a context line, nothing is marked.
    QVERIFY(DiffLineRow::highlights(newLine, std::nullopt).isEmpty());
    QVERIFY(DiffLineRow::highlights(line(DiffLine::Kind::context, added), oldLine).isEmpty());
}

void DiffPresentationTests::highlightsStopAboveTheComparisonLimit_data()
{
    QTest::addColumn<int>("oldTokens");
    QTest::addColumn<int>("newTokens");
    QTest::addColumn<bool>("highlighted");
    // 200 tokens on each side is still compared and highlighted. One more token on the old side
    // turns highlighting off entirely.
    QTest::newRow("200 x 200") << 200 << 200 << true;
    QTest::newRow("201 x 200") << 201 << 200 << false;
}

void DiffPresentationTests::highlightsStopAboveTheComparisonLimit()
{
    QFETCH(int, oldTokens);
    QFETCH(int, newTokens);
    QFETCH(bool, highlighted);
    // k words "w" joined by blanks make 2k - 1 tokens; then a blank, the last word and, for an
    // even count, a full stop.
    const auto text = [](int tokens, const QString &last) {
        if (tokens % 2 == 1)
            return repeated(QStringLiteral("w"), (tokens - 1) / 2) + u' ' + last;
        return repeated(QStringLiteral("w"), tokens / 2 - 1) + u' ' + last + u'.';
    };
    const DiffLine oldLine = line(DiffLine::Kind::removed, text(oldTokens, QStringLiteral("x")));
    const DiffLine newLine = line(DiffLine::Kind::added, text(newTokens, QStringLiteral("y")));
    QCOMPARE(!DiffLineRow::highlights(newLine, oldLine).isEmpty(), highlighted);
}

void DiffPresentationTests::whatTheFileViewShows_data()
{
    QTest::addColumn<bool>("binary");
    QTest::addColumn<bool>("tooLarge");
    QTest::addColumn<bool>("hunks");
    QTest::addColumn<DiffFileView::Shows>("shows");
    // Binary wins over too large. With neither flag and no hunks, only the header lines are shown,
    // which is the case of a mode change.
    QTest::newRow("binary and too large")
        << true << true << false << DiffFileView::Shows::binaryNotice;
    QTest::newRow("too large") << false << true << false << DiffFileView::Shows::tooLargeNotice;
    QTest::newRow("mode change") << false << false << false << DiffFileView::Shows::headerLines;
    QTest::newRow("hunks") << false << false << true << DiffFileView::Shows::hunks;
}

void DiffPresentationTests::whatTheFileViewShows()
{
    QFETCH(bool, binary);
    QFETCH(bool, tooLarge);
    QFETCH(bool, hunks);
    QFETCH(DiffFileView::Shows, shows);
    DiffFile file;
    file.isBinary = binary;
    file.isTooLarge = tooLarge;
    if (hunks)
        file.hunks = { hunkOf(QStringLiteral("+")) };
    file.headerLines = { QStringLiteral("diff --git a/x b/x"), QStringLiteral("old mode 100644"),
                         QStringLiteral("new mode 100755") };
    QCOMPARE(DiffFileView::shows(file), shows);
    // In every row the header text leaves out the leading "diff --git" line and joins the rest
    // with newlines.
    QCOMPARE(DiffFileView::headerText(file), QStringLiteral("old mode 100644\nnew mode 100755"));
}

void DiffPresentationTests::textsHaveVietnameseAndDataStaysAsItIs()
{
    // The preference is stored, installed, and the texts are captured. It is then removed and
    // installed again before any QCOMPARE, because a failing compare returns at once and would
    // otherwise leave later tests in Vietnamese.
    QSettings().setValue(QStringLiteral("languagePreference"), QStringLiteral("vi"));
    AppLocale::install();
    const QString title = HunkHeader::title(PatchMode::stage, 2);
    const QString discard = HunkHeader::title(PatchMode::discard, 0);
    const QString marker = DiffLineRow::noNewlineText();
    DiffHunk hunk;
    hunk.oldStart = hunk.newStart = 3;
    hunk.oldCount = hunk.newCount = 4;
    // This section is chosen to match an English button title, which shows that the section is
    // never translated.
    hunk.section = QStringLiteral("Stage Hunk");
    const QString header = HunkHeader::text(hunk);
    QSettings().remove(QStringLiteral("languagePreference"));
    AppLocale::install();
    QCOMPARE(title, QStringLiteral("Đưa dòng vào chỉ mục (2)"));
    QCOMPARE(discard, QStringLiteral("Loại bỏ khối…"));
    QCOMPARE(marker, QStringLiteral("Không có dòng mới ở cuối tệp"));
    // A hunk's section is the file's own text, never looked up.
    QCOMPARE(header, QStringLiteral("@@ -3,4 +3,4 @@ Stage Hunk"));
}

RSC_UI_TEST_MAIN(DiffPresentationTests)
#include "DiffPresentationTests.moc"
