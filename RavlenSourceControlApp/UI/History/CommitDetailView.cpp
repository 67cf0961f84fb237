/*
 * Shows the history's selected commit: with none, an empty state page; otherwise a split whose top
 * holds the commit's metadata and its changed files, as a list or a folder tree, and whose bottom
 * holds the selected file's diff. HistoryModel signals drive everything: showCommit builds or
 * updates the split, showFiles and rebuildRows refill the file rows, showDiff chooses a
 * placeholder, banner, diff or empty state, and followDiffKey asks the model to load a diff when
 * the selection or the diff options change. Selection flows both ways between the list and the
 * model, with m_syncingSelection stopping the echo. dropSplit deletes the split and nulls every
 * pointer into it, so methods check those pointers first.
 */
#include "RavlenSourceControlApp/UI/History/CommitDetailView.h"

#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"
#include "RavlenSourceControlApp/UI/Diff/DiffFileView.h"
#include "RavlenSourceControlApp/UI/Diff/DiffOptionsControls.h"
#include "RavlenSourceControlApp/UI/Diff/DiffSectionsView.h"
#include "RavlenSourceControlApp/UI/History/CommitFileDelegate.h"
#include "RavlenSourceControlApp/UI/History/CommitFileMenuItems.h"
#include "RavlenSourceControlApp/UI/History/CommitMeta.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/Divider.h"
#include "RavlenSourceControlApp/UI/Shared/EmptyStateWidget.h"
#include "RavlenSourceControlApp/UI/Shared/FileListLayoutPicker.h"
#include "RavlenSourceControlApp/UI/Shared/FileListLayoutSetting.h"
#include "RavlenSourceControlApp/UI/Shared/GitErrorBanner.h"
#include "RavlenSourceControlApp/UI/Shared/PaneSplit.h"
#include "RavlenSourceControlApp/UI/Shared/SkeletonCode.h"
#include "RavlenSourceControlApp/UI/Shared/SkeletonRows.h"
#include "RavlenSourceControlCore/Domain/FileTree.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <numeric>

namespace rsc {

using Item = CommitFileListModel::Item;

namespace {

// The banner sits at the top with a stretch below it; the frame has no parent until the caller
// puts it in a layout.
QWidget *bannerFrame(const std::exception_ptr &error)
{
    auto *frame = new QWidget;
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(new GitErrorBanner(error), 0, Qt::AlignTop);
    layout->addStretch(1);
    return frame;
}

} // namespace

CommitDetailView::CommitDetailView(HistoryModel &history, QWidget *parent)
    : QWidget(parent), m_history(&history), m_pages(new QStackedLayout(this)),
      m_noCommit(new EmptyStateWidget(this)), m_splitPage(new QWidget(this)),
      m_splitPageLayout(new QVBoxLayout(m_splitPage))
{
    // The empty state is the first page of m_pages and the split page the second.
    m_noCommit->setSymbol(QStringLiteral("clock"));
    m_splitPageLayout->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_noCommit);
    m_pages->addWidget(m_splitPage);
    retranslate();

    connect(&history, &HistoryModel::commitsChanged, this, [this] {
        // Most changes of the list are pages appended below the shown commit: they change
        // nothing here, and laying the detail out again for each would slow the paging down.
        const std::optional<Commit> commit = shownCommit();
        // True only while a split exists and its page is the one in view.
        const bool showing = m_split && m_pages->currentWidget() == m_splitPage;
        // With a commit, the view is refreshed when it isn't showing the split or its metadata
        // shows another commit; without one, only when the split is still on view so it switches
        // to the empty state. A page appended below an unchanged, shown commit falls through both.
        if (commit ? !showing || m_meta->commit() != *commit : showing)
            showCommit();
    });
    connect(&history, &HistoryModel::selectionChanged, this, &CommitDetailView::showCommit);
    // Each of these four signals can change the files' rows and which diff applies, so both are
    // refreshed.
    for (auto changed :
         { &HistoryModel::filesChanged, &HistoryModel::filesCommitChanged,
           &HistoryModel::filesErrorChanged, &HistoryModel::collapsedFoldersChanged })
        connect(&history, changed, this, [this] {
            showFiles();
            showDiff();
        });
    // A new file selection moves the list's highlight, updates the diff area and asks for the new
    // file's diff.
    connect(&history, &HistoryModel::selectedFileChanged, this, [this] {
        applySelectionToList();
        showDiff();
        followDiffKey();
    });
    for (auto changed : { &HistoryModel::fileDiffChanged, &HistoryModel::fileDiffKeyChanged,
                          &HistoryModel::fileDiffErrorChanged })
        connect(&history, changed, this, &CommitDetailView::showDiff);
    // Diff options belong to the working copy model, so a change made anywhere also reaches this
    // view.
    WorkingCopyModel &workingCopy = history.model().workingCopy();
    connect(&workingCopy, &WorkingCopyModel::diffOptionsChanged, this, [this] {
        // The options controls exist only while the split does.
        if (m_options && m_history)
            m_options->setOptions(m_history->model().workingCopy().diffOptions());
        followDiffKey();
    });
    // The list or tree layout is one shared setting; rebuildRows redraws only if it changed what
    // the rows are built from.
    connect(&FileListLayoutSetting::shared(), &FileListLayoutSetting::layoutChanged, this,
            &CommitDetailView::rebuildRows);
    showCommit();
}

