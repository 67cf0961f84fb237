/*
 * Checks CommitDraft, a commit message held either as an outline (a keyword plus detail and
 * sub-detail lines, no raw text) or as raw text that overrides that outline. The helpers build the
 * two kinds and flatten an outline into comparable strings. The tests cover rendering, emptiness,
 * turning raw text back into an outline, building from a CommitMessage, line equality, the
 * outline's JSON array and the draft's JSON object. QTest runs each _data function first, then its
 * slot once per row, which reads that row's columns with QFETCH.
 */
#include "RavlenSourceControlCore/Domain/CommitDraft.h"
#include "RavlenSourceControlCore/Domain/JSONDecodingError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace rsc;

using Line = CommitDraft::Line;

namespace {

// A std::nullopt raw text makes the draft an outline, with push after commit off.
CommitDraft outlineDraft(CommitKeyword keyword, const QList<Line> &lines)
{
    return CommitDraft(keyword, lines, std::nullopt, false);
}

// The optimize keyword and the "kept" line sit beside the raw text; the tests below expect
// message() and isEmpty() to follow the text alone.
CommitDraft rawDraft(const QString &text, bool pushAfterCommit = false)
{
    return CommitDraft(CommitKeyword::optimize, { Line::fresh(false, QStringLiteral("kept")) },
                       text, pushAfterCommit);
}

// The outline as (isSub, text) pairs, since outlines made from text get fresh ids.
QStringList shape(const CommitDraft &draft)
{
    QStringList rows;
    for (const Line &line : draft.lines)
        rows.append((line.isSub ? QStringLiteral("sub:") : QStringLiteral("detail:")) + line.text);
    return rows;
}

} // namespace

// Each private slot is one test function; a slot ending in _data supplies the rows for the slot of
// the same name.
class CommitDraftTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outlineRendersItsMessage_data();
    void outlineRendersItsMessage();
    void rawTextIsTheMessageUnchanged();
    void emptiness_data();
    void emptiness();
    void outlineOfRawText_data();
    void outlineOfRawText();
    void outlineOfAnOutlineIsItself();
    void draftOfAMessageListsDetailsThenTheirSubs();
    void linesDifferingOnlyInIdAreNotEqual();
    void outlineJSONRoundTrips();
    void outlineJSONIsReadInAnyMemberOrderAndCase();
    void badOutlineJSONIsAnError_data();
    void badOutlineJSONIsAnError();
    void draftJSONWritesRawTextOnlyWhenPresent();
};

// Rendered form: a "+ Keyword +" header (fixBug shows as Fix Bug), details as " - text",
// sub-details as "  + text", one per line, with no trailing line feed.
void CommitDraftTests::outlineRendersItsMessage_data()
{
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<QString>("message");
    QTest::newRow("detail, sub-detail, detail")
        << QList<Line> { Line::fresh(false, "a"), Line::fresh(true, "b"), Line::fresh(false, "c") }
        << "+ Fix Bug +\n - a\n  + b\n - c";
    // A line that is blank after trimming is dropped, not rendered as an empty bullet.
    QTest::newRow("blank line closes up")
        << QList<Line> { Line::fresh(false, "a"), Line::fresh(false, " \t "),
                         Line::fresh(false, "c") }
        << "+ Fix Bug +\n - a\n - c";
    // Line breaks inside a line each become one space, with a CR LF pair counting as one break and
    // U+2028 included; blanks and tabs at both ends are trimmed.
    QTest::newRow("line break becomes a blank, ends trimmed")
        << QList<Line> { Line::fresh(false, "  one\r\ntwo\u2028three\t") }
        << "+ Fix Bug +\n - one two three";
    QTest::newRow("all lines empty")
        << QList<Line> { Line::fresh(false, ""), Line::fresh(true, "  ") } << "+ Fix Bug +";
    QTest::newRow("no lines") << QList<Line> {} << "+ Fix Bug +";
    // A sub-detail with no detail before it is rendered, not rejected.
    QTest::newRow("sub-detail first is rendered all the same")
        << QList<Line> { Line::fresh(true, "b") } << "+ Fix Bug +\n  + b";
}

