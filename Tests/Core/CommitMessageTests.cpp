/*
 * Checks the commit message rules end to end: keyword lookup by display word, validation of raw
 * text into an ordered list of findings, splitting text into lines the way git keeps them,
 * whole-word detection of AI tool names, parsing, rendering, and JSON encoding and decoding. The
 * grammar the rows expect is a first line "+ Keyword +", details written " - text", and
 * sub-details written "  + text" under a detail. Findings are compared as whole lists, so both
 * their kinds and their order are part of the contract. Parsing succeeds only when no finding is
 * blocking, and warnings alone never stop it.
 */
#include "RavlenSourceControlCore/Domain/CommitMessage.h"
#include "RavlenSourceControlCore/Domain/JSONDecodingError.h"

#include <QJsonDocument>
#include <QTest>

using namespace rsc;

using Issue = CommitMessageIssue;
using Issues = QList<CommitMessageIssue>;

namespace rsc {

// Lets QCOMPARE print a differing issue as its kind name, with the line in parentheses when there
// is one, e.g. "longLine(7)" or "invalidHeader(1)". It lives in namespace rsc so
// argument-dependent lookup finds it. The names array is indexed by the kind's integer value, so
// it must list every kind in enum order. QTest frees the returned string with delete[], which is
// why it is copied with qstrdup.
char *toString(const CommitMessageIssue &issue)
{
    static const char *const names[] = { "blankLine",     "malformedLine",  "subDetailBeforeDetail",
                                         "aiAttribution", "mentionsAITool", "nonEnglishText",
                                         "longLine",      "invalidHeader",  "noDetails" };
    const QByteArray name = names[static_cast<int>(issue.kind())];
    const std::optional<int> line = issue.line();
    return qstrdup(line ? name + '(' + QByteArray::number(*line) + ')' : name);
}

} // namespace rsc

// QTest runs each private slot as a test, and a slot ending in _data feeds rows to the slot of the
// same name without that suffix.
class CommitMessageTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keywordsRoundTripThroughTheirDisplayWords();
    void keywordFromTextIsExact_data();
    void keywordFromTextIsExact();
    void findingsOfTexts_data();
    void findingsOfTexts();
    void blockingAndLineOfEachFinding();
    void gitLinesTrimNewlinesAndTrailingWhiteSpace_data();
    void gitLinesTrimNewlinesAndTrailingWhiteSpace();
    void aiToolWordsCountOnlyWhole_data();
    void aiToolWordsCountOnlyWhole();
    void parseReadsDetailsAndSubDetails();
    void parseRefusesBlockingFindingsButNotWarnings_data();
    void parseRefusesBlockingFindingsButNotWarnings();
    void renderedMessageParsesBack();
    void messageWithoutDetailsRendersTheHeaderAlone();
    void encodesWithItsKeys();
    void decodingRefusesMalformedObjects_data();
    void decodingRefusesMalformedObjects();
};

// The display words are listed in the order allCases returns them, so each index checks both raw()
// and fromRaw() on the same keyword. Two-word keywords keep their inner blank, as in "Clean Code"
// and "Fix Bug".
void CommitMessageTests::keywordsRoundTripThroughTheirDisplayWords()
{
    const QStringList words { "Update",   "Create",  "Integration", "Remove",  "Clean Code",
                              "Optimize", "Fix Bug", "Checklist",   "Initial", "Release" };
    QCOMPARE(CommitKeyword::allCases().size(), words.size());
    for (qsizetype i = 0; i < words.size(); ++i) {
        const CommitKeyword keyword = CommitKeyword::allCases()[i];
        QCOMPARE(keyword.raw(), words[i]);
        QCOMPARE(CommitKeyword::fromRaw(words[i]), keyword);
        QVERIFY(!keyword.description().isEmpty());
    }
    QCOMPARE(CommitKeyword(CommitKeyword::fixBug).description(),
             QStringLiteral("Fix one or more bugs"));
    // A keyword hashes to the same value as its display word, so a keyword and its text land alike
    // in hashed containers.
    QCOMPARE(qHash(CommitKeyword(CommitKeyword::cleanCode)), qHash(QStringLiteral("Clean Code")));
}

