/*
 * Tests StatusParser on hand-written git status output and on real git output from temporary
 * repositories. It also tests the RepositoryStatus counts built on the parser's result, and
 * RepositoryStateDetection, which reads in-progress operations from marker files in a git
 * directory. The record builders below write NUL-terminated status records (1 for a change, 2 for
 * a rename or copy, u for unmerged), so a table row names only letters, path and submodule field.
 * The toString overloads let QCOMPARE print BranchHead and StatusEntry when a comparison fails.
 * readStatus runs git with StatusParser::arguments, so the integration cases check those arguments
 * too.
 */
#include "RavlenSourceControlCore/Domain/RepositoryStateDetection.h"
#include "RavlenSourceControlCore/Models/RepositoryStatus.h"
#include "RavlenSourceControlCore/Parsers/NulFields.h"
#include "RavlenSourceControlCore/Parsers/StatusParser.h"
#include "Support/TemporaryRepository.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace std::chrono_literals;

namespace rsc {

namespace {

QString describe(const std::optional<QString> &text)
{
    // Quotes a present value and writes absent otherwise, so an empty string and a missing one
    // read differently in failure messages.
    return text ? u'"' + *text + u'"' : QStringLiteral("absent");
}

} // namespace

char *toString(const BranchHead &head)
{
    // Qt Test finds this overload by argument-dependent lookup in namespace rsc and deletes the
    // qstrdup copy after printing it.
    return qstrdup(
        qPrintable(QStringLiteral("BranchHead(oid %1, branch %2, upstream %3, +%4 -%5)")
                       .arg(describe(head.oid), describe(head.branch), describe(head.upstream))
                       .arg(head.ahead)
                       .arg(head.behind)));
}

char *toString(const StatusEntry &entry)
{
    // Index and work tree changes print as their enum numbers. Only the flags that differ from a
    // plain entry are added, and the submodule flags print as C, M and U, or a dot when unset.
    return qstrdup(qPrintable(
        QStringLiteral("StatusEntry(\"%1\", from %2, index %3, work tree %4%5)")
            .arg(entry.path, describe(entry.originalPath))
            .arg(int(entry.index))
            .arg(int(entry.workTree))
            .arg((entry.isConflict ? QStringLiteral(", conflict") : QString())
                 + (entry.pathsAreValidUTF8 ? QString() : QStringLiteral(", not UTF-8"))
                 + (entry.submodule ? QStringLiteral(", submodule %1%2%3")
                                          .arg(entry.submodule->commitChanged ? u'C' : u'.')
                                          .arg(entry.submodule->hasTrackedChanges ? u'M' : u'.')
                                          .arg(entry.submodule->hasUntrackedChanges ? u'U' : u'.')
                                    : QString()))));
}

} // namespace rsc

using namespace rsc;

// Registering the types lets them serve as QTest::addColumn columns and QFETCH targets.
Q_DECLARE_METATYPE(rsc::BranchHead)
Q_DECLARE_METATYPE(rsc::StatusEntry)
Q_DECLARE_METATYPE(rsc::FileChange)
Q_DECLARE_METATYPE(rsc::RepositoryState)

namespace {

// A byte literal with its NULs, without the terminating one.
template<qsizetype N> QByteArray bytes(const char (&text)[N])
{
    // N counts the literal's implicit final NUL, so N - 1 keeps embedded NULs but drops that one:
    // bytes("a\0b") is three bytes, not four.
    return QByteArray(text, N - 1);
}

// A plain entry: not a conflict, with the remaining StatusEntry fields left at their defaults.
StatusEntry entry(const QString &path, FileChange index, FileChange workTree,
                  std::optional<QString> originalPath = std::nullopt)
{
    return StatusEntry { path, std::move(originalPath), index, workTree, false };
}

StatusEntry conflict(const QString &path)
{
    // An unmerged entry on both sides, flagged as a conflict, as a UU record gives.
    return StatusEntry { path, std::nullopt, FileChange::unmerged, FileChange::unmerged, true };
}

StatusEntry untracked(const QString &path, bool pathsAreValidUTF8 = true)
{
    // An untracked entry shows untracked on both sides. Pass false when the path bytes were not
    // valid UTF-8.
    return StatusEntry { path,  std::nullopt,     FileChange::untracked, FileChange::untracked,
                         false, pathsAreValidUTF8 };
}

StatusEntry submodule(const QString &path, FileChange index, FileChange workTree,
                      StatusEntry::Submodule state)
{
    // Submodule entries here always have valid UTF-8 paths and are not conflicts.
    return StatusEntry { path, std::nullopt, index, workTree, false, true, state };
}

// The fields git writes before the path of each record kind; only the status letters and the
// submodule field ("N..." for a path that is no submodule) are read.
QByteArray ordinary(const QByteArray &letters, const QByteArray &path,
                    const QByteArray &sub = "N...")
{
    // Eight space-separated fields come before the path, so the path starts in the ninth. The
    // eight-parts row shows a record one field short being dropped.
    return "1 " + letters + ' ' + sub + " 100644 100644 100644 aaaa bbbb " + path + '\0';
}

QByteArray renamed(const QByteArray &letters, const QByteArray &path,
                   const QByteArray &sub = "N...")
{
    // A rename record has one extra field, R100 here, before the path. The source path follows as
    // the next NUL field, which callers append themselves.
    return "2 " + letters + ' ' + sub + " 100644 100644 100644 aaaa bbbb R100 " + path + '\0';
}

QByteArray unmerged(const QByteArray &letters, const QByteArray &path,
                    const QByteArray &sub = "N...")
{
    // An unmerged record has ten fields before the path; the row with only ten parts in all is
    // dropped.
    return "u " + letters + ' ' + sub + " 100644 100644 100644 100644 aaaa bbbb cccc " + path
        + '\0';
}

// Runs git read-only in the repository, or in folder when one is given, with a 30-second limit. A
// failure is only logged, and whatever stdout holds is still parsed, so a failed run shows up as a
// mismatching comparison.
StatusParser::Result readStatus(const test::TemporaryRepository &repository,
                                const QString &folder = {})
{
    const GitResult result = repository.process().run(StatusParser::arguments,
                                                      folder.isEmpty() ? repository.path() : folder,
                                                      std::nullopt, GitAccess::readOnly, 30s);
    if (!result.succeeded())
        qWarning("git status failed: %s", qPrintable(result.stderr));
    return StatusParser::parse(result.stdout);
}

QString gitDirectory(const test::TemporaryRepository &repository)
{
    // Fits repositories made by init(), whose git directory is the .git folder in the work tree.
    return repository.filePath(QStringLiteral(".git"));
}

} // namespace

