/*
 * Tests a change stream over a watched folder tree, built on Linux inotify, that reports changed
 * folders in batches. The stream tests call started(), which waits for the first walk to finish
 * before any file is changed. They then record batch signals with a QSignalSpy and compare the
 * folder lists they carry. The later cases drive InotifyTree directly: walkRoots must run before
 * readEvents, and each readEvents call returns the folders changed since the previous read. init
 * gives every test a fresh watched root and a separate outside folder, and cleanup removes both.
 */
#include "RavlenSourceControlApp/Services/InotifyTree.h"
#include "RavlenSourceControlApp/Services/RepositoryWatcher.h"
#include "RavlenSourceControlCore/Domain/WatchFilter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <chrono>

using namespace rsc;
using namespace std::chrono_literals;

namespace {

// Milliseconds allowed for every wait (30 s), so a slow machine fails only on a real hang.
constexpr int deadline = 30000;

// Creates or truncates the file. A failed open returns only from this helper, but the test is
// already marked failed, with the path in the message.
void write(const QString &path, const QByteArray &contents = "x\n")
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(contents);
}

// A change that inotify reports as exactly one event (IN_ATTRIB), so that it cannot be split
// across two reads.
void touchAttributes(const QString &path)
{
    QFile file(path);
    const auto permissions = file.permissions();
    // XOR flips the owner-execute bit whichever way it was set, so the mode always changes.
    QVERIFY(file.setPermissions(permissions ^ QFile::ExeOwner));
}

void makeFolders(const QString &root, const QStringList &relative)
{
    for (const QString &folder : relative)
        QVERIFY(QDir(root).mkpath(folder));
}

// Gives the first signal argument of each emission, the folder list of one batch, in emission
// order.
QList<QStringList> batchesOf(const QSignalSpy &spy)
{
    QList<QStringList> batches;
    for (const QList<QVariant> &arguments : spy)
        batches.append(arguments.first().toStringList());
    return batches;
}

// True when any recorded batch contains the folder, whatever else that batch holds.
bool anyBatchNames(const QSignalSpy &spy, const QString &folder)
{
    for (const QList<QVariant> &arguments : spy) {
        if (arguments.first().toStringList().contains(folder))
            return true;
    }
    return false;
}

} // namespace

class RepositoryWatcherTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void burstGivesOneBatchAtOnceAndOneAtTheWindowsEnd();
    void newSubfolderAndItsFileAreReported();
    void treeMovedInReportsChangesDeepInside();
    void excludedFoldersAndTheObjectStoreReportNothing();
    void linkToAFolderIsNotFollowed();
    void destroyedStreamDeliversNothingMore();
    void spentWatchBudgetLimitsTheStreamButTopLevelsReport();

    void renamedFolderReportsUnderItsNewName();
    void folderMovedOutReportsNothingMore();
    void changedExclusionsDropAndAddWatches();
    void overflowReportsEveryRoot();
    void batchesArriveOnTheConsumersThread();

private:
    // Starts a stream on the root and waits for its first walk to end.
    std::unique_ptr<RepositoryWatcher> started(const QStringList &excluded = {},
                                               std::chrono::milliseconds window = 100ms,
                                               std::optional<qsizetype> budget = std::nullopt);
    // Resolves a relative path under the current test's root.
    QString path(const QString &relative) const { return m_root->filePath(relative); }

    // Both are replaced in init for every test; the outside folder lies beyond the watched root
    // and serves as the far end of moves and links.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QTemporaryDir> m_outside;
};

void RepositoryWatcherTests::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    m_outside = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid() && m_outside->isValid());
}

void RepositoryWatcherTests::cleanup()
{
    m_root.reset();
    m_outside.reset();
}

// Returns null when started does not arrive within the deadline, so the caller's QVERIFY(stream)
// fails instead of testing a stream whose walk may still be running.
std::unique_ptr<RepositoryWatcher> RepositoryWatcherTests::started(const QStringList &excluded,
                                                                   std::chrono::milliseconds window,
                                                                   std::optional<qsizetype> budget)
{
    // The window and the optional budget are passed together as one settings value.
    auto stream = RepositoryWatcher::events({ m_root->path() }, excluded, { window, budget });
    QSignalSpy started(stream.get(), &RepositoryWatcher::started);
    if (!started.wait(deadline))
        return nullptr;
    return stream;
}