CommitDetailView::DiffKey CommitDetailView::diffKey() const
{
    // Without the history model the key is empty.
    if (!m_history)
        return {};
    return { m_history->selection(), m_history->selectedFile(),
             m_history->model().workingCopy().diffOptions() };
}

std::optional<Commit> CommitDetailView::shownCommit() const
{
    // A selection that is not among the loaded commits is treated as no commit.
    if (!m_history || !m_history->selection())
        return std::nullopt;
    const CommitList &commits = m_history->commits();
    if (const std::optional<qsizetype> row = commits.indexOf(*m_history->selection()))
        return commits.at(*row);
    return std::nullopt;
}

QList<CommitFileListModel::TreeRow> CommitDetailView::fileTree(const QList<CommitFileChange> &files,
                                                               const QSet<QString> &collapsed)
{
    // The tree is built over the files' places in the list, so its rows copy no file.
    QList<qsizetype> places(files.size());
    // Places 0, 1, 2, … stand for the files in list order.
    std::iota(places.begin(), places.end(), 0);
    const auto rows = FileTree::rows(
        places, [&files](qsizetype place) { return files.at(place).path; }, collapsed);
    QList<CommitFileListModel::TreeRow> treeRows;
    treeRows.reserve(rows.size());
    for (const FileTree::Row<qsizetype> &row : rows) {
        if (row.isFolder()) {
            const FileTree::Folder<qsizetype> &folder = row.folder();
            // A folder row carries its depth and open state in FolderRow, with -1 and 0 in the
            // file fields; a file row carries the file's place in `files` and its depth.
            treeRows.append(
                { FolderRow::of(folder, row.depth, !collapsed.contains(folder.path)), -1, 0 });
        } else {
            treeRows.append({ std::nullopt, row.file(), row.depth });
        }
    }
    return treeRows;
}

QString CommitDetailView::noFilesText(const Commit &commit)
{
    // A merge is compared against its first parent only, so an empty list gets its own
    // explanation.
    return commit.isMerge() ? tr("This merge brought in nothing its first parent didn't already "
                                 "have.")
                            : tr("This commit changed no files.");
}

QString CommitDetailView::filesHeader(qsizetype count)
{
    // The count is written in the default locale, so 1234 may appear with digit grouping.
    return tr("Files %1").arg(QLocale().toString(qlonglong(count)));
}

QString CommitDetailView::diffHeaderPath() const
{
    // Empty when no file is selected.
    return m_history ? m_history->selectedFile().value_or(QString()) : QString();
}

void CommitDetailView::showCommit()
{
    const std::optional<Commit> commit = shownCommit();
    if (!commit) {
        // Leaving the split deletes its widgets; a later commit gets a fresh split.
        dropSplit();
        m_pages->setCurrentWidget(m_noCommit);
        return;
    }
    // The split is built once; afterwards only the metadata follows the commit, and the file list
    // and diff widgets are reused.
    if (!m_split)
        buildSplit(*commit);
    else if (m_meta->commit() != *commit)
        m_meta->setCommit(*commit);
    m_pages->setCurrentWidget(m_splitPage);
    showFiles();
    showDiff();
    // Runs after showDiff so a changed selection or option starts its diff load once the
    // placeholder logic has had its say.
    followDiffKey();
}

