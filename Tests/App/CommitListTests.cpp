#include "RavlenSourceControlApp/Models/CommitList.h"
#include "RavlenSourceControlApp/Models/HistoryRun.h"
#include "RavlenSourceControlCore/Domain/GitRepository.h"
#include "RavlenSourceControlCore/Parsers/LogRecord.h"
#include "Support/TemporaryRepository.h"

#include <QCryptographicHash>
#include <QFuture>
#include <QTest>
#include <functional>

using namespace rsc;

namespace {

// A commit as the log parser reads one, with an id made from `seed`.
Commit commitFrom(int seed, QStringList parents = {})
{
    const QByteArray id
        = QCryptographicHash::hash(QByteArray::number(seed), QCryptographicHash::Sha1);
    return Commit {
        .oid = QString::fromLatin1(id.toHex()),
        .parents = std::move(parents),
        .authorName = QStringLiteral("Ada Tester"),
        .authorEmail = QStringLiteral("ada@example.com"),
        .authorDate = QDateTime::fromSecsSinceEpoch(1700000000 + seed, Qt::UTC),
        .commitDate = QDateTime::fromSecsSinceEpoch(1700000060 + seed, Qt::UTC),
        .refs = {},
        .message = QStringLiteral("Commit %1").arg(seed),
    };
}

// The bytes of a record of git's log output for `commit`, as the log reader hands it on.
class RecordOf
{
public:
    explicit RecordOf(const Commit &commit)
        : m_id(commit.oid.toLatin1()), m_parents(commit.parents.join(u' ').toLatin1()),
          m_name(commit.authorName.toUtf8()), m_email(commit.authorEmail.toUtf8()),
          m_author(m_name + '\n' + m_email),
          m_decorations(commit.refs.join(QStringLiteral(", ")).toUtf8()),
          m_message(commit.message.toUtf8()), m_authorDate(commit.authorDate.toSecsSinceEpoch()),
          m_commitDate(commit.commitDate.toSecsSinceEpoch())
    {
    }

    LogRecord record() const
    {
        return { m_id,         m_parents,    m_author,      m_name,   m_email,
                 m_authorDate, m_commitDate, m_decorations, m_message };
    }

private:
    QByteArray m_id, m_parents, m_name, m_email, m_author, m_decorations, m_message;
    qint64 m_authorDate, m_commitDate;
};

} // namespace

class CommitListTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsEveryFieldOfARealHistory();
    void keepsGitsRecordsAsItKeepsTheirCommits();
    void keepsCommitsTheCompactFormCannotHold_data();
    void keepsCommitsTheCompactFormCannotHold();
    void tellsEveryFieldApart_data();
    void tellsEveryFieldApart();
    void findsEveryCommitOfALongListByItsId();
    void aRepeatedIdIsFoundAtItsFirstPlace();
    void onlyClearingStartsAnotherListing();
    void copiesTheCommitsOfAnotherList();
    void aRunHandsItsRowsOverOnce();
    void aListingReadAgainKeepsWhatItShowsOnce();
};

