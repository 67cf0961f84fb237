/*
 * Builds each benchmark repository once and caches it in the temp folder: a git fast-import stream
 * is written to a file, imported, checked out and given a commit-graph file. The main synthetic
 * history is one main line with a merged three-commit side branch in place of every hundredth
 * step, tags, remote refs, a blame file rewritten block by block, and working-tree changes made
 * afterwards. The many-lane history mixes long-lived topic branches with seeded pseudo-random
 * merges. StreamWriter gives commits marks in the order they are written, and both stream builders
 * name parents by those marks. setCommitGraph moves the commit-graph files aside and back, so
 * callers can measure both cases.
 */
#include "SyntheticRepository.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <vector>

namespace rsc::bench {

namespace {

// Bumped whenever the repository's shape changes, so a stale cache is never measured.
constexpr int shapeVersion = 2;
// The cache folder's name carries this number, as it does shapeVersion, so a change of number
// builds a new repository.
constexpr int manyLaneShapeVersion = 1;

// Tracked files are spread over this many folders by file number modulo 250.
constexpr int directories = 250;
// A main-line step i with i % 100 == 50 becomes a side-branch merge instead of a one-file change.
constexpr int mergeInterval = 100;
constexpr int sideCommits = 3;
// Side branches reuse eight refs (round modulo 8), so a ref is reset from main's tip at every
// eighth round.
constexpr int featureBranches = 8;
// The blame file has 8000 lines in 250 blocks of 32, and every 400th main-line step rewrites one
// block, so blame sees many revisions.
constexpr int blameLines = 8000;
constexpr int blameBlock = 32;
constexpr int blameInterval = 400;
constexpr int largeDiffFileLines = 25000;
constexpr int mediumDiffFileLines = 9000;
// Each commit is dated firstTime plus one minute per mark, so dates rise strictly in the order
// commits are written.
constexpr std::int64_t firstTime = 1500000000;

// Mark modulo the count picks a commit's author; several names hold non-ASCII letters.
const char *const authors[] = {
    "Ada Tester <ada@example.com>",        "Bảo Nguyễn <bao@example.com>",
    "Chidi Okafor <chidi@example.com>",    "Dana Ström <dana@example.com>",
    "Emeka Obi <emeka@example.com>",       "Fatima Zahra <fatima@example.com>",
    "Greta Lindqvist <greta@example.com>", "Hiro Tanaka <hiro@example.com>",
};

// File 1234, for example, lands in src/d234/f01234.txt: 1234 % 250 gives the folder, and both
// numbers are zero-padded.
QString trackedPath(int file)
{
    return QStringLiteral("src/d%1/f%2.txt")
        .arg(file % directories, 3, 10, QLatin1Char('0'))
        .arg(file, 5, 10, QLatin1Char('0'));
}

// Four lines fixed by the file number and a last version line, so each change rewrites one line of
// five; side branches pass zero or negative versions.
QByteArray trackedContent(int file, int version)
{
    QByteArray text;
    for (int line = 1; line <= 4; ++line)
        text += "file " + QByteArray::number(file) + " line " + QByteArray::number(line) + '\n';
    text += "version " + QByteArray::number(version) + '\n';
    return text;
}

QByteArray numberedLines(int count, const char *word)
{
    QByteArray text;
    for (int line = 1; line <= count; ++line)
        text += "line " + QByteArray::number(line) + ' ' + word + '\n';
    return text;
}

// Writes git fast-import's input: marks are the commits' sequence numbers.
class StreamWriter
{
public:
    // Holds a reference to the file, which must outlive the writer.
    explicit StreamWriter(QFile &file) : m_file(file) { }

    // fast-import's exact-length data command: the byte count, the raw bytes, and a newline that
    // ends the command.
    void data(const QByteArray &bytes)
    {
        m_file.write("data " + QByteArray::number(bytes.size()) + '\n');
        m_file.write(bytes);
        m_file.write("\n");
    }

    void modify(const QString &path, const QByteArray &content)
    {
        // Inline content with mode 100644, a plain non-executable file; it must follow a commit
        // header and belongs to that commit.
        m_file.write("M 100644 inline " + path.toUtf8() + '\n');
        data(content);
    }