// The slots fall into three groups: parsing hand-written bytes, reading real git output, and
// detecting in-progress operations from git directory markers.
class StatusParserTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nullSeparatedFieldsKeepEmptyFieldsButOneTrailing_data();
    void nullSeparatedFieldsKeepEmptyFieldsButOneTrailing();
    void parsesHeadersAndRecords_data();
    void parsesHeadersAndRecords();
    void emptyOutputIsUnbornDetachedAndClean();
    void countsEachEntryWhereItBelongs_data();
    void countsEachEntryWhereItBelongs();
    void equalityCoversEveryField();

    void readsEveryKindOfChangeFromGit();
    void readsASubmoduleAndWhatChangedInside();
    void readsAnUnbornBranch();
    void readsADetachedHead();
    void readsAnUpstreamAheadAndBehindAndOneThatIsGone();

    void detectsTheFirstMarkerInOrder_data();
    void detectsTheFirstMarkerInOrder();
    void tellsARebaseFromMailByItsMarkers_data();
    void tellsARebaseFromMailByItsMarkers();
    void detectsAndAbortsEveryOperationGitLeavesInProgress_data();
    void detectsAndAbortsEveryOperationGitLeavesInProgress();
};

// One trailing NUL ends the last field instead of starting an empty one, while NULs elsewhere, a
// second trailing one included, keep their empty fields. Invalid bytes become U+FFFD, and a
// byte-order mark at the start of a field stays in it as U+FEFF.
void StatusParserTests::nullSeparatedFieldsKeepEmptyFieldsButOneTrailing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("empty") << QByteArray() << QStringList {};
    QTest::newRow("terminated") << bytes("a\0b\0") << QStringList { "a", "b" };
    QTest::newRow("unterminated") << bytes("a\0b") << QStringList { "a", "b" };
    QTest::newRow("two NULs at the end") << bytes("a\0\0") << QStringList { "a", "" };
    QTest::newRow("NUL first") << bytes("\0a") << QStringList { "", "a" };
    QTest::newRow("invalid UTF-8") << bytes("caf\xff\0") << QStringList { u"caf\uFFFD"_qs };
    QTest::newRow("byte-order mark starting a field is kept")
        << bytes("\xEF\xBB\xBF"
                 "a\0\xEF\xBB\xBF\0")
        << QStringList { u"\uFEFFa"_qs, u"\uFEFF"_qs };
}

void StatusParserTests::nullSeparatedFieldsKeepEmptyFieldsButOneTrailing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, fields);
    QCOMPARE(nullSeparatedFields(bytes), fields);
}

