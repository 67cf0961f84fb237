/*
 * Checks the word-level diff in four ways. It checks how a line splits into tokens whose offsets
 * count user-perceived characters, and which half-open character ranges of an old and a new line
 * are marked as changed. It also checks when marking gives up with no value at all, and how the
 * removed lines of a hunk are paired with its added lines. Ranges are start and end offsets in the
 * same units as token offsets.
 */
#include "RavlenSourceControlCore/Domain/WordDiff.h"

#include <QTest>

using namespace rsc;
using Ranges = WordDiff::Ranges;
using Kind = DiffLine::Kind;

// Lets Ranges serve as a QTest data column.
Q_DECLARE_METATYPE(WordDiff::Ranges)

namespace {

// All lines share the text "x" and have no line numbers, so pairs() is tested on line kinds alone.
// The pair indexes used below are positions in this list.
DiffHunk hunkOf(const QList<Kind> &kinds)
{
    DiffHunk hunk;
    for (Kind kind : kinds)
        hunk.lines.append(DiffLine(kind, "x", std::nullopt, std::nullopt));
    return hunk;
}

} // namespace

class WordDiffTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokenises_data();
    void tokenises();
    void marksChangedWords_data();
    void marksChangedWords();
    void comparisonLimit();
    void pairsRemovedWithAddedLines();
};

void WordDiffTests::tokenises_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<QList<qsizetype>>("offsets");

    QTest::newRow("empty") << "" << QStringList() << QList<qsizetype>();
    // Letters and digits form one word, each punctuation character is a token of its own, and a
    // run of white space is a single token.
    QTest::newRow("call") << "foo(bar)" << QStringList { "foo", "(", "bar", ")" }
                          << QList<qsizetype> { 0, 3, 4, 7 };
    QTest::newRow("underscore and digits")
        << "snake_case1" << QStringList { "snake_case1" } << QList<qsizetype> { 0 };
    QTest::newRow("punctuation one by one")
        << "a == b" << QStringList { "a", " ", "=", "=", " ", "b" }
        << QList<qsizetype> { 0, 1, 2, 3, 4, 5 };
    QTest::newRow("white space runs, tabs included")
        << "x \t y" << QStringList { "x", " \t ", "y" } << QList<qsizetype> { 0, 1, 4 };
    // "e" followed by a combining accent is one character, so the space sits at offset 1 even
    // though it is the third code unit.
    QTest::newRow("offsets count user-perceived characters")
        << QStringLiteral("e\u0301 x") << QStringList { QStringLiteral("e\u0301"), " ", "x" }
        << QList<qsizetype> { 0, 1, 2 };
    QTest::newRow("letters of other scripts are words")
        << QStringLiteral("Tiếng Việt")
        << QStringList { QStringLiteral("Tiếng"), " ", QStringLiteral("Việt") }
        << QList<qsizetype> { 0, 5, 6 };
    // The thumb with its skin-tone modifier is one token of one character, so "b" sits at offset
    // 2.
    QTest::newRow("emoji is a token alone")
        << QStringLiteral("a👍🏽b") << QStringList { "a", QStringLiteral("👍🏽"), "b" }
        << QList<qsizetype> { 0, 1, 2 };
}

void WordDiffTests::tokenises()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    QFETCH(QList<qsizetype>, offsets);

    const QList<WordDiff::Token> actual = WordDiff::tokens(text);
    QStringList texts;
    QList<qsizetype> actualOffsets;
    // Offsets add up token by token, so each token has to start exactly where the previous one
    // ended.
    qsizetype expectedOffset = 0;
    for (const WordDiff::Token &token : actual) {
        texts.append(token.text.toString());
        actualOffsets.append(token.offset);
        QCOMPARE(token.offset, expectedOffset); // tokens tile the line
        expectedOffset += token.length;
    }
    QCOMPARE(texts, tokens);
    QCOMPARE(actualOffsets, offsets);
}