    // Starts a commit; the caller adds the file changes.
    int commit(const QByteArray &ref, const QByteArray &message, std::optional<int> from = {},
               std::optional<int> merge = {})
    {
        // Marks start at 1, so the first commit written is :1, which writeStream relies on when it
        // sets mainTip to 1.
        const int mark = ++m_sequence;
        const QByteArray author = authors[mark % std::size(authors)];
        const QByteArray when = QByteArray::number(firstTime + std::int64_t(mark) * 60) + " +0000";
        m_file.write("commit " + ref + "\nmark :" + QByteArray::number(mark) + '\n');
        m_file.write("author " + author + ' ' + when + '\n');
        m_file.write("committer " + author + ' ' + when + '\n');
        data(message);
        // With no `from`, fast-import goes on from the tip the ref already has in this import; a
        // commit with neither from nor merge on a new ref is a root commit.
        if (from)
            m_file.write("from :" + QByteArray::number(*from) + '\n');
        if (merge)
            m_file.write("merge :" + QByteArray::number(*merge) + '\n');
        return mark;
    }

    // Points the ref at the mark without a commit, which gives lightweight tags and remote refs;
    // the blank line ends the command.
    void reset(const QByteArray &ref, int mark)
    {
        m_file.write("reset " + ref + "\nfrom :" + QByteArray::number(mark) + "\n\n");
    }

