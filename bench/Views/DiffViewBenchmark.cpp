// First paint of large diffs in the diff view, offscreen at 1440 × 900: from handing the file to
// a new view to the end of its first frame. Built in Release by scripts/bench.

#include "RavlenSourceControlApp/Services/Workspace.h"
#include "RavlenSourceControlApp/UI/Diff/DiffFileView.h"
#include "RavlenSourceControlApp/UI/Diff/HunkActions.h"
#include "RavlenSourceControlApp/UI/Shared/AppStyle.h"
#include "RavlenSourceControlCore/Parsers/DiffParser.h"
#include "ViewBenchmarks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace rsc;

namespace {

constexpr int runs = 15;
// Passed to the parser as the shown-diff limit; main checks that the 20,000-line diff still parses
// as shown under it.
constexpr qint64 shownDiffLimit = 20000;
constexpr int hunkLines = 40;

// A workspace whose every action does nothing, so each view has one without opening or revealing
// anything.
class NoWorkspace final : public Workspace
{
public:
    void open(const QString &) override { }
    void open(const QString &, const ExternalApp &) override { }
    void reveal(const QString &) override { }
    void reveal(const QStringList &) override { }
    void openURL(const QUrl &) override { }
};

// Lines of code of varied length, some long enough to wrap at the window's width.
QByteArray codeLine(int number, int variant)
{
    QByteArray line = "    const auto value" + QByteArray::number(number)
        + " = compute(alpha, beta, " + QByteArray::number(number * 7 + variant) + ");";
    // Every ninth line gains a 180-character comment, giving some rows long enough to wrap.
    if (number % 9 == 0)
        line += " // " + QByteArray(180, 'x');
    return line;
}

// Hunks of 40 lines each: context, a run of removed lines, the added lines that replace them,
// context again; `lines` hunk lines in all.
QByteArray unifiedDiff(int lines)
{
    // One fixed file header, so the parser yields a single file.
    QByteArray text = "diff --git a/big.cpp b/big.cpp\nindex 1111111..2222222 100644\n"
                      "--- a/big.cpp\n+++ b/big.cpp\n";
    int written = 0;
    int oldLine = 1;
    while (written < lines) {
        const int size = std::min(hunkLines, lines - written);
        // For a full hunk of 40 lines, changed = 17: 3 context, 17 removed, 17 added, 3 context,
        // and both counts are 40 - 17 = 23.
        const int changed = (size - 6) / 2;
        const int oldCount = size - changed;
        const int newCount = size - changed;
        text += "@@ -" + QByteArray::number(oldLine) + ',' + QByteArray::number(oldCount) + " +"
            + QByteArray::number(oldLine) + ',' + QByteArray::number(newCount) + " @@ void f()\n";
        for (int i = 0; i < size; ++i) {
            const int number = oldLine + i;
            // A hunk under 8 lines is all context; the sizes used here, 20,000 and 100,000, are
            // multiples of 40, so none arises.
            if (i < 3 || i >= size - 3 || size < 8)
                text += ' ' + codeLine(number, 0) + '\n';
            else if (i < 3 + changed)
                text += '-' + codeLine(number, 0) + '\n';
            else
                text += '+' + codeLine(number - changed, 1) + '\n';
        }
        oldLine += oldCount + 20;
        written += size;
    }
    return text;
}

// A file of `lines` hunk lines, parsed in memory with the limit raised: no diff read gives one
// past the limit.
DiffFile inMemoryFile(int lines)
{
    // A limit one past the line count keeps the 100,000-line file from being marked too large.
    const QList<DiffFile> parsed = DiffParser::parse(unifiedDiff(lines), lines + 1);
    return parsed.first();
}

// Both modes are set so the hunk buttons are drawn; the callbacks do nothing, as no button is
// pressed.
HunkActions actions()
{
    HunkActions result;
    result.modes = { PatchMode::discard, PatchMode::stage };
    result.toggleLine = [](qsizetype, qsizetype) {};
    result.perform = [](PatchMode, const DiffFile &, qsizetype, std::optional<QSet<qsizetype>>) {};
    return result;
}

// The window is shown and its events processed before the timer starts, so only the view's
// construction, content, layout and one synchronous paint are timed.
double firstPaintMilliseconds(const DiffFile &file)
{
    QWidget window;
    window.resize(1440, 900);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    auto *view = new DiffFileView(QStringLiteral("/tmp"), std::make_shared<NoWorkspace>());
    layout->addWidget(view);
    view->setContent(file, actions());
    view->show();
    layout->activate();
    window.repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the paint 15 times with a new view each, prints median, worst and goal, and passes on the
// median alone.
bool row(const char *name, const DiffFile &file, double goalMilliseconds)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(firstPaintMilliseconds(file));
    const double medianMs = median(times);
    const double worstMs = *std::max_element(times.begin(), times.end());
    const bool passed = medianMs <= goalMilliseconds;
    std::printf("%-44s %9.2f %9.2f %9.0f %6s\n", name, medianMs, worstMs, goalMilliseconds,
                passed ? "PASS" : "FAIL");
    return passed;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, since that is when the platform plugin is chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    AppStyle::install();
    // Arguments pick the groups whose names hold them: "diff", "change list", "blame", "history",
    // "history end", "git output"; none runs them all.
    const QString only = application.arguments().mid(1).join(u' ');
    // A group runs when its name contains the joined arguments, so no arguments match every group,
    // "history" also runs "history end", and "diff" runs "diff view".
    const auto picked = [&](const char *group) { return QString::fromUtf8(group).contains(only); };

    std::printf(
        "\nmonospace font: %s\n",
        qPrintable(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family()));
    bool passed = true;
    if (picked("diff view")) {
        const QList<DiffFile> read = DiffParser::parse(unifiedDiff(20000), shownDiffLimit);
        const DiffFile large = inMemoryFile(100000);
        // Exits with 1 before any timing if the parsed diff is not one shown file.
        if (read.size() != 1 || read.first().isTooLarge) {
            std::fprintf(stderr, "the 20,000-line diff did not parse as one shown file\n");
            return 1;
        }
        std::printf("\n%-44s %9s %9s %9s %6s\n", "diff view, first paint at 1440 x 900",
                    "median ms", "worst ms", "goal ms", "");
        // The first row sets the result and each later group ANDs into it, so the exit code is 0
        // only if every picked group passed.
        passed = row("20,000-line diff (read through the parser)", read.first(), 100);
        passed = row("100,000-line DiffFile built in memory", large, 400) && passed;
        std::printf("  %d runs each, a new view per run, hunk buttons on\n", runs);
    }
    if (picked("change list"))
        passed = bench::changeListRows() && passed;
    if (picked("blame"))
        passed = bench::blameRows() && passed;
    if (picked("history")) {
        passed = bench::historyListRows() && passed;
        passed = bench::historyPagingRows() && passed;
    }
    if (picked("history end"))
        passed = bench::historyEndRows() && passed;
    if (picked("git output"))
        passed = bench::operationLogRows() && passed;
    return passed ? 0 : 1;
}