void WordDiffTests::marksChangedWords_data()
{
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<Ranges>("oldRanges");
    QTest::addColumn<Ranges>("newRanges");

    // When either side is empty, changes() returns no value at all rather than empty ranges.
    QTest::newRow("empty old") << ""
                               << "x" << false << Ranges() << Ranges();
    QTest::newRow("empty new") << "x"
                               << "" << false << Ranges() << Ranges();
    QTest::newRow("one word") << "foo bar"
                              << "foo baz" << true << Ranges { { 4, 7 } } << Ranges { { 4, 7 } };
    QTest::newRow("two words") << "let a = 1"
                               << "let b = 2" << true << Ranges { { 4, 5 }, { 8, 9 } }
                               << Ranges { { 4, 5 }, { 8, 9 } };
    // Lines that share only punctuation get no value. Together with the space-only row below, this
    // shows that marking needs at least one common word.
    QTest::newRow("only punctuation in common") << "x = 1"
                                                << "y = 2" << false << Ranges() << Ranges();
    // "b" is what both lines keep in common: the old line marks "a " (0 to 2) and the new line
    // marks " a" (1 to 3).
    QTest::newRow("tie advances the old side")
        << "a b"
        << "b a" << true << Ranges { { 0, 2 } } << Ranges { { 1, 3 } };
    // Identical lines with a word still yield a value, but both range lists are empty.
    QTest::newRow("identical with a word") << "return x"
                                           << "return x" << true << Ranges() << Ranges();
    QTest::newRow("identical spaces") << "   "
                                      << "   " << false << Ranges() << Ranges();
    // "a, b" (5 to 9) and "x+y" (5 to 8) are each made of several adjacent changed tokens, yet
    // each becomes a single range.
    QTest::newRow("adjacent changed tokens merge")
        << "call(a, b)"
        << "call(x+y)" << true << Ranges { { 5, 9 } } << Ranges { { 5, 8 } };
    // The precomposed and the decomposed é compare equal and each counts as one character, so
    // "old" and "new" both span 5 to 8.
    QTest::newRow("canonically equivalent words are equal")
        << QStringLiteral("caf\u00e9 old") << QStringLiteral("cafe\u0301 new") << true
        << Ranges { { 5, 8 } } << Ranges { { 5, 8 } };
}

void WordDiffTests::marksChangedWords()
{
    QFETCH(QString, oldText);
    QFETCH(QString, newText);
    QFETCH(bool, marked);

    const auto changes = WordDiff::changes(oldText, newText);
    QCOMPARE(changes.has_value(), marked);
    // The ranges are only fetched and compared when a value was expected.
    if (!marked)
        return;
    QFETCH(Ranges, oldRanges);
    QFETCH(Ranges, newRanges);
    QCOMPARE(changes->first, oldRanges);
    QCOMPARE(changes->second, newRanges);
}

void WordDiffTests::comparisonLimit()
{
    // line(n) is "w" followed by n-1 commas, which makes exactly n tokens because each comma is
    // its own token.
    const auto line = [](int tokens) {
        QString text = QStringLiteral("w");
        for (int i = 1; i < tokens; ++i)
            text += QStringLiteral(",");
        return text;
    };
    // The three cases fit a limit on the product of the two token counts: 200×200 and 1×40000 give
    // 40000 and pass, while 200×201 gives 40200 and does not.
    QVERIFY(WordDiff::changes(line(200), line(200)).has_value());
    QVERIFY(!WordDiff::changes(line(200), line(201)).has_value());
    QVERIFY(WordDiff::changes(line(1), line(40000)).has_value());
}

void WordDiffTests::pairsRemovedWithAddedLines()
{
    const auto pairs
        = WordDiff::pairs(hunkOf({ Kind::context, Kind::removed, Kind::removed, Kind::added,
                                   Kind::context, Kind::removed, Kind::added, Kind::added }));
    QCOMPARE(pairs, (QHash<qsizetype, qsizetype> { { 1, 3 }, { 3, 1 }, { 5, 6 }, { 6, 5 } }));

    // An added line before a removed one is flushed unpaired.
    QVERIFY(WordDiff::pairs(hunkOf({ Kind::added, Kind::removed })).isEmpty());

    // The end-of-file marker neither ends nor joins a run.
    QCOMPARE(WordDiff::pairs(hunkOf({ Kind::removed, Kind::noNewlineMarker, Kind::added })),
             (QHash<qsizetype, qsizetype> { { 0, 2 }, { 2, 0 } }));
}

QTEST_GUILESS_MAIN(WordDiffTests)
#include "WordDiffTests.moc"