// Rows build whole outputs from header fields and records and give the BranchHead and entries that
// parse must return; a head of BranchHead {} means no header set anything.
void StatusParserTests::parsesHeadersAndRecords_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<BranchHead>("head");
    QTest::addColumn<QList<StatusEntry>>("entries");

    const QString oid = QStringLiteral("5a1d0e1c2f3b4a5968778695a4b3c2d1e0f1a2b3");
    // Each header is its own NUL-terminated field starting with "# ".
    const auto header = [](const QByteArray &text) { return "# " + text + '\0'; };
    const QList<StatusEntry> none;

    QTest::newRow("empty output") << QByteArray() << BranchHead {} << none;
    QTest::newRow("branch headers")
        << header("branch.oid " + oid.toLatin1()) + header("branch.head main")
            + header("branch.upstream origin/main") + header("branch.ab +3 -1")
        << BranchHead { oid, "main", "origin/main", 3, 1 } << none;
    // (initial) means there is no commit yet, so oid stays absent while the branch is read.
    QTest::newRow("unborn") << header("branch.oid (initial)") + header("branch.head main")
                            << BranchHead { std::nullopt, "main", std::nullopt, 0, 0 } << none;
    // (detached) leaves the branch absent but keeps the oid.
    QTest::newRow("detached") << header("branch.oid " + oid.toLatin1())
            + header("branch.head (detached)")
                              << BranchHead { oid, std::nullopt, std::nullopt, 0, 0 } << none;
    // Counts that do not parse stay 0. In the next two rows, a missing -behind part still lets
    // ahead be read, and bare signs give 0.
    QTest::newRow("counts that do not read")
        << header("branch.ab +x -y") << BranchHead { {}, {}, {}, 0, 0 } << none;
    QTest::newRow("ahead alone") << header("branch.ab +5") << BranchHead { {}, {}, {}, 5, 0 }
                                 << none;
    QTest::newRow("sign alone") << header("branch.ab + -") << BranchHead { {}, {}, {}, 0, 0 }
                                << none;
    // The key is still found after two spaces, but the value keeps its own leading space: " main".
    QTest::newRow("extra spaces keep the value's leading space")
        << bytes("#  branch.head  main\0") << BranchHead { {}, u" main"_qs, {}, 0, 0 } << none;
    // A header without a value, or with only a space after the key, sets nothing.
    QTest::newRow("header without a value")
        << header("branch.upstream") + header("branch.head ") << BranchHead {} << none;
    QTest::newRow("later header wins") << header("branch.head one") + header("branch.head two")
                                       << BranchHead { {}, "two", {}, 0, 0 } << none;
    QTest::newRow("unknown header") << header("branch.future value") << BranchHead {} << none;

    // The first letter is the index side and the second the work tree side; . is unmodified and T
    // a type change.
    QTest::newRow("ordinary records")
        << ordinary("M.", "staged.txt") + ordinary(".M", "unstaged.txt")
            + ordinary("AM", "both.txt") + ordinary("D.", "gone.txt") + ordinary(".T", "link")
        << BranchHead {}
        << QList<StatusEntry> { entry("staged.txt", FileChange::modified, FileChange::unmodified),
                                entry("unstaged.txt", FileChange::unmodified, FileChange::modified),
                                entry("both.txt", FileChange::added, FileChange::modified),
                                entry("gone.txt", FileChange::deleted, FileChange::unmodified),
                                entry("link", FileChange::unmodified, FileChange::typeChanged) };
    QTest::newRow("path with spaces, a leading one included")
        << ordinary(".M", " lead and  inner.txt") << BranchHead {}
        << QList<StatusEntry> { entry(" lead and  inner.txt", FileChange::unmodified,
                                      FileChange::modified) };
    // The first record has one field too few, the second three status letters and the third an
    // unknown ? letter. Each is dropped and parsing goes on, so only next is listed.
    QTest::newRow("unreadable ordinary records are skipped")
        << bytes("1 .M N... 100644 100644 100644 aaaa eight-parts\0")
            + ordinary(".MM", "three-letters") + ordinary("?M", "unknown-letter")
            + ordinary(".M", "next")
        << BranchHead {}
        << QList<StatusEntry> { entry("next", FileChange::unmodified, FileChange::modified) };
    // The NUL field after a rename record is its source path and becomes originalPath.
    QTest::newRow("rename with its source")
        << renamed("R.", "new name.txt") + "old name.txt" + '\0' << BranchHead {}
        << QList<StatusEntry> { entry("new name.txt", FileChange::renamed, FileChange::unmodified,
                                      "old name.txt") };
    // A source field is taken whole as originalPath, whatever it looks like: a record, a header or
    // another rename. In the e row the rename of f is swallowed as e's source, so f never becomes
    // an entry.
    QTest::newRow("source paths that look like records")
        << renamed("R.", "a") + ordinary(".M", "x") + renamed("C.", "b") + "# branch.head evil"
            + '\0' + renamed("RM", "c") + "? y" + '\0' + renamed("R.", "d") + unmerged("UU", "z")
            + renamed("R.", "e") + renamed("R.", "f")
        << BranchHead {}
        << QList<StatusEntry> {
               entry("a", FileChange::renamed, FileChange::unmodified,
                     u"1 .M N... 100644 100644 100644 aaaa bbbb x"_qs),
               entry("b", FileChange::copied, FileChange::unmodified, u"# branch.head evil"_qs),
               entry("c", FileChange::renamed, FileChange::modified, u"? y"_qs),
               entry("d", FileChange::renamed, FileChange::unmodified,
                     u"u UU N... 100644 100644 100644 100644 aaaa bbbb cccc z"_qs),
               entry("e", FileChange::renamed, FileChange::unmodified,
                     u"2 R. N... 100644 100644 100644 aaaa bbbb R100 f"_qs),
           };
    // A rename too short to read still consumes the next field, so "? swallowed" is lost and only
    // kept is listed.
    QTest::newRow("a malformed rename still swallows its source")
        << bytes("2 R. short\0? swallowed\0") + bytes("? kept\0") << BranchHead {}
        << QList<StatusEntry> { untracked("kept") };
    // With no field left after the rename, originalPath stays absent.
    QTest::newRow("rename as the last field")
        << renamed("R.", "new") << BranchHead {}
        << QList<StatusEntry> { entry("new", FileChange::renamed, FileChange::unmodified) };
    // Every unmerged record is a conflict. AU keeps added on the index side and unmerged on the
    // work tree side.
    QTest::newRow("unmerged") << unmerged("UU", "both changed.txt") + unmerged("AU", "added by us")
                              << BranchHead {}
                              << QList<StatusEntry> {
                                     conflict("both changed.txt"),
                                     StatusEntry { "added by us", std::nullopt, FileChange::added,
                                                   FileChange::unmerged, true },
                                 };
    QTest::newRow("unmerged with ten parts is skipped")
        << bytes("u UU N... 100644 100644 100644 100644 aaaa bbbb ten\0") << BranchHead {} << none;
    // The submodule field is S followed by three flags, each a dot when unset: C for a changed
    // commit, M for tracked changes inside, U for untracked ones. S... marks a submodule with no
    // flag set.
    QTest::newRow("submodule states")
        << ordinary(".M", "moved", "SC..") + ordinary(".M", "dirty", "S.MU")
            + ordinary("M.", "staged", "S...") + ordinary("A.", "new", "S..U")
            + ordinary(".M", "every flag", "SCMU")
        << BranchHead {}
        << QList<StatusEntry> {
               submodule("moved", FileChange::unmodified, FileChange::modified,
                         { true, false, false }),
               submodule("dirty", FileChange::unmodified, FileChange::modified,
                         { false, true, true }),
               submodule("staged", FileChange::modified, FileChange::unmodified, {}),
               submodule("new", FileChange::added, FileChange::unmodified, { false, false, true }),
               submodule("every flag", FileChange::unmodified, FileChange::modified,
                         { true, true, true }),
           };
    // The submodule field is read in rename and unmerged records as well.
    QTest::newRow("submodule in a rename and a conflict")
        << renamed("R.", "to", "S...") + "from" + '\0' + unmerged("UU", "both", "SC..")
        << BranchHead {}
        << QList<StatusEntry> {
               StatusEntry { "to", u"from"_qs, FileChange::renamed, FileChange::unmodified, false,
                             true, StatusEntry::Submodule {} },
               StatusEntry { "both", std::nullopt, FileChange::unmerged, FileChange::unmerged, true,
                             true, StatusEntry::Submodule { true, false, false } },
           };
    // A three-character S field, one starting with X and an empty one all give a plain entry
    // without a submodule.
    QTest::newRow("a submodule field git does not write names no submodule")
        << ordinary(".M", "a", "S..") + ordinary(".M", "b", "X...") + ordinary(".M", "c", "")
        << BranchHead {}
        << QList<StatusEntry> { entry("a", FileChange::unmodified, FileChange::modified),
                                entry("b", FileChange::unmodified, FileChange::modified),
                                entry("c", FileChange::unmodified, FileChange::modified) };
    // The rest of a ? field is the path, spaces included; a bare ? gives an untracked entry with
    // an empty path.
    QTest::newRow("untracked") << bytes("? dir/with space.txt\0?\0") << BranchHead {}
                               << QList<StatusEntry> { untracked("dir/with space.txt"),
                                                       untracked("") };
    QTest::newRow("ignored paths give nothing") << bytes("! build/\0") << BranchHead {} << none;
    // Empty fields, at the start or the end, are skipped instead of being read as records.
    QTest::newRow("empty fields are skipped")
        << bytes("\0\0? a\0\0\0") << BranchHead {} << QList<StatusEntry> { untracked("a") };
    // Only replaced bytes clear pathsAreValidUTF8. A path starting with a combining mark is valid
    // text and keeps the flag set.
    QTest::newRow("invalid UTF-8 is marked, a leading combining mark is not")
        << bytes("? caf\xff.txt\0? \xcc\x81x\0") << BranchHead {}
        << QList<StatusEntry> { untracked(u"caf\uFFFD.txt"_qs, false), untracked(u"\u0301x"_qs) };
    // An invalid byte in either the path or the rename source clears the flag for the whole entry;
    // the third record has two valid paths and keeps it.
    QTest::newRow("a changed path or a rename source that is not UTF-8 is marked")
        << bytes("1 .M N... 100644 100644 100644 aaaa aaaa caf\xe9\0"
                 "2 R. N... 100644 100644 100644 aaaa aaaa R100 new\0caf\xe9\0"
                 "2 R. N... 100644 100644 100644 aaaa aaaa R100 new2\0old\0")
        << BranchHead {}
        << QList<StatusEntry> { StatusEntry { u"caf\uFFFD"_qs, std::nullopt, FileChange::unmodified,
                                              FileChange::modified, false, false },
                                StatusEntry { "new", u"caf\uFFFD"_qs, FileChange::renamed,
                                              FileChange::unmodified, false, false },
                                entry("new2", FileChange::renamed, FileChange::unmodified,
                                      QStringLiteral("old")) };
}