    void annotatedTag(const QByteArray &name, int mark)
    {
        const QByteArray when = QByteArray::number(firstTime + std::int64_t(mark) * 60) + " +0000";
        m_file.write("tag " + name + "\nfrom :" + QByteArray::number(mark) + '\n');
        m_file.write("tagger " + QByteArray(authors[0]) + ' ' + when + '\n');
        data("Release " + name + '\n');
    }

private:
    QFile &m_file;
    int m_sequence = 0;
};

// Line k records the step that last rewrote its block, so a rewrite changes exactly that block's
// 32 lines against the previous version.
QByteArray blameContent(const QList<int> &revisions)
{
    QByteArray text;
    for (qsizetype line = 0; line < revisions.size(); ++line) {
        text += "blame line " + QByteArray::number(line + 1) + " changed in revision "
            + QByteArray::number(revisions[line]) + '\n';
    }
    return text;
}

// A short side branch from the main line's tip, merged back into it; returns the merge.
int mergeSideBranch(StreamWriter &stream, QFile &file, int round, int mainTip)
{
    const QByteArray branch = "refs/heads/feature/" + QByteArray::number(round % featureBranches);
    int sideTip = mainTip;
    for (int s = 0; s < sideCommits; ++s) {
        // Side steps spread their changes by 131 per round and 17 per step; for example, round 3,
        // step 1 changes file 410 modulo trackedFiles.
        const int changed = (round * 131 + s * 17) % SyntheticRepository::trackedFiles;
        // Only the first side commit names main's tip; the later ones go on from the branch ref's
        // own tip.
        sideTip = stream.commit(branch,
                                "Work on feature " + QByteArray::number(round) + " step "
                                    + QByteArray::number(s) + '\n',
                                s == 0 ? std::optional(sideTip) : std::nullopt);
        stream.modify(trackedPath(changed), trackedContent(changed, -round * 10 - s));
        // The blank line ends the commit after its file change.
        file.write("\n");
    }
    // The merge has no file commands, so its tree stays that of mainTip, its first parent; the
    // side changes are not in main's tree.
    const int merge = stream.commit(
        "refs/heads/main", "Merge feature " + QByteArray::number(round) + "\n", mainTip, sideTip);
    file.write("\n");
    return merge;
}

// The main line's ordinary commit: one file changed, and now and then a block of the blame file.
int changeOneFile(StreamWriter &stream, QFile &file, int i, int mainTip, QList<int> &blameRevisions)
{
    // Multiplying by 7919 scatters successive changes across the tree; the 64-bit product keeps i
    // * 7919 from overflowing an int.
    const int changed = int((std::int64_t(i) * 7919) % SyntheticRepository::trackedFiles);
    const QString path = trackedPath(changed);
    const int commit
        = stream.commit("refs/heads/main",
                        "Change " + path.toUtf8() + "\n\nRevision " + QByteArray::number(i)
                            + " of the synthetic history, with a body line.\n",
                        mainTip);
    stream.modify(path, trackedContent(changed, i));
    if (i % blameInterval == 0) {
        const int block = (i / blameInterval * 37) % (blameLines / blameBlock);
        for (int line = block * blameBlock; line < (block + 1) * blameBlock; ++line)
            blameRevisions[line] = i;
        stream.modify(SyntheticRepository::blamePath, blameContent(blameRevisions));
    }
    file.write("\n");
    return commit;
}

void writeStream(QFile &file)
{
    StreamWriter stream(file);

    // Has no parent, so it becomes the root commit with mark 1 and holds every tracked file, the
    // blame file and both diff files.
    stream.commit("refs/heads/main", "Add the initial tree\n");
    for (int f = 0; f < SyntheticRepository::trackedFiles; ++f)
        stream.modify(trackedPath(f), trackedContent(f, 0));
    QList<int> blameRevisions(blameLines, 0);
    stream.modify(SyntheticRepository::blamePath, blameContent(blameRevisions));
    stream.modify(SyntheticRepository::largeDiffPath,
                  numberedLines(largeDiffFileLines, "original"));
    stream.modify(SyntheticRepository::mediumDiffPath,
                  numberedLines(mediumDiffFileLines, "original"));
    file.write("\n");

    // The initial commit's mark.
    int mainTip = 1;
    for (int i = 1; i < SyntheticRepository::mainCommits; ++i) {
        // The merge round is i / 100: for example, i = 250 is round 2 and uses feature/2. A merge
        // uses four marks, so marks run ahead of i.
        if (i % mergeInterval == mergeInterval / 2)
            mainTip = mergeSideBranch(stream, file, i / mergeInterval, mainTip);
        else
            mainTip = changeOneFile(stream, file, i, mainTip, blameRevisions);
        // At i = 3000 this gives the annotated tag v1.3; at i = 3500 it gives the lightweight tag
        // build-7.
        if (i % 1000 == 0)
            stream.annotatedTag("v1." + QByteArray::number(i / 1000), mainTip);
        else if (i % 1000 == 500)
            stream.reset("refs/tags/build-" + QByteArray::number(i / 500), mainTip);
        // origin/main stops 20 main-line steps before the end, so main is ahead of its remote.
        if (i == SyntheticRepository::mainCommits - 20)
            stream.reset("refs/remotes/origin/main", mainTip);
    }
    // These are plain mark arithmetic, 1000 * (b + 1) marks before main's tip; the commit found
    // there may sit on main or on a side branch.
    for (int b = 0; b < featureBranches; ++b)
        stream.reset("refs/remotes/origin/feature/" + QByteArray::number(b),
                     mainTip - 1000 * (b + 1));
}

// The many-lane history: branches that live long, side by side, as on a project with years of
// topic branches. Each of `liveBranches` branches takes commits in turn and now and then merges
// into main, going on from that merge; a few merges take several branches at once.
void writeManyLaneStream(QFile &file)
{
    StreamWriter stream(file);
    int mainTip = stream.commit("refs/heads/main", "Add the initial tree\n");
    stream.modify(QStringLiteral("main.txt"), "version 0\n");
    file.write("\n");
    // A branch whose tip equals mainTip has nothing to merge yet.
    std::vector<int> tips(SyntheticRepository::liveBranches, mainTip);
    // A fixed linear congruential sequence, so every build makes the same history.
    std::uint32_t seed = 12345;
    // Uses the high 24 bits of the state, since the low bits of a power-of-two-modulus generator
    // repeat with short periods.
    const auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    const auto branchRef
        = [](std::uint32_t branch) { return "refs/heads/topic/" + QByteArray::number(branch); };
    for (int i = 1; i < SyntheticRepository::manyLaneCommits; ++i) {
        const std::uint32_t roll = next(1000);
        const std::uint32_t branch = next(SyntheticRepository::liveBranches);
        // About 12% of rolls merge; a roll under 120 on a branch with nothing to merge falls
        // through to a main-line change, and rolls from 200 up make topic commits.
        if (roll < 120 && tips[branch] != mainTip) {
            // An octopus now and then; a parent is never listed twice.
            std::vector<int> parents { tips[branch] };
            std::vector<std::uint32_t> merged { branch };
            // About 0.3% of merges try 1 to 6 more branches; branches with nothing to merge and
            // repeated tips are skipped, so an octopus may end up with fewer parents than tries.
            for (std::uint32_t extra = roll < 3 ? next(6) + 1 : 0; extra > 0; --extra) {
                const std::uint32_t other = next(SyntheticRepository::liveBranches);
                if (tips[other] != mainTip
                    && std::find(parents.cbegin(), parents.cend(), tips[other]) == parents.cend()) {
                    parents.push_back(tips[other]);
                    merged.push_back(other);
                }
            }
            mainTip = stream.commit("refs/heads/main",
                                    "Merge topic " + QByteArray::number(branch) + '\n', mainTip,
                                    parents.front());
            // The extra parents go right after the merge line that commit wrote and before the
            // blank line that ends the commit.
            for (size_t p = 1; p < parents.size(); ++p)
                file.write("merge :" + QByteArray::number(parents[p]) + '\n');
            file.write("\n");
            // Each merged branch goes on from the merge, so its next topic commit has the merge as
            // parent.
            for (const std::uint32_t m : merged)
                tips[m] = mainTip;
        } else if (roll < 200) {
            mainTip
                = stream.commit("refs/heads/main",
                                "Change main, revision " + QByteArray::number(i) + '\n', mainTip);
            stream.modify(QStringLiteral("main.txt"), "version " + QByteArray::number(i) + '\n');
            file.write("\n");
        } else {
            tips[branch] = stream.commit(branchRef(branch),
                                         "Work on topic " + QByteArray::number(branch)
                                             + ", revision " + QByteArray::number(i) + '\n',
                                         tips[branch]);
            stream.modify(QStringLiteral("topics/%1.txt").arg(branch),
                          "revision " + QByteArray::number(i) + '\n');
            file.write("\n");
        }
    }
    // Moves each topic ref to its recorded tip: after a merge that is the merge on main, which the
    // ref itself never received, and a branch that was never worked on gets the initial commit.
    for (std::uint32_t b = 0; b < std::uint32_t(SyntheticRepository::liveBranches); ++b)
        stream.reset(branchRef(b), tips[b]);
}

// Runs git from PATH with system config off and HOME set to the repository folder; stdout is
// dropped and stderr passes through. Waits with no timeout, and throws if the process does not
// finish or, unless anyExitCode is set, exits with a nonzero code.
void git(const QString &folder, const QStringList &arguments, const QString &inputFile = {},
         bool anyExitCode = false)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    environment.insert(QStringLiteral("HOME"), folder);
    process.setProcessEnvironment(environment);
    if (!inputFile.isEmpty())
        process.setStandardInputFile(inputFile);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("git"), arguments);
    if (!process.waitForFinished(-1) || (!anyExitCode && process.exitCode() != 0))
        throw std::runtime_error("git " + arguments.join(u' ').toStdString() + " failed");
}

