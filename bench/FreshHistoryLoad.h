#pragma once

#include "ArgumentRecorder.h"

#include <QMap>
#include <QString>
#include <vector>

namespace rsc::bench {

// The whole history with its graph in a fresh process, as a user opening the repository gets it,
// against git's own log with the same arguments: each run as a child of this process, timed on
// the wall clock and by processor time, with the child's peak resident size.
class FreshHistoryLoad
{
public:
    // `scratch` is a folder for the children's reports, `home` the home folder git runs with.
    FreshHistoryLoad(const QString &scratch, const QString &home, const ArgumentRecorder &recorder);

    // Runs both children `repeats` times each, after one warm-up run.
    void measure(const QString &name, const QString &root, int repeats);
    // The same with the History tab's model paging HEAD's listing to its end, against git's own
    // log of HEAD in date order with the same format.
    void measurePaging(const QString &name, const QString &root, int repeats);
    void printTable() const;

    static constexpr double timeGoal = 1.25;
    static constexpr double graphBytesGoal = 50;
    // What a listing paged to its end adds to the process at its peak, per commit: the list's
    // rows, their graph and what the run still holds. The list holds 160 to 215 bytes a commit on
    // the benchmark histories; a run that kept every row until the end beside the list's copy
    // held 275 to 385.
    static constexpr double heldBytesGoal = 250;

private:
    struct Result
    {
        QString name;
        qsizetype commits = 0;
        qsizetype widestRow = 0;
        double graphBytesPerCommit = 0;
        double gitMilliseconds = 0;
        double loadMilliseconds = 0;
        double gitProcessorMilliseconds = 0;
        double loadProcessorMilliseconds = 0;
        double gitPeakMegabytes = 0;
        double loadPeakMegabytes = 0;
        // The graph's heap is measured (the paging rows leave it to the load rows).
        bool graphMeasured = true;
        // Paging rows: peak resident size less the size before the first page, per commit.
        double heldBytesPerCommit = 0;
    };

    void measureChildren(Result result, const QString &root, const QString &loader,
                         const QStringList &loaderArguments, const QStringList &gitArguments,
                         int repeats);

    QString m_home;
    QString m_peakFile;
    const ArgumentRecorder &m_recorder;
    QString m_loader;
    QMap<QString, QString> m_environment;
    std::vector<Result> m_results;
};

} // namespace rsc::bench