void StatusParserTests::parsesHeadersAndRecords()
{
    QFETCH(QByteArray, output);
    QFETCH(BranchHead, head);
    QFETCH(QList<StatusEntry>, entries);

    const StatusParser::Result result = StatusParser::parse(output);
    QCOMPARE(result.head, head);
    QCOMPARE(result.entries, entries);
}

void StatusParserTests::emptyOutputIsUnbornDetachedAndClean()
{
    // With no headers the head has neither oid nor branch, so it counts as both unborn and
    // detached, and with no entries the status is clean.
    const StatusParser::Result result = StatusParser::parse({});
    const RepositoryStatus status { result.head, result.entries, RepositoryState::normal };
    QVERIFY(status.head.isUnborn());
    QVERIFY(status.head.isDetached());
    QVERIFY(status.isClean());
    QVERIFY(!status.hasConflicts());
    QCOMPARE(status.stagedCount() + status.unstagedCount() + status.untrackedCount(), 0);
}

// Each row gives one entry, whether it reports a staged and an unstaged change, and the three
// counts a status holding only that entry must give.
void StatusParserTests::countsEachEntryWhereItBelongs_data()
{
    QTest::addColumn<StatusEntry>("entry");
    QTest::addColumn<bool>("hasStagedChange");
    QTest::addColumn<bool>("hasUnstagedChange");
    QTest::addColumn<int>("staged");
    QTest::addColumn<int>("unstaged");
    QTest::addColumn<int>("untrackedCount");

    QTest::newRow("staged only") << entry("a", FileChange::modified, FileChange::unmodified) << true
                                 << false << 1 << 0 << 0;
    QTest::newRow("unstaged only")
        << entry("a", FileChange::unmodified, FileChange::deleted) << false << true << 0 << 1 << 0;
    QTest::newRow("added, then modified")
        << entry("a", FileChange::added, FileChange::modified) << true << true << 1 << 1 << 0;
    QTest::newRow("renamed") << entry("a", FileChange::renamed, FileChange::unmodified, "b") << true
                             << false << 1 << 0 << 0;
    // An untracked file has an unstaged change but is counted apart.
    QTest::newRow("untracked") << untracked("a") << false << true << 0 << 0 << 1;
    // A conflict reports neither kind of change and adds to no count, yet the status below is
    // still not clean.
    QTest::newRow("conflict") << conflict("a") << false << false << 0 << 0 << 0;
}