// Makes the parent folders first; throws if the file cannot be opened or the write is short.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Leaves the working tree dirty for status and diffs: evenly spaced tracked files get an appended
// line, untracked files go into 30 folders, and both diff files are rewritten so that every line
// differs.
void changeWorkingTree(const QString &root)
{
    for (int k = 0; k < SyntheticRepository::modifiedFiles; ++k) {
        const int f = k * (SyntheticRepository::trackedFiles / SyntheticRepository::modifiedFiles);
        QFile file(root + u'/' + trackedPath(f));
        if (!file.open(QIODevice::Append))
            throw std::runtime_error("cannot change " + file.fileName().toStdString());
        file.write("changed in the working tree\n");
    }
    for (int k = 0; k < SyntheticRepository::untrackedFiles; ++k) {
        writeFile(root + QStringLiteral("/untracked/u%1/n%2.txt").arg(k % 30).arg(k),
                  "untracked " + QByteArray::number(k) + '\n');
    }
    writeFile(root + u'/' + SyntheticRepository::largeDiffPath,
              numberedLines(largeDiffFileLines, "rewritten"));
    writeFile(root + u'/' + SyntheticRepository::mediumDiffPath,
              numberedLines(mediumDiffFileLines, "rewritten"));
}

} // namespace

// Bumping shapeVersion changes the folder name, so an old cache is never reused.
QString SyntheticRepository::ensure()
{
    return cached(QStringLiteral("rsc-bench-repo-%1").arg(shapeVersion), build);
}

QString SyntheticRepository::ensureManyLanes()
{
    return cached(QStringLiteral("rsc-bench-lanes-%1").arg(manyLaneShapeVersion), buildManyLanes);
}

