#pragma once

#include "RavlenSourceControlApp/Foundation/SupersedingLoad.h"
#include "RavlenSourceControlCore/Domain/DiffOptions.h"
#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"
#include "RavlenSourceControlCore/Domain/OperationOutput.h"
#include "RavlenSourceControlCore/Domain/PatchMode.h"
#include "RavlenSourceControlCore/Models/DiffFile.h"
#include "RavlenSourceControlCore/Models/StatusEntry.h"

#include <QFuture>
#include <QHashFunctions>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>

namespace rsc {

class RepositoryModel;

// The Working Copy tab's state of one repository: the changed files by area, the rows the user
// selected, the filter text, the diff of the one chosen file with the lines picked in it, a
// discard or a marking of conflicts waiting for confirmation and the folders collapsed in the
// tree layout; and the operations that stage, unstage, discard and ignore files, hunks and lines
// and mark conflicted files resolved, each one write of the repository model. It reads the status
// the repository model keeps and never refreshes it itself. Main thread only; the repository model
// owns it.
class WorkingCopyModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QSet<rsc::WorkingCopyModel::Row> selection READ selection WRITE setSelection NOTIFY
                   selectionChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(rsc::DiffOptions diffOptions READ diffOptions WRITE setDiffOptions NOTIFY
                   diffOptionsChanged)
    Q_PROPERTY(rsc::WorkingCopyModel::DiffContent diff READ diff NOTIFY diffChanged)
    Q_PROPERTY(std::optional<rsc::WorkingCopyModel::Row> diffRow READ diffRow NOTIFY diffRowChanged)
    Q_PROPERTY(QMap<qsizetype, QSet<qsizetype>> selectedLines READ selectedLines NOTIFY
                   selectedLinesChanged)
    Q_PROPERTY(std::optional<rsc::WorkingCopyModel::DiscardRequest> discardRequest READ
                   discardRequest WRITE setDiscardRequest NOTIFY discardRequestChanged)
    Q_PROPERTY(std::optional<rsc::WorkingCopyModel::ResolveRequest> resolveRequest READ
                   resolveRequest WRITE setResolveRequest NOTIFY resolveRequestChanged)
    Q_PROPERTY(QMap<rsc::WorkingCopyModel::Area, QSet<QString>> collapsedFolders READ
                   collapsedFolders WRITE setCollapsedFolders NOTIFY collapsedFoldersChanged)

public:
    // The three sections of the change list.
    enum class Area { conflicted, staged, unstaged };
    Q_ENUM(Area)

    // One line of the change list; a file changed in the index and in the working tree is a row
    // of two areas.
    struct Row
    {
        Area area = Area::unstaged;
        // Relative to the working tree's top level.
        QString path;

