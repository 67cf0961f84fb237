// First paint of a 100,000-line blame in the blame view, offscreen at 960 × 600: from handing the
// lines to a new view to the end of its first frame. The lines are built in memory, in runs of 1
// to 20 lines per commit, as a long-lived file's blame looks. The row names the monospace font
// the view drew with: scripts/bench runs it with the desktop's fonts (Noto Sans Mono, which Qt
// does not report as fixed-pitch) and again with DejaVu alone.

#include "RavlenSourceControlApp/UI/History/BlameCanvas.h"
#include "ViewBenchmarks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace rsc::bench {

namespace {

constexpr int lineCount = 100000;
constexpr int runs = 15;
constexpr double goalMilliseconds = 200;

QList<BlameLine> blameLines()
{
    std::mt19937 random(28);
    std::uniform_int_distribution<int> runLength(1, 20);
    std::uniform_int_distribution<int> commitNumber(0, 499);
    QList<BlameLine> lines;
    lines.reserve(lineCount);
    const QDateTime date(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC);
    while (lines.size() < lineCount) {
        const int commit = commitNumber(random);
        const QString oid = QStringLiteral("%1").arg(commit, 40, 16, QLatin1Char('a'));
        const int length = std::min<int>(runLength(random), lineCount - int(lines.size()));
        for (int i = 0; i < length; ++i) {
            const qint64 number = lines.size() + 1;
            lines.append({ oid, number, QStringLiteral("Author %1").arg(commit % 37),
                           date.addDays(commit), QStringLiteral("Change number %1").arg(commit),
                           QStringLiteral("    const auto value%1 = compute(alpha, beta, %2);")
                               .arg(number)
                               .arg(number * 7 % 1000) });
        }
    }
    return lines;
}

double firstPaintMilliseconds(const QList<BlameLine> &lines)
{
    QWidget window;
    window.resize(960, 600);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    auto *canvas = new BlameCanvas;
    layout->addWidget(canvas);
    canvas->setLines(lines);
    canvas->show();
    layout->activate();
    window.repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

bool blameRows()
{
    const QList<BlameLine> lines = blameLines();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(firstPaintMilliseconds(lines));
    std::sort(times.begin(), times.end());
    const double medianMs = times[times.size() / 2];
    const bool passed = medianMs <= goalMilliseconds;
    const QByteArray font = QFontInfo(BlameCanvas().textFont()).family().toUtf8();
    const QByteArray name = "100,000 lines, runs of 1-20, " + font;
    std::printf("\n%-44s %9s %9s %9s %6s\n", "blame view, first paint at 960 x 600", "median ms",
                "worst ms", "goal ms", "");
    std::printf("%-44s %9.2f %9.2f %9.0f %6s\n", name.constData(), medianMs, times.back(),
                goalMilliseconds, passed ? "PASS" : "FAIL");
    std::printf("  %d runs each, a new view per run\n", runs);
    return passed;
}

} // namespace rsc::bench