void StatusParserTests::countsEachEntryWhereItBelongs()
{
    QFETCH(StatusEntry, entry);
    QFETCH(bool, hasStagedChange);
    QFETCH(bool, hasUnstagedChange);
    QFETCH(int, staged);
    QFETCH(int, unstaged);
    QFETCH(int, untrackedCount);

    // An entry's id is its path, so a rename is identified by its new path.
    QCOMPARE(entry.id(), entry.path);
    QCOMPARE(entry.hasStagedChange(), hasStagedChange);
    QCOMPARE(entry.hasUnstagedChange(), hasUnstagedChange);
    const RepositoryStatus status { BranchHead {}, { entry }, RepositoryState::normal };
    QCOMPARE(status.stagedCount(), staged);
    QCOMPARE(status.unstagedCount(), unstaged);
    QCOMPARE(status.untrackedCount(), untrackedCount);
    // hasConflicts follows the entry's own isConflict flag.
    QCOMPARE(status.hasConflicts(), entry.isConflict);
    // Every row holds one entry, so no status here is clean, conflicts included.
    QVERIFY(!status.isClean());
}

// Each of the nine copies changes a single field of the head, the entry, the entry list or the
// state; every copy must then compare unequal to the original.
void StatusParserTests::equalityCoversEveryField()
{
    const RepositoryStatus status { BranchHead { "1", "main", "origin/main", 1, 2 },
                                    { entry("a", FileChange::modified, FileChange::unmodified,
                                            "b") },
                                    RepositoryState::merging };
    QCOMPARE(status, status);

    QList<RepositoryStatus> changed(9, status);
    changed[0].head.ahead = 9;
    changed[1].head.upstream.reset();
    changed[2].entries[0].originalPath.reset();
    changed[3].entries[0].workTree = FileChange::modified;
    changed[4].entries[0].isConflict = true;
    changed[5].entries.append(untracked("c"));
    changed[6].state = RepositoryState::normal;
    // Two submodules with different flags must differ from each other as well as from an entry
    // without one.
    changed[7].entries[0].submodule = StatusEntry::Submodule {};
    changed[8].entries[0].submodule = StatusEntry::Submodule { false, false, true };
    QVERIFY(changed[7] != changed[8]);
    for (const RepositoryStatus &other : changed)
        QVERIFY(other != status);
}

