/*
 * Hosts the change list with its branch line, filter field and layout picker, and wires them to
 * WorkingCopyModel. The selection lives in the working copy as (section, path) rows and is
 * mirrored both ways: applySelectionToView writes it into the view, takeSelectionFromView reads it
 * back, and m_syncingSelection keeps each from answering the other or a model reset. Status,
 * search and collapse changes rebuild the model while keeping the scroll position. Box, header and
 * folder clicks, the Space key, the discard shortcut and the context menu turn into stage,
 * unstage, mark-resolved, discard or ignore calls, and discard and resolve requests from the model
 * are shown as confirmations.
 */
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeListView.h"

#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/DialogPresenter.h"
#include "RavlenSourceControlApp/Services/PlatformServices.h"
#include "RavlenSourceControlApp/Services/Workspace.h"
#include "RavlenSourceControlApp/UI/Shared/ConfirmedRequest.h"
#include "RavlenSourceControlApp/UI/Shared/EmptyStateWidget.h"
#include "RavlenSourceControlApp/UI/Shared/FileListLayoutPicker.h"
#include "RavlenSourceControlApp/UI/Shared/FileListLayoutSetting.h"
#include "RavlenSourceControlApp/UI/Shared/NativeSearchField.h"
#include "RavlenSourceControlApp/UI/Shared/RowListView.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/BranchLine.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeListDelegate.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeListMenu.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeListModel.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeRow.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace rsc {

using Area = WorkingCopyModel::Area;
using Item = ChangeListModel::Item;