// Each row must fail: fromRaw does not fold case, trim blanks or insert the blank of a two-word
// keyword, and empty text matches nothing.
void CommitMessageTests::keywordFromTextIsExact_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("lower case") << "update";
    QTest::newRow("leading blank") << " Update";
    QTest::newRow("trailing blank") << "Update ";
    QTest::newRow("no blank inside") << "FixBug";
    QTest::newRow("empty") << "";
}

void CommitMessageTests::keywordFromTextIsExact()
{
    QFETCH(QString, text);
    QVERIFY(!CommitKeyword::fromRaw(text).has_value());
}

void CommitMessageTests::findingsOfTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Issues>("issues");

    // The valid header that most rows build on: a plus, one blank, the keyword, one blank, a plus.
    const QString header = QStringLiteral("+ Update +");
    // The order is fixed: a header finding comes first, then noDetails, then findings per line in
    // rising line order.
    QTest::newRow("empty") << "" << Issues { Issue::invalidHeader(), Issue::noDetails() };
    QTest::newRow("header alone") << header << Issues { Issue::noDetails() };
    // Trailing line feeds are dropped before the header is checked, so only the missing details
    // are reported.
    QTest::newRow("header with trailing line feeds and blanks") << header + "  \n\n"
                                                                << Issues { Issue::noDetails() };
    QTest::newRow("header and one detail") << header + "\n - Add the sidebar" << Issues {};
    QTest::newRow("two-word keyword") << "+ Clean Code +\n - Drop dead code" << Issues {};
    QTest::newRow("keyword in other letter case")
        << "+ update +\n - x" << Issues { Issue::invalidHeader() };
    QTest::newRow("two blanks before the keyword")
        << "+  Update +\n - x" << Issues { Issue::invalidHeader() };
    QTest::newRow("two blanks after the keyword")
        << "+ Update  +\n - x" << Issues { Issue::invalidHeader() };
    QTest::newRow("no blank after the first plus")
        << "+Update +\n - x" << Issues { Issue::invalidHeader() };
    QTest::newRow("line of blanks after the header")
        << header + "\n   " << Issues { Issue::blankLine(2) };
    QTest::newRow("blank line between details")
        << header + "\n - a\n\n - b" << Issues { Issue::blankLine(3) };
    QTest::newRow("leading empty lines are dropped") << "\n\n" + header + "\n - x" << Issues {};
    QTest::newRow("first line of blanks") << "   \n" + header
            + "\n - x" << Issues { Issue::invalidHeader(), Issue::malformedLine(2) };
    // A detail must be exactly one blank, a hyphen, one blank, then non-empty text. Each row below
    // breaks one part of that.
    QTest::newRow("hyphen without blank") << header + "\n -x" << Issues { Issue::malformedLine(2) };
    QTest::newRow("second blank after the hyphen")
        << header + "\n -  x" << Issues { Issue::malformedLine(2) };
    QTest::newRow("detail prefix without text")
        << header + "\n - " << Issues { Issue::malformedLine(2) };
    QTest::newRow("line starting with the hyphen")
        << header + "\n- x" << Issues { Issue::malformedLine(2) };
    // A sub-detail needs exactly two blanks before the plus, so three blanks make the line
    // malformed.
    QTest::newRow("sub-detail with three blanks")
        << header + "\n - a\n   + b" << Issues { Issue::malformedLine(3) };
    // A sub-detail is only refused as coming too early when no detail has appeared yet.
    QTest::newRow("sub-detail right after the header")
        << header + "\n  + x" << Issues { Issue::subDetailBeforeDetail(2) };
    QTest::newRow("sub-detail after a detail and a malformed line")
        << header + "\n - a\nstray\n  + b" << Issues { Issue::malformedLine(3) };
    // A co-author trailer naming an AI tool is matched in any letter case. It is both malformed
    // and an attribution, and malformedLine is listed first for the same line.
    QTest::newRow("co-author trailer naming claude")
        << header + "\n - a\nCO-AUTHORED-BY: Claude <x@y.z>"
        << Issues { Issue::malformedLine(3), Issue::aiAttribution(3) };
    QTest::newRow("generated with copilot")
        << header + "\n - Generated with Copilot" << Issues { Issue::aiAttribution(2) };
    QTest::newRow("names copilot only")
        << header + "\n - Ask copilot about it" << Issues { Issue::mentionsAITool(2) };
    // The words "generated by" alone are not an attribution without an AI tool word.
    QTest::newRow("generated by without an AI word")
        << header + "\n - Generated by the build script" << Issues {};
    // When the trailer text sits inside a detail rather than starting the line, it counts only as
    // a mention, which is a warning.
    QTest::newRow("detail beginning with the trailer")
        << header + "\n - co-authored-by: claude" << Issues { Issue::mentionsAITool(2) };
    // A vendor no-reply address anywhere on a line is an attribution, whatever its letter case.
    QTest::newRow("vendor no-reply address")
        << header + "\n - a\n - by NoReply@Anthropic.com" << Issues { Issue::aiAttribution(3) };
    // The robot face is an attribution, and as a symbol it does not count as non-English text.
    QTest::newRow("robot face in a detail")
        << header + "\n - Done \U0001F916" << Issues { Issue::aiAttribution(2) };
    QTest::newRow("robot face in the header")
        << "+ Update + \U0001F916\n - x"
        << Issues { Issue::invalidHeader(), Issue::aiAttribution(1) };
    // Letters outside ASCII give a nonEnglishText warning, while the arrow in a later row is a
    // symbol and passes.
    QTest::newRow("Vietnamese word")
        << header + QString::fromUtf8("\n - Sửa lỗi") << Issues { Issue::nonEnglishText(2) };
    QTest::newRow("ideographs") << header + QString::fromUtf8("\n - 修正")
                                << Issues { Issue::nonEnglishText(2) };
    QTest::newRow("arrow only outside ASCII")
        << header + QString::fromUtf8("\n - a → b") << Issues {};
    // Line length is measured in characters: " - " plus 198 x makes 201 and is flagged, while " -
    // " plus 197 makes 200 and passes.
    QTest::newRow("201 characters")
        << header + "\n - " + QString(198, u'x') << Issues { Issue::longLine(2) };
    QTest::newRow("200 characters") << header + "\n - " + QString(197, u'x') << Issues {};
    // Here " - " plus 147 arrows is 150 characters but 444 UTF-8 bytes, which proves that bytes
    // are not what is counted.
    QTest::newRow("150 characters of more than 200 bytes")
        << header + "\n - " + QString(147, QChar(0x2192)) << Issues {};
    QTest::newRow("one line with generated with chatgpt")
        << "generated with ChatGPT"
        << Issues { Issue::invalidHeader(), Issue::noDetails(), Issue::aiAttribution(1) };
    QTest::newRow("several findings on one line in order")
        << header + "\n" + QString::fromUtf8("é claude ") + QString(200, u'x')
        << Issues { Issue::malformedLine(2), Issue::mentionsAITool(2), Issue::nonEnglishText(2),
                    Issue::longLine(2) };
}