void CommitDetailView::buildSplit(const Commit &commit)
{
    auto *top = new QWidget;
    auto *topStack = new QVBoxLayout(top);
    topStack->setContentsMargins(0, 0, 0, 0);
    topStack->setSpacing(0);
    // The other widgets are created without parents or under `top` and `bottom`, which the
    // PaneSplit below receives.
    m_meta = new CommitMeta(*m_history, commit, top);
    topStack->addWidget(m_meta);
    topStack->addWidget(divider(QFrame::HLine, top));

    auto *files = new QWidget(top);
    m_filesPages = new QStackedLayout(files);
    m_filesPlaceholder = new SkeletonRows(6, 14, false, true, files);
    m_filesPage = new QWidget(files);
    // While files load the placeholder page shows; showFiles switches to the real page afterwards.
    m_filesPages->addWidget(m_filesPlaceholder);
    m_filesPages->addWidget(m_filesPage);
    topStack->addWidget(files, 1);

    m_filesPageLayout = new QVBoxLayout(m_filesPage);
    m_filesPageLayout->setContentsMargins(0, 4, 0, 0);
    m_filesPageLayout->setSpacing(4);
    m_noFiles = new QLabel(m_filesPage);
    m_noFiles->setTextFormat(Qt::PlainText);
    m_noFiles->setWordWrap(true);
    m_noFiles->setContentsMargins(12, 4, 12, 0);
    // The label must exist before its palette is set; changeEvent sets it again on a palette
    // change.
    applyNoFilesColor();
    // The no-files label is the first item of this layout, so an error banner inserted at index 1
    // sits between it and the header.
    m_filesPageLayout->addWidget(m_noFiles);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 0, 8, 0);
    m_filesHeader = new QLabel(m_filesPage);
    m_filesHeader->setTextFormat(Qt::PlainText);
    QFont bold = m_filesHeader->font();
    bold.setBold(true);
    m_filesHeader->setFont(bold);
    header->addWidget(m_filesHeader);
    header->addStretch(1);
    m_picker = new FileListLayoutPicker(m_filesPage);
    header->addWidget(m_picker);
    m_filesPageLayout->addLayout(header);

    m_list = new RowListView(m_filesPage);
    // The model and delegate are children of the list and go with it when the split is deleted.
    m_listModel = new CommitFileListModel(m_list);
    m_delegate = new CommitFileDelegate(m_list);
    m_list->setModel(m_listModel);
    m_list->setItemDelegate(m_delegate);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Right clicks raise customContextMenuRequested, which opens showFileMenu.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_filesPageLayout->addWidget(m_list, 1);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CommitDetailView::takeSelectionFromList);
    connect(m_delegate, &CommitFileDelegate::folderToggled, this, &CommitDetailView::toggleFolder);
    connect(m_list, &QWidget::customContextMenuRequested, this, &CommitDetailView::showFileMenu);
    // The list asks for a row's actions, so assistive technology can open or close folder rows.
    m_list->setRowActions([this](int row) { return rowActions(row); });

    auto *bottom = new QWidget;
    auto *bottomStack = new QVBoxLayout(bottom);
    bottomStack->setContentsMargins(0, 0, 0, 0);
    bottomStack->setSpacing(0);
    auto *diffHeader = new QHBoxLayout;
    diffHeader->setContentsMargins(12, 7, 12, 7);
    diffHeader->setSpacing(12);
    m_diffHeader = new QLabel(bottom);
    m_diffHeader->setTextFormat(Qt::PlainText);
    QFont medium = m_diffHeader->font();
    medium.setWeight(QFont::Medium);
    m_diffHeader->setFont(medium);
    // The label shrinks to nothing; the path is cut at its head to whatever width it gets.
    m_diffHeader->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The header is elided to its own width, so its resizes are watched in eventFilter.
    m_diffHeader->installEventFilter(this);
    diffHeader->addWidget(m_diffHeader, 1);
    m_options = new DiffOptionsControls(bottom);
    m_options->setOptions(m_history->model().workingCopy().diffOptions());
    // Edits go to the working copy model, whose diffOptionsChanged signal then reaches
    // followDiffKey.
    connect(m_options, &DiffOptionsControls::optionsEdited, this, [this](DiffOptions options) {
        if (m_history)
            m_history->model().workingCopy().setDiffOptions(options);
    });
    diffHeader->addWidget(m_options);
    bottomStack->addLayout(diffHeader);
    bottomStack->addWidget(divider(QFrame::HLine, bottom));
    m_diffLayout = new QVBoxLayout;
    m_diffLayout->setContentsMargins(0, 0, 0, 0);
    bottomStack->addLayout(m_diffLayout, 1);

    m_split = new PaneSplit(Qt::Vertical, { PaneSplit::Pane::first, 260, 760, 400, 200 }, top,
                            bottom, m_splitPage);
    m_splitPageLayout->addWidget(m_split);
    // A new list model is empty, so the remembered inputs are cleared to make rebuildRows fill it
    // even if the files equal the last ones.
    m_rowInputs.reset();
    // The new diff area is empty; resetting the state makes showDiff create its content.
    m_diffShows = DiffShows::nothing;
}

