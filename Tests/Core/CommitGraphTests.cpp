/*
 * Checks CommitGraph, which lays out commits listed newest first into rows for drawing. Each row
 * has the commit's lane and colour, the segments in its upper and lower half, and its width in
 * lanes. WholeRowLayout is a slow reference that keeps one slot list and builds each row whole,
 * and paintsWholeRows compares a graph against it row by row, and also on overall width. The tests
 * pin small layouts by hand. They then check whole layouts, paged appends and stacked graphs of
 * random, octopus and real git histories against the reference.
 */
#include "RavlenSourceControlCore/Domain/CommitGraph.h"
#include "RavlenSourceControlCore/Parsers/LogParser.h"
#include "Support/TemporaryRepository.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <optional>
#include <utility>

using namespace rsc;
using Half = CommitGraph::Line::Half;
using Line = CommitGraph::Line;
using Row = CommitGraph::Row;

namespace {

// Holds only an oid and its parents, the two members the templated helpers below read, so these
// histories and parsed Commits go through the same code.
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

// An upper segment runs in a row's top half, from the lane coming down from above to where it
// lands in this row.
Line upper(qsizetype from, qsizetype to, qsizetype color)
{
    return Line { Half::upper, from, to, color };
}
// A lower segment runs in a row's bottom half, from a lane in this row to the lane it continues in
// below.
Line lower(qsizetype from, qsizetype to, qsizetype color)
{
    return Line { Half::lower, from, to, color };
}

// The graph laid out with one slot list that every row walks in full, each row built whole: the
// layout the compact graph must give back row for row.
class WholeRowLayout
{
public:
    // The commit takes the first slot waiting for it as its lane, or else the lowest free slot
    // with a new colour. Every slot waiting for it bends into that lane and frees, and the rest
    // pass straight down. The first parent inherits the lane and colour; each further parent joins
    // a slot already waiting for it or opens a free one in a new colour. For "M:A,B" on empty
    // slots: lane 0, colour 0, slot 0 waits for A, and B opens slot 1 in colour 1, giving
    // lower(0,1,1), lower(0,0,0) and width 2.
    Row append(const QString &oid, const QStringList &parents)
    {
        Row row;
        const auto waiting = std::find_if(m_slots.cbegin(), m_slots.cend(), [&](const Slot &slot) {
            return slot && slot->first == oid;
        });
        row.lane = waiting != m_slots.cend() ? waiting - m_slots.cbegin() : freeSlot();
        // A free slot means no lane expected this commit, so it starts a new colour.
        row.color = m_slots.at(row.lane) ? m_slots.at(row.lane)->second : m_nextColor++;
        for (qsizetype i = 0; i < m_slots.size(); ++i) {
            Slot &slot = m_slots[i];
            // Several children can wait for one commit, as when two tips share a parent; all of
            // their lanes end here.
            if (slot && slot->first == oid) {
                row.lines.append(upper(i, row.lane, slot->second));
                slot.reset();
            } else if (slot) {
                row.lines.append(upper(i, i, slot->second));
            }
        }
        // A root leaves its lane free for reuse.
        if (!parents.isEmpty())
            m_slots[row.lane] = std::pair(parents.first(), row.color);
        QList<qsizetype> opened;
        // A parent repeated in the list finds the slot its first mention opened, so it adds no
        // lane.
        for (qsizetype p = 1; p < parents.size(); ++p) {
            const auto expecting
                = std::find_if(m_slots.cbegin(), m_slots.cend(), [&](const Slot &slot) {
                      return slot && slot->first == parents.at(p);
                  });
            qsizetype target = expecting - m_slots.cbegin();
            if (expecting == m_slots.cend()) {
                target = freeSlot();
                m_slots[target] = std::pair(parents.at(p), m_nextColor++);
                opened.append(target);
            }
            row.lines.append(lower(row.lane, target, m_slots.at(target)->second));
        }
        // Newly opened lanes already have their segment from the commit, so only older busy slots,
        // the commit's own among them, continue downward.
        for (qsizetype i = 0; i < m_slots.size(); ++i) {
            if (m_slots.at(i) && !opened.contains(i))
                row.lines.append(lower(i, i, m_slots.at(i)->second));
        }
        // Only trailing free slots go, so gaps between busy lanes keep their lane numbers.
        while (!m_slots.isEmpty() && !m_slots.last())
            m_slots.removeLast();
        // Width counts every segment end too, so a lane that ends in this row still widens it.
        row.width = row.lane + 1;
        for (const Line &line : std::as_const(row.lines))
            row.width = std::max({ row.width, line.from + 1, line.to + 1 });
        return row;
    }

private:
    using Slot = std::optional<std::pair<QString, qsizetype>>;