void StatusParserTests::readsEveryKindOfChangeFromGit()
{
    test::TemporaryRepository repository;
    repository.init();
    // Copy detection is on, so the staged copy of source.txt is reported as copied, with
    // source.txt as its source.
    repository.git({ "config", "status.renames", "copies" });
    repository.commitFiles({ { "staged.txt", "one\n" },
                             { "unstaged.txt", "one\n" },
                             { "deleted.txt", "one\n" },
                             { "to rename.txt", "a file that moves\nacross folders\n" },
                             { "source.txt", "lines to be copied\nand more of them\nand more\n" },
                             { ".gitignore", "*.log\n" } },
                           "base");

    repository.writeFile("staged.txt", "two\n");
    repository.writeFile("unstaged.txt", "two\n");
    repository.writeFile("added.txt", "new\n");
    repository.writeFile("source.txt",
                         "lines to be copied\nand more of them\nand more\nplus one\n");
    // Copied on disk but never added, so it stays untracked.
    QFile::copy(repository.filePath("to rename.txt"), repository.filePath("copy of to rename.txt"));
    repository.git({ "add", "staged.txt", "added.txt", "source.txt" });
    repository.git({ "rm", "--quiet", "deleted.txt" });
    QVERIFY(QDir().mkpath(repository.filePath("dossier")));
    // Moving into a folder with non-ASCII letters checks that renames and UTF-8 paths come back
    // decoded.
    repository.git({ "mv", "to rename.txt", u"dossier/naïve café.txt"_qs });
    // Changing added.txt after staging it gives added in the index and modified in the work tree.
    repository.writeFile("added.txt", "new, then changed\n");
    repository.writeFile("copy of source.txt", "lines to be copied\nand more of them\nand more\n");
    repository.git({ "add", "copy of source.txt" });
    repository.writeFile(u"new folder/ünïcode name.txt"_qs, "untracked\n");
    // Matches *.log from .gitignore, so it must not appear in the entries.
    repository.writeFile("debug.log", "ignored\n");

    const StatusParser::Result result = readStatus(repository);
    QCOMPARE(result.head, (BranchHead { repository.head(), "main", std::nullopt, 0, 0 }));
    // Tracked changes come first, sorted by path, then the untracked ones.
    const QList<StatusEntry> expected {
        entry("added.txt", FileChange::added, FileChange::modified),
        entry("copy of source.txt", FileChange::copied, FileChange::unmodified, "source.txt"),
        entry("deleted.txt", FileChange::deleted, FileChange::unmodified),
        entry(u"dossier/naïve café.txt"_qs, FileChange::renamed, FileChange::unmodified,
              "to rename.txt"),
        entry("source.txt", FileChange::modified, FileChange::unmodified),
        entry("staged.txt", FileChange::modified, FileChange::unmodified),
        entry("unstaged.txt", FileChange::unmodified, FileChange::modified),
        untracked("copy of to rename.txt"),
        untracked(u"new folder/ünïcode name.txt"_qs),
    };
    QCOMPARE(result.entries, expected);

    const RepositoryStatus status { result.head, result.entries,
                                    RepositoryStateDetection::detect(gitDirectory(repository)) };
    QCOMPARE(status.state, RepositoryState::normal);
    // Six entries carry an index change; added.txt and unstaged.txt have work tree changes; two
    // files are untracked.
    QCOMPARE(status.stagedCount(), 6);
    QCOMPARE(status.unstagedCount(), 2);
    QCOMPARE(status.untrackedCount(), 2);
    QVERIFY(!status.hasConflicts());
}

void StatusParserTests::readsASubmoduleAndWhatChangedInside()
{
    test::TemporaryRepository repository;
    repository.init();
    repository.commitFiles({ { "file.txt", "one\n" } }, "base");
    const QStringList commits = repository.addSubmodule(QStringLiteral("libs/sub"));
    const QString inside = repository.filePath(QStringLiteral("libs/sub"));
    // Right after addSubmodule nothing is reported, so each later entry comes from the steps
    // below.
    QVERIFY(readStatus(repository).entries.isEmpty());

    // Another commit checked out in it: git can record that one.
    repository.gitIn(inside, { "checkout", "--quiet", commits.first() });
    repository.writeFile("file.txt", "two\n");
    // Another commit inside the submodule gives modified on the work tree side with only the C
    // flag.
    QCOMPARE(readStatus(repository).entries,
             (QList<StatusEntry> {
                 entry("file.txt", FileChange::unmodified, FileChange::modified),
                 submodule("libs/sub", FileChange::unmodified, FileChange::modified,
                           { true, false, false }),
             }));

    // Once recorded, only the changes inside it are left, and git add records nothing of them.
    repository.git({ "add", "libs/sub" });
    repository.writeFile("libs/sub/inner.txt", "changed inside\n");
    repository.writeFile("libs/sub/new.txt", "untracked inside\n");
    const QList<StatusEntry> dirty {
        entry("file.txt", FileChange::unmodified, FileChange::modified),
        submodule("libs/sub", FileChange::modified, FileChange::modified, { false, true, true }),
    };
    // The index now records the new commit (modified), while the work tree still shows modified
    // for the changes inside, flagged M and U but no longer C.
    QCOMPARE(readStatus(repository).entries, dirty);
    // canStageWorkTree is false for a submodule whose work tree change lies only inside it; the
    // plain file can be staged.
    QVERIFY(!dirty[1].canStageWorkTree());
    QVERIFY(dirty[0].canStageWorkTree());
    repository.git({ "add", "libs/sub" });
    // Adding again leaves the status unchanged, matching canStageWorkTree's answer above.
    QCOMPARE(readStatus(repository).entries, dirty);
}