void CommitDetailView::dropSplit()
{
    if (!m_split)
        return;
    delete m_split;
    // The split's widgets are gone with it, so these pointers are cleared for the guards in the
    // other methods.
    m_split = nullptr;
    m_meta = nullptr;
    m_filesPages = nullptr;
    m_filesPlaceholder = nullptr;
    m_filesPage = nullptr;
    m_noFiles = nullptr;
    m_filesError = nullptr;
    m_filesPageLayout = nullptr;
    m_filesHeader = nullptr;
    m_picker = nullptr;
    m_list = nullptr;
    m_listModel = nullptr;
    m_delegate = nullptr;
    m_diffHeader = nullptr;
    m_options = nullptr;
    m_diffLayout = nullptr;
    m_diffContent = nullptr;
    m_diffView = nullptr;
    m_diffShows = DiffShows::nothing;
    m_diffPair.reset();
    m_shownFilesError = nullptr;
    m_shownDiffError = nullptr;
    m_rowInputs.reset();
    // The task lives with the split: showing a commit again asks for its diff anew.
    m_lastKey.reset();
}

void CommitDetailView::showFiles()
{
    if (!m_split || !m_history)
        return;
    const HistoryModel &history = *m_history;
    // While loading, the placeholder covers the page; banner, label and rows are left as they are
    // until loading ends.
    if (history.isLoadingFiles()) {
        m_filesPages->setCurrentWidget(m_filesPlaceholder);
        return;
    }
    m_filesPages->setCurrentWidget(m_filesPage);
    const std::exception_ptr error = history.filesError();
    // The banner is rebuilt only when the error object changes, so repeated signals with the same
    // failure keep it.
    if (error != m_shownFilesError) {
        delete m_filesError;
        m_filesError = nullptr;
        m_shownFilesError = error;
        if (error) {
            m_filesError = bannerFrame(error);
            // Index 1 puts the banner below the no-files label and above the files header.
            m_filesPageLayout->insertWidget(1, m_filesError);
            m_filesError->show();
        }
    }
    const QList<CommitFileChange> &files = history.files();
    m_noFiles->setText(noFilesText(m_meta->commit()));
    // The no-files text shows only for an empty list without an error; a failed read has the
    // banner instead.
    m_noFiles->setVisible(files.isEmpty() && !error);
    m_filesHeader->setText(filesHeader(files.size()));
    rebuildRows();
}

void CommitDetailView::rebuildRows()
{
    if (!m_listModel || !m_history)
        return;
    RowInputs inputs { m_history->files(), FileListLayoutSetting::shared().layout(),
                       m_history->collapsedFolders() };
    // Unchanged files, layout and folders leave the rows alone, keeping the list's selection and
    // scroll position.
    if (m_rowInputs == inputs)
        return;
    // Replacing the rows can change the list's selection; the flag keeps takeSelectionFromList
    // from passing that back to the model.
    m_syncingSelection = true;
    if (inputs.layout == FileListLayout::list)
        m_listModel->setList(inputs.files);
    else
        m_listModel->setTree(inputs.files, fileTree(inputs.files, inputs.collapsed));
    m_syncingSelection = false;
    m_rowInputs = std::move(inputs);
    // The rows are new, so the model's selected file is highlighted again.
    applySelectionToList();
}

