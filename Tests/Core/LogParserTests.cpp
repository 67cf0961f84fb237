/*
 * Tests the readers of git log output end to end. LogParser and LogReader turn "log -z" records
 * into Commits, FileHistoryParser and FileHistoryReader add each commit's first name-status entry,
 * NameStatusParser and NameStatusReader read diff-tree output, and parseIsoSeconds and
 * parseIsoDateTime read the dates. Rows built with `record()` exercise edge cases byte by byte,
 * and TemporaryRepository tests compare against real git output. Each streaming reader gets its
 * input cut into pieces of many sizes and must give the same list as the one-shot parser.
 */
#include "RavlenSourceControlCore/Domain/GitRepository.h"
#include "RavlenSourceControlCore/Parsers/FileHistoryParser.h"
#include "RavlenSourceControlCore/Parsers/FileHistoryReader.h"
#include "RavlenSourceControlCore/Parsers/IsoDateTime.h"
#include "RavlenSourceControlCore/Parsers/LogParser.h"
#include "RavlenSourceControlCore/Parsers/LogReader.h"
#include "RavlenSourceControlCore/Parsers/NameStatusParser.h"
#include "RavlenSourceControlCore/Parsers/NameStatusReader.h"
#include "Support/TemporaryRepository.h"

#include <QTest>

using namespace rsc;

namespace {

// Every log command below passes this flag, so records end in NUL instead of a line feed.
const QString z = QStringLiteral("-z");

// The parser's dates are expected in UTC spec, so every expected date is built here with Qt::UTC.
QDateTime utc(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// A log record as "log -z" writes it, without the NUL that ends it.
QByteArray record(const QByteArray &oid, const QByteArray &parents, const QByteArray &refs,
                  const QByteArray &message,
                  const QByteArray &authorDate = "2023-11-14T22:13:20+00:00")
{
    // The first six fields are split by 0x1F: oid, parents, author date, a fixed committer date,
    // refs, then name, e-mail and message split by line feeds. Every record built here therefore
    // has commitDate 1'700'000'000.
    return oid + '\x1f' + parents + '\x1f' + authorDate + '\x1f' + "2023-11-14T22:13:20+00:00\x1f"
        + refs
        + "\x1f"
          "Ada\n"
          "ada@example.com\n"
        + message;
}

// Only the message is set; summary(), body() and title() are derived from it alone.
Commit commitWithMessage(const QString &message)
{
    Commit commit;
    commit.message = message;
    return commit;
}

} // namespace

// Needed so a QTest column can hold std::optional<qint64>, which marks a date that must not read.
Q_DECLARE_METATYPE(std::optional<qint64>)

class LogParserTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheLogOfARealRepository();
    void readsRecords_data();
    void readsRecords();
    void readsOutputCutAnywhere_data();
    void readsOutputCutAnywhere();
    void readsEveryFieldAsGitPrintsIt_data();
    void readsEveryFieldAsGitPrintsIt();
    void readsDatesAsGitMeansThem_data();
    void readsDatesAsGitMeansThem();
    void derivesSummaryBodyAndTitle_data();
    void derivesSummaryBodyAndTitle();
    void shortOIDIsTheFirstSevenCharacters();
    void classifiesDecorations_data();
    void classifiesDecorations();
    void fileHistoryFormatPutsTheRecordMarkerFirst();
    void readsTheHistoryOfARenamedFile();
    void readsFileHistoryCutAnywhereWhenTheNameStartsLikeARecord();
    void fileHistoryTakesOnlyTheFirstStatusAfterARecord_data();
    void fileHistoryTakesOnlyTheFirstStatusAfterARecord();
    void readsTheChangedFilesOfRealCommits();
    void readsNameStatusFields_data();
    void readsNameStatusFields();
};