void CommitDraftTests::outlineRendersItsMessage()
{
    QFETCH(QList<Line>, lines);
    QFETCH(QString, message);
    QCOMPARE(outlineDraft(CommitKeyword::fixBug, lines).message(), message);
}

// Leading blanks and trailing line feeds survive.
void CommitDraftTests::rawTextIsTheMessageUnchanged()
{
    QCOMPARE(rawDraft(QStringLiteral("  anything\n\n")).message(),
             QStringLiteral("  anything\n\n"));
}

// An outline is empty when every line trims to nothing; raw text is empty when it holds only
// whitespace, including line feeds and no-break spaces, whatever the "kept" line beside it says.
void CommitDraftTests::emptiness_data()
{
    QTest::addColumn<CommitDraft>("draft");
    QTest::addColumn<bool>("empty");
    QTest::newRow("no lines") << outlineDraft(CommitKeyword::update, {}) << true;
    QTest::newRow("blank and tab lines")
        << outlineDraft(CommitKeyword::update, { Line::fresh(false, ""), Line::fresh(true, " \t") })
        << true;
    QTest::newRow("one written line")
        << outlineDraft(CommitKeyword::update, { Line::fresh(false, ""), Line::fresh(true, "x") })
        << false;
    QTest::newRow("raw empty") << rawDraft("") << true;
    QTest::newRow("raw line feeds") << rawDraft("\n\n") << true;
    QTest::newRow("raw blanks on two lines") << rawDraft("  \n \u00A0") << true;
    QTest::newRow("raw text") << rawDraft(" x ") << false;
}

void CommitDraftTests::emptiness()
{
    QFETCH(CommitDraft, draft);
    QFETCH(bool, empty);
    QCOMPARE(draft.isEmpty(), empty);
}

// outline() gives nullopt unless the text reads as a header followed by detail and sub-detail
// lines, or as blanks on one line or line feeds alone. Text with no header keeps optimize, the
// keyword rawDraft sets. An outline with no written lines comes back with one empty detail line.
void CommitDraftTests::outlineOfRawText_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("converts");
    // Rows that do not convert put 0 here; their keyword and rows columns are never fetched.
    QTest::addColumn<int>("keyword");
    QTest::addColumn<QStringList>("rows");

    const QStringList oneEmptyLine { "detail:" };
    QTest::newRow("empty") << "" << true << int(CommitKeyword::optimize) << oneEmptyLine;
    QTest::newRow("only line feeds") << "\n\n"
                                     << true << int(CommitKeyword::optimize) << oneEmptyLine;
    QTest::newRow("only blanks") << "   " << true << int(CommitKeyword::optimize) << oneEmptyLine;
    QTest::newRow("blanks on two lines") << "  \n  " << false << 0 << QStringList {};
    QTest::newRow("header alone") << "+ Release +" << true << int(CommitKeyword::release)
                                  << oneEmptyLine;
    QTest::newRow("header and line feed") << "+ Release +\n"
                                          << true << int(CommitKeyword::release) << oneEmptyLine;
    QTest::newRow("full message") << "+ Create +\n - a\n  + b\n - c" << true
                                  << int(CommitKeyword::create)
                                  << QStringList { "detail:a", "sub:b", "detail:c" };
    // A long detail line with non-ASCII letters still converts.
    QTest::newRow("warnings only")
        << QString::fromUtf8("+ Create +\n - ask copilot é ") + QString(250, u'x') << true
        << int(CommitKeyword::create)
        << QStringList { QString::fromUtf8("detail:ask copilot é ") + QString(250, u'x') };
    // A line after the header that is neither a detail nor a sub-detail blocks conversion.
    QTest::newRow("blocking finding after the header")
        << "+ Create +\n - a\nstray" << false << 0 << QStringList {};
    QTest::newRow("no header and more lines") << "fix\n - a" << false << 0 << QStringList {};
    QTest::newRow("one line that is no header") << "fix it" << false << 0 << QStringList {};
}