        friend bool operator==(const Row &, const Row &) = default;
        friend size_t qHash(const Row &row, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, static_cast<int>(row.area), row.path);
        }
    };

    // A discard the user still has to confirm. With `includingStaged`, every entry goes back to
    // HEAD, also those selected only in the unstaged area.
    struct DiscardRequest
    {
        // New for every request, so that the views tell two requests of the same files apart.
        QUuid id;
        QList<StatusEntry> entries;
        bool includingStaged = false;

        friend bool operator==(const DiscardRequest &, const DiscardRequest &) = default;
    };

    // Conflicted files chosen to be marked resolved while some of them still hold conflict
    // markers: nothing is staged until the user confirms.
    struct ResolveRequest
    {
        // New for every request, so that the views tell two requests of the same files apart.
        QUuid id;
        // Every file chosen, as chosen.
        QList<StatusEntry> entries;
        // The paths among them whose file still holds markers, in the same order.
        QStringList withMarkers;

        friend bool operator==(const ResolveRequest &, const ResolveRequest &) = default;
    };

    // What the diff pane shows.
    struct DiffContent
    {
        // Two or more rows are selected.
        struct Several
        {
            qsizetype count = 0;
            friend bool operator==(const Several &, const Several &) = default;
        };
        // The one selected row is conflicted; no diff is read.
        struct Conflict
        {
            QString path;
            friend bool operator==(const Conflict &, const Conflict &) = default;
        };
        // The file in the working tree is larger than the limit; no diff is read.
        struct TooLarge
        {
            QString path;
            friend bool operator==(const TooLarge &, const TooLarge &) = default;
        };
        // The diff of the one selected row: every section git printed for the file, in git's
        // order (two for a path whose type changed).
        struct File
        {
            QList<DiffFile> sections;
            Area area = Area::unstaged;
            // The entry's index change is untracked.
            bool isUntracked = false;
            // The entry is a submodule: its diff shows the commit it records.
            bool isSubmodule = false;
            friend bool operator==(const File &, const File &) = default;
        };
        // git printed no diff for the row's file in its area.
        struct Unchanged
        {
            QString path;
            friend bool operator==(const Unchanged &, const Unchanged &) = default;
        };
        // Reading the diff failed.
        struct Failed
        {
            std::exception_ptr error;
            friend bool operator==(const Failed &, const Failed &) = default;
        };
        // No row is selected, or the one selected row's file has no status entry.
        struct None
        {
            friend bool operator==(const None &, const None &) = default;
        };

        std::variant<Several, Conflict, TooLarge, File, Unchanged, Failed, None> value = None();

        friend bool operator==(const DiffContent &, const DiffContent &) = default;
    };

    // Files larger than this in the working tree are never diffed.
    static constexpr qint64 largestDiffedFile = 2000000;

    // The diff options are read from the settings once, here.
    explicit WorkingCopyModel(RepositoryModel &model, QObject *parent = nullptr);

    RepositoryModel &model() const { return m_model; }
    const QSet<Row> &selection() const { return m_selection; }
    const QString &search() const { return m_search; }
    const DiffOptions &diffOptions() const { return m_diffOptions; }
    const DiffContent &diff() const { return m_diff; }
    const std::optional<Row> &diffRow() const { return m_diffRow; }
    // Hunk position in the shown diff → positions of picked lines in that hunk; never an empty
    // set. Only a modified file has lines to pick, and its diff is one section.
    const QMap<qsizetype, QSet<qsizetype>> &selectedLines() const { return m_selectedLines; }
    const std::optional<DiscardRequest> &discardRequest() const { return m_discardRequest; }
    const std::optional<ResolveRequest> &resolveRequest() const { return m_resolveRequest; }
    const QMap<Area, QSet<QString>> &collapsedFolders() const { return m_collapsedFolders; }

    // Only the views set these.
    void setSelection(QSet<Row> selection);
    void setSearch(QString search);
    // Also stores both options in the settings, on every call.
    void setDiffOptions(DiffOptions options);
    void setDiscardRequest(std::optional<DiscardRequest> request);
    void setResolveRequest(std::optional<ResolveRequest> request);
    void setCollapsedFolders(QMap<Area, QSet<QString>> folders);

    // The status entries listed in `area`, filtered by the search text, in status order.
    QList<StatusEntry> entries(Area area) const;
    // The status entry of the row's file, whatever area it lies in now.
    std::optional<StatusEntry> entry(const Row &row) const;
    // The entries of the rows that lie in `area`, sorted by path in Unicode scalar order with
    // canonically equivalent paths equal.
    QList<StatusEntry> selectedEntries(Area area, const QSet<Row> &rows) const;
    // Picks or unpicks one line of the shown diff.
    void toggleLine(qsizetype line, qsizetype hunk);
    // Whether the one selected row's diff has not been shown yet.
    bool isLoadingDiff() const;

    // Brings the diff, its row and the picked lines in line with the selection. A newer call,
    // or stopLoadingDiff(), stops a load still waiting for git and drops its result.
    QCoro::Task<> loadDiff();
    void stopLoadingDiff();

    // The writes of the working copy. Each returns after its write and the refresh that follows;
    // a failure is kept in the repository model's operationError.
    QCoro::Task<> stage(QList<StatusEntry> entries);
    QCoro::Task<> unstage(QList<StatusEntry> entries);
    // Prepares the confirmation of a discard of the rows; no write.
    void requestDiscard(const QSet<Row> &rows);
    // New files go to the Trash first, then git restores the tracked ones.
    QCoro::Task<> discard(DiscardRequest request);
    // Marks conflicted files resolved: each is staged as the working tree now holds it (a file
    // removed there is staged as removed), which takes git's record of the conflict away for
    // good. In the write's place, before git runs, the files are read for conflict markers; when
    // any still holds them, nothing is staged and resolveRequest waits for the user. A selected
    // conflicted row of a file that then lies in Staged becomes that file's staged row.
    QCoro::Task<> markResolved(QList<StatusEntry> entries);
    // Marks the request's files resolved without reading them again: the user confirmed.
    QCoro::Task<> markResolvedAnyway(ResolveRequest request);
    // Appends the untracked ones among the entries to the top-level ".gitignore".
    QCoro::Task<> ignore(QList<StatusEntry> entries);
    // One hunk, or the picked lines of one hunk, of a section of the shown diff.
    QCoro::Task<> apply(qsizetype hunk, DiffFile file, PatchMode mode);
    QCoro::Task<> apply(QSet<qsizetype> lines, qsizetype hunk, DiffFile file, PatchMode mode);

    // The paths as a display command shows them: the first three separated by blanks, then
    // " … (+n)" for the n others.
    static QString pathList(const QStringList &paths);

Q_SIGNALS:
    void selectionChanged();
    void searchChanged();
    void diffOptionsChanged();
    void diffChanged();
    void diffRowChanged();
    void selectedLinesChanged();
    void discardRequestChanged();
    void resolveRequestChanged();
    void collapsedFoldersChanged();

private:
    // Hands a loaded result to the observed fields, keeping the picked lines only when the same
    // row shows the very same diff again.
    void show(DiffContent content, const Row &row);
    // Shows a result that drops the picked lines: a conflict, a file too large, a failure.
    void showWithoutLines(DiffContent content, const Row &row);
    QCoro::Task<> readDiff(Row row, StatusEntry entry, std::stop_token stop);
    // Why git cannot apply a patch of the file in `mode`, when the file is a submodule.
    std::optional<GitRepositoryError> submoduleRefusal(const DiffFile &file, PatchMode mode) const;
    // Logs a write git cannot carry out as failed, with the reason, and runs no git.
    QCoro::Task<> refuse(QString displayCommand, GitRepositoryError reason);
    // The logged write that marks files resolved: `body` stages them, or hands over the stage
    // already in its place; a throw from it is the write's failure, as for any write.
    QCoro::Task<> writeResolved(QStringList paths, std::function<QFuture<OperationOutput>()> body);
    // Selected conflicted rows of the paths become their staged rows, where the files now lie.
    void followResolvedRows(const QStringList &paths);

    void setDiff(DiffContent content);
    void setDiffRow(std::optional<Row> row);
    void setSelectedLines(QMap<qsizetype, QSet<qsizetype>> lines);

    RepositoryModel &m_model;
    QSet<Row> m_selection;
    QString m_search;
    DiffOptions m_diffOptions;
    DiffContent m_diff;
    std::optional<Row> m_diffRow;
    QMap<qsizetype, QSet<qsizetype>> m_selectedLines;
    std::optional<DiscardRequest> m_discardRequest;
    std::optional<ResolveRequest> m_resolveRequest;
    QMap<Area, QSet<QString>> m_collapsedFolders;
    SupersedingLoad m_diffLoads;
};

} // namespace rsc