void CommitDetailView::applySelectionToList()
{
    if (!m_list || !m_history)
        return;
    m_syncingSelection = true;
    // With no file selected, or no row found for it, the row is -1 and the list's selection is
    // cleared.
    const int row = m_history->selectedFile() ? m_listModel->rowOf(*m_history->selectedFile()) : -1;
    if (row < 0) {
        m_list->selectionModel()->clearSelection();
    } else {
        const QModelIndex index = m_listModel->index(row);
        m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_list->scrollTo(index);
    }
    m_syncingSelection = false;
}

void CommitDetailView::takeSelectionFromList()
{
    // Selections this view made itself, and calls after the model is gone, are ignored.
    if (m_syncingSelection || !m_history)
        return;
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        m_history->setSelectedFile(std::nullopt);
        return;
    }
    const Item item = m_listModel->item(selected.constFirst().row());
    // Selecting a folder row leaves the model's selected file unchanged.
    if (item.file)
        m_history->setSelectedFile(item.file->path);
}

void CommitDetailView::toggleFolder(int row)
{
    if (!m_history)
        return;
    const Item item = m_listModel->item(row);
    if (!item.folder)
        return;
    QSet<QString> collapsed = m_history->collapsedFolders();
    // remove returns false when the folder was open, so it is then added to the collapsed set;
    // otherwise it was collapsed and is now open.
    if (!collapsed.remove(item.folder->path))
        collapsed.insert(item.folder->path);
    // The model emits collapsedFoldersChanged, which rebuilds the rows through showFiles.
    m_history->setCollapsedFolders(std::move(collapsed));
}

QList<AccessibleRows::Action> CommitDetailView::rowActions(int row)
{
    const Item item = m_listModel->item(row);
    // Only folder rows have an action, toggling the folder.
    if (!item.folder)
        return {};
    return { { item.folder->accessibleActionName(), [this, row] { toggleFolder(row); } } };
}

QList<QString> CommitDetailView::menuPaths(const QPoint &position) const
{
    if (!m_list)
        return {};
    const QModelIndex index = m_list->indexAt(position);
    if (!index.isValid())
        return {};
    // A right click on the selected row names the selected files; the list's single selection mode
    // makes that one at most, and a folder names none.
    if (m_list->selectionModel()->isSelected(index)) {
        QList<QString> paths;
        for (const QModelIndex &selected : m_list->selectionModel()->selectedIndexes()) {
            const Item item = m_listModel->item(selected.row());
            if (item.file)
                paths.append(item.file->path);
        }
        return paths;
    }
    const Item item = m_listModel->item(index.row());
    return item.file ? QList<QString> { item.file->path } : QList<QString> {};
}

std::optional<CommitFileChange> CommitDetailView::menuFile(const QList<QString> &paths) const
{
    // The menu is for one file only; a folder, empty space or a path no longer among the files
    // gives no menu.
    if (paths.size() != 1 || !m_history)
        return std::nullopt;
    for (const CommitFileChange &file : m_history->files()) {
        if (file.path == paths.constFirst())
            return file;
    }
    return std::nullopt;
}

void CommitDetailView::showFileMenu(const QPoint &position)
{
    const std::optional<CommitFileChange> file = menuFile(menuPaths(position));
    if (!file || !m_meta || !m_history)
        return;
    auto *menu = new QMenu(this);
    // The menu deletes itself once closed, so repeated right clicks leave nothing behind.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    CommitFileMenuItems::addTo(menu, *m_history, m_meta->commit(), *file);
    menu->popup(m_list->viewport()->mapToGlobal(position));
}

DiffFileView *CommitDetailView::diffFileView() const
{
    // The first file view of the shown diff, or null when no diff is shown or it has no views.
    return m_diffView && !m_diffView->views().isEmpty() ? m_diffView->views().first() : nullptr;
}

QList<DiffFileView *> CommitDetailView::diffFileViews() const
{
    return m_diffView ? m_diffView->views() : QList<DiffFileView *> {};
}