void CommitDraftTests::outlineOfRawText()
{
    QFETCH(QString, raw);
    QFETCH(bool, converts);
    // Both push settings run, to show that the outline carries pushAfterCommit over while dropping
    // the raw text.
    for (bool push : { false, true }) {
        const std::optional<CommitDraft> outline = rawDraft(raw, push).outline();
        QCOMPARE(outline.has_value(), converts);
        if (!converts)
            continue;
        QFETCH(int, keyword);
        QFETCH(QStringList, rows);
        QCOMPARE(int(outline->keyword), keyword);
        QCOMPARE(shape(*outline), rows);
        QCOMPARE(outline->rawText, std::nullopt);
        QCOMPARE(outline->pushAfterCommit, push);
        for (const Line &line : outline->lines)
            QVERIFY(!line.id.isNull());
    }
}

// Converting an outline gives an equal draft, so its line ids are kept.
void CommitDraftTests::outlineOfAnOutlineIsItself()
{
    const CommitDraft draft(CommitKeyword::remove, { Line::fresh(false, "a") }, std::nullopt, true);
    QCOMPARE(draft.outline(), draft);
}

// Each detail is followed by its own sub-details in order. The draft renders back to exactly
// message.render(), and a message with no details gives one empty detail line.
void CommitDraftTests::draftOfAMessageListsDetailsThenTheirSubs()
{
    const CommitMessage message { CommitKeyword::integration,
                                  { { "a", { "a1", "a2" } }, { "b", {} } } };
    const CommitDraft draft(message, true);
    QCOMPARE(draft.keyword, CommitKeyword::integration);
    QCOMPARE(shape(draft), (QStringList { "detail:a", "sub:a1", "sub:a2", "detail:b" }));
    QCOMPARE(draft.rawText, std::nullopt);
    QVERIFY(draft.pushAfterCommit);
    QCOMPARE(draft.message(), message.render());

    const CommitDraft empty(CommitMessage { CommitKeyword::initial, {} }, false);
    QCOMPARE(shape(empty), QStringList { "detail:" });
}

// Equality compares ids as well as isSub and text, both for lines and for drafts holding them.
void CommitDraftTests::linesDifferingOnlyInIdAreNotEqual()
{
    const Line a = Line::fresh(false, "same");
    Line b = a;
    QCOMPARE(a, b);
    b.id = QUuid::createUuid();
    QVERIFY(a != b);
    QVERIFY(outlineDraft(CommitKeyword::update, { a })
            != outlineDraft(CommitKeyword::update, { b }));
}

// The JSON is written on one line, with the text's own line break escaped, and with each id in
// upper case without braces. Reading it back gives equal lines, ids included, and an empty list is
// the bare array [].
void CommitDraftTests::outlineJSONRoundTrips()
{
    const QList<Line> lines {
        Line::fresh(false, QString::fromUtf8("quote \" backslash \\ solidus / break\n Tiếng Việt")),
        Line::fresh(true, ""),
    };
    const QByteArray json = CommitDraft::outlineJSON(lines);
    QVERIFY(!json.contains('\n'));
    QVERIFY(json.contains(lines[0].id.toString(QUuid::WithoutBraces).toUpper().toLatin1()));
    QCOMPARE(CommitDraft::linesFromOutlineJSON(json), lines);
    QCOMPARE(CommitDraft::outlineJSON({}), QByteArray("[]"));
    QCOMPARE(CommitDraft::linesFromOutlineJSON("[]"), QList<Line> {});
}

