/*
 * Runs BlameParser::parse over git blame porcelain output and checks the BlameLine list it
 * returns. The input comes both from a real temporary repository and from hand-built porcelain
 * text. The real-repository test commits a file twice, edits it in the working tree, and blames
 * both the second commit and the working tree. The data-driven test pins down how headers are
 * recognised, how commit details are cached per object id, and which lines are skipped. A last
 * test checks isCommitted and shortOID on bare values.
 */
#include "RavlenSourceControlCore/Parsers/BlameParser.h"
#include "Support/TemporaryRepository.h"

#include <QTest>

using namespace rsc;

namespace {

// A 40-digit lower-case hex object id, which opens a valid header.
const QByteArray first(40, 'a');
// 39 digits plus an upper-case hex letter, used as a header below, so upper case also counts as an
// id.
const QByteArray second = QByteArray(39, 'b') + 'C';

QDateTime utc(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

} // namespace

class BlameParserTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blamesARealFile();
    void parsesPorcelain_data();
    void parsesPorcelain();
    void derivesCommittedAndShortOID();
};

void BlameParserTests::blamesARealFile()
{
    test::TemporaryRepository repo;
    repo.init();
    // The tab opening the second line checks that only the porcelain tab is stripped. The space
    // and accented letter in the name are why --literal-pathspecs is passed.
    const QString one = repo.commitFiles({ { "f é.txt", "one\n\ttwo\nthree\n" } }, "First\n\nbody");
    const QString two = repo.commitFiles({ { "f é.txt", "one\n\tTWO\nthree\n" } }, "Second");
    repo.writeFile("f é.txt", "one\n\tTWO\nthree\r\nfour\n");
    const auto authorTime = [&](const QString &oid) {
        return utc(repo.git({ "log", "-1", "--format=%at", oid }).trimmed().toLongLong());
    };

    const QList<BlameLine> committed = BlameParser::parse(
        repo.git({ "--literal-pathspecs", "blame", "--porcelain", two, "--", "f é.txt" }));
    const QString author = QStringLiteral("Ada Tester");
    QCOMPARE(committed,
             (QList<BlameLine> {
                 { one, 1, author, authorTime(one), "First", "one" },
                 { two, 2, author, authorTime(two), "Second", "\tTWO" },
                 // The last summary key in the text was the second commit's.
                 { one, 3, author, authorTime(one), "First", "three" },
             }));
    QVERIFY(committed[0].isCommitted());
    // For the line numbered 1, id() is 1.
    QCOMPARE(committed[0].id(), 1);

    const QList<BlameLine> working = BlameParser::parse(
        repo.git({ "--literal-pathspecs", "blame", "--porcelain", "--", "f é.txt" }));
    QCOMPARE(working.size(), 4);
    // The CR stays in the text, so the changed line is blamed on the working tree rather than the
    // first commit.
    QCOMPARE(working[2].text, QStringLiteral("three\r"));
    QVERIFY(!working[2].isCommitted());
    QCOMPARE(working[2].shortOID(), QStringLiteral("0000000"));
    QCOMPARE(working[3].number, 4);
    // Both working-tree lines carry the same uncommitted id.
    QCOMPARE(working[3].oid, working[2].oid);
    QCOMPARE(working[1].oid, two);
}

void BlameParserTests::parsesPorcelain_data()
{
    QTest::addColumn<QByteArray>("porcelain");
    QTest::addColumn<QList<BlameLine>>("lines");

    const QString a = QString::fromLatin1(first);
    const QString b = QString::fromLatin1(second);
    const QDateTime epoch = utc(0);

    QTest::newRow("empty") << QByteArray() << QList<BlameLine>();
    // Header fields are id, original line, final line and an optional group size, and rows come
    // out ordered by the final line. The third group's header has no author or summary, so it
    // reuses what was read for the same id; author-tz is ignored.
    QTest::newRow("sorted by final line number, later lines take the cached commit")
        << first + " 1 3 1\nauthor A\nauthor-time 60\nauthor-tz +0200\nsummary S1\n\tthird\n"
            + second + " 1 1 1\nauthor B\nauthor-time 120\nsummary S2\n\tfirst\n" + first
            + " 2 2\n\tsecond\n"
        << QList<BlameLine> { { b, 1, "B", utc(120), "S2", "first" },
                              { a, 2, "A", utc(60), "S1", "second" },
                              { a, 3, "A", utc(60), "S1", "third" } };
    QTest::newRow("39 digits or a non-hex character is not a header")
        << first + " 1 1 1\nauthor A\nsummary S\n\tone\n" + QByteArray(39, 'c') + " 2 2 1\n\ttwo\n"
            + QByteArray(39, 'c') + "g 3 3 1\n\tthree\n"
        << QList<BlameLine> { { a, 1, "A", epoch, "S", "one" },
                              { a, 1, "A", epoch, "S", "two" },
                              { a, 1, "A", epoch, "S", "three" } };
    QTest::newRow("third piece must be a number")
        << first + " 1 1\n\tone\n" + second + " 2 x\n\ttwo\n"
        << QList<BlameLine> { { a, 1, "", epoch, "", "one" }, { a, 1, "", epoch, "", "two" } };
    // With no header seen yet, id and number stay empty and zero and the date stays at the epoch.
    QTest::newRow("content before any header")
        << QByteArray("\tlonely\n") << QList<BlameLine> { { "", 0, "", epoch, "", "lonely" } };
    QTest::newRow("author-time that is not a number leaves the date")
        << first + " 1 1 1\nauthor-time 60\nauthor-time soon\n\tx\n"
        << QList<BlameLine> { { a, 1, "", utc(60), "", "x" } };
    QTest::newRow("byte-order mark opening a line is kept")
        << first
            + " 1 1 1\n\t\xEF\xBB\xBF"
              "first line\n"
        << QList<BlameLine> { { a, 1, "", epoch, "", u"\uFEFFfirst line"_qs } };
    // author-mail, previous, filename, boundary and the blank line are all ignored, and the last
    // content line needs no trailing newline.
    QTest::newRow("only the first tab is removed; other keys skipped") << first
            + " 1 1 1\nauthor-mail <a@x>\nprevious " + second + " f\nfilename f\nboundary\n"
            + "\n\t\tindented" << QList<BlameLine> { { a, 1, "", epoch, "", "\tindented" } };
}

void BlameParserTests::parsesPorcelain()
{
    QFETCH(QByteArray, porcelain);
    QFETCH(QList<BlameLine>, lines);
    QCOMPARE(BlameParser::parse(porcelain), lines);
}

void BlameParserTests::derivesCommittedAndShortOID()
{
    BlameLine line;
    QVERIFY(!line.isCommitted());
    line.oid = QString(40, u'0');
    QVERIFY(!line.isCommitted());
    QCOMPARE(line.shortOID(), QStringLiteral("0000000"));
    // One non-zero digit is enough to make the id committed.
    line.oid = QString(39, u'0') + u'1';
    QVERIFY(line.isCommitted());
    line.oid = QStringLiteral("abc");
    // shortOID keeps at most seven characters and returns shorter ids whole.
    QCOMPARE(line.shortOID(), QStringLiteral("abc"));
}

// Builds main without a GUI application; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(BlameParserTests)
#include "BlameParserTests.moc"
