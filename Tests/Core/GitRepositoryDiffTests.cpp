/*
 * Exercises the gateway's diff reading together with PatchBuilder and applyPatch against real
 * temporary repositories. Each test writes files, reads a diff of one area, builds a patch from
 * chosen hunks, and checks the working file or the index blob afterwards. The fixture commits the
 * starting files before it creates the gateway, so every test begins from one commit. The cases
 * cover byte-exact contents, type changes, minimal context, names git quotes and names that are
 * not UTF-8, including refusals that must come before git changes anything.
 */
#include "RavlenSourceControlCore/Domain/GitRepository.h"
#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"
#include "RavlenSourceControlCore/Domain/PatchBuilder.h"
#include "RavlenSourceControlCore/Process/GitCommandError.h"
#include "Support/TemporaryRepository.h"
#include "Support/Thrown.h"

#include <QTest>
#include <memory>

using namespace rsc;

namespace {

using Change = DiffFile::Change;

// A repository with one commit and a gateway on it.
struct Fixture
{
    explicit Fixture(const QMap<QString, QByteArray> &files = { { "a.txt", "one\n" } })
    {
        repository.init();
        // Line-ending conversion is turned off so that working and indexed bytes stay exactly as
        // the tests write them, which keeps the byte comparisons of files and blobs meaningful.
        repository.git({ "config", "core.autocrlf", "false" });
        repository.commitFiles(files, "first");
        // The gateway is created only after the first commit, so it starts on a repository that
        // already has a HEAD.
        gateway = GitRepository::create(repository.path(), repository.process());
    }

    // The blob the index holds for `path`, or nothing when the index has no such path.
    std::optional<QByteArray> indexed(const QString &path) const
    {
        QByteArray bytes;
        // The leading colon names the path's entry in the index. git exits nonzero when the index
        // has no such entry, which becomes nullopt, as after a staged deletion.
        if (repository.gitStatus({ "cat-file", "blob", ":" + path }, &bytes) != 0)
            return std::nullopt;
        return bytes;
    }

    // Whether git applied the patch.
    bool applies(const QByteArray &patch, PatchMode mode) const
    {
        // Waiting on the future lets a failed git apply surface here as a thrown GitCommandError,
        // which counts as a refusal.
        return !test::thrownBy<GitCommandError>(
            [&] { gateway->applyPatch(patch, mode).waitForFinished(); });
    }

    test::TemporaryRepository repository;
    std::shared_ptr<GitRepository> gateway;
};

// Builds count lines "l1" to "lN", each ended by a newline, replacing some by number. For example
// numberedLines(3, {{2, "x"}}) gives "l1\nx\nl3\n". A replacement holding a newline adds a line.
QByteArray numberedLines(int count, const QMap<int, QByteArray> &replacements = {})
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += replacements.value(i, "l" + QByteArray::number(i)) + '\n';
    return text;
}

// Three lines of context with whitespace not ignored. The argument tests show the first field
// becoming -U3 and a true second field adding --ignore-all-space.
const DiffOptions threeLines { 3, false };

// Whether `call` refused `path` as not UTF-8, naming it in its message.
template<typename Call> bool refusesAsNotUtf8(const QString &path, Call call)
{
    // All three must hold: the error's kind, the offending path as its value, and the path inside
    // the readable message.
    const auto error = test::thrownBy<GitRepositoryError>(call);
    return error && error->kind() == GitRepositoryError::Kind::pathNotValidUTF8
        && error->value() == path && QString::fromUtf8(error->what()).contains(path);
}

} // namespace

class GitRepositoryDiffTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void discardingAHunkOfALatin1FileKeepsItsBytes();
    void typeChangeGivesOneFilePerSection();
    void oneLineOfContextIsEnoughToPlaceAPatch();
    void renamedFileNamedWithAQuoteAndATabIsShownAndUnstaged();
    void pathsThatAreNotUtf8AreMarkedAndRefused();
    void untrackedDiffOfAFileGitCannotReadFails();
};

void GitRepositoryDiffTests::discardingAHunkOfALatin1FileKeepsItsBytes()
{
    // Only the second and eighteenth lines differ between the base and the working text, using
    // single high bytes that are not valid UTF-8. The fifteen unchanged lines between them exceed
    // twice the three lines of context, so the diff has two hunks.
    const QByteArray base = numberedLines(20, { { 2, "caf\xE9" }, { 18, "cr\xE8me" } });
    Fixture f({ { "latin.txt", base } });
    f.repository.writeFile("latin.txt",
                           numberedLines(20, { { 2, "CAF\xC9" }, { 18, "CR\xC8ME" } }));

    const QList<DiffFile> files
        = f.gateway->diff("latin.txt", std::nullopt, DiffArea::unstaged(), threeLines);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].hunks.size(), 2);
    // The last argument is true for the discard and unstage patches in these tests and false for
    // the stage ones. Here it reverts the first hunk in the working file only.
    QVERIFY(f.applies(PatchBuilder::patch(files[0], { 0 }, true), PatchMode::discard));
    QCOMPARE(f.repository.readFile("latin.txt"),
             numberedLines(20, { { 2, "caf\xE9" }, { 18, "CR\xC8ME" } }));
    // The other hunk still applies: nothing else of the file changed.
    QVERIFY(f.applies(PatchBuilder::patch(files[0], { 1 }, false), PatchMode::stage));
    // The index now matches the working file: the first hunk was discarded and the second staged
    // from the diff read before.
    QCOMPARE(f.indexed("latin.txt"), numberedLines(20, { { 2, "caf\xE9" }, { 18, "CR\xC8ME" } }));
}