// Expects three batches: one at once for file0, one at the window's end for the other 19 writes,
// and one for the marker, each naming a folder rather than its files.
void RepositoryWatcherTests::burstGivesOneBatchAtOnceAndOneAtTheWindowsEnd()
{
    makeFolders(m_root->path(), { QStringLiteral("folder"), QStringLiteral("other") });
    for (int i = 0; i < 20; ++i)
        write(path(QStringLiteral("folder/file%1").arg(i)));
    write(path(QStringLiteral("other/marker")));
    // Long enough for the burst to fit in one window on a busy machine.
    const auto stream = started({}, 3s);
    QVERIFY(stream);
    QSignalSpy batches(stream.get(), &RepositoryWatcher::batch);

    // One IN_ATTRIB event, so this first change cannot be split across two reads and must produce
    // exactly one batch.
    touchAttributes(path(QStringLiteral("folder/file0")));
    QVERIFY(batches.wait(deadline));
    for (int i = 1; i < 20; ++i)
        write(path(QStringLiteral("folder/file%1").arg(i)), "changed\n");
    QTRY_COMPARE_WITH_TIMEOUT(batches.size(), 2, deadline);
    // Anything more about the folder would come before the marker's batch.
    touchAttributes(path(QStringLiteral("other/marker")));
    QTRY_COMPARE_WITH_TIMEOUT(batches.size(), 3, deadline);

    // The folder is named once per batch even though 20 files in it changed.
    const QStringList folder { path(QStringLiteral("folder")) };
    QCOMPARE(batchesOf(batches),
             QList<QStringList>({ folder, folder, { path(QStringLiteral("other")) } }));
}

void RepositoryWatcherTests::newSubfolderAndItsFileAreReported()
{
    const auto stream = started();
    QVERIFY(stream);
    QSignalSpy batches(stream.get(), &RepositoryWatcher::batch);

    // Both folders are made after the walk, so the stream has to add watches for them as they
    // appear.
    makeFolders(m_root->path(), { QStringLiteral("sub/deeper") });
    write(path(QStringLiteral("sub/deeper/file")));
    QTRY_VERIFY_WITH_TIMEOUT(anyBatchNames(batches, path(QStringLiteral("sub/deeper"))), deadline);
    // Making sub changes the root folder itself, so the root is reported too.
    QVERIFY(anyBatchNames(batches, m_root->path()));

    // The new folders are watched from now on.
    batches.clear();
    write(path(QStringLiteral("sub/deeper/later")));
    QTRY_VERIFY_WITH_TIMEOUT(anyBatchNames(batches, path(QStringLiteral("sub/deeper"))), deadline);
}

void RepositoryWatcherTests::treeMovedInReportsChangesDeepInside()
{
    makeFolders(m_outside->path(), { QStringLiteral("tree/a/b/c") });
    write(m_outside->filePath(QStringLiteral("tree/a/b/c/before")));
    const auto stream = started();
    QVERIFY(stream);
    QSignalSpy batches(stream.get(), &RepositoryWatcher::batch);

    // The moved tree was never walked, so it must be walked when it arrives before its deepest
    // folder can report.
    QVERIFY(
        QDir().rename(m_outside->filePath(QStringLiteral("tree")), path(QStringLiteral("tree"))));
    const QString deep = path(QStringLiteral("tree/a/b/c"));
    QTRY_VERIFY_WITH_TIMEOUT(anyBatchNames(batches, deep), deadline);

    batches.clear();
    write(path(QStringLiteral("tree/a/b/c/after")));
    QTRY_VERIFY_WITH_TIMEOUT(anyBatchNames(batches, deep), deadline);
}

void RepositoryWatcherTests::excludedFoldersAndTheObjectStoreReportNothing()
{
    makeFolders(
        m_root->path(),
        { QStringLiteral(".git/objects/ab"), QStringLiteral("build/sub"), QStringLiteral("src") });
    write(path(QStringLiteral("src/marker")));
    // The ignore pattern build/ and the object store become folders the stream excludes.
    const WatchFilter filter(m_root->path(), path(QStringLiteral(".git")),
                             { QStringLiteral("build/") });
    const auto stream = started(filter.excludedFolders());
    QVERIFY(stream);
    QSignalSpy batches(stream.get(), &RepositoryWatcher::batch);

    write(path(QStringLiteral(".git/objects/ab/object")));
    makeFolders(m_root->path(), { QStringLiteral(".git/objects/cd") });
    write(path(QStringLiteral("build/output")));
    write(path(QStringLiteral("build/sub/output")));
    touchAttributes(path(QStringLiteral("src/marker")));
    // The marker is touched last, so if any excluded folder had a watch, its change would show up
    // in the first batch alongside src.
    QVERIFY(batches.wait(deadline));

    QCOMPARE(batchesOf(batches).first(), QStringList { path(QStringLiteral("src")) });
    // The root, .git and src: neither the object store nor build has a watch.
    QCOMPARE(stream->watchesAtStart(), 3);
}