// The whole list is compared, so any extra, missing or reordered finding fails the row.
void CommitMessageTests::findingsOfTexts()
{
    QFETCH(QString, text);
    QFETCH(Issues, issues);
    QCOMPARE(CommitMessage::validate(text), issues);
}

// Six kinds block and three are warnings: a mention of an AI tool, non-English text and a long
// line.
void CommitMessageTests::blockingAndLineOfEachFinding()
{
    QVERIFY(Issue::blankLine(2).isBlocking());
    QVERIFY(Issue::malformedLine(2).isBlocking());
    QVERIFY(Issue::subDetailBeforeDetail(2).isBlocking());
    QVERIFY(Issue::aiAttribution(2).isBlocking());
    QVERIFY(Issue::invalidHeader().isBlocking());
    QVERIFY(Issue::noDetails().isBlocking());
    QVERIFY(!Issue::mentionsAITool(2).isBlocking());
    QVERIFY(!Issue::nonEnglishText(2).isBlocking());
    QVERIFY(!Issue::longLine(2).isBlocking());

    QCOMPARE(Issue::longLine(7).line(), 7);
    QCOMPARE(Issue::invalidHeader().line(), 1);
    QCOMPARE(Issue::noDetails().line(), std::nullopt);
    // Equality takes both kind and line into account.
    QVERIFY(Issue::blankLine(2) != Issue::blankLine(3));
    QVERIFY(Issue::blankLine(2) != Issue::malformedLine(2));
}