void GitRepositoryDiffTests::typeChangeGivesOneFilePerSection()
{
    Fixture f;
    // Lets git check the link out and read it as a symbolic link rather than as a plain file
    // holding the target.
    f.repository.git({ "config", "core.symlinks", "true" });
    QVERIFY(QFile::link("a.txt", f.repository.filePath("link")));
    f.repository.git({ "add", "link" });
    f.repository.git({ "commit", "-q", "-m", "link" });
    // Replacing the link by a regular file is a type change. git diff shows it as a deletion
    // section followed by an addition section for the same path.
    f.repository.removeFile("link");
    f.repository.writeFile("link", "now a file\n");

    const QList<DiffFile> files
        = f.gateway->diff("link", std::nullopt, DiffArea::unstaged(), threeLines);
    QCOMPARE(files.size(), 2);
    QCOMPARE(files[0].change, Change::deleted);
    QVERIFY(files[0].headerLines.contains(QStringLiteral("deleted file mode 120000")));
    QCOMPARE(files[0].hunks.size(), 1);
    // A link's diff content is its target, so the deleted side's one line is "a.txt".
    QCOMPARE(files[0].hunks[0].lines.first().text().toString(), QStringLiteral("a.txt"));
    QCOMPARE(files[1].change, Change::added);
    QCOMPARE(files[1].path(), QStringLiteral("link"));
    QCOMPARE(files[1].hunks.size(), 1);
    QCOMPARE(files[1].hunks[0].lines.first().text().toString(), QStringLiteral("now a file"));

    // Staged section by section: the link leaves the index, then the file enters it.
    QVERIFY(f.applies(PatchBuilder::patch(files[0], { 0 }, false), PatchMode::stage));
    QCOMPARE(f.indexed("link"), std::nullopt);
    QVERIFY(f.applies(PatchBuilder::patch(files[1], { 0 }, false), PatchMode::stage));
    QCOMPARE(f.indexed("link"), QByteArray("now a file\n"));
    // Mode 100644 in the index shows the regular file took the link's place, not merely new
    // contents.
    QVERIFY(f.repository.git({ "ls-files", "-s", "link" }).startsWith("100644 "));

    const QList<DiffFile> staged
        = f.gateway->diff("link", std::nullopt, DiffArea::staged(), threeLines);
    QCOMPARE(staged.size(), 2);
    // Unstaged in the other order: the file leaves the index, then the link comes back.
    QVERIFY(f.applies(PatchBuilder::patch(staged[1], { 0 }, true), PatchMode::unstage));
    QVERIFY(f.applies(PatchBuilder::patch(staged[0], { 0 }, true), PatchMode::unstage));
    QVERIFY(f.repository.git({ "ls-files", "-s", "link" }).startsWith("120000 "));
    QCOMPARE(f.indexed("link"), QByteArray("a.txt"));
}

void GitRepositoryDiffTests::oneLineOfContextIsEnoughToPlaceAPatch()
{
    Fixture f({ { "f.txt", numberedLines(20) } });
    // The replacement holds a newline, so "added" is inserted after the tenth line and the text
    // grows to 21 lines.
    f.repository.writeFile("f.txt", numberedLines(20, { { 10, "l10\nadded" } }));
    // Without context git apply would take this pure addition to belong at the end of the file;
    // such diffs are refused (see the guarded reads), and one line is the least accepted.
    const QList<DiffFile> files
        = f.gateway->diff("f.txt", std::nullopt, DiffArea::unstaged(), DiffOptions { 1, false });
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].hunks.size(), 1);
    QVERIFY(f.applies(PatchBuilder::patch(files[0], { 0 }, false), PatchMode::stage));
    QCOMPARE(f.indexed("f.txt"), numberedLines(20, { { 10, "l10\nadded" } }));
    // This overload picks by hunk index and by further indices within that hunk. After this
    // discard the working file matches the committed text again.
    QVERIFY(f.applies(PatchBuilder::patch(files[0], 0, { 1 }, true), PatchMode::discard));
    QCOMPARE(f.repository.readFile("f.txt"), numberedLines(20));
}

