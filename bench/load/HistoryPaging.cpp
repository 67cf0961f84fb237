// Opens a repository's History tab in a fresh process, as a user opening the repository does,
// and pages its listing of HEAD from the first page to the end, each page asked for as soon as
// the one before has shown, as the list asks for rows when its end comes into view. rsc-bench
// runs it as a child and measures its wall time and peak resident size; it prints the number of
// commits, the widest row, its resident size in KiB just before the first page was asked for and
// its own peak resident size in KiB, so that what the listing holds at its peak can be told from
// what the process held before.
//   rsc-history-paging <repository folder> <git executable> [<database file>]

#include "../OpenedRepository.h"
#include "ResidentSize.h"

#include <QCoreApplication>
#include <cstdio>
#include <qcoro/qcorotask.h>

using namespace rsc;
using namespace rsc::bench;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication application(argc, argv);
    const std::unique_ptr<OpenedRepository> opened
        = OpenedRepository::fromArguments(application.arguments());
    if (!opened)
        return 2;
    HistoryModel &history = opened->history();
    const qlonglong before = residentKibibytes();
    QCoro::waitFor(history.reload());
    while (!history.reachedEnd() && !history.loadError())
        QCoro::waitFor(history.loadMore());
    if (history.loadError()) {
        std::fprintf(stderr, "the history did not load\n");
        return 1;
    }
    std::printf("%lld %lld %lld %lld\n", qlonglong(history.commits().size()),
                qlonglong(history.graphWidth()), before, peakResidentKibibytes());
    return 0;
}