void CommitDetailView::showDiff()
{
    if (!m_split || !m_history)
        return;
    updateDiffHeader();
    const HistoryModel &history = *m_history;
    // While files or the diff load, the placeholder stays; it is created only when something else
    // was shown.
    if (history.isLoadingFiles() || history.isLoadingFileDiff()) {
        if (m_diffShows != DiffShows::placeholder)
            setDiffContent(DiffShows::placeholder, new SkeletonCode(18, 36));
        return;
    }
    // What the model holds counts only for the pair on view.
    const bool current = history.selection() && history.selectedFile()
        && history.fileDiffKey()
            == HistoryModel::diffKey(*history.selection(), *history.selectedFile());
    if (current && history.fileDiffError()) {
        // The banner is rebuilt only when the area showed something else or the error object
        // changed.
        if (m_diffShows != DiffShows::banner || m_shownDiffError != history.fileDiffError()) {
            m_shownDiffError = history.fileDiffError();
            setDiffContent(DiffShows::banner, bannerFrame(m_shownDiffError));
        }
        return;
    }
    if (current && !history.fileDiff().isEmpty()) {
        const std::pair<QString, QString> pair { *history.selection(), *history.selectedFile() };
        // Same commit and file, for example after the diff options changed: the view gets the new
        // content in place and keeps its scroll state.
        if (m_diffShows == DiffShows::diff && m_diffPair == pair) {
            m_diffView->setContent(history.fileDiff(), std::nullopt);
            return;
        }
        // The view is given the repository record's path and the platform's workspace.
        auto *view = new DiffSectionsView(history.model().record().path,
                                          history.model().platform().workspace);
        view->setContent(history.fileDiff(), std::nullopt);
        setDiffContent(DiffShows::diff, view);
        // Set after setDiffContent, which clears both the view and the pair.
        m_diffView = view;
        m_diffPair = pair;
        return;
    }
    // The empty state is kept as is; changeEvent resets the state to rebuild it in a new language.
    if (m_diffShows == DiffShows::noFile)
        return;
    auto *empty = new EmptyStateWidget;
    empty->setSymbol(QStringLiteral("doc.text.magnifyingglass"));
    empty->setTitle(tr("No file selected"));
    empty->setDescription(tr("Select a file to see what this commit changed in it."));
    setDiffContent(DiffShows::noFile, empty);
}

void CommitDetailView::setDiffContent(DiffShows shows, QWidget *content)
{
    // The previous content is deleted before the new one takes its place in the diff layout.
    delete m_diffContent;
    m_diffContent = content;
    m_diffView = nullptr;
    m_diffPair.reset();
    m_diffShows = shows;
    // The error is remembered only while its banner shows, so the same error after another kind of
    // content still builds a banner.
    if (shows != DiffShows::banner)
        m_shownDiffError = nullptr;
    m_diffLayout->addWidget(content);
    content->show();
}

void CommitDetailView::updateDiffHeader()
{
    if (!m_diffHeader)
        return;
    const QString path = diffHeaderPath();
    // Eliding on the left keeps the file name visible; a width below 0 is taken as 0.
    m_diffHeader->setText(m_diffHeader->fontMetrics().elidedText(
        path, Qt::ElideLeft, std::max(0, m_diffHeader->width())));
}

void CommitDetailView::followDiffKey()
{
    if (!m_split || !m_history)
        return;
    DiffKey key = diffKey();
    // An unchanged selection and options already have their diff requested.
    if (m_lastKey == key)
        return;
    m_lastKey = std::move(key);
    // The model stops the read of the previous key, its git run included, and drops its result.
    QCoro::Task<> loading = m_history->loadFileDiff();
}

void CommitDetailView::applyNoFilesColor()
{
    if (!m_noFiles)
        return;
    // The text takes the secondary color derived from the view's own palette.
    QPalette secondary = m_noFiles->palette();
    secondary.setColor(QPalette::WindowText, Colors::secondaryText(palette()));
    m_noFiles->setPalette(secondary);
}

void CommitDetailView::retranslate()
{
    m_noCommit->setTitle(tr("No commit selected"));
    m_noCommit->setDescription(tr("Select a commit to see its message and files."));
}

bool CommitDetailView::eventFilter(QObject *watched, QEvent *event)
{
    // A new header width needs the path elided again.
    if (watched == m_diffHeader && event->type() == QEvent::Resize)
        updateDiffHeader();
    return QWidget::eventFilter(watched, event);
}

void CommitDetailView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyNoFilesColor();
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        if (m_split) {
            // showFiles writes the no-files text and the files header in the new language.
            showFiles();
            // The empty state's texts are set only when it is created, so the state is reset to
            // make showDiff build it anew.
            if (m_diffShows == DiffShows::noFile) {
                m_diffShows = DiffShows::nothing;
                showDiff();
            }
        }
    }
    QWidget::changeEvent(event);
}

} // namespace rsc
