#include "RavlenSourceControlCore/Domain/CommitGraph.h"
#include "RavlenSourceControlCore/Parsers/LogParser.h"
#include "Support/TemporaryRepository.h"

#include <QRandomGenerator>
#include <QTest>

using namespace rsc;
using Half = CommitGraph::Line::Half;
using Line = CommitGraph::Line;
using Row = CommitGraph::Row;

namespace {

struct Node
{
    QString oid;
    QStringList parents;
};

// "M:A,B" is commit M with parents A and B; "R" is a root.
QList<Node> history(const QStringList &descriptions)
{
    QList<Node> nodes;
    for (const QString &description : descriptions) {
        const QStringList parts = description.split(u':');
        nodes.append(
            Node { parts.at(0), parts.size() > 1 ? parts.at(1).split(u',') : QStringList() });
    }
    return nodes;
}

Line upper(qsizetype from, qsizetype to, qsizetype color)
{
    return Line { Half::upper, from, to, color };
}
Line lower(qsizetype from, qsizetype to, qsizetype color)
{
    return Line { Half::lower, from, to, color };
}

} // namespace

Q_DECLARE_METATYPE(QList<Row>)

class CommitGraphTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void laysOutRows_data();
    void laysOutRows();
    void colorsAreNeverReused();
    void pagedLayoutEqualsWholeLayout();
    void pagedLayoutOfARealHistoryEqualsWholeLayout();
};

void CommitGraphTests::laysOutRows_data()
{
    QTest::addColumn<QStringList>("commits");
    QTest::addColumn<QList<Row>>("rows");

    QTest::newRow("empty") << QStringList() << QList<Row>();
    QTest::newRow("single root") << QStringList { "A" } << QList<Row> { Row { 0, 0, {}, 1 } };
    QTest::newRow("straight line")
        << QStringList { "C:B", "B:A", "A" }
        << QList<Row> { Row { 0, 0, { lower(0, 0, 0) }, 1 },
                        Row { 0, 0, { upper(0, 0, 0), lower(0, 0, 0) }, 1 },
                        Row { 0, 0, { upper(0, 0, 0) }, 1 } };
    QTest::newRow("merge opens a lane for its second parent")
        << QStringList { "M:A,B", "B:A", "A" }
        << QList<Row> {
               Row { 0, 0, { lower(0, 1, 1), lower(0, 0, 0) }, 2 },
               Row { 1, 1, { upper(0, 0, 0), upper(1, 1, 1), lower(0, 0, 0), lower(1, 1, 1) }, 2 },
               Row { 0, 0, { upper(0, 0, 0), upper(1, 0, 1) }, 2 }
           };
    QTest::newRow("two tips meet at their common parent; the last lane is dropped")
        << QStringList { "X:C", "Y:C", "C:R", "R" }
        << QList<Row> { Row { 0, 0, { lower(0, 0, 0) }, 1 },
                        Row { 1, 1, { upper(0, 0, 0), lower(0, 0, 0), lower(1, 1, 1) }, 2 },
                        Row { 0, 0, { upper(0, 0, 0), upper(1, 0, 1), lower(0, 0, 0) }, 2 },
                        Row { 0, 0, { upper(0, 0, 0) }, 1 } };
    QTest::newRow("unexpected commit takes the empty slot between busy lanes")
        << QStringList { "P:A", "Q:B", "S:D", "B", "N:E" }
        << QList<Row> { Row { 0, 0, { lower(0, 0, 0) }, 1 },
                        Row { 1, 1, { upper(0, 0, 0), lower(0, 0, 0), lower(1, 1, 1) }, 2 },
                        Row { 2,
                              2,
                              { upper(0, 0, 0), upper(1, 1, 1), lower(0, 0, 0), lower(1, 1, 1),
                                lower(2, 2, 2) },
                              3 },
                        Row { 1,
                              1,
                              { upper(0, 0, 0), upper(1, 1, 1), upper(2, 2, 2), lower(0, 0, 0),
                                lower(2, 2, 2) },
                              3 },
                        Row { 1,
                              3,
                              { upper(0, 0, 0), upper(2, 2, 2), lower(0, 0, 0), lower(1, 1, 3),
                                lower(2, 2, 2) },
                              3 } };
    QTest::newRow("second parent already expected joins that lane")
        << QStringList { "T:B", "M:A,B" }
        << QList<Row> {
               Row { 0, 0, { lower(0, 0, 0) }, 1 },
               Row { 1, 1, { upper(0, 0, 0), lower(1, 0, 0), lower(0, 0, 0), lower(1, 1, 1) }, 2 }
           };
    QTest::newRow("partial page keeps missing parents' lanes open")
        << QStringList { "M:A,B", "C:D" }
        << QList<Row> { Row { 0, 0, { lower(0, 1, 1), lower(0, 0, 0) }, 2 },
                        Row { 2,
                              2,
                              { upper(0, 0, 0), upper(1, 1, 1), lower(0, 0, 0), lower(1, 1, 1),
                                lower(2, 2, 2) },
                              3 } };
}