void StatusParserTests::readsAnUnbornBranch()
{
    test::TemporaryRepository repository;
    repository.init();
    repository.writeFile("first.txt", "hello\n");

    // Before the first commit the head is unborn but already names its branch.
    const StatusParser::Result result = readStatus(repository);
    QVERIFY(result.head.isUnborn());
    QCOMPARE(result.head.branch, u"main"_qs);
    QCOMPARE(result.entries, QList<StatusEntry> { untracked("first.txt") });
}

void StatusParserTests::readsADetachedHead()
{
    test::TemporaryRepository repository;
    repository.init();
    const QString first = repository.commit("first");
    repository.commit("second");
    repository.git({ "checkout", "--quiet", "--detach", first });

    const StatusParser::Result result = readStatus(repository);
    // Checking out a commit by its id gives that oid, no branch and no upstream.
    QCOMPARE(result.head, (BranchHead { first, std::nullopt, std::nullopt, 0, 0 }));
    QVERIFY(result.head.isDetached());
    QVERIFY(result.entries.isEmpty());
}

void StatusParserTests::readsAnUpstreamAheadAndBehindAndOneThatIsGone()
{
    test::TemporaryRepository repository;
    repository.init();
    repository.commit("base");
    repository.git({ "branch", "upstream" });
    repository.commit("only on main");
    repository.git({ "checkout", "--quiet", "upstream" });
    repository.commit("only on upstream, 1");
    repository.commit("only on upstream, 2");
    repository.git({ "checkout", "--quiet", "main" });
    repository.git({ "branch", "--quiet", "--set-upstream-to=upstream" });

    // main has one commit the upstream branch lacks and lacks two of its commits, which gives +1
    // -2.
    QCOMPARE(readStatus(repository).head,
             (BranchHead { repository.head(), "main", "upstream", 1, 2 }));

    // git keeps the configured upstream and drops the counts once the upstream branch is gone.
    repository.git({ "branch", "--quiet", "-D", "upstream" });
    QCOMPARE(readStatus(repository).head,
             (BranchHead { repository.head(), "main", "upstream", 0, 0 }));
}

// When two markers exist, the rows fix which wins: a rebase folder over MERGE_HEAD, MERGE_HEAD
// over BISECT_LOG, CHERRY_PICK_HEAD over REVERT_HEAD. Markers in the files column are written as
// empty files, those in folders as directories.
void StatusParserTests::detectsTheFirstMarkerInOrder_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<RepositoryState>("state");

    QTest::newRow("none") << QStringList {} << QStringList {} << RepositoryState::normal;
    QTest::newRow("rebase-merge folder")
        << QStringList {} << QStringList { "rebase-merge" } << RepositoryState::rebasing;
    // rebase-merge counts even as a plain file, so its name alone is enough.
    QTest::newRow("rebase-merge as a plain file")
        << QStringList { "rebase-merge" } << QStringList {} << RepositoryState::rebasing;
    QTest::newRow("rebase-apply before MERGE_HEAD")
        << QStringList { "MERGE_HEAD" } << QStringList { "rebase-apply" }
        << RepositoryState::rebasing;
    QTest::newRow("merge") << QStringList { "MERGE_HEAD", "BISECT_LOG" } << QStringList {}
                           << RepositoryState::merging;
    QTest::newRow("cherry-pick before revert") << QStringList { "REVERT_HEAD", "CHERRY_PICK_HEAD" }
                                               << QStringList {} << RepositoryState::cherryPicking;
    QTest::newRow("revert") << QStringList { "REVERT_HEAD" } << QStringList {}
                            << RepositoryState::reverting;
    QTest::newRow("bisect") << QStringList { "BISECT_LOG" } << QStringList {}
                            << RepositoryState::bisecting;
    QTest::newRow("names are case-sensitive")
        << QStringList { "merge_head" } << QStringList {} << RepositoryState::normal;
}

void StatusParserTests::detectsTheFirstMarkerInOrder()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(RepositoryState, state);

    test::TemporaryRepository repository;
    // Detection reads only names in a directory, so a scratch folder stands in for a git directory
    // here.
    const QString directory = repository.scratch("git-directory");
    for (const QString &name : files) {
        QFile file(directory + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    for (const QString &name : folders)
        QVERIFY(QDir(directory).mkdir(name));

    QCOMPARE(RepositoryStateDetection::detect(directory), state);
    // A directory that does not exist gives normal rather than an error.
    QCOMPARE(RepositoryStateDetection::detect(directory + "/missing"), RepositoryState::normal);
}

// Inside rebase-apply, a rebasing file marks a rebase and an applying file marks git am; any other
// file marks neither. A rebase-merge folder marks a rebase, and MERGE_HEAD marks neither.
void StatusParserTests::tellsARebaseFromMailByItsMarkers_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("rebase");
    QTest::addColumn<bool>("mail");

    QTest::newRow("nothing") << QStringList {} << false << false;
    QTest::newRow("rebase-merge") << QStringList { "rebase-merge/done" } << true << false;
    QTest::newRow("rebase-apply of a rebase")
        << QStringList { "rebase-apply/rebasing" } << true << false;
    QTest::newRow("rebase-apply of git am")
        << QStringList { "rebase-apply/applying" } << false << true;
    QTest::newRow("rebase-apply alone") << QStringList { "rebase-apply/next" } << false << false;
    QTest::newRow("a merge") << QStringList { "MERGE_HEAD" } << false << false;
}