// Reading ignores unknown members and member order, and accepts a lower-case id as equal to its
// upper-case form.
void CommitDraftTests::outlineJSONIsReadInAnyMemberOrderAndCase()
{
    const QByteArray json
        = R"([{"text":"t","extra":1,"isSub":true,"id":"0f8fad5b-d9cb-469f-a165-70867728950e"}])";
    const QList<Line> lines = CommitDraft::linesFromOutlineJSON(json);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].id,
             QUuid::fromString(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E")));
    QVERIFY(lines[0].isSub);
    QCOMPARE(lines[0].text, QStringLiteral("t"));
}

// Each row must throw JSONDecodingError: broken JSON, a wrong top-level or element type, a missing
// or mistyped member, or an id that is malformed or wrapped in braces.
void CommitDraftTests::badOutlineJSONIsAnError_data()
{
    QTest::addColumn<QByteArray>("json");
    const QByteArray id = "\"id\":\"0F8FAD5B-D9CB-469F-A165-70867728950E\"";
    QTest::newRow("not JSON") << QByteArray("[{");
    QTest::newRow("not an array") << QByteArray("{}");
    QTest::newRow("element not an object") << QByteArray("[1]");
    QTest::newRow("missing isSub") << "[{" + id + ",\"text\":\"t\"}]";
    QTest::newRow("missing text") << "[{" + id + ",\"isSub\":false}]";
    QTest::newRow("missing id") << QByteArray("[{\"isSub\":false,\"text\":\"t\"}]");
    QTest::newRow("isSub not a Boolean") << "[{" + id + ",\"isSub\":0,\"text\":\"t\"}]";
    QTest::newRow("text not a string") << "[{" + id + ",\"isSub\":false,\"text\":null}]";
    QTest::newRow("malformed id") << QByteArray(
        "[{\"id\":\"not-a-uuid\",\"isSub\":false,\"text\":\"\"}]");
    QTest::newRow("id in braces") << QByteArray(
        "[{\"id\":\"{0F8FAD5B-D9CB-469F-A165-70867728950E}\",\"isSub\":false,\"text\":\"\"}]");
}

void CommitDraftTests::badOutlineJSONIsAnError()
{
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(JSONDecodingError, CommitDraft::linesFromOutlineJSON(json));
}

// toJson writes the keyword by its display name and leaves rawText out of an outline; fromJson
// reads both kinds back to equal drafts.
void CommitDraftTests::draftJSONWritesRawTextOnlyWhenPresent()
{
    const CommitDraft outline(CommitKeyword::cleanCode, { Line::fresh(true, "x") }, std::nullopt,
                              true);
    const QJsonObject object = outline.toJson();
    QCOMPARE(object.value("keyword").toString(), QStringLiteral("Clean Code"));
    QVERIFY(!object.contains("rawText"));
    QCOMPARE(CommitDraft::fromJson(object), outline);

    const CommitDraft raw(CommitKeyword::update, {}, QString(), false);
    // The "missing" fallback would come back only for an absent or non-string rawText, so an empty
    // raw text is written as an empty string.
    QCOMPARE(raw.toJson().value("rawText").toString(QStringLiteral("missing")), QString());
    QCOMPARE(CommitDraft::fromJson(raw.toJson()), raw);

    QJsonObject withoutLines = outline.toJson();
    withoutLines.remove("lines");
    // A draft without lines fails to decode, as does a keyword written as its enum name rather
    // than its display name.
    QVERIFY_THROWS_EXCEPTION(JSONDecodingError, CommitDraft::fromJson(withoutLines));
    QJsonObject unknownKeyword = outline.toJson();
    unknownKeyword.insert("keyword", "update");
    QVERIFY_THROWS_EXCEPTION(JSONDecodingError, CommitDraft::fromJson(unknownKeyword));
}

// Runs without a GUI application; the moc include supplies the meta-object code for the Q_OBJECT
// class declared in this file.
QTEST_GUILESS_MAIN(CommitDraftTests)
#include "CommitDraftTests.moc"
