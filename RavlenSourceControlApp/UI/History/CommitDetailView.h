#pragma once

#include "RavlenSourceControlApp/UI/History/CommitFileListModel.h"
#include "RavlenSourceControlApp/UI/Shared/FileListLayout.h"
#include "RavlenSourceControlApp/UI/Shared/RowListView.h"
#include "RavlenSourceControlCore/Domain/DiffOptions.h"
#include "RavlenSourceControlCore/Models/Commit.h"

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace rsc {

class CommitFileDelegate;
class CommitMeta;
class DiffFileView;
class DiffSectionsView;
class DiffOptionsControls;
class EmptyStateWidget;
class FileListLayoutPicker;
class HistoryModel;
class PaneSplit;

// The right-hand pane of the History tab: for the selected commit, its metadata above the files
// it changed (flat or as a folder tree), and below them the read-only diff of the selected file
// in that commit. Everything it shows and selects lives in the history model; the view's own
// work is asking the model for the diff whenever the commit, the file or the diff options
// change.
class CommitDetailView final : public QWidget
{
    Q_OBJECT

public:
    // The diff shown belongs to this key; a new key stops the running read and drops its result.
    struct DiffKey
    {
        std::optional<QString> commit;
        std::optional<QString> file;
        DiffOptions options;

        friend bool operator==(const DiffKey &, const DiffKey &) = default;
    };

    explicit CommitDetailView(HistoryModel &history, QWidget *parent = nullptr);

    DiffKey diffKey() const;
    // The listed commit whose id is selected; none without a selection or when it is not listed.
    std::optional<Commit> shownCommit() const;

    // The rows of the folder tree; a collapsed folder hides its rows.
    static QList<CommitFileListModel::TreeRow> fileTree(const QList<CommitFileChange> &files,
                                                        const QSet<QString> &collapsed);
    // The text over an empty file list.
    static QString noFilesText(const Commit &commit);
    // The header of the file list: "Files 3".
    static QString filesHeader(qsizetype count);

    // The parts on view, for tests; null while no commit is shown.
    PaneSplit *split() const { return m_split; }
    CommitMeta *meta() const { return m_meta; }
    RowListView *fileListView() const { return m_list; }
    CommitFileListModel *fileListModel() const { return m_listModel; }
    QLabel *noFilesLabel() const { return m_noFiles; }
    QWidget *filesErrorBanner() const { return m_filesError; }
    QWidget *fileListPlaceholder() const { return m_filesPlaceholder; }
    // The diff area's content: a placeholder, a banner, the diff or the empty state.
    QWidget *diffContent() const { return m_diffContent; }
    // The diff's first section, and every section of the shown file.
    DiffFileView *diffFileView() const;
    QList<DiffFileView *> diffFileViews() const;
    EmptyStateWidget *noCommitState() const { return m_noCommit; }
    // The path in the diff area's header, before it is cut to fit.
    QString diffHeaderPath() const;

    // The rows a context click at `position` of the file list is for: the selected row when it
    // lands on it, else the clicked row; none off the rows.
    QList<QString> menuPaths(const QPoint &position) const;
    // The file the menu is for: exactly one path, which the commit's files hold.
    std::optional<CommitFileChange> menuFile(const QList<QString> &paths) const;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class DiffShows { nothing, placeholder, banner, diff, noFile };

    void showCommit();
    void buildSplit(const Commit &commit);
    void dropSplit();
    void showFiles();
    void rebuildRows();
    void applySelectionToList();
    void takeSelectionFromList();
    void toggleFolder(int row);
    // A folder row's "Expand" or "Collapse" for assistive technology; files have none.
    QList<AccessibleRows::Action> rowActions(int row);
    void showFileMenu(const QPoint &position);
    void showDiff();
    void setDiffContent(DiffShows shows, QWidget *content);
    void updateDiffHeader();
    void followDiffKey();
    void applyNoFilesColor();
    void retranslate();

    QPointer<HistoryModel> m_history;
    QStackedLayout *m_pages;
    EmptyStateWidget *m_noCommit;
    QWidget *m_splitPage;
    QVBoxLayout *m_splitPageLayout;

    // Built with the split, gone with it.
    PaneSplit *m_split = nullptr;
    CommitMeta *m_meta = nullptr;
    QStackedLayout *m_filesPages = nullptr;
    QWidget *m_filesPlaceholder = nullptr;
    QWidget *m_filesPage = nullptr;
    QLabel *m_noFiles = nullptr;
    QWidget *m_filesError = nullptr;
    QVBoxLayout *m_filesPageLayout = nullptr;
    QLabel *m_filesHeader = nullptr;
    FileListLayoutPicker *m_picker = nullptr;
    RowListView *m_list = nullptr;
    CommitFileListModel *m_listModel = nullptr;
    CommitFileDelegate *m_delegate = nullptr;
    QLabel *m_diffHeader = nullptr;
    DiffOptionsControls *m_options = nullptr;
    QVBoxLayout *m_diffLayout = nullptr;
    QWidget *m_diffContent = nullptr;
    DiffSectionsView *m_diffView = nullptr;
    DiffShows m_diffShows = DiffShows::nothing;
    // The (commit, file) pair the diff view was built for.
    std::optional<std::pair<QString, QString>> m_diffPair;
    std::exception_ptr m_shownFilesError;
    std::exception_ptr m_shownDiffError;

    // What the rows were last built from.
    struct RowInputs
    {
        QList<CommitFileChange> files;
        FileListLayout layout = FileListLayout::list;
        QSet<QString> collapsed;

        friend bool operator==(const RowInputs &, const RowInputs &) = default;
    };
    std::optional<RowInputs> m_rowInputs;
    std::optional<DiffKey> m_lastKey;
    bool m_syncingSelection = false;
};

} // namespace rsc