    // Lowest free index first, so an emptied gap is refilled before the list grows.
    qsizetype freeSlot()
    {
        const auto free = std::find(m_slots.cbegin(), m_slots.cend(), std::nullopt);
        if (free != m_slots.cend())
            return free - m_slots.cbegin();
        m_slots.append(std::nullopt);
        return m_slots.size() - 1;
    }

    // Indexed by lane: a busy slot holds the oid it waits for and its colour; nullopt means free.
    QList<Slot> m_slots;
    // Colours only count up and are never handed back.
    qsizetype m_nextColor = 0;
};

// Lays out `commits` one page of `pageSize` after another.
template<typename Commits> CommitGraph pagedLayout(const Commits &commits, qsizetype pageSize)
{
    CommitGraph graph;
    for (qsizetype start = 0; start < commits.size(); start += pageSize)
        graph.append(commits.mid(start, pageSize));
    return graph;
}

// Whether every row that `graph` gives for painting equals the row of the whole-row layout.
template<typename Commits> bool paintsWholeRows(const CommitGraph &graph, const Commits &commits)
{
    if (graph.size() != commits.size())
        return false;
    WholeRowLayout whole;
    qsizetype widest = 0;
    for (qsizetype i = 0; i < commits.size(); ++i) {
        const Row expected = whole.append(commits.at(i).oid, commits.at(i).parents);
        widest = std::max(widest, expected.width);
        if (graph.row(i) != expected) {
            qWarning("row %lld differs", qlonglong(i));
            return false;
        }
    }
    return graph.width() == widest;
}

// Many branches alive at once, as on a project with years of topic branches: `alive` branches
// fork from the main line, take commits in turn, and one by one merge back and are replaced by a
// new branch; now and then an octopus merge takes several at once. Newest first, as git lists it.
QList<Node> manyLaneHistory(int alive, int commitCount, quint32 seed)
{
    QRandomGenerator random(seed);
    QList<Node> chronological { Node { QStringLiteral("root"), {} } };
    QString mainTip = QStringLiteral("root");
    QStringList tips(alive, mainTip);
    const auto commit = [&](QStringList parents) {
        chronological.append(Node { QStringLiteral("c%1").arg(chronological.size()), parents });
        return chronological.last().oid;
    };
    while (chronological.size() < commitCount) {
        const int roll = random.bounded(20);
        if (roll == 0) {
            QStringList parents { mainTip };
            QList<int> merged;
            for (int m = random.bounded(2, 10); m > 0; --m) {
                const int branch = random.bounded(alive);
                if (!merged.contains(branch)) {
                    merged.append(branch);
                    parents.append(tips.at(branch));
                }
            }
            mainTip = commit(parents);
            for (const int branch : std::as_const(merged))
                tips[branch] = mainTip;
        } else if (roll < 4) {
            const int branch = random.bounded(alive);
            mainTip = commit({ mainTip, tips.at(branch) });
            tips[branch] = mainTip;
        } else if (roll < 6) {
            mainTip = commit({ mainTip });
        } else {
            const int branch = random.bounded(alive);
            tips[branch] = commit({ tips.at(branch) });
        }
    }
    return QList<Node>(chronological.crbegin(), chronological.crend());
}

} // namespace

// Lets these lists be QTest data columns.
Q_DECLARE_METATYPE(QList<Row>)
Q_DECLARE_METATYPE(QList<Node>)

class CommitGraphTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void laysOutRows_data();
    void laysOutRows();
    void colorsAreNeverReused();
    void pagedLayoutEqualsWholeLayout();
    void pagedLayoutOfARealHistoryEqualsWholeLayout();
    void pagedLayoutOfManyLanesEqualsWholeLayout_data();
    void pagedLayoutOfManyLanesEqualsWholeLayout();
    void laysOutOctopusMerges();
    void stackedGraphKeepsTheRowsBelow_data();
    void stackedGraphKeepsTheRowsBelow();
};

