// Times the working-copy writes as the user starts them, through the repository model, on working
// trees of tens of thousands of files: Stage All, Unstage All and Discard against the raw git
// command each stands for, the Trash moves and the ignore file on their own, and the commit's
// sensitive-change scan. Each row also gives the longest the main thread was busy meanwhile (the
// longest gap between ticks of a 1 ms timer on it), since none of these may stop the window.
// Rounds are interleaved, the index is put back before each round, and medians are printed.

#include "RavlenSourceControlApp/Models/CommitComposer.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/Services/PlatformServices.h"
#include "RavlenSourceControlCore/Data/AppDatabase.h"
#include "RavlenSourceControlCore/Data/CommitDraftStore.h"
#include "RavlenSourceControlCore/Data/RepositoryStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QtConcurrent>
#include <algorithm>
#include <coroutine>
#include <cstdio>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

using namespace rsc;

namespace {

// The longest the main thread may be busy in rows that set busyGoal.
constexpr double frameBudget = 16;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // An even count averages the two middle values, so {3, 5, 7, 9} gives 6; the seven whole-index
    // rounds take the fourth.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A working tree with its model: git with a private home and no system configuration.
class Workbench
{
public:
    // qputenv changes XDG_DATA_HOME for the whole process, so the model built later also keeps its
    // data inside the temporary folder. The identity is set here because git runs with the private
    // home and no system configuration, and commitAll would otherwise have none.
    Workbench()
    {
        QDir().mkpath(home());
        QDir().mkpath(root());
        qputenv("XDG_DATA_HOME", (m_folder.path() + QStringLiteral("/data")).toUtf8());
        git({ QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"),
              QStringLiteral("main") });
        git({ QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Bench") });
        git({ QStringLiteral("config"), QStringLiteral("user.email"),
              QStringLiteral("bench@example.com") });
    }

    QString root() const { return m_folder.path() + QStringLiteral("/repo"); }
    QString home() const { return m_folder.path() + QStringLiteral("/home"); }

    QProcessEnvironment processEnvironment() const
    {
        // HOME points at the private home so no user configuration is read, and
        // GIT_CONFIG_NOSYSTEM keeps the system file out too.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home());
        environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        return environment;
    }

    // Runs git in the working tree; gives the time it took in ms.
    double git(const QStringList &arguments, const QByteArray &stdin = {}) const
    {
        QProcess process;
        process.setProcessEnvironment(processEnvironment());
        process.setWorkingDirectory(root());
        // git's errors go straight to the benchmark's stderr, while its output is read after the
        // end and dropped. The timing includes starting the process and writing `stdin`, and
        // waitForFinished(-1) waits with no time limit.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        process.start(QStringLiteral("/usr/bin/git"), arguments);
        process.write(stdin);
        process.closeWriteChannel();
        process.waitForFinished(-1);
        process.readAllStandardOutput();
        return double(clock.nsecsElapsed()) / 1e6;
    }

    void write(const QStringList &paths, const QByteArray &contents) const
    {
        for (const QString &path : paths) {
            const QString file = root() + u'/' + path;
            // Parent folders are made first; QFile's WriteOnly truncates, so a rewrite leaves
            // exactly `contents`.
            QDir().mkpath(QFileInfo(file).path());
            QFile out(file);
            out.open(QIODevice::WriteOnly);
            out.write(contents);
        }
    }

    void commitAll(const QString &message) const
    {
        git({ QStringLiteral("add"), QStringLiteral("-A") });
        git({ QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), message });
    }

    RepositoryModel &model()
    {
        // Built on first use and kept, so every round of a benchmark drives the same model. Its
        // GitEnvironment names the same git, home and GIT_CONFIG_NOSYSTEM as processEnvironment,
        // so the model and the raw git commands read the same configuration.
        if (!m_model) {
            const RepositoryRecord record = RepositoryStore(m_database.dbQueue).add(root());
            const GitEnvironment environment(
                QStringLiteral("/usr/bin/git"), QStringLiteral("/usr/bin:/bin"),
                GitEnvironment::PathSource::fallback, home(), std::nullopt,
                { { QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1") } });
            m_model = std::make_unique<RepositoryModel>(record, GitProcess(environment), m_log,
                                                        CommitDraftStore(m_database.dbQueue),
                                                        nullptr, PlatformServices::system());
        }
        return *m_model;
    }

    // Runs the task to its end on the main thread's event loop.
    template<typename T> static void await(QCoro::Task<T> task)
    {
        // The task is wrapped in a coroutine that sets `done` when it ends. WaitForMoreEvents
        // makes processEvents block until an event arrives, so the loop waits instead of spinning.
        bool done = false;
        const auto finish = [&done] { done = true; };
        auto waiting = [](QCoro::Task<T> task, std::function<void()> finish) -> QCoro::Task<> {
            co_await task;
            finish();
        }(std::move(task), finish);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // The benchmarks call this before reading entries, so the lists hold what the tree holds now.
    void refresh() { await(model().refresh()); }

    const OperationLog &log() const { return m_log; }

private:
    QTemporaryDir m_folder;
    // Declared before m_database, whose initializer reads its path, so it must already exist.
    QTemporaryDir m_databaseFolder;
    AppDatabase m_database { m_databaseFolder.path() + QStringLiteral("/repositories.sqlite") };
    OperationLog m_log;
    // Declared last, so it is destroyed before the log and database it was built with.
    std::unique_ptr<RepositoryModel> m_model;
};

// The time from starting a write through the model to the write's end (when its refresh
// begins), and the longest the main thread was busy meanwhile. The refresh that follows is the
// status read's, measured with the status.
struct WriteTiming
{
    double milliseconds = 0;
    double busiest = 0;
};

template<typename Start> WriteTiming timeWrite(RepositoryModel &model, Start start)
{
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    double busiest = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        busiest = std::max(busiest, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    std::optional<WriteTiming> ended;
    const auto end = [&] {
        if (!ended)
            ended = WriteTiming { double(clock.nsecsElapsed()) / 1e6,
                                  std::max(busiest, double(sinceTick.nsecsElapsed()) / 1e6) };
    };
    const QMetaObject::Connection refreshing
        = QObject::connect(&model, &RepositoryModel::isRefreshingChanged, [&] {
              if (model.isRefreshing())
                  end();
          });
    ticks.start();
    clock.start();
    sinceTick.start();
    Workbench::await(start());
    end();
    ticks.stop();
    // The lambdas capture locals of this function, so the connection must be cut before they go
    // out of scope.
    QObject::disconnect(refreshing);
    return *ended;
}

struct Row
{
    QString name;
    // Empty when the row has no raw git command to compare with, which also leaves its ratio at
    // "-".
    std::optional<double> git;
    double rsc = 0;
    double busiest = 0;
    // The largest rsc/git ratio allowed, and the largest rsc time in ms.
    std::optional<double> ratioGoal;
    std::optional<double> timeGoal;
    // Whether the row is held to a main thread never busy longer than a frame.
    bool busyGoal = false;
};

// Each benchmark appends its rows in the order main runs them; printRows prints them all at the
// end.
std::vector<Row> rows;

void printRows()
{
    std::printf("\n%-40s %9s %9s %7s %11s %-20s\n", "working-copy write (medians)", "git ms",
                "rsc ms", "ratio", "main busy", "goal");
    for (const Row &row : rows) {
        // A row passes only if every goal it sets holds. Example: git 400 ms and rsc 520 ms give
        // "1.300x", which passes a 1.5 ratio goal. A row with no goal gets no verdict.
        bool pass = !row.busyGoal || row.busiest <= frameBudget;
        QStringList goals;
        if (row.busyGoal)
            goals.append(QStringLiteral("busy≤16ms"));
        QString ratio = QStringLiteral("-");
        if (row.git) {
            const double r = row.rsc / *row.git;
            ratio = QString::number(r, 'f', 3) + u'x';
            if (row.ratioGoal) {
                pass = pass && r <= *row.ratioGoal;
                goals.append(QStringLiteral("≤%1x").arg(*row.ratioGoal, 0, 'f', 1));
            }
        }
        if (row.timeGoal) {
            pass = pass && row.rsc <= *row.timeGoal;
            goals.append(QStringLiteral("≤%1ms").arg(*row.timeGoal, 0, 'f', 0));
        }
        const QString verdict = goals.isEmpty() ? QString()
            : pass                              ? QStringLiteral("PASS")
                                                : QStringLiteral("FAIL");
        std::printf("%-40s %9s %9.1f %7s %9.1fms %-20s %s\n", qPrintable(row.name),
                    row.git ? qPrintable(QString::number(*row.git, 'f', 1)) : "-", row.rsc,
                    qPrintable(ratio), row.busiest, qPrintable(goals.join(u' ')),
                    qPrintable(verdict));
    }
}

// `count` paths of about 72 bytes in folders of 100 files that git tracks (each has a "keep"),
// so that git lists every new file on its own.
QStringList manyPaths(int count, const QString &prefix)
{
    QStringList paths;
    // Example: index 1234 with prefix "new" gives
    // "new-folder-of-generated-files-0012/generated-file-0034-name.txt"; the zero padding keeps
    // every path of a prefix the same length.
    for (int i = 0; i < count; ++i)
        paths.append(QStringLiteral("%1-folder-of-generated-files-%2/generated-file-%3-name.txt")
                         .arg(prefix)
                         .arg(i / 100, 4, 10, QChar(u'0'))
                         .arg(i % 100, 4, 10, QChar(u'0')));
    return paths;
}

QStringList keepers(const QStringList &paths)
{
    QStringList keep;
    // One "keep" per group of 100, in the folder of the group's first path, which is that whole
    // group's folder: 100,000 paths give 1,000 keeps.
    for (qsizetype i = 0; i < paths.size(); i += 100)
        keep.append(paths[i].section(u'/', 0, 0) + QStringLiteral("/keep"));
    return keep;
}

QByteArray nulSeparated(const QStringList &paths)
{
    QByteArray bytes;
    // Every path, the last included, ends in a NUL, as --pathspec-file-nul reads them.
    for (const QString &path : paths)
        bytes.append(path.toUtf8() + '\0');
    return bytes;
}

constexpr int rounds = 3;
// git's own time for a whole-index write of 100,000 files moves by a third from run to run here:
// more rounds keep the medians steady.
constexpr int wholeIndexRounds = 7;

void stageAndUnstageAll()
{
    std::fprintf(stderr, "  Stage All / Unstage All of 100,000 new files ...\n");
    Workbench bench;
    const QStringList paths = manyPaths(100000, QStringLiteral("new"));
    // The keeps are committed first so the folders are tracked and only the generated files are
    // new.
    bench.write(keepers(paths), "keep\n");
    bench.commitAll(QStringLiteral("folders"));
    bench.write(paths, "new\n");
    // A first add writes the objects, which every later round finds in place.
    bench.git({ QStringLiteral("add"), QStringLiteral("-A") });
    bench.git({ QStringLiteral("reset"), QStringLiteral("-q") });

    std::vector<double> gitStage, rscStage, busyStage, gitUnstage, rscUnstage, busyUnstage;
    RepositoryModel &model = bench.model();
    for (int round = 0; round < wholeIndexRounds; ++round) {
        // Stage All: git alone, then the model, each from an index without the new files.
        bench.git({ QStringLiteral("reset"), QStringLiteral("-q") });
        gitStage.push_back(bench.git({ QStringLiteral("add"), QStringLiteral("-A") }));
        bench.git({ QStringLiteral("reset"), QStringLiteral("-q") });
        bench.refresh();
        const QList<StatusEntry> unstaged
            = model.workingCopy().entries(WorkingCopyModel::Area::unstaged);
        const WriteTiming stage
            = timeWrite(model, [&] { return model.workingCopy().stage(unstaged); });
        rscStage.push_back(stage.milliseconds);
        busyStage.push_back(stage.busiest);

        // Unstage All: from the same staged index each time.
        bench.refresh();
        const QList<StatusEntry> staged
            = model.workingCopy().entries(WorkingCopyModel::Area::staged);
        const WriteTiming unstage
            = timeWrite(model, [&] { return model.workingCopy().unstage(staged); });
        rscUnstage.push_back(unstage.milliseconds);
        busyUnstage.push_back(unstage.busiest);
        // The model's unstage leaves the index without the new files, so add -A restages them and
        // git's own Unstage All is timed from the same staged index; the next round's reset finds
        // it empty.
        bench.git({ QStringLiteral("add"), QStringLiteral("-A") });
        gitUnstage.push_back(bench.git({ QStringLiteral("reset"), QStringLiteral("-q") }));
    }
    // Both rows are held to 1.5 times git's own time and to no busy limit.
    rows.push_back({ QStringLiteral("Stage All, 100,000 new files"), median(gitStage),
                     median(rscStage), median(busyStage), 1.5, std::nullopt, false });
    rows.push_back({ QStringLiteral("Unstage All, 100,000 new files"), median(gitUnstage),
                     median(rscUnstage), median(busyUnstage), 1.5, std::nullopt, false });
}

void discardModified()
{
    std::fprintf(stderr, "  Discard of 20,000 modified files ...\n");
    Workbench bench;
    const QStringList paths = manyPaths(20000, QStringLiteral("tracked"));
    bench.write(paths, "old\n");
    bench.commitAll(QStringLiteral("files"));
    const QByteArray input = nulSeparated(paths);
    RepositoryModel &model = bench.model();
    std::vector<double> gitTimes, rscTimes, busy;
    for (int round = 0; round < rounds; ++round) {
        // The files are rewritten before git's restore and again before the model's discard, so
        // each starts from 20,000 modified files; --literal-pathspecs keeps names from being read
        // as patterns.
        bench.write(paths, "new\n");
        gitTimes.push_back(
            bench.git({ QStringLiteral("--literal-pathspecs"), QStringLiteral("restore"),
                        QStringLiteral("--worktree"), QStringLiteral("--pathspec-from-file=-"),
                        QStringLiteral("--pathspec-file-nul") },
                      input));
        bench.write(paths, "new\n");
        bench.refresh();
        const WorkingCopyModel::DiscardRequest request {
            QUuid::createUuid(), model.workingCopy().entries(WorkingCopyModel::Area::unstaged),
            false
        };
        const WriteTiming discard
            = timeWrite(model, [&] { return model.workingCopy().discard(request); });
        rscTimes.push_back(discard.milliseconds);
        busy.push_back(discard.busiest);
    }
    rows.push_back({ QStringLiteral("Discard, 20,000 modified files"), median(gitTimes),
                     median(rscTimes), median(busy), 1.5, std::nullopt, false });
}

void trashAndIgnore()
{
    std::fprintf(stderr, "  Trash moves and Ignore of 10,000 new files ...\n");
    Workbench bench;
    const QStringList paths = manyPaths(10000, QStringLiteral("new"));
    bench.write(keepers(paths), "keep\n");
    bench.commitAll(QStringLiteral("folders"));
    RepositoryModel &model = bench.model();
    std::vector<double> trashTimes, trashBusy, ignoreTimes, ignoreBusy;
    for (int round = 0; round < rounds; ++round) {
        bench.write(paths, "new\n");
        // The previous round's ignore file is removed first, so the refresh lists the new files as
        // untracked again; they are written again each round as well.
        QFile::remove(bench.root() + QStringLiteral("/.gitignore"));
        bench.refresh();
        const QList<StatusEntry> untracked
            = model.workingCopy().entries(WorkingCopyModel::Area::unstaged);
        const WriteTiming ignore
            = timeWrite(model, [&] { return model.workingCopy().ignore(untracked); });
        ignoreTimes.push_back(ignore.milliseconds);
        ignoreBusy.push_back(ignore.busiest);
        // The ignore file is removed again so the discard acts on the same untracked files that
        // were just ignored, using the list read before the ignore.
        QFile::remove(bench.root() + QStringLiteral("/.gitignore"));
        const WorkingCopyModel::DiscardRequest request { QUuid::createUuid(), untracked, false };
        const WriteTiming trash
            = timeWrite(model, [&] { return model.workingCopy().discard(request); });
        trashTimes.push_back(trash.milliseconds);
        trashBusy.push_back(trash.busiest);
    }
    rows.push_back({ QStringLiteral("Trash moves, 10,000 new files"), std::nullopt,
                     median(trashTimes), median(trashBusy), std::nullopt, std::nullopt, true });
    // Ignore also has a 1,000 ms limit on the model's time; both rows are held to a frame of
    // main-thread busy time.
    rows.push_back({ QStringLiteral("Ignore, 10,000 selected files"), std::nullopt,
                     median(ignoreTimes), median(ignoreBusy), std::nullopt, 1000.0, true });
}

void commitScan()
{
    std::fprintf(stderr, "  Commit of a 300,000-line staged diff ...\n");
    Workbench bench;
    bench.write({ QStringLiteral("README") }, "bench\n");
    bench.commitAll(QStringLiteral("first"));
    QStringList files;
    QByteArray contents;
    // 30 files of 10,000 lines each give the 300,000 staged lines the scan reads.
    for (int line = 0; line < 10000; ++line)
        contents.append("const value" + QByteArray::number(line) + " = compute("
                        + QByteArray::number(line * 7) + ", \"label\");\n");
    for (int file = 0; file < 30; ++file)
        files.append(QStringLiteral("src/generated-%1.js").arg(file));
    bench.write(files, contents);
    bench.git({ QStringLiteral("add"), QStringLiteral("-A") });
    RepositoryModel &model = bench.model();
    std::vector<double> times, busy;
    for (int round = 0; round < rounds; ++round) {
        bench.refresh();
        CommitComposer &composer = model.composer();
        // The draft is set each round so the commit has the same message every time.
        composer.setDraft(CommitDraft(CommitKeyword::update,
                                      { CommitDraft::Line::fresh(false, QStringLiteral("Add")) },
                                      std::nullopt, false));
        const WriteTiming commit = timeWrite(model, [&] { return composer.commit(false, true); });
        times.push_back(commit.milliseconds);
        busy.push_back(commit.busiest);
        // A soft reset undoes the commit while keeping its changes staged, so the next round
        // commits the same diff.
        bench.git({ QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--soft"),
                    QStringLiteral("HEAD~1") });
    }
    rows.push_back({ QStringLiteral("Commit, 300,000 staged lines (scan)"), std::nullopt,
                     median(times), median(busy), std::nullopt, std::nullopt, true });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // Arguments after the program name are joined with spaces, and a benchmark runs when its name
    // contains that text: "scan" runs only the commit scan, and no arguments runs all four.
    const QString only = application.arguments().mid(1).join(u' ');
    const auto picked = [&only](const char *name) {
        return only.isEmpty() || QString::fromLatin1(name).contains(only);
    };
    if (picked("stage unstage"))
        stageAndUnstageAll();
    if (picked("discard"))
        discardModified();
    if (picked("trash ignore"))
        trashAndIgnore();
    if (picked("commit scan"))
        commitScan();
    printRows();
    return 0;
}
