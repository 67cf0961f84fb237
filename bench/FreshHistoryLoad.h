#pragma once

#include "ArgumentRecorder.h"

#include <QMap>
#include <QString>
#include <utility>
#include <vector>

namespace rsc::bench {

// The whole history with its graph in a fresh process, as a user opening the repository gets it,
// against git's own log with the same arguments: each run as a child of this process, timed on
// the wall clock and by processor time, with the child's peak resident size.
class FreshHistoryLoad
{
public:
    // `scratch` is a folder for the children's reports, `home` the home folder git runs with;
    // every row runs both children `rounds` times each, after one warm-up run.
    FreshHistoryLoad(const QString &scratch, const QString &home, const ArgumentRecorder &recorder,
                     int rounds);

    void measure(const QString &name, const QString &root);
    // The same with the History tab's model paging HEAD's listing to its end, against git's own
    // log of HEAD in date order with the same format.
    void measurePaging(const QString &name, const QString &root);
    // The History tab's model listing HEAD's whole history ten times over in one process, as
    // returns to the tab do: the resident size after the tenth listing against the first's.
    void measureReturns(const QString &name, const QString &root);
    void printTable() const;

    static constexpr double timeGoal = 1.25;
    static constexpr double graphBytesGoal = 50;
    // What a listing paged to its end adds to the process at its peak, per commit: the list's
    // rows, their graph and what the run still holds. The list holds 160 to 215 bytes a commit on
    // the benchmark histories; a run that kept every row until the end beside the list's copy
    // held 275 to 385.
    static constexpr double heldBytesGoal = 250;
    // What the tenth listing may leave resident, against the first: the memory a listing lets
    // go goes back to the system, so a day of returns costs no more than the first.
    static constexpr double returnsGoal = 1.25;
    // How far the resident size may rise while a listing paged to its end is read again, against
    // the size after the first listing: the rows shown are not rebuilt or held twice meanwhile.
    static constexpr double returnsPeakGoal = 1.3;
    static constexpr int returnsRounds = 3;

private:
    // A measure of both children, one pair a round. Each round's own ratio is kept beside the
    // medians: a median that crosses its goal from one run of the benchmark to the next shows
    // as rounds spread widely on both sides of it.
    struct Paired
    {
        std::vector<double> git;
        std::vector<double> load;

        void add(double gitValue, double loadValue);
        double gitMedian() const;
        double loadMedian() const;
        double ratio() const { return loadMedian() / gitMedian(); }
        // The lowest and the highest ratio of a round.
        std::pair<double, double> spread() const;
    };

    struct Result
    {
        QString name;
        qsizetype commits = 0;
        qsizetype widestRow = 0;
        double graphBytesPerCommit = 0;
        Paired milliseconds {};
        Paired processorMilliseconds {};
        double gitPeakMegabytes = 0;
        double loadPeakMegabytes = 0;
        // The graph's heap is measured (the paging rows leave it to the load rows).
        bool graphMeasured = true;
        // Paging rows: peak resident size less the size before the first page, per commit.
        double heldBytesPerCommit = 0;
    };

    // Resident sizes of a child that listed a history ten times over, in MB.
    struct Returns
    {
        QString name;
        qsizetype commits = 0;
        double before = 0;
        double first = 0;
        double tenth = 0;
        // The highest peak while a listing was read again; 0 where it could not be measured.
        double peak = 0;

        double ratio() const { return tenth / first; }
        double peakRatio() const { return peak / first; }
    };

    // A database file beside the children's reports, for `kind` of child on the repository `root`.
    QString databaseFor(const QString &kind, const QString &root) const;
    void printReturnsTable() const;
    void measureChildren(Result result, const QString &root, const QString &loader,
                         const QStringList &loaderArguments, const QStringList &gitArguments);

    QString m_home;
    int m_rounds;
    QString m_peakFile;
    const ArgumentRecorder &m_recorder;
    QString m_loader;
    QMap<QString, QString> m_environment;
    std::vector<Result> m_results;
    std::vector<Returns> m_returns;
};

} // namespace rsc::bench