// Expected rows are written as Row { lane, colour, segments, width }.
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
    // Y is expected by no lane, so it opens lane 1 in colour 1 while lane 0 already waits for C.
    // At C both lanes bend into lane 0, keeping that row 2 wide; R's row is 1 wide.
    QTest::newRow("two tips meet at their common parent; the last lane is dropped")
        << QStringList { "X:C", "Y:C", "C:R", "R" }
        << QList<Row> { Row { 0, 0, { lower(0, 0, 0) }, 1 },
                        Row { 1, 1, { upper(0, 0, 0), lower(0, 0, 0), lower(1, 1, 1) }, 2 },
                        Row { 0, 0, { upper(0, 0, 0), upper(1, 0, 1), lower(0, 0, 0) }, 2 },
                        Row { 0, 0, { upper(0, 0, 0) }, 1 } };
    // B is a root, freeing lane 1 between busy lanes 0 and 2; N, expected by no lane, takes that
    // gap with the next colour, 3.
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
    // B is already awaited in lane 0, so M's merge segment joins that lane in colour 0 instead of
    // opening one.
    QTest::newRow("second parent already expected joins that lane")
        << QStringList { "T:B", "M:A,B" }
        << QList<Row> {
               Row { 0, 0, { lower(0, 0, 0) }, 1 },
               Row { 1, 1, { upper(0, 0, 0), lower(1, 0, 0), lower(0, 0, 0), lower(1, 1, 1) }, 2 }
           };
    // A and B never appear, so their lanes stay busy and C lands in lane 2.
    QTest::newRow("partial page keeps missing parents' lanes open")
        << QStringList { "M:A,B", "C:D" }
        << QList<Row> { Row { 0, 0, { lower(0, 1, 1), lower(0, 0, 0) }, 2 },
                        Row { 2,
                              2,
                              { upper(0, 0, 0), upper(1, 1, 1), lower(0, 0, 0), lower(1, 1, 1),
                                lower(2, 2, 2) },
                              3 } };
}

// Fields are compared one at a time so a failure names the field and the row.
void CommitGraphTests::laysOutRows()
{
    QFETCH(QStringList, commits);
    QFETCH(QList<Row>, rows);
    const CommitGraph graph = CommitGraph::layout(history(commits));
    QCOMPARE(graph.size(), rows.size());
    qsizetype widest = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row actual = graph.row(i);
        QCOMPARE(actual.lane, rows.at(i).lane);
        QCOMPARE(actual.color, rows.at(i).color);
        QCOMPARE(actual.width, rows.at(i).width);
        QVERIFY2(actual.lines == rows.at(i).lines,
                 qPrintable(QStringLiteral("lines of row %1").arg(i)));
        widest = std::max(widest, rows.at(i).width);
    }
    QCOMPARE(graph.width(), widest);
}

// Rows alternate m and s, from m9 down, so row 2i+1 is s(9-i). Each m opens its s in the freed
// slot 1, and s then joins the main lane at the next m. The ten side lanes therefore take colours
// 1 to 10.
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
    const CommitGraph graph = CommitGraph::layout(history(commits));
    for (int i = 0; i < 10; ++i)
        QCOMPARE(graph.row(2 * i + 1).color, qsizetype(i + 1));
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
        // Each commit extends a random tip and, one time in four, also merges a different tip.
        const qsizetype branch = random.bounded(qsizetype(tips.size()));
        QStringList parents { tips.at(branch) };
        if (tips.size() > 1 && random.bounded(4) == 0) {
            // An offset of 1 to size-1, taken modulo size, never lands on branch itself.
            const qsizetype other = (branch + 1 + random.bounded(tips.size() - 1)) % tips.size();
            parents.append(tips.at(other));
        }
        // One commit in ten starts a new tip while fewer than eight exist.
        if (tips.size() < 8 && random.bounded(10) == 0)
            tips.append(oid);
        else
            tips[branch] = oid;
        reversed.append(Node { oid, parents });
    }
    // Built oldest first, then reversed into log order.
    const QList<Node> commits(reversed.crbegin(), reversed.crend());

    QVERIFY(paintsWholeRows(CommitGraph::layout(commits), commits));
    QVERIFY(paintsWholeRows(pagedLayout(commits, 200), commits));
}

// All three branch names have odd lengths, so merges happen only in odd rounds: nine merges beside
// the root and 36 branch and main commits.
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

    QVERIFY(paintsWholeRows(CommitGraph::layout(commits), commits));
    // A page of one appends each row on its own, so all lane state must carry across appends.
    for (qsizetype pageSize : { 1, 7, 25 })
        QVERIFY(paintsWholeRows(pagedLayout(commits, pageSize), commits));
    QVERIFY(CommitGraph::layout(commits).width() > 1);
}

void CommitGraphTests::pagedLayoutOfManyLanesEqualsWholeLayout_data()
{
    QTest::addColumn<qsizetype>("pageSize");
    QTest::newRow("one commit a page") << qsizetype(1);
    QTest::newRow("seven commits a page") << qsizetype(7);
    QTest::newRow("the history's page") << qsizetype(200);
}