namespace {

QString fileName(const QString &path)
{
    // lastIndexOf gives -1 when there is no slash, so mid(0) returns the whole path: "src/a.cpp"
    // gives "a.cpp", and "README" stays "README".
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The paths a question names: all of a short list, the first ten of a long one and how many
// more there are.
QString namedPaths(const QStringList &paths)
{
    constexpr qsizetype named = 10;
    // With 13 paths, the first ten are joined by commas and followed by " … (+3)", with the count
    // in the user's locale.
    QString list = paths.mid(0, named).join(QStringLiteral(", "));
    if (paths.size() > named)
        list += QStringLiteral(" \u2026 (+%1)")
                    .arg(QLocale().toString(qlonglong(paths.size() - named)));
    return list;
}

} // namespace

ChangeListView::ChangeListView(WorkingCopyModel &workingCopy, QWidget *parent)
    : QWidget(parent), m_workingCopy(&workingCopy),
      m_branchLine(new BranchLine(workingCopy.model())), m_filter(new NativeSearchField),
      m_picker(new FileListLayoutPicker), m_list(new RowListView),
      m_model(new ChangeListModel(workingCopy, this)), m_delegate(new ChangeListDelegate(this)),
      m_placeholder(new EmptyStateWidget(m_list->viewport())),
      m_find(new QShortcut(QKeySequence::Find, this)),
      m_discard(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Backspace), m_list))
{
    auto *branch = new QHBoxLayout;
    branch->setContentsMargins(12, 10, 12, 0);
    branch->addWidget(m_branchLine);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(10, 8, 10, 8);
    bar->setSpacing(6);
    bar->addWidget(m_filter, 1);
    bar->addWidget(m_picker);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addLayout(branch);
    stack->addLayout(bar);
    stack->addWidget(m_list, 1);

    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // The delegate draws headers and the tree indentation itself, so the view's header, root
    // decoration and indentation are all turned off.
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setIndentation(0);
    // Matches the delegate's fixed row height and spares the view measuring every row.
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSkipsUnselectableRows(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setFrameShape(QFrame::NoFrame);
    // Key events of the list reach eventFilter for Space, and resize events of the viewport reach
    // it for the placeholder.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    m_placeholder->setSymbol(QStringLiteral("checkmark.circle"));
    m_placeholder->hide();

    // A shortcut of the list alone: one of the window would also fire in the filter field and
    // take its delete-word key.
    m_discard->setContext(Qt::WidgetShortcut);
    // Find works anywhere in the window: it moves focus into the filter and selects its text so
    // typing replaces it.
    m_find->setContext(Qt::WindowShortcut);
    connect(m_find, &QShortcut::activated, this, [this] {
        m_filter->setFocus(Qt::ShortcutFocusReason);
        m_filter->selectAll();
    });
    connect(m_discard, &QShortcut::activated, this, [this] {
        // Discards only rows that are both selected and shown.
        const QSet<WorkingCopyModel::Row> rows = shownSelection();
        if (m_workingCopy && !rows.isEmpty())
            m_workingCopy->requestDiscard(rows);
    });

    // textEdited is emitted only for the user's edits, not for setText calls, so only typing
    // reaches the working copy's search.
    connect(m_filter, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_workingCopy)
            m_workingCopy->setSearch(text);
    });
    m_filter->setBoundText(workingCopy.search());

    // The layout follows the shared setting, now and on every later change.
    FileListLayoutSetting &setting = FileListLayoutSetting::shared();
    m_model->setLayout(setting.layout());
    connect(&setting, &FileListLayoutSetting::layoutChanged, this,
            [this](FileListLayout layout) { m_model->setLayout(layout); });
    // A reset clears the view's selection. The flag keeps takeSelectionFromView from copying that
    // empty selection into the working copy, and afterwards the working copy's selection is
    // applied to the new rows.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_syncingSelection = true; });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_syncingSelection = false;
        applySelectionToView();
    });

    // The search can change on the model's side, so the field is refreshed before the rows are
    // rebuilt.
    connect(&workingCopy, &WorkingCopyModel::searchChanged, this, [this] {
        m_filter->setBoundText(m_workingCopy->search());
        rebuild();
    });
    connect(&workingCopy, &WorkingCopyModel::collapsedFoldersChanged, this,
            &ChangeListView::rebuild);
    // A status read can change both the rows and whether the working copy is clean.
    connect(&workingCopy.model(), &RepositoryModel::statusChanged, this, [this] {
        rebuild();
        updatePlaceholder();
    });
    connect(&workingCopy, &WorkingCopyModel::selectionChanged, this,
            &ChangeListView::applySelectionToView);
    connect(&workingCopy, &WorkingCopyModel::discardRequestChanged, this,
            &ChangeListView::presentDiscard);
    connect(&workingCopy, &WorkingCopyModel::resolveRequestChanged, this,
            &ChangeListView::presentResolve);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ChangeListView::takeSelectionFromView);

    connect(m_delegate, &ChangeListDelegate::boxClicked, this, &ChangeListView::toggleRowStage);
    // A header's button acts on its whole section through toggleStage, whose action depends on the
    // section.
    connect(m_delegate, &ChangeListDelegate::headerActionClicked, this, [this](Area area) {
        if (!m_workingCopy)
            return;
        // The filtered entries: "Stage All" under a filter stages only the rows shown.
        QCoro::Task<> toggling = toggleStage(m_workingCopy, m_workingCopy->entries(area), area);
    });
    connect(m_delegate, &ChangeListDelegate::folderToggled, this, &ChangeListView::toggleFolder);
    connect(m_list, &QWidget::customContextMenuRequested, this, &ChangeListView::showMenu);
    // Accessibility asks for each row's actions on demand.
    m_list->setRowActions([this](int row) { return rowActions(row); });

    retranslate();
    // The first build fills the list before any signal arrives.
    m_model->rebuild();
    updatePlaceholder();
}

QCoro::Task<> ChangeListView::toggleStage(QPointer<WorkingCopyModel> workingCopy,
                                          QList<StatusEntry> entries, Area area)
{
    // Does nothing once the working copy is gone or there is nothing to act on. The parameters are
    // taken by value, so the coroutine frame keeps its own copies after the caller returns.
    if (!workingCopy || entries.isEmpty())
        co_return;
    // The section decides the action: Staged rows are unstaged, Conflicts rows are marked
    // resolved, and Changes rows are staged.
    if (area == Area::staged) {
        QCoro::Task<> unstaging = workingCopy->unstage(std::move(entries));
        co_await unstaging;
    } else if (area == Area::conflicted) {
        QCoro::Task<> marking = workingCopy->markResolved(std::move(entries));
        co_await marking;
    } else {
        QCoro::Task<> staging = workingCopy->stage(std::move(entries));
        co_await staging;
    }
}