void CommitMessageTests::gitLinesTrimNewlinesAndTrailingWhiteSpace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // Empty text yields one empty line rather than an empty list.
    QTest::newRow("empty") << "" << QStringList { "" };
    // Line feed, CR LF and the Unicode line separator U+2028 all count as newlines here. Trailing
    // ones are dropped, and at least one empty line remains.
    QTest::newRow("only newlines") << QString::fromUtf8("\n\r\n\u2028") << QStringList { "" };
    QTest::newRow("CR LF line ends") << "a\r\nb\r\n" << QStringList { "a", "b" };
    // Tab, no-break space and ideographic space at a line's end are all trimmed.
    QTest::newRow("trailing white space of every kind")
        << QString::fromUtf8("a \t\u00A0\u3000\nb") << QStringList { "a", "b" };
    // Only trailing white space goes, so the detail and sub-detail indents survive for the parser.
    QTest::newRow("leading blanks stay") << "  a\n - b  " << QStringList { "  a", " - b" };
    QTest::newRow("inner empty line stays") << "a\n\nb" << QStringList { "a", "", "b" };
}

void CommitMessageTests::gitLinesTrimNewlinesAndTrailingWhiteSpace()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(CommitMessage::gitLines(text), lines);
}

// A tool name counts only as a whole word, matched without regard to case. Punctuation and an
// apostrophe end the word. A plural suffix, more letters, a digit, a non-ASCII letter or a
// combining accent keep the name inside a longer word, so it does not match.
void CommitMessageTests::aiToolWordsCountOnlyWhole_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("mentions");
    QTest::newRow("plain word") << "ask Gemini" << true;
    QTest::newRow("between punctuation") << "(openai)" << true;
    QTest::newRow("apostrophe cuts the word") << "Claude's idea" << true;
    QTest::newRow("plural") << "two copilots" << false;
    QTest::newRow("longer word") << "anthropical" << false;
    QTest::newRow("digit joins the word") << "claude3" << false;
    QTest::newRow("letter outside ASCII joins the word") << QString::fromUtf8("claudeé") << false;
    QTest::newRow("combining mark stays with its letter")
        << QString::fromUtf8("claude\u0301") << false;
    QTest::newRow("none") << "update the parser" << false;
}

void CommitMessageTests::aiToolWordsCountOnlyWhole()
{
    QFETCH(QString, line);
    QFETCH(bool, mentions);
    QCOMPARE(CommitMessage::mentionsAITool(line), mentions);
}

void CommitMessageTests::parseReadsDetailsAndSubDetails()
{
    // The two trailing blanks after "Crash on start" and the final line feed are trimmed before
    // parsing. Sub-details attach to the detail above them, and the second detail ends up with an
    // empty list.
    const auto message = CommitMessage::parse(u"+ Fix Bug +\n - Crash on start  \n  + Null check\n"
                                              u"  + Test\n - Wrong title\n");
    QVERIFY(message.has_value());
    QCOMPARE(message->keyword, CommitKeyword::fixBug);
    const QList<CommitMessage::Detail> details {
        { QStringLiteral("Crash on start"),
          { QStringLiteral("Null check"), QStringLiteral("Test") } },
        { QStringLiteral("Wrong title"), {} },
    };
    QCOMPARE(message->details, details);
}