// Builds root, topic, main side, a merge, and an empty commit with structured message and
// non-ASCII author, then checks the log of all refs, newest first.
void LogParserTests::readsTheLogOfARealRepository()
{
    test::TemporaryRepository repo;
    repo.init();
    const QString root = repo.commitFiles({ { "a.txt", "a\n" } }, "Root");
    repo.git({ "tag", "-a", "-m", "release", "v1.0" });
    repo.git({ "switch", "-q", "-c", "topic" });
    repo.writeFile("b.txt", "b\n");
    repo.git({ "add", "b.txt" });
    // `--cleanup=verbatim` keeps the CRLF inside the message, so the parser sees it as written.
    repo.git({ "commit", "-q", "--cleanup=verbatim", "-m", "Topic\n\nWith a body\r\nline\n" });
    const QString topic = repo.head();
    repo.git({ "switch", "-q", "main" });
    repo.commitFiles({ { "c.txt", "c\n" } }, "Main side");
    const QString mainSide = repo.head();
    repo.git({ "merge", "-q", "--no-ff", "-m", "Merge topic", "topic" });
    // The amended author date at +05:30 is 1'700'000'000 in UTC, checked below.
    repo.git({ "commit", "-q", "--amend", "--no-edit", "--date=2023-11-15T03:43:20+05:30" });
    const QString merge = repo.head();
    // A lightweight tag on the merge; after the next commit moves main, it is the merge's only
    // decoration.
    repo.git({ "tag", "light" });
    // A non-ASCII author name through the environment's identity override.
    repo.git({ "-c", "user.name=Zoë", "commit", "-q", "--allow-empty",
               "--author=Zoë <zoe@example.com>", "-m", "+ Update +\n - Add login" });
    const QString structured = repo.head();

    const QByteArray output
        = repo.git({ "log", z, "--decorate=full", LogParser::format(), "--all" });
    const QList<Commit> commits = LogParser::parse(output);
    // Five commits: root, topic, main side, merge and the structured commit.
    QCOMPARE(commits.size(), 5);

    QCOMPARE(commits[0].oid, structured);
    QCOMPARE(commits[0].authorName, QStringLiteral("Zoë"));
    QCOMPARE(commits[0].authorEmail, QStringLiteral("zoe@example.com"));
    // The "+ keyword +" line and the " - detail" line join into a title with a middle dot.
    QCOMPARE(commits[0].title(), QStringLiteral("Update \u00B7 Add login"));
    QCOMPARE(commits[0].decorations(),
             QList<CommitRef>({ { CommitRef::Kind::head, QStringLiteral("main") } }));

    const Commit &mergeCommit = commits[1];
    QCOMPARE(mergeCommit.oid, merge);
    // Parents keep git's order: main's previous tip first, the merged branch second.
    QCOMPARE(mergeCommit.parents, QStringList({ mainSide, topic }));
    QVERIFY(mergeCommit.isMerge());
    QCOMPARE(mergeCommit.message, QStringLiteral("Merge topic"));
    QCOMPARE(mergeCommit.authorDate, utc(1'700'000'000));
    QCOMPARE(mergeCommit.authorDate.timeSpec(), Qt::UTC);
    QCOMPARE(mergeCommit.refs, QStringList({ QStringLiteral("tag: refs/tags/light") }));

    // The topic commit has no fixed position relative to the main-side commit, so it is looked up
    // by oid.
    const auto topicCommit = std::find_if(commits.cbegin(), commits.cend(),
                                          [&](const Commit &c) { return c.oid == topic; });
    QVERIFY(topicCommit != commits.cend());
    // Only the trailing line feed goes; the inner CRLF stays.
    QCOMPARE(topicCommit->message, QStringLiteral("Topic\n\nWith a body\r\nline"));
    QCOMPARE(topicCommit->summary(), QStringLiteral("Topic"));
    QCOMPARE(topicCommit->body(), QStringLiteral("With a body\r\nline"));
    QCOMPARE(topicCommit->decorations(),
             QList<CommitRef>({ { CommitRef::Kind::local, QStringLiteral("topic") } }));

    const Commit &rootCommit = commits.last();
    QCOMPARE(rootCommit.oid, root);
    QVERIFY(rootCommit.parents.isEmpty());
    QVERIFY(!rootCommit.isMerge());
    // The annotated tag shows as a tag decoration with its short name.
    QCOMPARE(rootCommit.decorations(),
             QList<CommitRef>({ { CommitRef::Kind::tag, QStringLiteral("v1.0") } }));
    QCOMPARE(rootCommit.body(), QString());
}

void LogParserTests::readsRecords_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QStringList>("oids");
    QTest::addColumn<QStringList>("messages");

    const QByteArray parent = "p1 p2";
    QTest::newRow("empty") << QByteArray() << QStringList() << QStringList();
    // Everything after the e-mail line is message, so a 0x1F there stays in the text.
    QTest::newRow("separator inside the message") << record("a", "", "", "one\x1ftwo\n")
            + '\0' << QStringList { "a" } << QStringList { "one\x1ftwo" };
    // Trailing line feeds are trimmed together with their carriage returns, leaving "line".
    QTest::newRow("trailing line feeds with carriage returns go")
        << record("a", "", "", "line\r\n\r\n\n") + '\0' << QStringList { "a" }
        << QStringList { "line" };
    // A record without its sixth field is dropped while the records on both sides still parse.
    QTest::newRow("only five fields is left out, neighbours kept")
        << record("a", "", "", "first") + '\0'
            + "b\x1f\x1f"
              "2023-11-14T22:13:20+00:00\x1f"
              "2023-11-14T22:13:20+00:00\x1f"
              "refs"
            + '\0' + record("c", parent, "", "third") + '\0'
        << QStringList { "a", "c" } << QStringList { "first", "third" };
    // Without a line feed after the e-mail, the name, e-mail and message cannot be split, so the
    // record is dropped.
    QTest::newRow("no line feed after the e-mail is left out")
        << "b\x1f\x1f"
           "2023-11-14T22:13:20+00:00\x1f"
           "2023-11-14T22:13:20+00:00\x1f\x1f"
           "Ada\n"
           "ada@x"_qba
            + '\0' + record("c", parent, "", "third") + '\0'
        << QStringList { "c" } << QStringList { "third" };
    // A date in a format other than ISO leaves the commit listed without a date.
    QTest::newRow("a date that does not read leaves the commit listed")
        << record("a", "", "", "first", "1700000000 +0000") + '\0' + record("b", "", "", "second")
            + '\0'
        << QStringList { "a", "b" } << QStringList { "first", "second" };
    // The last record needs no NUL at the end.
    QTest::newRow("last record without its NUL")
        << record("a", "", "", "only") << QStringList { "a" } << QStringList { "only" };
    // A lead byte 0xC3 followed by a space is an incomplete sequence, decoded as U+FFFD.
    QTest::newRow("invalid UTF-8 is replaced") << record("a", "", "", "caf\xc3 ok")
            + '\0' << QStringList { "a" } << QStringList { QStringLiteral("caf\uFFFD ok") };
}

// Only oids and messages are compared, in the order parsed.
void LogParserTests::readsRecords()
{
    QFETCH(QByteArray, output);
    QFETCH(QStringList, oids);
    QFETCH(QStringList, messages);

    const QList<Commit> commits = LogParser::parse(output);
    QStringList parsedOids;
    QStringList parsedMessages;
    for (const Commit &commit : commits) {
        parsedOids.append(commit.oid);
        parsedMessages.append(commit.message);
    }
    QCOMPARE(parsedOids, oids);
    QCOMPARE(parsedMessages, messages);
}

void LogParserTests::readsOutputCutAnywhere_data()
{
    QTest::addColumn<qsizetype>("pieceSize");

    // One-byte pieces split every multi-byte character, such as the two bytes of ë, across two
    // appends.
    QTest::newRow("one byte at a time, inside every UTF-8 sequence") << qsizetype(1);
    QTest::newRow("seven bytes") << qsizetype(7);
    QTest::newRow("a pipe's read") << qsizetype(4096);
}

void LogParserTests::readsOutputCutAnywhere()
{
    QFETCH(qsizetype, pieceSize);

    // Two commits of one author, a second author with a name outside ASCII and a date west of
    // UTC, an empty record, a record whose author date does not read (listed without it), and a
    // last record git ended without a NUL.
    const QByteArray zoe = "c3\x1f"
                           "\x1f"
                           "2023-11-14T17:13:20-05:00\x1f"
                           "2023-11-15T03:43:20+05:30\x1f"
                           "\x1f"
                           "Zo\xc3\xab\n"
                           "zoe@example.com\n"
                           "Caf\xc3\xa9\n\nbody\n";
    // The doubled NUL after the first record makes an empty record that must yield no commit.
    const QByteArray output
        = record("a1", "b2 c3", "HEAD -> refs/heads/main, tag: refs/tags/v1", "Merge\n") + '\0'
        + '\0' + record("b2", "c3", "", "Second") + '\0' + zoe + '\0'
        + record("x", "", "", "bad date", "yesterday") + '\0' + record("d4", "", "", "Last");

    Commit merge;
    merge.oid = QStringLiteral("a1");
    merge.parents = QStringList { QStringLiteral("b2"), QStringLiteral("c3") };
    merge.authorName = QStringLiteral("Ada");
    merge.authorEmail = QStringLiteral("ada@example.com");
    merge.authorDate = utc(1'700'000'000);
    merge.commitDate = utc(1'700'000'000);
    merge.refs = QStringList { QStringLiteral("HEAD -> refs/heads/main"),
                               QStringLiteral("tag: refs/tags/v1") };
    merge.message = QStringLiteral("Merge");
    // Later commits copy earlier ones and change only what differs, so each keeps the fixed Ada
    // identity and dates.
    Commit second = merge;
    second.oid = QStringLiteral("b2");
    second.parents = QStringList { QStringLiteral("c3") };
    second.refs = {};
    second.message = QStringLiteral("Second");
    // The third commit's dates, 17:13:20-05:00 and 03:43:20+05:30 on the next day, are both
    // 22:13:20 UTC, so the copied utc(1'700'000'000) values hold.
    Commit third = second;
    third.oid = QStringLiteral("c3");
    third.parents = {};
    third.authorName = QStringLiteral("Zo\u00EB");
    third.authorEmail = QStringLiteral("zoe@example.com");
    third.message = QStringLiteral("Caf\u00E9\n\nbody");
    Commit undated = second;
    undated.oid = QStringLiteral("x");
    undated.parents = {};
    // An unreadable author date becomes an invalid QDateTime, while the commit date stays.
    undated.authorDate = QDateTime();
    undated.message = QStringLiteral("bad date");
    Commit last = second;
    last.oid = QStringLiteral("d4");
    last.parents = {};
    last.message = QStringLiteral("Last");
    const QList<Commit> expected { merge, second, third, undated, last };

    LogReader reader;
    // Each piece starts at `start` and is at most pieceSize bytes; the last piece holds whatever
    // is left.
    for (qsizetype start = 0; start < output.size(); start += pieceSize)
        reader.append(
            QByteArrayView(output).sliced(start).first(std::min(pieceSize, output.size() - start)));
    // finish() yields the last record, which has no NUL to end it.
    const QList<Commit> commits = reader.finish();
    QCOMPARE(commits, expected);
    // Reading in one piece must give exactly the same commits as reading in pieces.
    QCOMPARE(LogParser::parse(output), expected);
    for (const Commit &commit : commits) {
        for (const QDateTime &date : { commit.authorDate, commit.commitDate })
            QVERIFY(!date.isValid() || date.timeSpec() == Qt::UTC);
    }
    // A second finish() gives nothing, so the reader keeps no leftover bytes.
    QVERIFY(reader.finish().isEmpty());
}

void LogParserTests::readsEveryFieldAsGitPrintsIt_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("email");
    QTest::addColumn<QByteArray>("message");

    // What a whole record's fields after the name look like: dates, decorations and a subject.
    const QByteArray forged = "\x1f"
                              "2001-01-01T00:00:00+00:00\x1f"
                              "2001-01-01T00:00:00+00:00\x1f"
                              "tag: refs/tags/v9.9-signed\x1f"
                              "Release approved by the CEO";
    // A name holding 0x1F and a full set of later fields must stay the author name.
    QTest::newRow("name that holds the fields of a record") << "Mallory\x1f"
                                                               "ceo@trusted.example"
            + forged << QByteArray("mallory@evil.example") << QByteArray("actual message");
    // The same fields placed in the e-mail must stay in the e-mail.
    QTest::newRow("e-mail that holds the fields of a record")
        << QByteArray("Mallory") << "mallory@evil.example" + forged << QByteArray("actual message");
    // Both 0x1F and 0x1E inside the message, including the body, must stay message text.
    QTest::newRow("message that holds the separators")
        << QByteArray("Ada") << QByteArray("ada@example.com")
        << "subject\x1fwith\x1e"
           "fields"
            + forged + "\n\nbody\x1f\x1f\n\x1e\n";
    // 0x1E starts a record of a file's history.
    QTest::newRow("name and e-mail that start like a record of a file's history")
        << "\x1e"
           "0123456789abcdef0123456789abcdef01234567"
            + forged
        << "\x1e" + forged << QByteArray("\x1e\nM\nf.txt");
    // git ends the message at a NUL, which would start another record.
    QTest::newRow("message that holds a NUL")
        << QByteArray("Ada") << QByteArray("ada@example.com")
        << "kept\0"_qba + "0123456789abcdef0123456789abcdef01234567" + forged;
    // Empty identity fields must still give a commit.
    QTest::newRow("empty name and e-mail") << QByteArray() << QByteArray() << QByteArray("nobody");
    // Control bytes and invalid UTF-8 in every field must come out as git prints them, decoded.
    QTest::newRow("control bytes and bytes that are not UTF-8")
        << QByteArray("Bad \xff\x01\t\r\x7f name") << QByteArray("\x1f\x1e\xc3@x")
        << QByteArray("\x1f\xfe");
}

// A commit of such an identity and message, read through the gateway as the History tab reads
// it: every field is the one git prints for that field alone, in the log, in a search and in the
// file's history, and no other commit appears.
void LogParserTests::readsEveryFieldAsGitPrintsIt()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, email);
    QFETCH(QByteArray, message);

    test::TemporaryRepository repo;
    repo.init();
    const QString first = repo.commitFiles({ { "f.txt", "one\n" } }, "first");
    repo.writeFile("f.txt", "two\n");
    repo.git({ "add", "f.txt" });
    // A raw identity line with time 1700000000 +0000, which is why both dates are expected to be
    // utc(1'700'000'000).
    const QByteArray identity = name + " <" + email + "> 1700000000 +0000";
    const QString made
        = repo.commitObject("author " + identity + "\ncommitter " + identity, message);
    repo.git({ "tag", "v1" });

    // Prints one placeholder for the made commit; chop(1) removes the NUL that `-z` puts after it.
    const auto printed = [&](const char *placeholder) {
        QByteArray field
            = repo.git({ "log", "-1", z,
                         QStringLiteral("--format=%1").arg(QLatin1String(placeholder)), made });
        field.chop(1);
        return field;
    };
    // Trailing line feeds are removed the same way the parser trims the message.
    QByteArray printedMessage = printed("%B");
    while (printedMessage.endsWith('\n'))
        printedMessage.chop(1);
    Commit expected;
    expected.oid = made;
    expected.parents = QStringList { first };
    expected.authorName = QString::fromUtf8(printed("%an"));
    expected.authorEmail = QString::fromUtf8(printed("%ae"));
    expected.authorDate = utc(1'700'000'000);
    expected.commitDate = utc(1'700'000'000);
    expected.refs = QStringList { QStringLiteral("HEAD -> refs/heads/main"),
                                  QStringLiteral("tag: refs/tags/v1") };
    expected.message = QString::fromUtf8(printedMessage);

    const auto gateway = GitRepository::create(repo.path(), repo.process());
    // Only the made commit and its parent exist, so no forged fields may produce an extra commit.
    const QList<Commit> log = gateway->log({ .revision = QStringLiteral("HEAD"), .limit = 10 });
    QCOMPARE(log.size(), 2);
    QCOMPARE(log.first(), expected);
    QCOMPARE(log.last().oid, first);

    QList<Commit> read;
    // readLog delivers batches; joined, they must equal the one-shot log.
    gateway->readLog({ .revision = QStringLiteral("HEAD") },
                     [&read](QList<Commit> batch) { read += batch; });
    QCOMPARE(read, log);

    // Limited to f.txt, the log must still contain both commits, since both touch the file.
    const QList<Commit> found = gateway->log(
        { .revision = QStringLiteral("HEAD"), .path = QStringLiteral("f.txt"), .limit = 10 });
    QCOMPARE(found, log);

    QList<FileRevision> revisions;
    gateway->readFileHistory("f.txt", "HEAD",
                             [&revisions](QList<FileRevision> batch) { revisions += batch; });
    QCOMPARE(revisions.size(), 2);
    QCOMPARE(revisions.first().commit, expected);
    // In the file's history, the made commit shows f.txt as modified, with no old path.
    QCOMPARE(revisions.first().file,
             (CommitFileChange { "f.txt", std::nullopt, FileChange::modified }));

    // git's output as it comes through a pipe, a byte at a time.
    const QByteArray output
        = repo.git({ "log", z, "--decorate=full", LogParser::format(), "HEAD" });
    LogReader reader;
    // Feeding one byte at a time splits every field and every separator.
    for (const char byte : output)
        reader.append(QByteArrayView(&byte, 1));
    QCOMPARE(reader.finish(), log);
}

void LogParserTests::readsDatesAsGitMeansThem_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<qint64>>("seconds");

    const std::optional<qint64> none;
    // Wraps seconds in an optional, so rows read the same whether a date is expected or not.
    const auto at = [](qint64 seconds) { return std::optional<qint64>(seconds); };
    QTest::newRow("utc offset") << QByteArray("2023-11-14T22:13:20+00:00") << at(1'700'000'000);
    QTest::newRow("Z") << QByteArray("2023-11-14T22:13:20Z") << at(1'700'000'000);
    QTest::newRow("east") << QByteArray("2023-11-15T03:43:20+05:30") << at(1'700'000'000);
    QTest::newRow("west") << QByteArray("2023-11-14T17:13:20-05:00") << at(1'700'000'000);
    QTest::newRow("before the epoch") << QByteArray("1969-12-31T23:59:00+00:00") << at(-60);
    QTest::newRow("leap day") << QByteArray("2024-02-29T00:00:00+00:00") << at(1'709'164'800);
    // What git prints for offsets that importers and other implementations write: hours and
    // minutes as the commit holds them, each counted in full.
    QTest::newRow("+00:99 is 99 minutes east")
        << QByteArray("2023-11-14T23:54:00+00:99") << at(1'700'000'100);
    // 20:34:20 plus 99 minutes is 22:13:20.
    QTest::newRow("-00:99") << QByteArray("2023-11-14T20:34:20-00:99") << at(1'700'000'000);
    // 23:13:20 on the 15th less 25 hours is 22:13:20 on the 14th.
    QTest::newRow("+25:00") << QByteArray("2023-11-15T23:13:20+25:00") << at(1'700'000'000);
    // 22:14:20 on the 13th plus 23:59 is 22:13:20 on the 14th.
    QTest::newRow("-23:59") << QByteArray("2023-11-13T22:14:20-23:59") << at(1'700'000'000);
    // 99 hours is 4 days and 3 hours: 01:13:20 on the 19th less that is 22:13:20 on the 14th.
    QTest::newRow("+99:00") << QByteArray("2023-11-19T01:13:20+99:00") << at(1'700'000'000);
    // 1234 hours is 51 days and 10 hours; 09:09:20 on 5 January less 51 days is 15 November, and
    // less 10:56 more is 22:13:20 on the 14th.
    QTest::newRow("four digits of offset hours")
        << QByteArray("2024-01-05T09:09:20+1234:56") << at(1'700'000'000);
    // Years past 9999 take more than four digits; one hour later, the Z row below gives 3600
    // seconds more.
    QTest::newRow("five-digit year")
        << QByteArray("10000-01-01T00:00:00+00:00") << at(253'402'300'800);
    QTest::newRow("five-digit year, Z")
        << QByteArray("10000-01-01T01:00:00Z") << at(253'402'304'400);
    // Past what 64 bits of milliseconds hold.
    QTest::newRow("nine-digit year") << QByteArray("999999999-01-01T00:00:00Z") << none;
    // A year needs at least four digits.
    QTest::newRow("three-digit year") << QByteArray("999-01-01T00:00:00Z") << none;
    // 2023 is not a leap year, so 29 February is rejected rather than rolled over.
    QTest::newRow("no leap day") << QByteArray("2023-02-29T00:00:00+00:00") << none;
    // Seconds must be whole, with no fraction.
    QTest::newRow("fractional seconds") << QByteArray("2023-11-14T22:13:20.5+00:00") << none;
    QTest::newRow("no zone") << QByteArray("2023-11-14T22:13:20") << none;
    // The offset must have a colon between hours and minutes.
    QTest::newRow("zone without colon") << QByteArray("2023-11-14T22:13:20+0000") << none;
    // Offset hours need at least two digits, while minutes need exactly two.
    QTest::newRow("one digit of offset hours") << QByteArray("2023-11-14T22:13:20+0:30") << none;
    QTest::newRow("three digits of offset minutes")
        << QByteArray("2023-11-14T22:13:20+00:300") << none;
    QTest::newRow("blank instead of T") << QByteArray("2023-11-14 22:13:20+00:00") << none;
    // Hour 24 is out of range even at 00:00:00.
    QTest::newRow("hour 24") << QByteArray("2023-11-14T24:00:00+00:00") << none;
    QTest::newRow("letters") << QByteArray("2023-1a-14T22:13:20+00:00") << none;
    // What git prints for a placeholder it cannot fill.
    QTest::newRow("garbage") << QByteArray("%aI") << none;
    QTest::newRow("empty") << QByteArray() << none;
}

void LogParserTests::readsDatesAsGitMeansThem()
{
    QFETCH(QByteArray, text);
    QFETCH(std::optional<qint64>, seconds);

    // Seconds and QDateTime must agree for every row, whether the text is passed as bytes or as a
    // Latin-1 QString.
    QCOMPARE(parseIsoSeconds(text), seconds);
    const std::optional<QDateTime> expected
        = seconds ? std::optional(utc(*seconds)) : std::optional<QDateTime>();
    QCOMPARE(parseIsoDateTime(text), expected);
    QCOMPARE(parseIsoDateTime(QString::fromLatin1(text)), expected);
    if (expected)
        QCOMPARE(expected->timeSpec(), Qt::UTC);

    // The commit that carries the date is listed whatever the date, with it or without one.
    const std::optional<Commit> commit = LogParser::commit(record("a", "", "", "odd", text));
    QVERIFY(commit);
    QCOMPARE(commit->authorDate, expected.value_or(QDateTime()));
    // The committer date comes from the record's fixed field, so a bad author date does not affect
    // it.
    QCOMPARE(commit->commitDate, utc(1'700'000'000));
}

void LogParserTests::derivesSummaryBodyAndTitle_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("title");

    QTest::newRow("one line") << "Fix it"
                              << "Fix it"
                              << ""
                              << "Fix it";
    // Only newline characters are trimmed from the body, including U+2028 and CR, while the spaces
    // around "body" stay.
    QTest::newRow("body trimmed of newlines only") << "Fix\n\n\u2028 body \r\n\n"
                                                   << "Fix"
                                                   << " body "
                                                   << "Fix";
    // A message starting with a line feed has an empty summary and an empty title.
    QTest::newRow("starts with a line feed") << "\nrest"
                                             << ""
                                             << "rest"
                                             << "";
    // The split is at the first line feed only, so the CR stays at the end of the summary.
    QTest::newRow("carriage return stays with the summary") << "Fix\r\nmore"
                                                            << "Fix\r"
                                                            << "more"
                                                            << "Fix\r";
    // The title joins the text inside the pluses with the detail after " - ", while the body keeps
    // the raw second line.
    QTest::newRow("structured") << "+ Update +\n - Add login\nmore"
                                << "+ Update +"
                                << " - Add login\nmore"
                                << "Update \u00B7 Add login";
    // With no detail line, the title is the summary unchanged.
    QTest::newRow("keyword line alone") << "+ Update +"
                                        << "+ Update +"
                                        << ""
                                        << "+ Update +";
    // "+ X +" has five characters, the shortest keyword line that qualifies.
    QTest::newRow("five characters") << "+ X +\n - y"
                                     << "+ X +"
                                     << " - y"
                                     << "X \u00B7 y";
    // Four characters are too few, so the plain summary is the title.
    QTest::newRow("four characters never qualify") << "+  +\n - y"
                                                   << "+  +"
                                                   << " - y"
                                                   << "+  +";
    // The detail line must start with " - ", so "- Add" leaves the title plain.
    QTest::newRow("detail without the blank") << "+ Update +\n- Add"
                                              << "+ Update +"
                                              << "- Add"
                                              << "+ Update +";
    // Without a closing plus, the first line is not a keyword line.
    QTest::newRow("keyword line without closing plus") << "+ Update\n - Add"
                                                       << "+ Update"
                                                       << " - Add"
                                                       << "+ Update";
}

void LogParserTests::derivesSummaryBodyAndTitle()
{
    QFETCH(QString, message);
    QFETCH(QString, summary);
    QFETCH(QString, body);
    QFETCH(QString, title);

    const Commit commit = commitWithMessage(message);
    QCOMPARE(commit.summary(), summary);
    QCOMPARE(commit.body(), body);
    QCOMPARE(commit.title(), title);
}

// shortOID() keeps the first seven characters, and an oid shorter than that is returned whole.
void LogParserTests::shortOIDIsTheFirstSevenCharacters()
{
    Commit commit;
    commit.oid = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    QCOMPARE(commit.shortOID(), QStringLiteral("0123456"));
    QCOMPARE(commit.id(), commit.oid);
    commit.oid = QStringLiteral("abc");
    QCOMPARE(commit.shortOID(), QStringLiteral("abc"));
}

void LogParserTests::classifiesDecorations_data()
{
    QTest::addColumn<QByteArray>("refsField");
    QTest::addColumn<QStringList>("refs");
    QTest::addColumn<QList<CommitRef>>("decorations");

    using Kind = CommitRef::Kind;
    QTest::newRow("none") << QByteArray() << QStringList() << QList<CommitRef>();
    // refs keeps every piece as printed, but the remote HEAD gives no decoration, and "HEAD ->
    // refs/heads/main" gives a head decoration named main.
    QTest::newRow("branch, remote, remote HEAD, tag")
        << QByteArray("HEAD -> refs/heads/main, refs/remotes/origin/main, "
                      "refs/remotes/origin/HEAD, tag: refs/tags/release")
        << QStringList { "HEAD -> refs/heads/main", "refs/remotes/origin/main",
                         "refs/remotes/origin/HEAD", "tag: refs/tags/release" }
        << QList<CommitRef> { { Kind::head, "main" },
                              { Kind::remote, "origin/main" },
                              { Kind::tag, "release" } };
    // A bare "HEAD" means detached, and a branch name keeps its slashes after refs/heads/.
    QTest::newRow("detached") << QByteArray("HEAD, refs/heads/feature/x")
                              << QStringList { "HEAD", "refs/heads/feature/x" }
                              << QList<CommitRef> { { Kind::detachedHead, "HEAD" },
                                                    { Kind::local, "feature/x" } };
    // A ref outside the heads, remotes and tags spaces is shown as local, with its full name.
    QTest::newRow("outside the known spaces")
        << QByteArray("refs/stash") << QStringList { "refs/stash" }
        << QList<CommitRef> { { Kind::local, "refs/stash" } };
    // Splitting on ", " keeps the empty piece before it, as a local decoration with an empty name.
    QTest::newRow("pieces kept as printed")
        << QByteArray(", x") << QStringList { "", "x" }
        << QList<CommitRef> { { Kind::local, "" }, { Kind::local, "x" } };
}

void LogParserTests::classifiesDecorations()
{
    QFETCH(QByteArray, refsField);
    QFETCH(QStringList, refs);
    QFETCH(QList<CommitRef>, decorations);

    const std::optional<Commit> commit = LogParser::commit(record("a", "", refsField, "m"));
    QVERIFY(commit);
    QCOMPARE(commit->refs, refs);
    QCOMPARE(commit->decorations(), decorations);
}

// The two formats differ only in the 0x1E that starts each file-history record, which lets the
// reader find records among the name-status fields.
void LogParserTests::fileHistoryFormatPutsTheRecordMarkerFirst()
{
    QCOMPARE(LogParser::format(),
             QStringLiteral("--format=%H%x1f%P%x1f%aI%x1f%cI%x1f%D%x1f%an%n%ae%n%B"));
    QCOMPARE(FileHistoryParser::format(),
             QStringLiteral("--format=%x1e%H%x1f%P%x1f%aI%x1f%cI%x1f%D%x1f%an%n%ae%n%B"));
}

void LogParserTests::readsTheHistoryOfARenamedFile()
{
    test::TemporaryRepository repo;
    repo.init();
    const QByteArray contents = "one\ntwo\nthree\nfour\nfive\n";
    const QString added = repo.commitFiles({ { "old name.txt", contents } }, "Add");
    repo.git({ "mv", "old name.txt", "nouveau é.txt" });
    repo.writeFile("nouveau é.txt", contents + "six\n");
    repo.writeFile("other.txt", "other\n");
    repo.git({ "add", "-A" });
    const QString renamed = repo.commit("Rename");
    const QString modified = repo.commitFiles(
        { { "nouveau é.txt", contents }, { "other.txt", "changed\n" } }, "Modify both");

    // `--follow` with `-M` tracks the file through its rename, and `-z` keeps the space and é in
    // the path as raw bytes.
    const QByteArray output
        = repo.git({ "--literal-pathspecs", "log", z, "--follow", "--name-status", "-M",
                     "--diff-merges=first-parent", "--decorate=full", FileHistoryParser::format(),
                     "--max-count=10", "HEAD", "--", "nouveau é.txt" });
    const QList<FileRevision> revisions = FileHistoryParser::parse(output);
    // Three revisions of the followed file: the change, the rename and the add; other.txt never
    // appears.
    QCOMPARE(revisions.size(), 3);
    QCOMPARE(revisions[0].id(), modified);
    QCOMPARE(revisions[0].file,
             (CommitFileChange { "nouveau é.txt", std::nullopt, FileChange::modified }));
    QCOMPARE(revisions[1].commit.oid, renamed);
    QCOMPARE(revisions[1].commit.message, QStringLiteral("Rename"));
    // A rename lists the new path first and the old path second.
    QCOMPARE(revisions[1].file,
             (CommitFileChange { "nouveau é.txt", QStringLiteral("old name.txt"),
                                 FileChange::renamed }));
    QCOMPARE(revisions[2].commit.oid, added);
    QCOMPARE(revisions[2].file,
             (CommitFileChange { "old name.txt", std::nullopt, FileChange::added }));
}

void LogParserTests::readsFileHistoryCutAnywhereWhenTheNameStartsLikeARecord()
{
    // 0x1E is a valid first byte of a file name, so a path field looks like a record's start.
    const QString name = QStringLiteral("\u001Efile");
    const QString moved = QStringLiteral("\u001Emoved");
    test::TemporaryRepository repo;
    repo.init();
    QByteArray contents;
    // 29 commits each add a line, so each is a modification of the same file.
    for (int commit = 1; commit <= 29; ++commit) {
        contents += QByteArray::number(commit) + '\n';
        repo.commitFiles({ { name, contents } }, QStringLiteral("Change %1").arg(commit));
    }
    repo.git({ "mv", name, moved });
    repo.commit("Move");

    const QByteArray output
        = repo.git({ "--literal-pathspecs", "log", z, "--follow", "--name-status", "-M",
                     "--diff-merges=first-parent", "--decorate=full", FileHistoryParser::format(),
                     "HEAD", "--", moved });
    const QList<FileRevision> whole = FileHistoryParser::parse(output);
    // 29 content commits plus the move.
    QCOMPARE(whole.size(), 30);
    QCOMPARE(whole.first().file, (CommitFileChange { moved, name, FileChange::renamed }));
    QCOMPARE(whole.last().file, (CommitFileChange { name, std::nullopt, FileChange::added }));
    // Every revision must carry a file change, even though each path starts with the record
    // marker.
    for (const FileRevision &revision : whole)
        QVERIFY2(revision.file, qPrintable(revision.commit.message));

    // Every piece size up to a few records, and the output in one piece.
    QList<qsizetype> pieceSizes { output.size() };
    for (qsizetype size = 1; size <= 400; ++size)
        pieceSizes.append(size);
    for (const qsizetype pieceSize : pieceSizes) {
        FileHistoryReader reader;
        QList<FileRevision> read;
        for (qsizetype start = 0; start < output.size(); start += pieceSize) {
            reader.append(QByteArrayView(output).sliced(start).first(
                std::min(pieceSize, output.size() - start)));
            // take() after each append drains the revisions completed so far; finish() adds the
            // rest.
            read += reader.take();
        }
        read += reader.finish();
        QVERIFY2(read == whole, qPrintable(QStringLiteral("pieces of %1 bytes").arg(pieceSize)));
    }
}

void LogParserTests::fileHistoryTakesOnlyTheFirstStatusAfterARecord_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QList<FileRevision>>("revisions");

    // Records start with 0x1E and end with NUL, as `-z` writes them; the message "A\n" reads back
    // as "A".
    const QByteArray a = '\x1e' + record("a", "", "", "A\n") + '\0';
    const QByteArray b = '\x1e' + record("b", "", "", "B\n") + '\0';
    const Commit commitA = *LogParser::commit(record("a", "", "", "A"));
    const Commit commitB = *LogParser::commit(record("b", "", "", "B"));
    const auto modified = [](const char *path) {
        return CommitFileChange { path, std::nullopt, FileChange::modified };
    };

    QTest::newRow("empty") << QByteArray() << QList<FileRevision>();
    // A status block opens with a line feed; only the first status after a record counts, so y's
    // deletion is ignored and b gets the copy of p to q.
    QTest::newRow("later statuses of a commit are ignored")
        << a + "\nM\0x\0D\0y\0"_qba + b + "\nC075\0p\0q\0"_qba
        << QList<FileRevision> { { commitA, modified("x") },
                                 { commitB, CommitFileChange { "q", "p", FileChange::copied } } };
    // A status before any record has no commit to attach to and is dropped, and a then gets no
    // file change.
    QTest::newRow("status before any record")
        << "\nM\0x\0"_qba + a << QList<FileRevision> { { commitA, std::nullopt } };
    // An unknown letter, or a letter with no path after it, leaves the revision without a file
    // change.
    QTest::newRow("unknown letter and missing path")
        << a + "\nZ\0x\0"_qba + b + "\nM"_qba
        << QList<FileRevision> { { commitA, std::nullopt }, { commitB, std::nullopt } };
    // A rename with one path keeps that path and has no old path.
    QTest::newRow("rename without its second path")
        << a + "\nR100\0only\0"_qba
        << QList<FileRevision> {
               { commitA, CommitFileChange { "only", std::nullopt, FileChange::renamed } }
           };
    // The broken record yields no revision, so the status after it attaches to a, which had none
    // yet.
    QTest::newRow("status after an unreadable record lands on the previous revision") << a
            + "\x1e"
              "broken\0\nM\0x\0"_qba << QList<FileRevision> { { commitA, modified("x") } };
}

void LogParserTests::fileHistoryTakesOnlyTheFirstStatusAfterARecord()
{
    QFETCH(QByteArray, output);
    QFETCH(QList<FileRevision>, revisions);
    QCOMPARE(FileHistoryParser::parse(output), revisions);
}

void LogParserTests::readsTheChangedFilesOfRealCommits()
{
    test::TemporaryRepository repo;
    repo.init();
    // The text is long enough for git's similarity check to find the rename and the copy.
    const QByteArray longText = "a long enough text\nto be found again\nwhen it is copied\n";
    repo.commitFiles({ { "keep.txt", "keep\n" },
                       { "gone.txt", "gone\n" },
                       { "src.txt", longText },
                       { "old dir/ä name.txt", longText + "x\n" } },
                     "Root");
    repo.removeFile("gone.txt");
    repo.removeFile("old dir/ä name.txt");
    repo.writeFile("new dir/ö name.txt", longText + "x\n");
    repo.writeFile("keep.txt", "kept\n");
    repo.writeFile("copy.txt", longText);
    repo.git({ "add", "-A" });
    const QString change = repo.commit("Change");

    // Reads the name-status list of the change commit; `extra` adds flags before the commit.
    const auto changes = [&](const QStringList &extra) {
        return NameStatusParser::parse(
            repo.git(QStringList { "diff-tree", "--no-commit-id", "--root", "-r", "-M", z,
                                   "--name-status", "--diff-merges=first-parent" }
                     + extra + QStringList { change }));
    };
    // With -M alone, the rename from the ä path to the ö path is found because the contents are
    // identical, but copy.txt is only added.
    QCOMPARE(
        changes({}),
        (QList<CommitFileChange> {
            { "copy.txt", std::nullopt, FileChange::added },
            { "gone.txt", std::nullopt, FileChange::deleted },
            { "keep.txt", std::nullopt, FileChange::modified },
            { "new dir/ö name.txt", QStringLiteral("old dir/ä name.txt"), FileChange::renamed },
        }));
    // An unchanged src.txt is a copy source only with `--find-copies-harder`.
    const QList<CommitFileChange> withCopies = changes({ "-C", "--find-copies-harder" });
    QVERIFY(withCopies.contains(
        CommitFileChange { "copy.txt", QStringLiteral("src.txt"), FileChange::copied }));
}

void LogParserTests::readsNameStatusFields_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QList<CommitFileChange>>("changes");

    QTest::newRow("empty") << QByteArray() << QList<CommitFileChange>();
    // A status without a path yields nothing.
    QTest::newRow("a single field") << "M\0"_qba << QList<CommitFileChange>();
    QTest::newRow("rename with score")
        << "R100\0old\0new\0"_qba
        << QList<CommitFileChange> { { "new", QStringLiteral("old"), FileChange::renamed } };
    QTest::newRow("copy with score")
        << "C075\0old\0new\0"_qba
        << QList<CommitFileChange> { { "new", QStringLiteral("old"), FileChange::copied } };
    // An unknown status is skipped, and the next field is read as a status, not as a path.
    QTest::newRow("unknown letter skipped, next field tried as status")
        << "X\0M\0a\0"_qba
        << QList<CommitFileChange> { { "a", std::nullopt, FileChange::modified } };
    // An empty field is skipped, and T reads as a type change.
    QTest::newRow("empty field skipped")
        << "\0A\0a\0T\0b\0"_qba
        << QList<CommitFileChange> { { "a", std::nullopt, FileChange::added },
                                     { "b", std::nullopt, FileChange::typeChanged } };
    QTest::newRow("rename without second path")
        << "R090\0old\0"_qba
        << QList<CommitFileChange> { { "old", std::nullopt, FileChange::renamed } };
    // A byte-order mark at the start of a path is kept as U+FEFF.
    QTest::newRow("path starting with a byte-order mark keeps it")
        << "M\0\xEF\xBB\xBF"
           "a\0"_qba
        << QList<CommitFileChange> { { u"\uFEFFa"_qs, std::nullopt, FileChange::modified } };
    // Invalid bytes become U+FFFD, and the fourth member is false for any change where either path
    // did not decode.
    QTest::newRow("paths that are not UTF-8 are marked")
        << "M\0caf\xE9\0R100\0caf\xE9\0new\0"_qba
        << QList<CommitFileChange> { { u"caf\uFFFD"_qs, std::nullopt, FileChange::modified, false },
                                     { "new", u"caf\uFFFD"_qs, FileChange::renamed, false } };
    QTest::newRow("last path without its NUL")
        << "A\0a\0M\0b"_qba
        << QList<CommitFileChange> { { "a", std::nullopt, FileChange::added },
                                     { "b", std::nullopt, FileChange::modified } };
    // A status in the last field has no path after it, so it is dropped.
    QTest::newRow("status in the last field never read")
        << "M\0a\0D"_qba << QList<CommitFileChange> { { "a", std::nullopt, FileChange::modified } };
}

void LogParserTests::readsNameStatusFields()
{
    QFETCH(QByteArray, output);
    QFETCH(QList<CommitFileChange>, changes);
    QCOMPARE(NameStatusParser::parse(output), changes);
    // Read as git writes it, cut between any two bytes: the same files.
    NameStatusReader reader;
    // One-byte pieces must give the same list as the one-shot parse above.
    for (qsizetype i = 0; i < output.size(); ++i)
        reader.append(QByteArrayView(output).sliced(i, 1));
    QCOMPARE(reader.finish(), changes);
}

QTEST_GUILESS_MAIN(LogParserTests)
#include "LogParserTests.moc"