void CommitGraphTests::pagedLayoutOfManyLanesEqualsWholeLayout()
{
    QFETCH(qsizetype, pageSize);
    // 300 branches live at once; a width over 250 shows the layout really holds that many lanes
    // side by side.
    const QList<Node> commits = manyLaneHistory(300, 4000, 7);
    const CommitGraph whole = CommitGraph::layout(commits);
    QVERIFY2(whole.width() > 250, qPrintable(QString::number(whole.width())));
    QVERIFY(paintsWholeRows(whole, commits));
    QVERIFY(paintsWholeRows(pagedLayout(commits, pageSize), commits));
}

// T and U make lanes 0 and 1 wait for B2 and B5, so O takes lane 2. B2 then joins lane 0 in colour
// 0, the one segment counted below. B1, B3, B4, B6, B7 and B8 open lanes 3 to 8, and the repeated
// B8 joins lane 8, for a width of 9.
void CommitGraphTests::laysOutOctopusMerges()
{
    // An octopus merge of nine branches, some of whose tips other lanes already expect, and a
    // commit listed twice as a parent.
    const QList<Node> commits
        = history({ "T:B2", "U:B5", "O:M,B1,B2,B3,B4,B5,B6,B7,B8,B8", "B1:M", "B2:M", "B3:M",
                    "B4:M", "B5:M", "B6:M", "B7:M", "B8:M", "M" });
    const CommitGraph graph = CommitGraph::layout(commits);
    QVERIFY(paintsWholeRows(graph, commits));
    QCOMPARE(graph.row(2).lines.count(Line { Half::lower, 2, 0, 0 }), 1);
    QCOMPARE(graph.width(), 9);
}

QTEST_GUILESS_MAIN(CommitGraphTests)
#include "CommitGraphTests.moc"

void CommitGraphTests::stackedGraphKeepsTheRowsBelow_data()
{
    QTest::addColumn<QList<Node>>("above");
    QTest::addColumn<QList<Node>>("below");
    QTest::addColumn<bool>("kept");
    const QList<Node> line = history({ "e:d", "d:c", "c:b", "b:a", "a" });
    QTest::newRow("a commit on a line") << history({ "f:e" }) << line << true;
    QTest::newRow("commits on a line") << history({ "g:f", "f:e" }) << line << true;
    // Lanes that end above: the rows below would take other colours for their new branches.
    QTest::newRow("a merge of a branch that forked above")
        << history({ "m:h,x", "x:h", "h:e" }) << line << false;
    // The branch's lane runs on past the old top commit, into the rows below.
    QTest::newRow("a merge of a branch that forked below")
        << history({ "m:e,x", "x:c" }) << line << false;
    // A commit listed first on a lane of its own: the colours below would shift.
    QTest::newRow("an unrelated root above") << history({ "z" }) << line << false;
    // One new commit on top of the seeded many-lane history.
    const QList<Node> manyLanes = manyLaneHistory(300, 4000, 7);
    QTest::newRow("a commit on many lanes")
        << QList<Node> { Node { QStringLiteral("new"), { manyLanes.first().oid } } } << manyLanes
        << true;
}

void CommitGraphTests::stackedGraphKeepsTheRowsBelow()
{
    QFETCH(QList<Node>, above);
    QFETCH(QList<Node>, below);
    QFETCH(bool, kept);
    // The rows below are laid out in pages, as a shown graph would be.
    const CommitGraph shown = pagedLayout(below, 200);
    const std::optional<CommitGraph> stacked
        = CommitGraph::stacked(above, below.first().oid, below.first().parents, shown);
    QCOMPARE(stacked.has_value(), kept);
    if (!stacked)
        return;
    // A kept stack must equal a fresh layout of the whole history.
    const QList<Node> whole = above + below;
    const CommitGraph layout = CommitGraph::layout(whole);
    QCOMPARE(stacked->size(), layout.size());
    QCOMPARE(stacked->width(), layout.width());
    QVERIFY(paintsWholeRows(*stacked, whole));
    // Only the new rows and the old top one, which now has rows above it, were laid out.
    QCOMPARE(stacked->rowsLaidOut(), above.size() + 1);
    QCOMPARE(layout.rowsLaidOut(), layout.size());
    // Rows added later go on from the lanes below.
    CommitGraph grown = *stacked;
    grown.append(QStringLiteral("later"), {});
    QCOMPARE(grown.row(grown.size() - 1),
             CommitGraph::layout(whole + history({ "later" })).row(grown.size() - 1));
}