QCoro::Task<> ChangeListView::stageSelection(QPointer<WorkingCopyModel> workingCopy,
                                             QSet<WorkingCopyModel::Row> rows)
{
    if (!workingCopy)
        co_return;
    // Each section's share of the selection gets its own action, in the order staged, unstaged,
    // conflicted.
    const QList<StatusEntry> staged = workingCopy->selectedEntries(Area::staged, rows);
    if (!staged.isEmpty()) {
        QCoro::Task<> unstaging = workingCopy->unstage(staged);
        co_await unstaging;
    }
    // The working copy can be destroyed during an await; the QPointer is null then and the
    // remaining steps are dropped.
    if (!workingCopy)
        co_return;
    // Read after the unstaging: its refresh may have moved the files.
    const QList<StatusEntry> unstaged = workingCopy->selectedEntries(Area::unstaged, rows);
    if (!unstaged.isEmpty()) {
        QCoro::Task<> staging = workingCopy->stage(unstaged);
        co_await staging;
    }
    // Checked again after the staging's await, for the same reason.
    if (!workingCopy)
        co_return;
    const QList<StatusEntry> conflicted = workingCopy->selectedEntries(Area::conflicted, rows);
    if (!conflicted.isEmpty()) {
        QCoro::Task<> marking = workingCopy->markResolved(conflicted);
        co_await marking;
    }
}