void CommitListTests::keepsEveryFieldOfARealHistory()
{
    test::TemporaryRepository repository;
    repository.init();
    repository.commitFiles({ { QStringLiteral("a.txt"), "a\n" } },
                           QStringLiteral("Đầu tiên 🌱\n\nMột thân\r\ncó dòng thứ hai"));
    repository.git({ QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"),
                     QStringLiteral("topic") });
    repository.commitFiles({ { QStringLiteral("b.txt"), "b\n" } }, QStringLiteral("Topic"));
    repository.git({ QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main") });
    repository.git({ QStringLiteral("-c"), QStringLiteral("user.name=Nguyễn Văn A"),
                     QStringLiteral("commit"), QStringLiteral("-q"),
                     QStringLiteral("--allow-empty"), QStringLiteral("-m"),
                     QStringLiteral("Main") });
    repository.git({ QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("--no-ff"),
                     QStringLiteral("-m"), QStringLiteral("Merge topic"),
                     QStringLiteral("topic") });
    repository.git({ QStringLiteral("tag"), QStringLiteral("v1.0"), QStringLiteral("HEAD~1") });
    const auto gateway = GitRepository::create(repository.path(), repository.process());
    const QList<Commit> log
        = gateway->log({ .revision = QStringLiteral("HEAD"), .allBranches = true, .limit = 100 });
    QCOMPARE(log.size(), 4);

    CommitList list;
    list.append(log);

    QVERIFY(list == log);
    QCOMPARE(list.toList(), log);
    for (qsizetype i = 0; i < log.size(); ++i) {
        QCOMPARE(list.at(i), log.at(i));
        QCOMPARE(list.id(i), log.at(i).oid);
        QCOMPARE(list.refs(i), log.at(i).refs);
        QCOMPARE(list.indexOf(log.at(i).oid), i);
    }
    QVERIFY(list.at(0).isMerge());
    QCOMPARE(list.indexOf(QString(40, u'0')), std::nullopt);
}

// The listing's run keeps git's records without decoding them: the list holds the same commits
// as when they are read through the log reader, odd bytes included.
void CommitListTests::keepsGitsRecordsAsItKeepsTheirCommits()
{
    test::TemporaryRepository repository;
    repository.init();
    const struct
    {
        QByteArray author;
        QByteArray message;
    } commits[] = {
        { "Ada <ada@example.com> 1700000000 +0200", "Plain\n" },
        { "Ada <ada@example.com> 1700000100 -0530", "Lines\r\n\r\nend with line feeds\r\n\n\n" },
        { "Bj\xc3\xb8rn <b@example.com> 1700000200 +0000",
          "\xef\xbb\xbf"
          "Byte-order mark first" },
        { "Bad \xff name <bad@example.com> 1700000300 +0000", "Not UTF-8: \xfe\xff\xc3\n" },
        { "Ada <ada@example.com> 1700000400 +0000", "Holds \x1f a separator\n\nand more\n" },
        { "Ada <ada@example.com> 1700000500 +0000", "" },
        // Two authors whose name and e-mail hold the same bytes, cut in different places.
        { "Eve\x1fMallory <eve@example.com> 1700000600 +0000", "One author\n" },
        { "Eve <Mallory\x1f"
          "eve@example.com> 1700000700 +0000",
          "Another\n" },
    };
    QByteArray stream;
    int mark = 0;
    for (const auto &commit : commits) {
        ++mark;
        stream += "commit refs/heads/main\nmark :" + QByteArray::number(mark) + "\nauthor "
            + commit.author + "\ncommitter " + commit.author + "\ndata "
            + QByteArray::number(commit.message.size()) + '\n' + commit.message + '\n';
        if (mark > 1)
            stream += "from :" + QByteArray::number(mark - 1) + '\n';
        stream += '\n';
    }
    stream += "reset refs/tags/v1.0\nfrom :2\n\nreset refs/heads/topic\nfrom :4\n\n";
    repository.git({ QStringLiteral("fast-import"), QStringLiteral("--quiet") }, stream);
    const auto gateway = GitRepository::create(repository.path(), repository.process());
    const GitRepository::LogQuery query { .revision = QStringLiteral("main") };

    QList<Commit> read;
    gateway->readLog(query, [&read](QList<Commit> batch) { read += batch; });
    CommitList kept;
    gateway->readLogRecords(query, [&kept](std::span<const LogRecord> records) {
        for (const LogRecord &record : records)
            kept.appendRecord(record);
    });

    QCOMPARE(read.size(), std::size(commits));
    QVERIFY(kept == read);
    for (qsizetype i = 0; i < read.size(); ++i) {
        QCOMPARE(kept.at(i), read.at(i));
        QCOMPARE(kept.refs(i), read.at(i).refs);
        QCOMPARE(kept.indexOf(read.at(i).oid), i);
    }
    // The fourth commit made, listed fourth from the end.
    QVERIFY(read.at(read.size() - 4).message.contains(QChar::ReplacementCharacter));
}

void CommitListTests::keepsCommitsTheCompactFormCannotHold_data()
{
    QTest::addColumn<Commit>("commit");

    Commit uppercase = commitFrom(1);
    uppercase.oid = uppercase.oid.toUpper();
    QTest::newRow("id in capitals") << uppercase;
    Commit shortId = commitFrom(2);
    shortId.oid.chop(2);
    QTest::newRow("id of another width") << shortId;
    QTest::newRow("parent that is not an id") << commitFrom(3, { QStringLiteral("HEAD~1") });
    Commit offset = commitFrom(4);
    offset.authorDate = offset.authorDate.toOffsetFromUtc(7 * 3600);
    QTest::newRow("date with an offset") << offset;
    Commit local = commitFrom(5);
    local.commitDate = local.commitDate.toLocalTime();
    QTest::newRow("local date") << local;
    Commit surrogate = commitFrom(6);
    surrogate.message = QStringLiteral("Half ") + QChar(0xd800);
    QTest::newRow("message that is not valid UTF-16") << surrogate;
    Commit sha256 = commitFrom(7);
    sha256.oid += sha256.oid.left(24);
    QTest::newRow("SHA-256 id after SHA-1 ids") << sha256;
}

void CommitListTests::keepsCommitsTheCompactFormCannotHold()
{
    QFETCH(Commit, commit);
    const Commit before = commitFrom(100, { commitFrom(99).oid });
    const Commit after = commitFrom(101, { commitFrom(100).oid });
    Commit undated = commitFrom(102);
    undated.authorDate = QDateTime();

    CommitList list;
    list.append({ before, commit, after, undated });

    QCOMPARE(list.toList(), (QList<Commit> { before, commit, after, undated }));
    QCOMPARE(list.at(1).oid, commit.oid);
    QCOMPARE(list.at(1).message, commit.message);
    QCOMPARE(list.at(1).authorDate.timeSpec(), commit.authorDate.timeSpec());
    QCOMPARE(list.at(1).commitDate.timeSpec(), commit.commitDate.timeSpec());
    QVERIFY(!list.at(3).authorDate.isValid());
    QCOMPARE(list.indexOf(commit.oid), 1);
    QCOMPARE(list.indexOf(after.oid), 2);
}

void CommitListTests::tellsEveryFieldApart_data()
{
    QTest::addColumn<Commit>("stored");
    QTest::addColumn<Commit>("other");

    Commit stored = commitFrom(1, { commitFrom(0).oid });
    stored.refs = { QStringLiteral("tag: refs/tags/v1") };
    stored.message = QStringLiteral("Sửa lỗi \uFFFD");
    QTest::newRow("the same") << stored << stored;
    const auto changed = [&stored](const std::function<void(Commit &)> &change) {
        Commit other = stored;
        change(other);
        return other;
    };
    QTest::newRow("id") << stored << changed([](Commit &c) { c.oid = commitFrom(2).oid; });
    QTest::newRow("parent") << stored
                            << changed([](Commit &c) { c.parents = { commitFrom(3).oid }; });
    QTest::newRow("no parent") << stored << changed([](Commit &c) { c.parents.clear(); });
    QTest::newRow("author") << stored << changed([](Commit &c) { c.authorName += u'.'; });
    QTest::newRow("e-mail") << stored << changed([](Commit &c) { c.authorEmail += u'.'; });
    QTest::newRow("author date") << stored << changed([](Commit &c) {
        c.authorDate = c.authorDate.addSecs(1);
    });
    QTest::newRow("no commit date") << stored << changed([](Commit &c) { c.commitDate = {}; });
    QTest::newRow("refs") << stored << changed([](Commit &c) { c.refs.clear(); });
    QTest::newRow("message") << stored << changed([](Commit &c) { c.message += u'!'; });
    // A lone surrogate reads as U+FFFD in UTF-8: the stored text must not pass for it.
    QTest::newRow("half a character") << stored << changed([](Commit &c) {
        c.message.chop(1);
        c.message += QChar(0xd800);
    });
}

void CommitListTests::tellsEveryFieldApart()
{
    QFETCH(Commit, stored);
    QFETCH(Commit, other);
    // The same instant with an offset: the commit is kept whole, and compared as such.
    Commit whole = stored;
    whole.commitDate = whole.commitDate.toOffsetFromUtc(3600);
    for (const Commit &kept : { stored, whole }) {
        CommitList list;
        list.append(kept);
        QCOMPARE(list.holds(0, other), stored == other);
        QCOMPARE(list == QList<Commit> { other }, stored == other);
        // What a graph row depends on.
        QCOMPARE(list.hasIdAndParents(0, other),
                 stored.oid == other.oid && stored.parents == other.parents);
        // The same questions of two lists, whichever form each keeps its commit in.
        CommitList others;
        others.append(other);
        for (const auto &[mine, theirs] :
             { std::pair(&list, &others), std::pair(&others, &list) }) {
            QCOMPARE(mine->holds(0, *theirs, 0), stored == other);
            QCOMPARE(*mine == *theirs, stored == other);
            QCOMPARE(mine->hasIdAndParents(0, *theirs, 0),
                     stored.oid == other.oid && stored.parents == other.parents);
        }
    }
}

void CommitListTests::findsEveryCommitOfALongListByItsId()
{
    // Enough commits for several blocks and several growths of the index.
    constexpr int count = 10000;
    CommitList list;
    QList<Commit> commits;
    for (int i = 0; i < count; ++i) {
        commits.append(commitFrom(i, i > 0 ? QStringList { commits.last().oid } : QStringList()));
        list.append(commits.last());
    }
    QCOMPARE(list.size(), count);
    for (const int i : { 0, 4095, 4096, 8191, 8192, count - 1 })
        QCOMPARE(list.at(i), commits.at(i));
    for (int i = 0; i < count; ++i) {
        if (list.indexOf(commits.at(i).oid) != i)
            QFAIL(qPrintable(QStringLiteral("commit %1 not found at its place").arg(i)));
    }
    QVERIFY(!list.contains(commitFrom(count).oid));
}

void CommitListTests::aRepeatedIdIsFoundAtItsFirstPlace()
{
    CommitList list;
    const Commit repeated = commitFrom(1);
    Commit irregular = commitFrom(2);
    irregular.commitDate = irregular.commitDate.toLocalTime();
    list.append({ repeated, irregular, commitFrom(3), repeated, irregular });
    // Enough after them that the index grows and is laid out again.
    for (int i = 10; i < 3000; ++i)
        list.append(commitFrom(i));
    list.append(repeated);

    QCOMPARE(list.indexOf(repeated.oid), 0);
    QCOMPARE(list.indexOf(irregular.oid), 1);
    QCOMPARE(list.at(3), repeated);
    QCOMPARE(list.at(4), irregular);
}

void CommitListTests::onlyClearingStartsAnotherListing()
{
    CommitList list;
    list.append(commitFrom(1));
    const std::uint64_t first = list.listing();
    list.append(commitFrom(2));
    QCOMPARE(list.listing(), first);

    list.clear();
    QVERIFY(list.isEmpty());
    QVERIFY(!list.contains(commitFrom(1).oid));
    list.append(commitFrom(1));
    QVERIFY(list.listing() != first);
    QCOMPARE(list.indexOf(commitFrom(1).oid), 0);
}

void CommitListTests::copiesTheCommitsOfAnotherList()
{
    // A source with authors in another order than the copy's, decorations, a commit kept whole
    // and enough commits to cross a block of entries on both sides.
    QList<Commit> commits;
    for (int i = 0; i < 5000; ++i) {
        Commit commit = commitFrom(i, i > 0 ? QStringList { commits.last().oid } : QStringList());
        commit.authorName = QStringLiteral("Author %1").arg(i % 7);
        if (i % 1000 == 3)
            commit.refs = { QStringLiteral("tag: refs/tags/v%1").arg(i) };
        if (i == 4100) {
            commit.parents.append(commitFrom(1).oid);
            commit.message = QStringLiteral("Hợp nhất 🌱");
        }
        if (i == 2000)
            commit.commitDate = commit.commitDate.toLocalTime();
        commits.append(commit);
    }
    CommitList source;
    source.append(commits);

    CommitList copy;
    Commit own = commitFrom(-1);
    own.authorName = QStringLiteral("Author 5");
    copy.append(own);
    for (qsizetype from = 0; from < commits.size(); from += 300)
        copy.appendFrom(source, from, 300);
    copy.appendFrom(source, commits.size(), 300);

    QCOMPARE(copy.size(), commits.size() + 1);
    QVERIFY(copy.toList() == (QList<Commit> { own } + commits));
    for (const qsizetype i : { 0, 3, 2000, 4095, 4096, 4100, 4999 }) {
        QCOMPARE(copy.parents(i + 1), commits.at(i).parents);
        QCOMPARE(copy.indexOf(commits.at(i).oid), i + 1);
    }
    QCOMPARE(copy.indexOf(own.oid), 0);
}

// A listing paged to its end is held once: the run gives back each row's memory as the list
// takes it, and what it still holds reads as before.
void CommitListTests::aRunHandsItsRowsOverOnce()
{
    // Long messages, decorations and commits kept whole, across several blocks of each kind.
    QList<Commit> commits;
    for (int i = 0; i < 12000; ++i) {
        Commit commit = commitFrom(i, i > 0 ? QStringList { commits.last().oid } : QStringList());
        commit.message += QString(300, QChar(u'x'));
        if (i % 997 == 5)
            commit.refs = { QStringLiteral("tag: refs/tags/v%1").arg(i) };
        if (i % 2500 == 7)
            commit.commitDate = commit.commitDate.toLocalTime();
        commits.append(commit);
    }
    const auto read = [&commits](HistoryRun::Sink &sink, std::stop_token) {
        for (qsizetype from = 0; from < commits.size(); from += 1000)
            sink.add(commits.mid(from, 1000));
    };
    const std::shared_ptr<HistoryRun> run = HistoryRun::start(read);
    QFuture<void> ended = run->rowsReady(commits.size() + 1);
    ended.waitForFinished();
    QVERIFY(run->ended());
    QCOMPARE(run->indexOf(commits.at(6000).oid), 6000);
    const qsizetype whole = run->bytesHeld();

    CommitList list;
    QHash<QString, CommitFileChange> fileChanges;
    qsizetype from = 0;
    while (const qsizetype taken = run->handOverRows(from, 200, list, fileChanges)) {
        from += taken;
        // Rows not handed over yet still read as they were read.
        if (from < commits.size())
            QCOMPARE(list.at(from - 1), commits.at(from - 1));
        if (from == 6000) {
            QVERIFY(run->bytesHeld() < whole * 8 / 10);
            QVERIFY(!run->indexOf(commits.at(7000).oid));
        }
    }
    QCOMPARE(from, commits.size());
    QVERIFY(list == commits);
    QCOMPARE(list.indexOf(commits.at(11999).oid), 11999);
    // What stays is the last block of bytes, kept for rows still to come, and no more.
    QVERIFY(run->bytesHeld() <= 2 * 1024 * 1024);
    QVERIFY(list.bytesHeld() >= whole * 9 / 10);
}

// A listing read again refers to the bytes of the listing shown for every commit that is the same
// there, and keeps bytes of its own only for the others; each of its commits reads as git wrote it
// once the listing shown is gone, and each block goes with the last commit in it.
void CommitListTests::aListingReadAgainKeepsWhatItShowsOnce()
{
    const qsizetype before = CommitList::liveBlockBytes();
    QList<Commit> shownCommits;
    for (int i = 0; i < 6000; ++i) {
        Commit commit
            = commitFrom(i, i > 0 ? QStringList { shownCommits.last().oid } : QStringList());
        commit.message += QString(300, QChar(u'x'));
        shownCommits.prepend(commit);
    }
    auto shown = std::make_unique<CommitList>();
    for (const Commit &commit : std::as_const(shownCommits))
        shown->appendRecord(RecordOf(commit).record());
    const qsizetype shownBytes = CommitList::liveBlockBytes() - before;
    QVERIFY(shownBytes >= 6000 * 300);

    // New commits on top and among the others, a new tag, and a message that differs, which
    // git never prints for one id but which must not pass for the one shown.
    QList<Commit> again = shownCommits;
    again.prepend(commitFrom(-1, { shownCommits.first().oid }));
    again.insert(3000, commitFrom(-2, { again.at(3000).oid }));
    again[10].refs = { QStringLiteral("tag: refs/tags/v10") };
    again[20].message = QStringLiteral("Reworded");
    CommitList list;
    for (const Commit &commit : std::as_const(again))
        list.appendRecord(RecordOf(commit).record(), shown.get());
    QVERIFY(list == again);
    QCOMPARE(list.indexOf(again.at(3000).oid), 3000);
    // One block of its own holds the three commits that differ.
    QCOMPARE(CommitList::liveBlockBytes() - before, shownBytes + 1024 * 1024);

    shown.reset();
    QVERIFY(list == again);
    QCOMPARE(CommitList::liveBlockBytes() - before, shownBytes + 1024 * 1024);
    // Released a part at a time: the blocks of the listing shown go as their last commit does,
    // and the one the list writes in stays for the commits still to come.
    for (qsizetype end = 1000; end < list.size(); end += 1000) {
        list.release(end);
        QCOMPARE(list.at(end), again.at(end));
    }
    list.release(list.size());
    QCOMPARE(CommitList::liveBlockBytes() - before, 1024 * 1024);
    list.clear();
    QCOMPARE(CommitList::liveBlockBytes(), before);
}

QTEST_GUILESS_MAIN(CommitListTests)
#include "CommitListTests.moc"