void CommitGraphTests::laysOutRows()
{
    QFETCH(QStringList, commits);
    QFETCH(QList<Row>, rows);
    const QList<Row> actual = CommitGraph::layout(history(commits));
    QCOMPARE(actual.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(actual.at(i).lane, rows.at(i).lane);
        QCOMPARE(actual.at(i).color, rows.at(i).color);
        QCOMPARE(actual.at(i).width, rows.at(i).width);
        QVERIFY2(actual.at(i).lines == rows.at(i).lines,
                 qPrintable(QStringLiteral("lines of row %1").arg(i)));
    }
}

void CommitGraphTests::colorsAreNeverReused()
{
    // Ten short branches off one line: each side lane takes the next colour, even though
    // earlier lanes have closed and their slots are reused.
    QStringList commits;
    for (int i = 9; i >= 0; --i) {
        commits << QStringLiteral("m%1:m%2,s%1").arg(i).arg(i - 1)
                << QStringLiteral("s%1:m%2").arg(i).arg(i - 1);
    }
    commits << QStringLiteral("m-1");
    const QList<Row> rows = CommitGraph::layout(history(commits));
    for (int i = 0; i < 10; ++i)
        QCOMPARE(rows.at(2 * i + 1).color, qsizetype(i + 1));
}

void CommitGraphTests::pagedLayoutEqualsWholeLayout()
{
    // A merge-heavy history in log order: random merges of several long-lived branches.
    QRandomGenerator random(42);
    QList<Node> reversed;
    QStringList tips = { QStringLiteral("r") };
    reversed.append(Node { QStringLiteral("r"), {} });
    for (int i = 0; i < 3000; ++i) {
        const QString oid = QStringLiteral("c%1").arg(i);
        const qsizetype branch = random.bounded(qsizetype(tips.size()));
        QStringList parents { tips.at(branch) };
        if (tips.size() > 1 && random.bounded(4) == 0) {
            const qsizetype other = (branch + 1 + random.bounded(tips.size() - 1)) % tips.size();
            parents.append(tips.at(other));
        }
        if (tips.size() < 8 && random.bounded(10) == 0)
            tips.append(oid);
        else
            tips[branch] = oid;
        reversed.append(Node { oid, parents });
    }
    const QList<Node> commits(reversed.crbegin(), reversed.crend());

    const QList<Row> whole = CommitGraph::layout(commits);
    CommitGraph::Layout layout;
    QList<Row> paged;
    for (qsizetype start = 0; start < commits.size(); start += 200)
        paged += layout.append(commits.mid(start, 200));
    QVERIFY(whole == paged);
}

void CommitGraphTests::pagedLayoutOfARealHistoryEqualsWholeLayout()
{
    // Three branches merged into main again and again, read back as the history reads it.
    test::TemporaryRepository repository;
    repository.init();
    repository.commit(QStringLiteral("root"));
    const QStringList branches { QStringLiteral("one"), QStringLiteral("two"),
                                 QStringLiteral("three") };
    for (const QString &branch : branches)
        repository.git({ QStringLiteral("branch"), branch });
    for (int round = 0; round < 6; ++round) {
        for (const QString &branch : branches) {
            repository.git({ QStringLiteral("switch"), QStringLiteral("--quiet"), branch });
            repository.commit(QStringLiteral("%1 %2").arg(branch).arg(round));
            repository.git(
                { QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("main") });
            repository.commit(QStringLiteral("main %1 %2").arg(branch).arg(round));
            if ((round + branch.size()) % 2 == 0)
                repository.git({ QStringLiteral("merge"), QStringLiteral("--quiet"),
                                 QStringLiteral("--no-edit"), branch });
        }
    }
    const QList<Commit> commits = LogParser::parse(repository.git(
        { QStringLiteral("log"), QStringLiteral("-z"), QStringLiteral("--decorate=full"),
          LogParser::format(), QStringLiteral("--all") }));
    QVERIFY(commits.size() > 40);
    QVERIFY(
        std::count_if(commits.cbegin(), commits.cend(), [](const Commit &c) { return c.isMerge(); })
        >= 5);

    const QList<Row> whole = CommitGraph::layout(commits);
    for (qsizetype pageSize : { 1, 7, 25 }) {
        CommitGraph::Layout layout;
        QList<Row> paged;
        for (qsizetype start = 0; start < commits.size(); start += pageSize)
            paged += layout.append(commits.mid(start, pageSize));
        QVERIFY(whole == paged);
    }
    QVERIFY(
        std::any_of(whole.cbegin(), whole.cend(), [](const Row &row) { return row.width > 1; }));
}

QTEST_GUILESS_MAIN(CommitGraphTests)
#include "CommitGraphTests.moc"
