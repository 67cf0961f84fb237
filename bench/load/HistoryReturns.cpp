// Opens a repository's History tab in a fresh process and lists HEAD's whole history through the
// model ten times over, as returns to the tab do: the first listing paged to its end, as End
// does; each return ends the listing's git run, as leaving the tab does, and reads the listing
// again as showing the tab again does, then takes the rest as the list at its end asks for it.
// rsc-bench runs it as a child; it prints the number of commits, its resident size in KiB before
// the first listing, after it and after the tenth, each once the git threads are idle, and the
// highest peak of its resident size while a listing was read again (0 where it cannot be read).
//   rsc-history-returns <repository folder> <git executable> [<database file>]

#include "../OpenedRepository.h"
#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Foundation/FreedMemory.h"
#include "ResidentSize.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <qcoro/qcorotask.h>

using namespace rsc;
using namespace rsc::bench;

namespace {

constexpr int listings = 10;

// Pages the listing shown to its end; false when it failed.
bool pageToTheEnd(HistoryModel &history)
{
    while (!history.reachedEnd() && !history.loadError())
        QCoro::waitFor(history.loadMore());
    return !history.loadError();
}

// The resident size once what the listing let go has been handed back, as it is between two
// actions of a user.
qlonglong settledResidentKibibytes()
{
    gitThreadPool().waitForDone();
    // The hand-back of freed memory waits for a quiet moment, which comes here.
    while (isReturningFreedMemory()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    gitThreadPool().waitForDone();
    return residentKibibytes();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication application(argc, argv);
    const std::unique_ptr<OpenedRepository> opened
        = OpenedRepository::fromArguments(application.arguments());
    if (!opened)
        return 2;
    HistoryModel &history = opened->history();
    const qlonglong before = settledResidentKibibytes();
    qlonglong first = 0;
    qlonglong peak = 0;
    for (int listing = 1; listing <= listings; ++listing) {
        const bool measuresPeak = listing > 1 && resetPeakResident();
        if (listing > 1)
            history.stopReading();
        QCoro::waitFor(history.reload());
        if (!pageToTheEnd(history)) {
            std::fprintf(stderr, "the history did not load\n");
            return 1;
        }
        if (listing == 1)
            first = settledResidentKibibytes();
        if (measuresPeak)
            peak = std::max(peak, peakResidentKibibytesSinceReset());
    }
    std::printf("%lld %lld %lld %lld %lld\n", qlonglong(history.commits().size()), before, first,
                settledResidentKibibytes(), peak);
    return 0;
}
