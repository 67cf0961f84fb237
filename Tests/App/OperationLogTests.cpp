/*
 * Tests OperationLog, which keeps its entries newest first. start puts a running entry at the
 * front, returns its id and emits entriesChanged, and update finds an entry by that id to record
 * success and output. The log holds at most capacity entries and evicts the oldest, clear keeps
 * only entries still running, and credentials in addresses are masked in both command and output.
 */
#include "RavlenSourceControlApp/Services/OperationLog.h"

#include <QSignalSpy>
#include <QTest>

using namespace rsc;

class OperationLogTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startAddsARunningEntryAtTheFront();
    void capKeepsTheNewestTwoHundred();
    void updateTrimsAndJoinsTheOutput_data();
    void updateTrimsAndJoinsTheOutput();
    void updateOfAnUnknownIdChangesNothing();
    void clearKeepsOnlyRunningEntries();
    void passwordsInCommandsAndOutputNeverShow();
};

void OperationLogTests::startAddsARunningEntryAtTheFront()
{
    OperationLog log;
    QSignalSpy changed(&log, &OperationLog::entriesChanged);
    // A fixed time lets started be compared exactly.
    const QDateTime started = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const QUuid first
        = log.start(QStringLiteral("repo"), QStringLiteral("git fetch --prune"), started);
    const QUuid second = log.start(QStringLiteral("other"), QStringLiteral("git push"), started);

    QCOMPARE(changed.count(), 2);
    QCOMPARE(log.entries().size(), 2);
    QCOMPARE(log.entries()[0].id, second);
    QCOMPARE(log.entries()[1].id, first);
    const OperationLog::Entry &entry = log.entries()[1];
    QCOMPARE(entry.repository, QStringLiteral("repo"));
    QCOMPARE(entry.command, QStringLiteral("git fetch --prune"));
    QCOMPARE(entry.started, started);
    QVERIFY(entry.isRunning());
    QVERIFY(!entry.finished);
    QVERIFY(entry.output.isEmpty());
}

void OperationLogTests::capKeepsTheNewestTwoHundred()
{
    OperationLog log;
    const QUuid oldest = log.start(QStringLiteral("r"), QStringLiteral("git 0"), QDateTime());
    // Together with the first start this makes 200 entries, a full log.
    for (int index = 1; index < OperationLog::capacity; ++index)
        log.start(QStringLiteral("r"), QStringLiteral("git %1").arg(index), QDateTime());
    QCOMPARE(log.entries().size(), 200);

    // The 201st start evicts "git 0", so the oldest entry left is "git 1" and the size stays 200.
    const QUuid newest = log.start(QStringLiteral("r"), QStringLiteral("git 200"), QDateTime());
    QCOMPARE(log.entries().size(), 200);
    QCOMPARE(log.entries().first().id, newest);
    QCOMPARE(log.entries().last().command, QStringLiteral("git 1"));

    const QList<OperationLog::Entry> before = log.entries();
    // The evicted id is no longer known, so update leaves the list unchanged.
    log.update(oldest, true, { QStringLiteral("late") });
    QCOMPARE(log.entries(), before);
}

void OperationLogTests::updateTrimsAndJoinsTheOutput_data()
{
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("output");

    // Trimming gives "a", an empty part and "b"; the empty part is dropped and the rest are joined
    // by a line feed into "a\nb".
    QTest::newRow("blanks, an empty part and a line feed")
        << QStringList { QStringLiteral("  a\n"), QString(), QStringLiteral(" b ") }
        << QStringLiteral("a\nb");
    // Every part trims to nothing, so the output is empty.
    QTest::newRow("only empty or blank parts")
        << QStringList { QString(), QStringLiteral(" \n\t") } << QString();
    // Parts keep their order, and each trailing line feed is trimmed before joining.
    QTest::newRow("standard error then standard output")
        << QStringList { QStringLiteral("From origin\n"), QStringLiteral("Already up to date.\n") }
        << QStringLiteral("From origin\nAlready up to date.");
}

void OperationLogTests::updateTrimsAndJoinsTheOutput()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, output);

    OperationLog log;
    const QUuid id = log.start(QStringLiteral("r"), QStringLiteral("git"), QDateTime());
    log.update(id, false, parts);

    const OperationLog::Entry &entry = log.entries().first();
    QCOMPARE(entry.output, output);
    // The flag passed to update becomes succeeded, and the entry is marked finished whatever its
    // output.
    QCOMPARE(entry.succeeded, std::optional<bool>(false));
    QVERIFY(entry.finished);
}

void OperationLogTests::updateOfAnUnknownIdChangesNothing()
{
    OperationLog log;
    log.start(QStringLiteral("r"), QStringLiteral("git"), QDateTime());
    // The spy is created after start, so only signals from update would be counted.
    QSignalSpy changed(&log, &OperationLog::entriesChanged);
    log.update(QUuid::createUuid(), true, { QStringLiteral("x") });
    QCOMPARE(changed.count(), 0);
    QVERIFY(log.entries().first().isRunning());
}

void OperationLogTests::clearKeepsOnlyRunningEntries()
{
    OperationLog log;
    for (int index = 0; index < 3; ++index) {
        const QUuid id = log.start(QStringLiteral("r"), QStringLiteral("done"), QDateTime());
        // Indexes 0 and 2 succeed and 1 fails; clear removes finished entries whichever way they
        // ended.
        log.update(id, index % 2 == 0, {});
    }
    const QUuid running = log.start(QStringLiteral("r"), QStringLiteral("running"), QDateTime());
    log.clear();
    QCOMPARE(log.entries().size(), 1);
    QCOMPARE(log.entries().first().id, running);

    // The kept entry can still be reached by its id after clear.
    log.update(running, true, { QStringLiteral("ok") });
    QCOMPARE(log.entries().first().succeeded, std::optional<bool>(true));
}

void OperationLogTests::passwordsInCommandsAndOutputNeverShow()
{
    OperationLog log;
    // The password in the command holds a colon, and the one in the output holds an @; in both,
    // the whole user part up to the @ before the host becomes ***.
    const QUuid id = log.start(QStringLiteral("r"),
                               QStringLiteral("git clone -- https://ada:s3cr:et@example.com/r.git"),
                               QDateTime());
    log.update(
        id, false,
        { QStringLiteral("fatal: unable to access 'https://ada:pa@ss@example.com/r.git/'") });
    const OperationLog::Entry &entry = log.entries().first();
    QCOMPARE(entry.command, QStringLiteral("git clone -- https://***@example.com/r.git"));
    QCOMPARE(entry.output,
             QStringLiteral("fatal: unable to access 'https://***@example.com/r.git/'"));

    // An access token in the address's query is as secret as a password.
    const QUuid tokenID = log.start(
        QStringLiteral("r"),
        QStringLiteral("git clone -- https://example.com/r.git?private_token=glpat-1 r"),
        QDateTime());
    log.update(tokenID, false,
               { QStringLiteral("fatal: repository 'https://example.com/r.git?private_token="
                                "glpat-1/' not found") });
    // The token value is masked up to the space in the command, and in the output up to the quote,
    // taking the trailing slash with it.
    QCOMPARE(log.entries().first().command,
             QStringLiteral("git clone -- https://example.com/r.git?private_token=*** r"));
    QCOMPARE(log.entries().first().output,
             QStringLiteral("fatal: repository 'https://example.com/r.git?private_token=***' not "
                            "found"));
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(OperationLogTests)
#include "OperationLogTests.moc"
