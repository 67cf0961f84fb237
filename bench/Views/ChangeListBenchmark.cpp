// The change list of a working copy with 20,000 changed files, offscreen at 420 × 900: from an
// empty list to the end of the frame that shows every row, and one filter keystroke to the
// frame after it, in the list layout (the goals) and the tree layout (printed beside them).

#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/Services/PlatformServices.h"
#include "RavlenSourceControlApp/UI/Shared/FileListLayoutSetting.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeListView.h"
#include "RavlenSourceControlCore/Data/AppDatabase.h"
#include "RavlenSourceControlCore/Data/CommitDraftStore.h"
#include "RavlenSourceControlCore/Data/RepositoryStore.h"
#include "RavlenSourceControlCore/Process/GitProcess.h"
#include "ViewBenchmarks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <qcoro/qcorotask.h>
#include <vector>

namespace rsc::bench {

namespace {

// Each entry becomes one new file, 100 to a folder, so the tree holds 200 module folders;
// changeListRows stops early unless git status lists exactly this many.
constexpr int entries = 20000;
constexpr int runs = 15;

// Takes a copy so that sorting leaves the caller's times in run order; for an even count it picks
// the upper middle, so 16 keystrokes give index 8. An empty vector would index out of range, but
// every caller passes at least one time.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Nothing is added to the index, so every written file shows in git status as new. Returns false
// if git init fails or any file cannot be written in full.
bool makeRepository(const QString &folder)
{
    if (QProcess::execute(QStringLiteral("git"),
                          { QStringLiteral("init"), QStringLiteral("-q"), folder })
        != 0)
        return false;
    for (int i = 0; i < entries; ++i) {
        // Files go to folders by hundreds: i = 1234 writes src/module12/file1234.txt.
        const QString directory = folder + QStringLiteral("/src/module%1").arg(i / 100);
        // Files are written in order, so a folder is made at its first file, before the other 99
        // go into it.
        if (i % 100 == 0)
            QDir().mkpath(directory);
        QFile file(directory + QStringLiteral("/file%1.txt").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write("x\n") != 2)
            return false;
    }
    return true;
}

struct Times
{
    double populate = 0;
    double keystroke = 0;
};

// Each populate run first empties the list with a search no path matches and paints that untimed,
// so the timed part is only clearing the search and painting the full list. repaint() paints at
// once rather than queueing, so the timer covers the frame.
Times measure(ChangeListView &view, WorkingCopyModel &workingCopy)
{
    // From an empty list (a filter that matches nothing) to every row shown.
    const QString nothing = QStringLiteral("no such path");
    std::vector<double> populate;
    for (int i = 0; i < runs; ++i) {
        workingCopy.setSearch(nothing);
        view.list()->repaint();
        QElapsedTimer timer;
        timer.start();
        workingCopy.setSearch(QString());
        view.list()->repaint();
        populate.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::vector<double> keystrokes;
    const QString typed = QStringLiteral("file1234");
    // Two passes over the eight prefixes "f" to "file1234" give the 16 keystrokes the report
    // names; clearing the search between passes, untimed, makes the second pass start from every
    // row again.
    for (int run = 0; run < 2; ++run) {
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            QElapsedTimer timer;
            timer.start();
            workingCopy.setSearch(typed.left(length));
            view.list()->repaint();
            keystrokes.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        workingCopy.setSearch(QString());
    }
    return { median(populate), median(keystrokes) };
}

} // namespace

bool changeListRows()
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("repository"));
    if (!makeRepository(folder)) {
        std::fprintf(stderr, "could not make the repository of %d new files\n", entries);
        return false;
    }
    AppDatabase database(home.filePath(QStringLiteral("bench.sqlite")));
    const RepositoryRecord record = RepositoryStore(database.dbQueue).add(folder);
    OperationLog log;
    const GitEnvironment environment(
        QStringLiteral("/usr/bin/git"), QStringLiteral("/usr/bin:/bin"),
        GitEnvironment::PathSource::fallback, home.path(), std::nullopt);
    RepositoryModel model(record, GitProcess(environment), log, CommitDraftStore(database.dbQueue),
                          nullptr, PlatformServices::system());
    // Blocks until the refresh coroutine ends, so the status is filled before the view is built
    // from it.
    QCoro::waitFor(model.refresh());
    // A missing status or a count other than 20,000 ends the benchmark as failed before any
    // timing.
    if (!model.status() || model.status()->entries.size() != entries) {
        std::fprintf(stderr, "git status did not list the %d new files\n", entries);
        return false;
    }

    ChangeListView view(model.workingCopy());
    view.resize(420, 900);
    view.show();
    QCoreApplication::processEvents();

    // The layout setting is shared, so it is put back to list after both measurements.
    FileListLayoutSetting::shared().setLayout(FileListLayout::list);
    const Times list = measure(view, model.workingCopy());
    FileListLayoutSetting::shared().setLayout(FileListLayout::tree);
    const Times tree = measure(view, model.workingCopy());
    FileListLayoutSetting::shared().setLayout(FileListLayout::list);

    std::printf("\n%-44s %9s %9s %9s %6s\n", "change list, 20,000 entries at 420 x 900", "list ms",
                "tree ms", "goal ms", "");
    // Only the list layout's medians decide the result; the tree times are printed beside them.
    const bool populated = list.populate <= 150;
    const bool filtered = list.keystroke <= 30;
    std::printf("%-44s %9.2f %9.2f %9.0f %6s\n", "populate (empty to all rows, first frame)",
                list.populate, tree.populate, 150.0, populated ? "PASS" : "FAIL");
    std::printf("%-44s %9.2f %9.2f %9.0f %6s\n", "filter keystroke (to the next frame)",
                list.keystroke, tree.keystroke, 30.0, filtered ? "PASS" : "FAIL");
    std::printf("  medians of %d rebuilds and of 16 keystrokes; goals apply to the list layout\n",
                runs);
    return populated && filtered;
}

} // namespace rsc::bench