bool ChangeListView::eventFilter(QObject *watched, QEvent *event)
{
    // Keeps the placeholder sized to the viewport.
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        updatePlaceholder();
    if (watched == m_list
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Space with no modifiers toggles the staging of the selection; Space with a modifier is
        // left to the view.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            // Accepting ShortcutOverride keeps any shortcut from taking Space, so it arrives here
            // as a KeyPress.
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            if (m_workingCopy) {
                QCoro::Task<> toggling = stageSelection(m_workingCopy, shownSelection());
            }
            // Returns true even without a working copy, so the view never handles a plain Space
            // itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QSet<WorkingCopyModel::Row> ChangeListView::shownSelection() const
{
    // The working copy's selection can hold rows that the filter or a collapsed folder hides; only
    // rows with a position in the model are kept.
    QSet<WorkingCopyModel::Row> rows;
    if (!m_workingCopy)
        return rows;
    for (const WorkingCopyModel::Row &row : m_workingCopy->selection()) {
        if (m_model->rowOf(row) >= 0)
            rows.insert(row);
    }
    return rows;
}

void ChangeListView::rebuild()
{
    // Read before the reset and restored after it, so a refresh leaves the list where it was
    // scrolled.
    const int scroll = m_list->verticalScrollBar()->value();
    m_model->rebuild();
    m_list->verticalScrollBar()->setValue(scroll);
}

void ChangeListView::applySelectionToView()
{
    // Skipped during a reset and while the view's own selection is being copied to the working
    // copy.
    if (m_syncingSelection || !m_workingCopy)
        return;
    QList<int> rows;
    for (const WorkingCopyModel::Row &row : m_workingCopy->selection()) {
        const int position = m_model->rowOf(row);
        if (position >= 0)
            rows.append(position);
    }
    // The sorted positions are merged into runs of consecutive rows, one range each: positions 3,
    // 4, 5 and 9 give the ranges 3–5 and 9–9.
    std::sort(rows.begin(), rows.end());
    QItemSelection selection;
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype end = i;
        while (end + 1 < rows.size() && rows.at(end + 1) == rows.at(end) + 1)
            ++end;
        selection.select(m_model->index(rows.at(i)), m_model->index(rows.at(end)));
        i = end + 1;
    }
    // The flag stops the selectionChanged this causes from being copied back to the working copy.
    m_syncingSelection = true;
    QItemSelectionModel *selected = m_list->selectionModel();
    selected->select(selection, QItemSelectionModel::ClearAndSelect);
    // The arrow keys go on from a row shown selected, not from the top: a rebuild drops the
    // current row, and a selection made outside the list never set it.
    if (!rows.isEmpty() && !selected->isSelected(m_list->currentIndex()))
        selected->setCurrentIndex(m_model->index(rows.first()), QItemSelectionModel::NoUpdate);
    m_syncingSelection = false;
}

void ChangeListView::takeSelectionFromView()
{
    // Skipped while a reset or applySelectionToView is changing the view's selection.
    if (m_syncingSelection || !m_workingCopy)
        return;
    QSet<WorkingCopyModel::Row> rows;
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    rows.reserve(selected.size());
    for (const QModelIndex &index : selected) {
        const Item &item = m_model->item(index.row());
        // Only file rows map to working-copy rows.
        if (item.kind == Item::Kind::file)
            rows.insert({ item.area, item.entry.path });
    }
    // An unchanged set is not written back, so the working copy is not asked to set the same
    // selection again.
    if (rows == m_workingCopy->selection())
        return;
    // The flag keeps the working copy's selectionChanged from re-applying the selection to the
    // view while it is being set.
    m_syncingSelection = true;
    m_workingCopy->setSelection(std::move(rows));
    m_syncingSelection = false;
}

void ChangeListView::updatePlaceholder()
{
    const std::optional<RepositoryStatus> &status
        = m_workingCopy ? m_workingCopy->model().status() : std::nullopt;
    // Shown only when a status has been read and it is clean, so nothing shows before the first
    // read.
    const bool clean = status && status->isClean();
    m_placeholder->setVisible(clean);
    if (clean) {
        // Covers the whole viewport and is raised above the rows.
        m_placeholder->setGeometry(m_list->viewport()->rect());
        m_placeholder->raise();
    }
}

void ChangeListView::toggleFolder(int row)
{
    if (!m_workingCopy)
        return;
    const Item &item = m_model->item(row);
    QMap<Area, QSet<QString>> folders = m_workingCopy->collapsedFolders();
    QSet<QString> &collapsed = folders[item.area];
    // remove() reports whether the folder was collapsed. If it was, removing it expands the
    // folder; otherwise the path is added and the folder collapses. Each section keeps its own
    // set.
    if (!collapsed.remove(item.folder.path))
        collapsed.insert(item.folder.path);
    // The new map goes back to the working copy, whose collapsedFoldersChanged triggers the
    // rebuild.
    m_workingCopy->setCollapsedFolders(std::move(folders));
}

void ChangeListView::toggleRowStage(int row)
{
    const Item &item = m_model->item(row);
    // A folder's box acts on every entry below it, a file's box on its own entry.
    const QList<StatusEntry> entries
        = item.kind == Item::Kind::folder ? item.folderItems : QList { item.entry };
    QCoro::Task<> toggling = toggleStage(m_workingCopy, entries, item.area);
}

QList<AccessibleRows::Action> ChangeListView::rowActions(int row)
{
    const Item &item = m_model->item(row);
    QList<AccessibleRows::Action> actions;
    // Headers offer no action. A folder offers its expand or collapse action before the stage
    // action, and a file offers only the stage action.
    if (item.kind == Item::Kind::header)
        return actions;
    if (item.kind == Item::Kind::folder)
        actions.append({ item.folder.accessibleActionName(), [this, row] { toggleFolder(row); } });
    actions.append({ ChangeRow::actionName(item.area), [this, row] { toggleRowStage(row); } });
    return actions;
}

QList<WorkingCopyModel::Row> ChangeListView::menuRows(const QPoint &position) const
{
    const QModelIndex index = m_list->indexAt(position);
    // A right-click off a file row gives no rows, so the menu has no items and does not open.
    if (!index.isValid() || m_model->item(index.row()).kind != Item::Kind::file)
        return {};
    const Item &clicked = m_model->item(index.row());
    const WorkingCopyModel::Row row { clicked.area, clicked.entry.path };
    const QSet<WorkingCopyModel::Row> shown = shownSelection();
    // A click outside the selection acts on the clicked row alone; a click inside it acts on the
    // whole shown selection.
    if (!shown.contains(row))
        return { row };
    // The selected rows in the order the list shows them.
    QList<std::pair<int, WorkingCopyModel::Row>> positioned;
    for (const WorkingCopyModel::Row &selected : shown)
        positioned.append({ m_model->rowOf(selected), selected });
    // Sorting by model position puts the rows in display order, which chosen and the single-row
    // history and blame keep.
    std::sort(positioned.begin(), positioned.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<WorkingCopyModel::Row> rows;
    for (const auto &entry : positioned)
        rows.append(entry.second);
    return rows;
}

ChangeListMenu ChangeListView::menu(const QList<WorkingCopyModel::Row> &rows) const
{
    // Without a working copy the menu is empty, so it has no items.
    return m_workingCopy ? ChangeListMenu::of(*m_workingCopy, rows) : ChangeListMenu();
}

void ChangeListView::showMenu(const QPoint &position)
{
    if (!m_workingCopy)
        return;
    const ChangeListMenu content = menu(menuRows(position));
    const QList<ChangeListMenu::Item> items = content.items();
    if (items.isEmpty())
        return;
    auto *menu = new QMenu(this);
    // The menu deletes itself once it is closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const ChangeListMenu::Item item : items) {
        if (item == ChangeListMenu::Item::separator) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(ChangeListMenu::title(item));
        // Each action captures the content by value, so it acts on the rows the menu was opened
        // for even if the selection changes meanwhile.
        connect(action, &QAction::triggered, this,
                [this, item, content] { perform(item, content); });
    }
    // customContextMenuRequested gives the position in viewport coordinates for a scroll area, so
    // it is mapped from the viewport to the screen.
    menu->popup(m_list->viewport()->mapToGlobal(position));
}

void ChangeListView::perform(ChangeListMenu::Item item, const ChangeListMenu &content)
{
    if (!m_workingCopy)
        return;
    WorkingCopyModel &workingCopy = *m_workingCopy;
    // chosenPaths needs the repository root to make the relative paths absolute.
    const QString root = workingCopy.model().record().path;
    const std::shared_ptr<Workspace> workspace = workingCopy.model().platform().workspace;
    switch (item) {
    case ChangeListMenu::Item::markResolved: {
        QCoro::Task<> marking = workingCopy.markResolved(content.conflicted);
        return;
    }
    case ChangeListMenu::Item::stage: {
        QCoro::Task<> staging = workingCopy.stage(content.unstaged);
        return;
    }
    case ChangeListMenu::Item::unstage: {
        QCoro::Task<> unstaging = workingCopy.unstage(content.staged);
        return;
    }
    case ChangeListMenu::Item::discard:
        // Discard only posts a request; presentDiscard asks for confirmation before anything is
        // thrown away.
        workingCopy.requestDiscard(content.rows);
        return;
    case ChangeListMenu::Item::open:
        // Each chosen file is opened on its own.
        for (const QString &path : content.chosenPaths(root))
            workspace->open(path);
        return;
    case ChangeListMenu::Item::showInFileManager:
        workspace->reveal(content.chosenPaths(root));
        return;
    case ChangeListMenu::Item::copyPath:
        // One absolute path per line.
        QGuiApplication::clipboard()->setText(content.chosenPaths(root).join(u'\n'));
        return;
    case ChangeListMenu::Item::showFileHistory:
        // Switches the repository view to the History tab, filtered to the file.
        workingCopy.model().history().showHistory(content.historyPath());
        return;
    case ChangeListMenu::Item::blame:
        // Blames the first chosen entry, the only one, since items() offers blame only when a
        // single row is chosen.
        workingCopy.model().setInspection(
            RepositoryModel::Inspection { RepositoryModel::Inspection::Blame {
                content.chosen.constFirst().path, std::nullopt } });
        return;
    case ChangeListMenu::Item::addToGitignore: {
        // Passes the whole unstaged list captured when the menu opened.
        QCoro::Task<> ignoring = workingCopy.ignore(content.unstaged);
        return;
    }
    case ChangeListMenu::Item::separator:
        return;
    }
}

QString ChangeListView::discardTitle(const WorkingCopyModel::DiscardRequest &request)
{
    // Without entries the title is empty.
    if (request.entries.isEmpty())
        return QString();
    const QString first = fileName(request.entries.constFirst().path);
    if (request.entries.size() == 1)
        return tr("Discard changes to “%1”?").arg(first);
    // With three entries, the first being "src/a.cpp", this gives "Discard changes to 3 files,
    // starting with “a.cpp”?", with the count in the user's locale.
    return tr("Discard changes to %1 files, starting with “%2”?")
        .arg(QLocale().toString(qlonglong(request.entries.size())), first);
}

QString ChangeListView::discardMessage(const WorkingCopyModel::DiscardRequest &request)
{
    // The text depends on whether staged changes are discarded too.
    return request.includingStaged
        ? tr("Staged and unstaged changes both go back to the last commit. New files go to the "
             "Trash; the rest can't be undone.")
        : tr("Unstaged changes are thrown away. New files go to the Trash; the rest can't be "
             "undone.");
}

void ChangeListView::presentDiscard()
{
    // Continues only when isNewRequest accepts the working copy's current request against
    // m_presentedDiscard, the one already presented.
    if (!isNewRequest(m_workingCopy ? m_workingCopy->discardRequest() : std::nullopt,
                      m_presentedDiscard))
        return;
    const WorkingCopyModel::DiscardRequest request = *m_workingCopy->discardRequest();
    DialogPresenter::Confirmation confirmation;
    confirmation.message = discardTitle(request);
    confirmation.informativeText = discardMessage(request);
    confirmation.confirmTitle = tr("Discard");
    // confirmThenRun receives the request, the texts, the setter for the request and the discard
    // to run.
    QCoro::Task<> confirming = confirmThenRun(
        m_workingCopy, m_workingCopy->model().platform().dialogs, request, std::move(confirmation),
        &WorkingCopyModel::setDiscardRequest, &WorkingCopyModel::discard);
}

QString ChangeListView::resolveTitle(const WorkingCopyModel::ResolveRequest &request)
{
    // The paths in withMarkers are shown as stored: one path is named alone, and more go through
    // namedPaths.
    if (request.withMarkers.size() == 1)
        return tr("“%1” still has conflict markers. Mark it as resolved anyway?")
            .arg(request.withMarkers.constFirst());
    return tr("These files still have conflict markers: %1. Mark them as resolved anyway?")
        .arg(namedPaths(request.withMarkers));
}

QString ChangeListView::resolveMessage()
{
    return tr("Marking stages each file as it is now and removes git's record of the conflict. "
              "Nothing brings that record back: unstaging afterwards goes back to the last "
              "commit, not to the conflict.");
}

void ChangeListView::presentResolve()
{
    // Continues only when isNewRequest accepts the current resolve request against
    // m_presentedResolve.
    if (!isNewRequest(m_workingCopy ? m_workingCopy->resolveRequest() : std::nullopt,
                      m_presentedResolve))
        return;
    const WorkingCopyModel::ResolveRequest request = *m_workingCopy->resolveRequest();
    DialogPresenter::Confirmation confirmation;
    confirmation.message = resolveTitle(request);
    confirmation.informativeText = resolveMessage();
    // The confirmation's button is never the default: Return and Escape both cancel.
    confirmation.confirmTitle = tr("Mark as Resolved");
    // markResolvedAnyway is the action confirmThenRun runs, with setResolveRequest as the
    // request's setter.
    QCoro::Task<> confirming = confirmThenRun(
        m_workingCopy, m_workingCopy->model().platform().dialogs, request, std::move(confirmation),
        &WorkingCopyModel::setResolveRequest, &WorkingCopyModel::markResolvedAnyway);
}

void ChangeListView::retranslate()
{
    m_filter->setPlaceholder(tr("Filter files"));
    m_placeholder->setTitle(tr("No changes"));
    m_placeholder->setDescription(tr("The working copy matches the last commit."));
    // Repaints the list so the rows the delegate draws pick up the new language.
    m_list->viewport()->update();
}

void ChangeListView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    // The delegate takes its colours from the palette, so a palette change needs a repaint.
    if (event->type() == QEvent::PaletteChange)
        m_list->viewport()->update();
    QWidget::changeEvent(event);
}

} // namespace rsc