void CommitMessageTests::parseRefusesBlockingFindingsButNotWarnings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("parses");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("header alone") << "+ Update +" << false;
    QTest::newRow("blank line") << "+ Update +\n - a\n\n - b" << false;
    QTest::newRow("attribution") << "+ Update +\n - a\n - generated with claude" << false;
    QTest::newRow("warnings only")
        << "+ Update +\n - ask copilot " + QString::fromUtf8("é ") + QString(300, u'x') << true;
}

void CommitMessageTests::parseRefusesBlockingFindingsButNotWarnings()
{
    QFETCH(QString, text);
    QFETCH(bool, parses);
    QCOMPARE(CommitMessage::parse(text).has_value(), parses);
}

void CommitMessageTests::renderedMessageParsesBack()
{
    const CommitMessage message {
        CommitKeyword::cleanCode,
        { { QStringLiteral("Split the parser"), { QStringLiteral("one"), QStringLiteral("two") } },
          { QStringLiteral("Rename the model"), {} } },
    };
    // Rendering joins lines with single line feeds and adds none at the end, using " - " for
    // details and "  + " for sub-details.
    const QString text = message.render();
    QCOMPARE(text,
             QStringLiteral(
                 "+ Clean Code +\n - Split the parser\n  + one\n  + two\n - Rename the model"));
    // Rendered text raises no findings and parses back to an equal message, so render and parse
    // are inverses for valid messages.
    QCOMPARE(CommitMessage::validate(text), Issues {});
    QCOMPARE(CommitMessage::parse(text), message);
}

void CommitMessageTests::messageWithoutDetailsRendersTheHeaderAlone()
{
    const CommitMessage message { CommitKeyword::release, {} };
    // With no details, rendering gives the header alone, and validation then flags noDetails. So
    // render can produce text that parse refuses.
    QCOMPARE(message.render(), QStringLiteral("+ Release +"));
    QCOMPARE(CommitMessage::validate(message.render()), Issues { Issue::noDetails() });
}

void CommitMessageTests::encodesWithItsKeys()
{
    const CommitMessage message { CommitKeyword::fixBug,
                                  { { QStringLiteral("Guard the cache"),
                                      { QStringLiteral("on reload") } },
                                    { QStringLiteral("Log it"), {} } } };
    const QJsonObject json = message.toJson();
    // QJsonObject keeps its keys sorted, which fixes the compact text: "details" before "keyword",
    // and "subs" before "text". The keyword is stored as its display word.
    QCOMPARE(
        QJsonDocument(json).toJson(QJsonDocument::Compact),
        QByteArray(
            R"({"details":[{"subs":["on reload"],"text":"Guard the cache"},{"subs":[],"text":"Log it"}],"keyword":"Fix Bug"})"));
    QCOMPARE(CommitMessage::fromJson(json), message);
}

void CommitMessageTests::decodingRefusesMalformedObjects_data()
{
    QTest::addColumn<QByteArray>("json");
    // Each row must throw: the keyword is matched as exactly as in fromRaw, "details" is required,
    // every detail needs "subs" even when empty, subs must be strings, and details must be
    // objects.
    QTest::newRow("unknown keyword") << QByteArray(R"({"keyword":"fix bug","details":[]})");
    QTest::newRow("missing details") << QByteArray(R"({"keyword":"Update"})");
    QTest::newRow("detail without subs")
        << QByteArray(R"({"keyword":"Update","details":[{"text":"x"}]})");
    QTest::newRow("sub that is not text")
        << QByteArray(R"({"keyword":"Update","details":[{"text":"x","subs":[1]}]})");
    QTest::newRow("detail that is not an object")
        << QByteArray(R"({"keyword":"Update","details":["x"]})");
}

void CommitMessageTests::decodingRefusesMalformedObjects()
{
    QFETCH(QByteArray, json);
    // A malformed object makes fromJson throw JSONDecodingError instead of returning a partial
    // message.
    QVERIFY_THROWS_EXCEPTION(JSONDecodingError,
                             CommitMessage::fromJson(QJsonDocument::fromJson(json).object()));
}

// A QCoreApplication without GUI is enough for these tests. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(CommitMessageTests)
#include "CommitMessageTests.moc"