void GitRepositoryDiffTests::renamedFileNamedWithAQuoteAndATabIsShownAndUnstaged()
{
    Fixture f({ { "old.txt", numberedLines(20) } });
    // The name holds a double quote, a tab and a backslash, which git quotes in diff headers, so
    // the parsed paths must come back unquoted.
    const QString name = QStringLiteral("ne\"w\tname \\.txt");
    f.repository.git({ "mv", "old.txt", name });
    f.repository.writeFile(name, numberedLines(20, { { 3, "L3" }, { 15, "L15" } }));
    f.repository.git({ "add", "--", name });

    // Status gives one rename entry pairing the new name with the original, instead of an addition
    // and a deletion.
    const RepositoryStatus status = f.gateway->status();
    QCOMPARE(status.entries.size(), 1);
    QCOMPARE(status.entries[0].path, name);
    QCOMPARE(status.entries[0].originalPath, QStringLiteral("old.txt"));

    const QList<DiffFile> files
        = f.gateway->diff(name, QStringLiteral("old.txt"), DiffArea::staged(), threeLines);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].change, Change::renamed);
    QCOMPARE(files[0].oldPath, QStringLiteral("old.txt"));
    QCOMPARE(files[0].newPath, name);
    QCOMPARE(files[0].hunks.size(), 2);
    // Unstaging the second hunk leaves only the third-line change staged under the new name.
    QVERIFY(f.applies(PatchBuilder::patch(files[0], { 1 }, true), PatchMode::unstage));
    QCOMPARE(f.indexed(name), numberedLines(20, { { 3, "L3" } }));

    // After the rename is committed, the fifteenth-line change in the working file is an ordinary
    // unstaged modification of the new name.
    f.repository.git({ "commit", "-q", "-m", "rename" });
    const QList<DiffFile> unstaged
        = f.gateway->diff(name, std::nullopt, DiffArea::unstaged(), threeLines);
    QCOMPARE(unstaged.size(), 1);
    QCOMPARE(unstaged[0].path(), name);
    QVERIFY(f.applies(PatchBuilder::patch(unstaged[0], { 0 }, false), PatchMode::stage));
    QCOMPARE(f.indexed(name), numberedLines(20, { { 3, "L3" }, { 15, "L15" } }));
}

void GitRepositoryDiffTests::pathsThatAreNotUtf8AreMarkedAndRefused()
{
    Fixture f;
    // Written by raw bytes so that the name on disk is not valid UTF-8. One such file is committed
    // and then changed, and another stays untracked.
    f.repository.writeFileNamedByBytes("tracked\xE9", "one\n");
    f.repository.git({ "add", "-A" });
    f.repository.git({ "commit", "-q", "-m", "Latin-1 name" });
    const QString commit = f.repository.head();
    f.repository.writeFileNamedByBytes("tracked\xE9", "two\n");
    f.repository.writeFileNamedByBytes("new\xE9", "new\n");

    const RepositoryStatus status = f.gateway->status();
    QCOMPARE(status.entries.size(), 2);
    for (const StatusEntry &entry : status.entries) {
        // Decoding puts the replacement character where the invalid byte was, so the path names no
        // real file and is flagged instead.
        QVERIFY(entry.path.contains(QChar::ReplacementCharacter));
        QVERIFY(!entry.pathsAreValidUTF8);
    }
    const QList<CommitFileChange> changes = f.gateway->commitFiles(commit);
    QCOMPARE(changes.size(), 1);
    QVERIFY(!changes[0].pathsAreValidUTF8);

    for (const StatusEntry &entry : status.entries) {
        const QString path = entry.path;
        const DiffArea area = entry.isUntracked() ? DiffArea::untracked() : DiffArea::unstaged();
        QVERIFY(
            refusesAsNotUtf8(path, [&] { f.gateway->diff(path, std::nullopt, area, threeLines); }));
        // The valid "a.txt" in the same call is not staged either: the whole call is refused, as
        // the empty cached diff below confirms.
        QVERIFY(refusesAsNotUtf8(path, [&] { f.gateway->stage({ "a.txt", path }); }));
        QVERIFY(refusesAsNotUtf8(path, [&] { f.gateway->unstage({ path }); }));
        QVERIFY(refusesAsNotUtf8(path, [&] { f.gateway->discard({ path }, true); }));
    }
    // Nothing ran: the Latin-1 files are as they were and the index holds the committed one.
    QCOMPARE(f.repository.readFileNamedByBytes("tracked\xE9"), QByteArray("two\n"));
    QCOMPARE(f.repository.readFileNamedByBytes("new\xE9"), QByteArray("new\n"));
    QCOMPARE(f.repository.git({ "diff", "--cached", "--name-only" }), QByteArray());
}

void GitRepositoryDiffTests::untrackedDiffOfAFileGitCannotReadFails()
{
    Fixture f;
    // An untracked diff of a path with no file must fail with git's exit code 1, not read as a
    // file without change.
    const auto error = test::thrownBy<GitCommandError>(
        [&] { f.gateway->diff("gone.txt", std::nullopt, DiffArea::untracked(), threeLines); });
    QVERIFY(error);
    QCOMPARE(error->exitCode, 1);
}

QTEST_GUILESS_MAIN(GitRepositoryDiffTests)
#include "GitRepositoryDiffTests.moc"