void RepositoryWatcherTests::linkToAFolderIsNotFollowed()
{
    makeFolders(m_outside->path(), { QStringLiteral("elsewhere/inner") });
    QVERIFY(QFile::link(m_outside->filePath(QStringLiteral("elsewhere")),
                        path(QStringLiteral("link"))));
    makeFolders(m_root->path(), { QStringLiteral("src") });
    write(path(QStringLiteral("src/marker")));
    const auto stream = started();
    QVERIFY(stream);
    // The root and src only: the link is not followed, so elsewhere and inner get no watch.
    QCOMPARE(stream->watchesAtStart(), 2);
    QSignalSpy batches(stream.get(), &RepositoryWatcher::batch);

    write(m_outside->filePath(QStringLiteral("elsewhere/inner/file")));
    write(m_outside->filePath(QStringLiteral("elsewhere/file")));
    touchAttributes(path(QStringLiteral("src/marker")));
    QVERIFY(batches.wait(deadline));

    QCOMPARE(batchesOf(batches).first(), QStringList { path(QStringLiteral("src")) });
}

// The witness watches the same root, so once the witness has a batch, the destroyed stream would
// have had one too.
void RepositoryWatcherTests::destroyedStreamDeliversNothingMore()
{
    auto destroyed = started();
    QVERIFY(destroyed);
    const auto witness = started();
    QVERIFY(witness);
    int delivered = 0;
    QObject receiver;
    // Counts deliveries on this thread; the receiver outlives the destroyed stream.
    connect(destroyed.get(), &RepositoryWatcher::batch, &receiver, [&delivered] { ++delivered; });
    QSignalSpy witnessed(witness.get(), &RepositoryWatcher::batch);

    destroyed.reset();
    write(path(QStringLiteral("file")));
    QVERIFY(witnessed.wait(deadline));
    // Lets any batch already on its way to the consumer's thread arrive.
    QCoreApplication::processEvents();

    QCOMPARE(delivered, 0);
}

void RepositoryWatcherTests::spentWatchBudgetLimitsTheStreamButTopLevelsReport()
{
    // Six folders including the root, against a budget of 3 watches.
    makeFolders(m_root->path(), { QStringLiteral("a/deep/deeper"), QStringLiteral("b/deep") });
    // Expects exactly one warning naming the sysctl when the budget runs out.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("fs\\.inotify\\.max_user_watches"));
    auto stream = RepositoryWatcher::events({ m_root->path() }, {}, { 100ms, 3 });
    QSignalSpy started(stream.get(), &RepositoryWatcher::started);
    QSignalSpy limited(stream.get(), &RepositoryWatcher::limitedChanged);
    QVERIFY(started.wait(deadline));
    QTRY_COMPARE_WITH_TIMEOUT(limited.size(), 1, deadline);
    QVERIFY(stream->limited());
    // Breadth-first: the root and both folders below it.
    QCOMPARE(stream->watchesAtStart(), 3);
    // From here on, a second such warning fails the test.
    QTest::failOnWarning(QRegularExpression("fs\\.inotify\\.max_user_watches"));
    QSignalSpy batches(stream.get(), &RepositoryWatcher::batch);

    write(path(QStringLiteral("a/file")));
    QVERIFY(batches.wait(deadline));
    QCOMPARE(batchesOf(batches).first(), QStringList { path(QStringLiteral("a")) });
    // A folder made later gets no watch and no second warning; its parent reports it.
    makeFolders(m_root->path(), { QStringLiteral("b/new") });
    // Making b/new changes b, which has one of the three watches.
    QTRY_VERIFY_WITH_TIMEOUT(anyBatchNames(batches, path(QStringLiteral("b"))), deadline);
    QCOMPARE(limited.size(), 1);
}

// The remaining cases drive one tree directly: inotify queues an event as the change is made, so
// reading right after it sees it without waiting.

void RepositoryWatcherTests::renamedFolderReportsUnderItsNewName()
{
    makeFolders(m_root->path(), { QStringLiteral("old/inner") });
    // Tree: root, old and old/inner, with no exclusions and no budget.
    InotifyTree tree({ m_root->path() }, {}, std::nullopt, {});
    tree.walkRoots();

    QVERIFY(QDir().rename(path(QStringLiteral("old")), path(QStringLiteral("new"))));
    // Drains the rename events so that the next read sees only the write.
    tree.readEvents();
    write(path(QStringLiteral("new/inner/file")));

    QCOMPARE(tree.readEvents(), QStringList { path(QStringLiteral("new/inner")) });
    // Root, new and new/inner: the rename keeps the existing watches and adds none.
    QCOMPARE(tree.watchCount(), 3);
}