void StatusParserTests::tellsARebaseFromMailByItsMarkers()
{
    QFETCH(QStringList, files);
    QFETCH(bool, rebase);
    QFETCH(bool, mail);

    test::TemporaryRepository repository;
    const QString directory = repository.scratch("git-directory");
    for (const QString &name : files) {
        // Creates the marker's folder, such as rebase-apply, before the file is written into it.
        QVERIFY(QDir(directory).mkpath(QFileInfo(name).path()));
        QFile file(directory + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    QCOMPARE(RepositoryStateDetection::isRebase(directory), rebase);
    // A missing directory is no rebase.
    QVERIFY(!RepositoryStateDetection::isRebase(directory + "/missing"));
    QCOMPARE(RepositoryStateDetection::isApplyingMailbox(directory), mail);
    // The mail flag decides the abort command for a rebasing state: am when a mailbox is being
    // applied, rebase otherwise.
    QCOMPARE(abortArguments(RepositoryState::rebasing, mail)->first(),
             mail ? QStringLiteral("am") : QStringLiteral("rebase"));
}

// Each row starts an operation that git leaves unfinished. Merge, rebase, cherry-pick and revert
// stop on a conflict in shared.txt, while bisect start leaves no conflict.
void StatusParserTests::detectsAndAbortsEveryOperationGitLeavesInProgress_data()
{
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<RepositoryState>("state");
    QTest::addColumn<QStringList>("abort");
    QTest::addColumn<bool>("conflicts");

    QTest::newRow("merge") << QStringList { "merge", "other" } << RepositoryState::merging
                           << QStringList { "merge", "--abort" } << true;
    QTest::newRow("rebase") << QStringList { "rebase", "other" } << RepositoryState::rebasing
                            << QStringList { "rebase", "--abort" } << true;
    QTest::newRow("cherry-pick") << QStringList { "cherry-pick", "other" }
                                 << RepositoryState::cherryPicking
                                 << QStringList { "cherry-pick", "--abort" } << true;
    QTest::newRow("revert") << QStringList { "revert", "--no-edit", "HEAD~1" }
                            << RepositoryState::reverting << QStringList { "revert", "--abort" }
                            << true;
    QTest::newRow("bisect") << QStringList { "bisect", "start" } << RepositoryState::bisecting
                            << QStringList { "bisect", "reset" } << false;
}

void StatusParserTests::detectsAndAbortsEveryOperationGitLeavesInProgress()
{
    QFETCH(QStringList, start);
    QFETCH(RepositoryState, state);
    QFETCH(QStringList, abort);
    QFETCH(bool, conflicts);

    test::TemporaryRepository repository;
    repository.init();
    // Both branches change shared.txt from base, so merging, rebasing or picking other conflicts.
    // main's two commits let a revert of HEAD~1 conflict with main 2.
    repository.commitFiles({ { "shared.txt", "base\n" } }, "base");
    repository.git({ "branch", "other" });
    repository.commitFiles({ { "shared.txt", "main 1\n" } }, "main 1");
    repository.commitFiles({ { "shared.txt", "main 2\n" } }, "main 2");
    repository.git({ "checkout", "--quiet", "other" });
    repository.commitFiles({ { "shared.txt", "other\n" } }, "other");
    repository.git({ "checkout", "--quiet", "main" });

    // Starts the operation, which stops partway and leaves its markers in the git directory.
    repository.gitStatus(start);
    const StatusParser::Result result = readStatus(repository);
    const RepositoryStatus status { result.head, result.entries,
                                    RepositoryStateDetection::detect(gitDirectory(repository)) };
    QCOMPARE(status.state, state);
    QCOMPARE(status.hasConflicts(), conflicts);
    if (conflicts)
        QCOMPARE(status.entries, QList<StatusEntry> { conflict("shared.txt") });

    // abortArguments gives the command that ends each state. Running it must bring detection back
    // to normal, and normal itself has no abort command.
    QCOMPARE(abortArguments(state), std::optional(abort));
    repository.git(abort);
    QCOMPARE(RepositoryStateDetection::detect(gitDirectory(repository)), RepositoryState::normal);
    QCOMPARE(abortArguments(RepositoryState::normal), std::nullopt);
}

QTEST_GUILESS_MAIN(StatusParserTests)
#include "StatusParserTests.moc"