// Calls measure four times: each repository with its commit-graph file, then each without it. The
// file is put back after every call, so both repositories end with one.
void SyntheticRepository::forEachHistory(
    const std::function<void(const QByteArray &name, const QString &root)> &measure)
{
    const struct
    {
        const char *name;
        QString root;
    } repositories[] = { { "synthetic", ensure() }, { "many-lane", ensureManyLanes() } };
    for (const bool graphFile : { true, false }) {
        for (const auto &repository : repositories) {
            setCommitGraph(repository.root, graphFile);
            measure(QByteArray(repository.name)
                        + (graphFile ? " (commit-graph)" : " (no commit-graph)"),
                    repository.root);
            setCommitGraph(repository.root, true);
        }
    }
}

// A .git inside the folder marks a finished build. Building goes into a ".building" folder that is
// renamed only at the end, so an interrupted build never looks finished, and its leftovers are
// removed on the next call.
QString SyntheticRepository::cached(const QString &name, void (*build)(const QString &))
{
    const QString folder = QDir::tempPath() + u'/' + name;
    if (QFileInfo::exists(folder + QStringLiteral("/.git")))
        return folder;
    const QString building = folder + QStringLiteral(".building");
    QDir(building).removeRecursively();
    QDir(folder).removeRecursively();
    build(building);
    if (!QDir().rename(building, folder))
        throw std::runtime_error("cannot move the benchmark repository into place");
    return folder;
}

// Moves the commit-graph file or commit-graphs folder between objects/info and a folder beside it;
// if they are already where asked, nothing matches, so repeated calls change nothing.
void SyntheticRepository::setCommitGraph(const QString &root, bool present)
{
    const QString info = root + QStringLiteral("/.git/objects/info");
    const QString aside = root + QStringLiteral("/.git/commit-graph-aside");
    const QString from = present ? aside : info;
    const QString to = present ? info : aside;
    QDir().mkpath(to);
    for (const QString &name :
         QDir(from).entryList({ QStringLiteral("commit-graph*") },
                              QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!QDir().rename(from + u'/' + name, to + u'/' + name))
            throw std::runtime_error("cannot move the commit-graph files");
    }
}

// fast-import fills only the object store and refs, so the hard reset checks out main into the
// index and working tree; the commit-graph is written afterwards over every reachable commit.
void SyntheticRepository::importHistory(const QString &folder, void (*writeStream)(QFile &),
                                        bool checkOut)
{
    QDir().mkpath(folder);
    git(folder,
        { QStringLiteral("init"), QStringLiteral("--quiet"),
          QStringLiteral("--initial-branch=main") });
    // The stream is kept inside .git so it never appears as an untracked file.
    const QString streamPath = folder + QStringLiteral("/.git/fast-import-stream");
    {
        QFile stream(streamPath);
        if (!stream.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the fast-import stream");
        writeStream(stream);
    }
    git(folder, { QStringLiteral("fast-import"), QStringLiteral("--quiet") }, streamPath);
    QFile::remove(streamPath);
    if (checkOut)
        git(folder,
            { QStringLiteral("reset"), QStringLiteral("--hard"), QStringLiteral("--quiet") });
    git(folder,
        { QStringLiteral("commit-graph"), QStringLiteral("write"), QStringLiteral("--reachable") });
}

void SyntheticRepository::buildManyLanes(const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    std::fprintf(stderr, "Building the many-lane repository in %s ...\n", qPrintable(folder));
    importHistory(folder, writeManyLaneStream, true);
    std::fprintf(stderr, "Built in %.1f s\n", double(timer.elapsed()) / 1000);
}

// The working-tree changes come after the checkout, then the refresh; the refresh's exit code is
// not judged, since the tree holds changed files on purpose.
void SyntheticRepository::build(const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    std::fprintf(stderr, "Building the benchmark repository in %s ...\n", qPrintable(folder));
    importHistory(folder, writeStream, true);
    changeWorkingTree(folder);
    // Files written in the same second as the index are "racily clean" and would be read again
    // by every status; a refresh after that second records their state once.
    QThread::sleep(2);
    git(folder,
        { QStringLiteral("update-index"), QStringLiteral("-q"), QStringLiteral("--refresh") }, {},
        true);
    std::fprintf(stderr, "Built in %.1f s\n", double(timer.elapsed()) / 1000);
}

} // namespace rsc::bench