void RepositoryWatcherTests::folderMovedOutReportsNothingMore()
{
    makeFolders(m_root->path(), { QStringLiteral("old/inner"), QStringLiteral("src") });
    InotifyTree tree({ m_root->path() }, {}, std::nullopt, {});
    tree.walkRoots();

    QVERIFY(QDir().rename(path(QStringLiteral("old")), m_outside->filePath(QStringLiteral("old"))));
    // Moving a folder out counts as a change of its parent, the root.
    QCOMPARE(tree.readEvents(), QStringList { m_root->path() });
    write(m_outside->filePath(QStringLiteral("old/inner/file")));
    write(path(QStringLiteral("src/file")));

    QCOMPARE(tree.readEvents(), QStringList { path(QStringLiteral("src")) });
    // Only root and src remain; the watches of old and old/inner are dropped.
    QCOMPARE(tree.watchCount(), 2);
}

void RepositoryWatcherTests::changedExclusionsDropAndAddWatches()
{
    makeFolders(m_root->path(), { QStringLiteral("build/sub"), QStringLiteral("src") });
    InotifyTree tree({ m_root->path() }, { path(QStringLiteral("build")) }, std::nullopt, {});
    tree.walkRoots();
    // The root and src; build and build/sub are excluded.
    QCOMPARE(tree.watchCount(), 2);

    tree.setExcluded({});
    // Clearing the exclusions walks build and adds watches for it and build/sub.
    QCOMPARE(tree.watchCount(), 4);
    write(path(QStringLiteral("build/sub/file")));
    QCOMPARE(tree.readEvents(), QStringList { path(QStringLiteral("build/sub")) });

    // The exclusion given with a trailing slash still matches build and drops both watches again.
    tree.setExcluded({ path(QStringLiteral("build")) + u'/' });
    QCOMPARE(tree.watchCount(), 2);
    write(path(QStringLiteral("build/sub/other")));
    write(path(QStringLiteral("src/file")));
    QCOMPARE(tree.readEvents(), QStringList { path(QStringLiteral("src")) });
}

void RepositoryWatcherTests::overflowReportsEveryRoot()
{
    // Reads the kernel's queue limit so the loop below can write one event more than the queue
    // holds.
    QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    QVERIFY(limit.open(QIODevice::ReadOnly));
    const int queueLength = limit.readAll().trimmed().toInt();
    QVERIFY(queueLength > 0);
    makeFolders(m_root->path(), { QStringLiteral("src") });
    makeFolders(m_outside->path(), { QStringLiteral("git") });
    write(path(QStringLiteral("src/file")));
    write(path(QStringLiteral("src/second")));
    InotifyTree tree({ m_root->path(), m_outside->filePath(QStringLiteral("git")) }, {},
                     std::nullopt, {});
    tree.walkRoots();

    // Two files in turn: inotify folds an event that repeats the one before it.
    for (int i = 0; i <= queueLength; ++i)
        touchAttributes(path(i % 2 ? QStringLiteral("src/file") : QStringLiteral("src/second")));
    // A folder made while events were lost is watched by the walk that follows.
    makeFolders(m_root->path(), { QStringLiteral("made") });

    // After an overflow every root is reported, including the git root, which had no change.
    const QStringList changed = tree.readEvents();
    QVERIFY(changed.contains(m_root->path()));
    QVERIFY(changed.contains(m_outside->filePath(QStringLiteral("git"))));
    write(path(QStringLiteral("made/file")));
    // made now has a watch, so its file reports it alone.
    QCOMPARE(tree.readEvents(), QStringList { path(QStringLiteral("made")) });
}

void RepositoryWatcherTests::batchesArriveOnTheConsumersThread()
{
    const auto stream = started();
    QVERIFY(stream);
    QThread *receivedOn = nullptr;
    QObject probe;
    // A direct connection runs the lambda in the emitting thread, so receivedOn records the thread
    // that emits batch.
    connect(
        stream.get(), &RepositoryWatcher::batch, &probe,
        [&receivedOn] { receivedOn = QThread::currentThread(); }, Qt::DirectConnection);
    QSignalSpy batches(stream.get(), &RepositoryWatcher::batch);
    write(path(QStringLiteral("file")));
    QVERIFY(batches.wait(deadline));
    // Emission happens on the test's own thread, the consumer, not on any reader thread.
    QCOMPARE(receivedOn, QThread::currentThread());
}

// Builds a QCoreApplication without GUI support and runs every private slot as a test.
QTEST_GUILESS_MAIN(RepositoryWatcherTests)

#include "RepositoryWatcherTests.moc"
