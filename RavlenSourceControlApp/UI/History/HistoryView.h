#pragma once

#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/UI/History/HistoryReloadKey.h"
#include "RavlenSourceControlCore/Models/Branch.h"
#include "RavlenSourceControlCore/Models/RepositoryStatus.h"
#include "RavlenSourceControlCore/Models/Tag.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QAction;
class QComboBox;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace rsc {

class BranchesModel;
class EmptyStateWidget;
class GitErrorBanner;
class HistoryList;
class NativeSearchField;
class PaneSplit;
class RepositoryModel;
class ResetSheet;
class SkeletonRows;

// The History tab: the commit list with its lane graph beside the selected commit's detail. Over
// the list, a header chooses whose history is listed and searches it, or names the file whose
// history is followed. The screen keeps no data of its own: it shows and edits the repository's
// history model, starts its loads when what they depend on changes, and asks the user, through
// the dialog seam, the questions the commit menu leaves pending (a branch or tag name, whether to
// stash before a checkout).
class HistoryView final : public QWidget
{
    Q_OBJECT

public:
    explicit HistoryView(HistoryModel &history, QWidget *parent = nullptr);
    ~HistoryView() override;

    // What the commit list was last loaded for; a new value reloads it, stopping the load that
    // runs.
    using ReloadKey = HistoryReloadKey;

    // One entry of the branch picker; a divider has no revision.
    struct PickerEntry
    {
        QString label;
        std::optional<HistoryModel::Revision> revision;
        friend bool operator==(const PickerEntry &, const PickerEntry &) = default;
    };
    // The current branch (or "HEAD"), every branch, a divider, the local branches but the
    // current one, a divider, the remote branches. Both dividers stay with no branches.
    static QList<PickerEntry> pickerEntries(const std::optional<RepositoryStatus> &status,
                                            const QList<Branch> &local,
                                            const QList<Branch> &remote);

    // What shows over the list, the first that applies.
    enum class Overlay { loadError, loading, noFileCommits, noCommits, noResults, none };
    static Overlay overlayFor(const HistoryModel &history);

    // The repository-relative path of `file` when it lies inside the folder `root`, both with
    // their links resolved; none for a file outside, or one that does not exist.
    static std::optional<QString> relativePath(const QString &root, const QString &file);

    // The File History button: asks for a file in the repository and follows its history; a
    // file outside the repository only beeps.
    QCoro::Task<> chooseFile();

    HistoryList *list() const { return m_list; }
    PaneSplit *split() const { return m_split; }
    QComboBox *branchPicker() const { return m_branchPicker; }
    QComboBox *scopePicker() const { return m_scopePicker; }
    NativeSearchField *searchField() const { return m_search; }
    QToolButton *fileHistoryButton() const { return m_fileHistory; }
    QToolButton *showAllHistoryButton() const { return m_showAll; }
    QLabel *fileTitle() const { return m_fileTitle; }
    QAction *findAction() const { return m_find; }
    Overlay overlay() const { return m_overlay; }
    QWidget *overlayWidget() const;
    // The commit detail beside the list.
    QWidget *detail() const { return m_detail; }
    // The reset sheet on screen while the model has a pending reset.
    ResetSheet *resetSheet() const;
    // How many times each keyed task has started.
    int reloadsStarted() const { return m_reloadsStarted; }
    // How many reads of the branch lists this screen started have ended and been judged.
    int branchReadsJudged() const { return m_branchReadsJudged; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeListArea();
    void retranslate();
    void updateHeader();
    void updateFileTitle();
    void updateBranchPicker();
    void updateOverlay();
    void runReload();
    void startReload();
    // Reloads when the listing that was loading as its key filled in turns out not to show it.
    void checkListing();
    void runLoadFiles();
    // Reads the branch lists once a refresh has ended, then judges the reload key.
    void runLoadBranches();
    QCoro::Task<> loadBranchesThenReload(int read);
    void resetTypedTexts();
    void showContextMenu(qsizetype row, QPoint globalPosition);
    void presentPending();
    void presentResetSheet();

    // Loads pages while the list's last loaded commit stays in view (a page may not fill the
    // view, and on the way to the end the list keeps its end in view) or the listing reads on
    // for a kept selection; stops when a page adds nothing: the end, a failure, or a load that
    // took its place. Asked while another load runs, which the model would drop, it leaves the
    // asking to that load's end.
    QCoro::Task<> loadMoreAtTheEnd();
    // The screen is shown, no load runs or failed, and the next page is wanted.
    bool wantsMoreAtTheEnd() const;
    // The last loaded commit is in view, or the listing reads on for a kept selection.
    bool wantsNextPage() const;
    QCoro::Task<> askBranchName(Commit commit);
    QCoro::Task<> askTagName(Commit commit);
    QCoro::Task<> askCheckout(Commit commit);

    QPointer<HistoryModel> m_history;
    QPointer<RepositoryModel> m_model;
    QPointer<BranchesModel> m_branches;

    // The typed texts of the create alerts, emptied whenever one opens or closes.
    QString m_newName;
    QString m_tagMessage;
    std::optional<QPair<std::optional<QString>, std::optional<QString>>> m_pendingNames;
    bool m_askingBranch = false;
    bool m_askingTag = false;
    bool m_askingCheckout = false;

    std::optional<ReloadKey> m_lastReload;
    // The key filled in while the listing loaded: it is checked once the listing is in.
    bool m_checkListing = false;
    std::optional<std::optional<QString>> m_lastSelection;
    std::optional<qint64> m_lastRefreshCount;
    // The branch lists were read since the screen was shown: until then they may be older than
    // the status, and the key leaves them out.
    bool m_refsAreCurrent = false;
    // The branch reads this screen started: only the newest one judges the key.
    int m_branchReads = 0;
    int m_branchReadsJudged = 0;
    int m_reloadsStarted = 0;
    QList<PickerEntry> m_pickerEntries;
    Overlay m_overlay = Overlay::none;

    PaneSplit *m_split = nullptr;
    QStackedWidget *m_header = nullptr;
    QComboBox *m_branchPicker = nullptr;
    NativeSearchField *m_search = nullptr;
    QComboBox *m_scopePicker = nullptr;
    QToolButton *m_fileHistory = nullptr;
    QLabel *m_fileSymbol = nullptr;
    QLabel *m_fileTitle = nullptr;
    QToolButton *m_showAll = nullptr;
    QAction *m_find = nullptr;
    HistoryList *m_list = nullptr;
    // The list asked for more while loadMoreAtTheEnd() ran.
    bool m_moreWanted = false;
    // loadMoreAtTheEnd() runs.
    bool m_paging = false;
    QVBoxLayout *m_bannerSlot = nullptr;
    GitErrorBanner *m_banner = nullptr;
    SkeletonRows *m_skeleton = nullptr;
    EmptyStateWidget *m_empty = nullptr;
    QWidget *m_detail = nullptr;
    QPointer<ResetSheet> m_resetSheet;
};

} // namespace rsc
