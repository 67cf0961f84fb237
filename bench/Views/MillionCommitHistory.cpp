#include "MillionCommitHistory.h"

#include "../SyntheticRepository.h"

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <stdexcept>

namespace rsc::bench {

namespace {

// Bumped whenever the history's shape changes, so that a stale cache is never measured.
constexpr int shapeVersion = 1;
// Branches that run beside main for a long stretch and are merged back now and then.
constexpr int longBranches = 4;
constexpr int longBranchMergeInterval = 5000;
constexpr std::int64_t firstTime = 1500000000;

const char *const authors[] = {
    "Ada Tester <ada@example.com>",        "Bảo Nguyễn <bao@example.com>",
    "Chidi Okafor <chidi@example.com>",    "Dana Ström <dana@example.com>",
    "Emeka Obi <emeka@example.com>",       "Fatima Zahra <fatima@example.com>",
    "Greta Lindqvist <greta@example.com>", "Hiro Tanaka <hiro@example.com>",
};

// git fast-import's input, one commit at a time; marks are the commits' numbers.
class Stream
{
public:
    explicit Stream(QFile &file) : m_file(file) { }

    // A commit on `ref` after `from` (none for the first), merging `merge` when given.
    int commit(const char *ref, int from, int merge, const QByteArray &message)
    {
        const int mark = ++m_count;
        const QByteArray author = authors[mark % std::size(authors)];
        const QByteArray time = QByteArray::number(firstTime + mark * 60) + " +0000\n";
        QByteArray text = QByteArray("commit ") + ref + "\nmark :" + QByteArray::number(mark)
            + "\nauthor " + author + ' ' + time + "committer " + author + ' ' + time + "data "
            + QByteArray::number(message.size()) + '\n' + message + '\n';
        if (from > 0)
            text += "from :" + QByteArray::number(from) + '\n';
        if (merge > 0)
            text += "merge :" + QByteArray::number(merge) + '\n';
        m_file.write(text);
        return mark;
    }

    void reset(const QByteArray &ref, int mark)
    {
        m_file.write("reset " + ref + "\nfrom :" + QByteArray::number(mark) + "\n\n");
    }

    int count() const { return m_count; }

private:
    QFile &m_file;
    int m_count = 0;
};

QByteArray message(int number)
{
    static const char *const keywords[] = { "Update", "Fix Bug", "Create", "Clean Code" };
    if (number % 3 == 0)
        return "+ " + QByteArray(keywords[number % 4]) + " +\n - Part " + QByteArray::number(number)
            + " of the menu\n  + with its prices";
    return "Change part " + QByteArray::number(number) + " of the menu";
}

void writeStream(QFile &file)
{
    Stream stream(file);
    int main = stream.commit("refs/heads/main", 0, 0, message(0));
    int longTips[longBranches] = {};
    for (int i = 0; i < longBranches; ++i)
        longTips[i] = main;
    int block = 0;
    while (stream.count() < MillionCommitHistory::commits - 8) {
        ++block;
        // A side branch of two commits, merged after three on main.
        int side = stream.commit("refs/heads/side", main, 0, message(stream.count() + 1));
        side = stream.commit("refs/heads/side", side, 0, message(stream.count() + 1));
        for (int i = 0; i < 2; ++i)
            main = stream.commit("refs/heads/main", main, 0, message(stream.count() + 1));
        main = stream.commit("refs/heads/main", main, side, "Merge branch 'side'");
        // The long-lived branches move along and are merged back now and then.
        const int lane = block % longBranches;
        const QByteArray ref = "refs/heads/long" + QByteArray::number(lane);
        longTips[lane]
            = stream.commit(ref.constData(), longTips[lane], 0, message(stream.count() + 1));
        if (block % (longBranchMergeInterval / 5) == 0)
            main = stream.commit("refs/heads/main", main, longTips[lane],
                                 "Merge branch 'long" + QByteArray::number(lane) + "'");
        if (block % 200 == 0)
            stream.reset("refs/tags/v" + QByteArray::number(block / 200), main);
    }
    while (stream.count() < MillionCommitHistory::commits)
        main = stream.commit("refs/heads/main", main, 0, message(stream.count() + 1));
    stream.reset("refs/remotes/origin/main", main);
    for (int i = 0; i < longBranches; ++i)
        stream.reset("refs/remotes/origin/long" + QByteArray::number(i), longTips[i]);
}

} // namespace

QString MillionCommitHistory::ensure()
{
    return SyntheticRepository::cached(QStringLiteral("rsc-bench-million-%1").arg(shapeVersion),
                                       build);
}

void MillionCommitHistory::build(const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    std::fprintf(stderr, "Building the 1,000,000-commit history in %s ...\n", qPrintable(folder));
    // Only the history is read: no working tree is checked out.
    SyntheticRepository::importHistory(folder, writeStream, false);
    std::fprintf(stderr, "Built in %.1f s\n", double(timer.elapsed()) / 1000);
}

} // namespace rsc::bench
