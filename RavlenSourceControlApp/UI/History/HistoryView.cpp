/*
 * Builds the History tab and keeps it in step with its model. A stacked header shows either the
 * query controls (branch picker, search field, scope picker, file-history button) or a followed
 * file's title with a button back to all history. Below it, the HistoryList shares one grid cell
 * with a skeleton, an empty state and an error banner, and a split puts the commit detail view
 * beside that column. Model signals become reloads, file loads and branch reads, each skipped
 * while the view is hidden or its inputs are unchanged, and hiding forgets them so that showing
 * starts them again. Paging runs through one loop fed by the list's requests and by the end of
 * each load. Pending branch, tag, checkout and reset requests open one dialog or sheet of each
 * kind at a time.
 */
#include "RavlenSourceControlApp/UI/History/HistoryView.h"

#include "RavlenSourceControlApp/Models/BranchesModel.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/UI/History/CommitDetailView.h"
#include "RavlenSourceControlApp/UI/History/CommitMenuItems.h"
#include "RavlenSourceControlApp/UI/History/HistoryList.h"
#include "RavlenSourceControlApp/UI/History/ResetSheet.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/EmptyStateWidget.h"
#include "RavlenSourceControlApp/UI/Shared/GitErrorBanner.h"
#include "RavlenSourceControlApp/UI/Shared/NativeSearchField.h"
#include "RavlenSourceControlApp/UI/Shared/PaneSplit.h"
#include "RavlenSourceControlApp/UI/Shared/SkeletonRows.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>
#include <qcoro/qcorotimer.h>
#include <utility>

namespace rsc {

namespace {

// The list column's least, greatest and starting widths and the detail pane's least width, handed
// to the split in the constructor.
constexpr int listMinimum = 300;
constexpr int listMaximum = 700;
constexpr int listInitial = 440;
constexpr int detailMinimum = 360;
// Caps the branch picker's width so that a long branch name cannot widen the header.
constexpr int pickerMaximum = 130;
// How long pages are appended, on the way to the end, before the screen is drawn again: three
// frames. Drawing the list takes 7 to 16 ms in a real window, so drawing it every frame made the
// way to the end of a long history half as fast again.
constexpr std::chrono::milliseconds showPeriod(48);

// A flat, icon-only tool button; its icon, name and tooltip are set in retranslate, so they follow
// language and palette changes.
QToolButton *iconButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

} // namespace

// The branch picker's rows in order: the checked-out branch (or "HEAD" when no branch name is
// known) for Revision::head(), All Branches, a separator, each local branch but the checked-out
// one, a separator, then each remote branch. A row without a revision stands for a separator.
// Example: on main with local main and feature and one remote branch, the rows are main, All
// Branches, separator, feature, separator, the remote branch.
QList<HistoryView::PickerEntry>
HistoryView::pickerEntries(const std::optional<RepositoryStatus> &status,
                           const QList<Branch> &local, const QList<Branch> &remote)
{
    const std::optional<QString> current = status ? status->head.branch : std::nullopt;
    QList<PickerEntry> entries {
        { current.value_or(tr("HEAD")), HistoryModel::Revision::head() },
        { tr("All Branches"), HistoryModel::Revision::allBranches() },
        { {}, std::nullopt },
    };
    for (const Branch &branch : local) {
        if (!branch.isHead)
            entries.append({ branch.name, HistoryModel::Revision::branch(branch.name) });
    }
    entries.append({ {}, std::nullopt });
    for (const Branch &branch : remote)
        entries.append({ branch.name, HistoryModel::Revision::branch(branch.name) });
    return entries;
}

// The order of the tests decides the overlay: a load error beats everything, and any listed
// commits hide the overlays even while a load runs, so a reload or a page keeps the rows on
// screen. Only an empty list shows the skeleton while loading, and once loaded it shows the empty
// message for a file, a search or neither.
HistoryView::Overlay HistoryView::overlayFor(const HistoryModel &history)
{
    if (history.loadError())
        return Overlay::loadError;
    if (!history.commits().isEmpty())
        return Overlay::none;
    if (history.isLoading())
        return Overlay::loading;
    if (history.filePath())
        return Overlay::noFileCommits;
    return history.search().isEmpty() ? Overlay::noCommits : Overlay::noResults;
}

// Both paths are made canonical, so links and ".." do not defeat the prefix test; a path that does
// not exist has an empty canonical form and gives nothing. The added slash keeps /repo2/a from
// counting as inside /repo, and the root itself is refused. Example: root /home/u/repo and file
// /home/u/repo/src/a.cpp give src/a.cpp.
std::optional<QString> HistoryView::relativePath(const QString &root, const QString &file)
{
    const QString top = QFileInfo(root).canonicalFilePath();
    const QString chosen = QFileInfo(file).canonicalFilePath();
    if (top.isEmpty() || chosen.isEmpty())
        return std::nullopt;
    const QString prefix = top.endsWith(u'/') ? top : top + u'/';
    if (!chosen.startsWith(prefix) || chosen.size() == prefix.size())
        return std::nullopt;
    return chosen.mid(prefix.size());
}

// The header and list area are built first: the connections below use m_search, m_scopePicker and
// m_list, which they create.
HistoryView::HistoryView(HistoryModel &history, QWidget *parent)
    : QWidget(parent), m_history(&history), m_model(&history.model()),
      m_branches(&history.model().branches())
{
    auto *column = new QWidget;
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(makeHeader());
    columnLayout->addWidget(makeListArea(), 1);

    m_detail = new CommitDetailView(history);
    m_split = new PaneSplit(
        Qt::Horizontal,
        { PaneSplit::Pane::first, listMinimum, listMaximum, listInitial, detailMinimum }, column,
        m_detail);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_split);

    // Ctrl+F while the tab shows; the Working Copy tab's filter answers the same keys.
    m_find = new QAction(this);
    m_find->setShortcut(QKeySequence::Find);
    m_find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_find);
    // The search field lives on the header's first page; while a file's history shows, it is
    // hidden and the shortcut does nothing.
    connect(m_find, &QAction::triggered, this, [this] {
        if (m_search->isVisibleTo(this))
            m_search->setFocus(Qt::ShortcutFocusReason);
    });

    HistoryModel *model = &history;
    // Each change of the query's inputs goes through runReload, which does nothing when the reload
    // key is unchanged or the view is hidden.
    connect(model, &HistoryModel::searchChanged, this, [this] {
        m_search->setBoundText(m_history->search());
        updateOverlay();
        runReload();
    });
    connect(model, &HistoryModel::scopeChanged, this, [this] {
        // The scope picker's items are in allCases order, so the model's scope maps to its index
        // there.
        m_scopePicker->setCurrentIndex(int(HistoryModel::allCases().indexOf(m_history->scope())));
        runReload();
    });
    connect(model, &HistoryModel::filePathChanged, this, [this] {
        updateHeader();
        updateOverlay();
        runReload();
    });
    connect(model, &HistoryModel::revisionChanged, this, [this] {
        updateBranchPicker();
        runReload();
    });
    // A new selection loads the changed files of the selected commit, once per selection while
    // shown.
    connect(model, &HistoryModel::selectionChanged, this, &HistoryView::runLoadFiles);
    connect(model, &HistoryModel::commitsChanged, this, &HistoryView::updateOverlay);
    connect(model, &HistoryModel::isLoadingChanged, this, &HistoryView::updateOverlay);
    connect(model, &HistoryModel::loadErrorChanged, this, &HistoryView::updateOverlay);
    // Each kind of pending request, and its clearing, goes through presentPending, which opens or
    // closes what is needed.
    connect(model, &HistoryModel::pendingBranchChanged, this, &HistoryView::presentPending);
    connect(model, &HistoryModel::pendingTagChanged, this, &HistoryView::presentPending);
    connect(model, &HistoryModel::pendingCheckoutChanged, this, &HistoryView::presentPending);
    connect(model, &HistoryModel::pendingResetChanged, this, &HistoryView::presentPending);
    connect(m_model, &RepositoryModel::statusChanged, this, [this] {
        updateBranchPicker();
        // A refresh reads the status first and the branches and tags after it: the list is
        // judged once, when both are in (runLoadBranches), so that a commit, which moves HEAD and
        // its branch, reloads once, and after the refs it will be compared with were read.
        if (!m_model->isRefreshing())
            runReload();
    });
    // Every refresh reads the branches and tags again, and only then judges whether the list needs
    // reloading.
    connect(m_model, &RepositoryModel::refreshCountChanged, this, &HistoryView::runLoadBranches);
    connect(m_branches, &BranchesModel::branchesChanged, this, &HistoryView::updateBranchPicker);
    // Queued: the end comes into view while the model is still taking the page that moved it,
    // and a request made then would be dropped as one made during a load.
    connect(
        m_list, &HistoryList::moreRowsWanted, this,
        [this] { QCoro::Task<> paging = loadMoreAtTheEnd(); }, Qt::QueuedConnection);
    // Whatever load ends, a page or the listing read again by a refresh or by the screen shown
    // again, the end still in view, or a kept selection still sought, asks for the next page: a
    // request made while it ran was dropped, and the paging row asks only as it comes into view.
    // Not after a failed load: its banner shows, and the next request is the user's.
    connect(
        model, &HistoryModel::isLoadingChanged, this,
        [this] {
            if (!m_history || m_history->isLoading())
                return;
            checkListing();
            if (wantsMoreAtTheEnd())
                QCoro::Task<> paging = loadMoreAtTheEnd();
        },
        Qt::QueuedConnection);
    // The list asks for the menu without selecting the row; the view builds it for that row's
    // commit.
    connect(m_list, &HistoryList::contextMenuRequested, this, &HistoryView::showContextMenu);

    // Seeded with the requests already pending, so that the first presentPending finds no change
    // and keeps the typed texts.
    m_pendingNames
        = { history.pendingBranch() ? std::optional(history.pendingBranch()->oid) : std::nullopt,
            history.pendingTag() ? std::optional(history.pendingTag()->oid) : std::nullopt };
    // Brings the header in line with the model as it is now; retranslate also fills the branch
    // picker, the file title and the overlay.
    m_search->setBoundText(history.search());
    m_scopePicker->setCurrentIndex(int(HistoryModel::allCases().indexOf(history.scope())));
    retranslate();
    updateHeader();
    updateOverlay();
}

HistoryView::~HistoryView()
{
    // Leaving the repository ends the git run of its listing.
    if (m_history)
        m_history->stopReading();
}

// The stack's first page holds the query controls and its second the followed file's title;
// updateHeader switches between them. Both pages share one minimum height, so the header does not
// jump when they switch.
QWidget *HistoryView::makeHeader()
{
    m_header = new QStackedWidget;

    auto *normal = new QWidget;
    auto *row = new QHBoxLayout(normal);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(6);
    m_branchPicker = new QComboBox(normal);
    m_branchPicker->setMaximumWidth(pickerMaximum);
    m_branchPicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_search = new NativeSearchField(normal);
    m_scopePicker = new QComboBox(normal);
    m_scopePicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // One empty item per scope; retranslate names them by index from its three titles, so allCases
    // must keep that count and order.
    for (int i = 0; i < HistoryModel::allCases().size(); ++i)
        m_scopePicker->addItem(QString());
    m_fileHistory = iconButton(normal);
    row->addWidget(m_branchPicker);
    row->addWidget(m_search, 1);
    row->addWidget(m_scopePicker);
    row->addWidget(m_fileHistory);
    normal->setMinimumHeight(22 + 16);

    auto *file = new QWidget;
    auto *fileRow = new QHBoxLayout(file);
    fileRow->setContentsMargins(10, 8, 10, 8);
    fileRow->setSpacing(6);
    m_fileSymbol = new QLabel(file);
    m_fileTitle = new QLabel(file);
    m_fileTitle->setTextFormat(Qt::PlainText);
    // An ignored horizontal policy lets the label shrink below its text, so updateFileTitle's
    // elided text decides what shows.
    m_fileTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_showAll = iconButton(file);
    fileRow->addWidget(m_fileSymbol);
    fileRow->addWidget(m_fileTitle, 1);
    fileRow->addWidget(m_showAll);
    file->setMinimumHeight(22 + 16);

    m_header->addWidget(normal);
    m_header->addWidget(file);
    m_header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    // Typing sets the model's search; its searchChanged signal then writes the field back and
    // reloads.
    connect(m_search, &NativeSearchField::textEdited, this, [this](const QString &text) {
        if (m_history)
            m_history->setSearch(text);
    });
    // QComboBox emits activated only for the user's choice, so setting the index from the model
    // does not loop back here.
    connect(m_scopePicker, &QComboBox::activated, this, [this](int index) {
        if (m_history && index >= 0)
            m_history->setScope(HistoryModel::allCases().at(index));
    });
    // The picker's items, separators included, mirror m_pickerEntries one to one, so an index maps
    // straight to an entry; a separator has no revision and changes nothing.
    connect(m_branchPicker, &QComboBox::activated, this, [this](int index) {
        if (!m_history || index < 0 || index >= m_pickerEntries.size())
            return;
        if (const auto &revision = m_pickerEntries.at(index).revision)
            m_history->setRevision(*revision);
    });
    connect(m_fileHistory, &QToolButton::clicked, this,
            [this] { QCoro::Task<> choosing = chooseFile(); });
    connect(m_showAll, &QToolButton::clicked, this, [this] {
        if (m_history)
            m_history->showAllHistory();
    });
    return m_header;
}

// All four widgets share one grid cell, later ones on top, and the banner holder is pinned to the
// top; updateOverlay decides which of them show.
QWidget *HistoryView::makeListArea()
{
    auto *area = new QWidget;
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    m_list = new HistoryList(*m_history, area);
    m_skeleton = new SkeletonRows(12, 52, true, true, area);
    m_empty = new EmptyStateWidget(area);
    m_empty->setSymbol(QStringLiteral("clock"));
    auto *bannerHolder = new QWidget(area);
    m_bannerSlot = new QVBoxLayout(bannerHolder);
    m_bannerSlot->setContentsMargins(12, 12, 12, 12);
    bannerHolder->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    grid->addWidget(m_list, 0, 0);
    grid->addWidget(m_skeleton, 0, 0);
    grid->addWidget(m_empty, 0, 0);
    grid->addWidget(bannerHolder, 0, 0, Qt::AlignTop);
    return area;
}

ResetSheet *HistoryView::resetSheet() const
{
    return m_resetSheet;
}

// Maps the overlay to the widget that shows it; with no overlay, nothing covers the list.
QWidget *HistoryView::overlayWidget() const
{
    switch (m_overlay) {
    case Overlay::loadError:
        return m_banner;
    case Overlay::loading:
        return m_skeleton;
    case Overlay::noFileCommits:
    case Overlay::noCommits:
    case Overlay::noResults:
        return m_empty;
    case Overlay::none:
        break;
    }
    return nullptr;
}

// Runs on language and palette changes: the texts follow the language, and the icons and file
// symbol are drawn in the palette's colours.
void HistoryView::retranslate()
{
    m_search->setPlaceholder(tr("Search history"));
    // QT_TR_NOOP only marks the titles for translation; tr() translates them below, at each call,
    // in the current language.
    static const char *const scopeTitles[]
        = { QT_TR_NOOP("Message"), QT_TR_NOOP("Author"), QT_TR_NOOP("Path") };
    for (int i = 0; i < m_scopePicker->count(); ++i)
        m_scopePicker->setItemText(i, tr(scopeTitles[i]));
    m_scopePicker->setAccessibleName(tr("Search in"));
    m_scopePicker->setToolTip(
        tr("Where to look: commit messages, author names and emails, or a file or folder "
           "path"));
    m_branchPicker->setAccessibleName(tr("Branch"));
    m_branchPicker->setToolTip(
        tr("Whose history: the current branch's, every branch's, or another branch's"));
    m_fileHistory->setAccessibleName(tr("File History…"));
    m_fileHistory->setToolTip(tr("Choose a file to see every commit that changed it"));
    m_showAll->setAccessibleName(tr("Show All History"));
    m_showAll->setToolTip(tr("Show All History"));
    m_find->setText(tr("Find"));
    const QPalette &colors = palette();
    m_fileHistory->setIcon(Symbols::icon(QStringLiteral("clock.arrow.circlepath"), colors));
    m_showAll->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"), colors));
    // The file symbol is as tall as a line of text, so it sits level with the title beside it.
    const int side = fontMetrics().height();
    m_fileSymbol->setPixmap(Symbols::pixmap(QStringLiteral("clock.arrow.circlepath"),
                                            Colors::secondaryText(colors), QSize(side, side),
                                            devicePixelRatioF()));
    updateBranchPicker();
    updateFileTitle();
    updateOverlay();
}

// The header's second page shows while the model follows a file, the first otherwise.
void HistoryView::updateHeader()
{
    const bool followsFile = m_history && m_history->filePath();
    m_header->setCurrentIndex(followsFile ? 1 : 0);
    updateFileTitle();
}

// The elided text depends on the label's width, so resizeEvent calls this again; with no file
// followed, the title and tooltip are cleared.
void HistoryView::updateFileTitle()
{
    if (!m_history || !m_history->filePath()) {
        m_fileTitle->clear();
        m_fileTitle->setToolTip({});
        return;
    }
    const QString &path = *m_history->filePath();
    const QString full = tr("History of %1").arg(path);
    const int width = std::max(0, m_fileTitle->width());
    // Cut at the head, so that the end of the path stays in view.
    m_fileTitle->setText(m_fileTitle->fontMetrics().elidedText(full, Qt::ElideLeft, width));
    // Rich text that holds the path escaped, so that no markup in a file name is rendered.
    m_fileTitle->setToolTip(
        QStringLiteral("<p style='white-space:pre'>%1</p>").arg(path.toHtmlEscaped()));
}

// The picker is refilled only when its entries changed, so a status that changes nothing does not
// rebuild it; its signals are blocked while it is refilled and its index set.
void HistoryView::updateBranchPicker()
{
    if (!m_history || !m_model || !m_branches)
        return;
    const QList<PickerEntry> entries
        = pickerEntries(m_model->status(), m_branches->local(), m_branches->remote());
    const QSignalBlocker blocker(m_branchPicker);
    if (entries != m_pickerEntries) {
        m_pickerEntries = entries;
        m_branchPicker->clear();
        for (const PickerEntry &entry : entries) {
            if (entry.revision)
                m_branchPicker->addItem(entry.label);
            else
                m_branchPicker->insertSeparator(m_branchPicker->count());
        }
    }
    // When the model's revision matches no entry, the index stays -1 and the picker shows blank;
    // for instance a branch revision naming the checked-out branch, which is listed only as the
    // HEAD entry.
    int current = -1;
    for (qsizetype i = 0; i < m_pickerEntries.size(); ++i) {
        if (m_pickerEntries.at(i).revision == m_history->revision()) {
            current = int(i);
            break;
        }
    }
    m_branchPicker->setCurrentIndex(current);
}

// While the error lasts, each call replaces the banner, so it shows the latest error; leaving the
// error state deletes it.
void HistoryView::updateOverlay()
{
    if (!m_history)
        return;
    m_overlay = overlayFor(*m_history);
    if (m_banner && (m_overlay != Overlay::loadError)) {
        delete m_banner;
        m_banner = nullptr;
    }
    if (m_overlay == Overlay::loadError) {
        delete m_banner;
        m_banner = new GitErrorBanner(m_history->loadError());
        m_bannerSlot->addWidget(m_banner);
    }
    m_bannerSlot->parentWidget()->setVisible(m_overlay == Overlay::loadError);
    m_skeleton->setVisible(m_overlay == Overlay::loading);
    switch (m_overlay) {
    case Overlay::noFileCommits:
        m_empty->setTitle(tr("No commits changed this file"));
        m_empty->setSymbol(QStringLiteral("clock"));
        m_empty->setDescription(tr("It isn't in the history of this branch yet."));
        break;
    case Overlay::noCommits:
        m_empty->setTitle(tr("No commits yet"));
        m_empty->setSymbol(QStringLiteral("clock"));
        m_empty->setDescription(tr("The first commit will show up here."));
        break;
    case Overlay::noResults:
        m_empty->setTitle(tr("No Results for “%1”").arg(m_history->search()));
        m_empty->setSymbol(QStringLiteral("magnifyingglass"));
        m_empty->setDescription(tr("Check the spelling or try a new search."));
        break;
    default:
        break;
    }
    m_empty->setVisible(m_overlay == Overlay::noFileCommits || m_overlay == Overlay::noCommits
                        || m_overlay == Overlay::noResults);
}

// A hidden view never reloads here; showEvent calls this again. An unchanged key means the list
// already shows this query.
void HistoryView::runReload()
{
    if (!m_history || !m_model || !m_branches || !isVisible())
        return;
    ReloadKey key = ReloadKey::of(m_model->status(), *m_history, *m_branches, m_refsAreCurrent);
    if (m_lastReload == key)
        return;
    // A repository opened on this screen starts its first load before its first status and its
    // refs have been read, and a screen shown again starts its load before it reads the refs
    // again. That load already reads the history with its refs: starting it again would only
    // throw away what git has read so far. But a ref may have moved between the listing's start
    // and those reads: what the key fills in is checked against what the listing shows, now or,
    // while it loads, once it is in.
    const bool fillsIn = m_lastReload && key.fillsIn(*m_lastReload);
    // Example: the first load started before the status was read; the status arrives, and the new
    // key without it equals the old one. While that load still runs, checkListing compares its
    // listing once it ends; after it ended, the listing is compared now and the load is kept when
    // it agrees.
    m_lastReload = std::move(key);
    m_checkListing = fillsIn && m_history->isLoading();
    if (fillsIn && (m_checkListing || m_lastReload->isShownBy(m_history->commits())))
        return;
    startReload();
}

// A new reload reads with the current key, so a check of the old listing is no longer needed.
void HistoryView::startReload()
{
    m_checkListing = false;
    ++m_reloadsStarted;
    // A newer reload stops this one, its wait for more keystrokes or its git run.
    QCoro::Task<> reloading = m_history->reload();
}

// Runs at the end of every load, but checks only once per deferred check: exchange clears the flag
// first. A listing that contradicts the key, with HEAD not first or a ref moved, is read again.
void HistoryView::checkListing()
{
    if (std::exchange(m_checkListing, false) && m_lastReload
        && !m_lastReload->isShownBy(m_history->commits()))
        startReload();
}

// Loads the files once per selection; hideEvent forgets the last one, so showing again loads them
// anew.
void HistoryView::runLoadFiles()
{
    if (!m_history || !isVisible())
        return;
    if (m_lastSelection == m_history->selection())
        return;
    m_lastSelection = m_history->selection();
    QCoro::Task<> loading = m_history->loadFiles();
}

// Once per refresh count; the read number tags this read, so that only the newest one judges when
// it ends.
void HistoryView::runLoadBranches()
{
    if (!m_model || !m_branches || !isVisible())
        return;
    if (m_lastRefreshCount == m_model->refreshCount())
        return;
    m_lastRefreshCount = m_model->refreshCount();
    QCoro::Task<> loading = loadBranchesThenReload(++m_branchReads);
}

// From here until the view hides, reload keys include the refs. runReload then judges the status
// and the refs together, which the statusChanged handler skipped during the refresh.
QCoro::Task<> HistoryView::loadBranchesThenReload(int read)
{
    QPointer<HistoryView> self(this);
    QCoro::Task<> loading = m_branches->load();
    co_await loading;
    // A newer read stopped this one: that one judges, with the refs that go with the status.
    if (!self || read != m_branchReads || !isVisible())
        co_return;
    m_refsAreCurrent = true;
    ++m_branchReadsJudged;
    runReload();
}

// Starts again, in this order, what hideEvent forgot: the reload, the files, the branch read and
// any pending dialogs.
void HistoryView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    runReload();
    runLoadFiles();
    runLoadBranches();
    presentPending();
}

void HistoryView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_history)
        m_history->stopReading();
    // The tasks belong to the screen on view: showing it again starts them again.
    m_lastReload.reset();
    m_checkListing = false;
    m_lastSelection.reset();
    m_lastRefreshCount.reset();
    m_refsAreCurrent = false;
}

// The file title's cut depends on the width.
void HistoryView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateFileTitle();
}

// A palette change needs new icon colours, a language change new texts; retranslate does both.
void HistoryView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        retranslate();
}

// A row past the loaded commits gets no menu. The menu deletes itself on close, and one with no
// items is deleted at once without showing.
void HistoryView::showContextMenu(qsizetype row, QPoint globalPosition)
{
    if (!m_history || row >= m_history->commits().size())
        return;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    CommitMenuItems::addTo(menu, *m_history, m_history->commits().at(row));
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(globalPosition);
}

// The texts typed into the branch and tag dialogs survive while the same commits are pending, and
// are cleared when either pending commit changes or is cleared.
void HistoryView::resetTypedTexts()
{
    if (!m_history)
        return;
    const auto idOf = [](const std::optional<Commit> &commit) {
        return commit ? std::optional(commit->oid) : std::nullopt;
    };
    const QPair<std::optional<QString>, std::optional<QString>> names {
        idOf(m_history->pendingBranch()), idOf(m_history->pendingTag())
    };
    if (m_pendingNames != names) {
        m_pendingNames = names;
        m_newName.clear();
        m_tagMessage.clear();
    }
}

// The typed texts are reset even while hidden; dialogs open only while shown, and showEvent calls
// this again. The asking flags keep a second dialog of a kind from opening while one is open.
void HistoryView::presentPending()
{
    if (!m_history)
        return;
    resetTypedTexts();
    if (!isVisible())
        return;
    if (m_history->pendingBranch() && !m_askingBranch)
        QCoro::Task<> asking = askBranchName(*m_history->pendingBranch());
    if (m_history->pendingTag() && !m_askingTag)
        QCoro::Task<> asking = askTagName(*m_history->pendingTag());
    if (m_history->pendingCheckout() && !m_askingCheckout)
        QCoro::Task<> asking = askCheckout(*m_history->pendingCheckout());
    presentResetSheet();
}

// A sheet for a cleared or different pending reset is closed; m_resetSheet is cleared first, so a
// sheet for the new commit opens at once. The close runs on the next turn of the event loop with
// the old sheet as context, so it is dropped if that sheet is gone by then.
void HistoryView::presentResetSheet()
{
    const std::optional<Commit> &pending = m_history->pendingReset();
    if (m_resetSheet && (!pending || m_resetSheet->commit().oid != pending->oid)) {
        // Later: the sheet clears the pending reset itself while it closes.
        ResetSheet *closing = m_resetSheet;
        m_resetSheet = nullptr;
        QTimer::singleShot(0, closing, [closing] {
            if (closing->isVisible())
                closing->reject();
        });
    }
    if (!pending || m_resetSheet)
        return;
    // The sheet deletes itself when closed.
    m_resetSheet = new ResetSheet(*m_history, *pending, this);
    m_resetSheet->setAttribute(Qt::WA_DeleteOnClose);
    // The sheet speaks the interface language, whatever the system's is.
    m_resetSheet->setLocale(AppLocale::current().locale());
    m_resetSheet->open();
}

// A failed load stops automatic paging; so do a hidden view and a load under way, whose end asks
// again.
bool HistoryView::wantsMoreAtTheEnd() const
{
    return m_history && isVisible() && !m_history->isLoading() && !m_history->loadError()
        && wantsNextPage();
}

// A page is wanted while the last loaded commit is in view or the model still seeks a kept
// selection not yet listed.
bool HistoryView::wantsNextPage() const
{
    return m_list->isAtLoadedEnd() || m_history->isSeekingSelection();
}

// One loop pages at a time: m_paging marks it, and a request made meanwhile only sets
// m_moreWanted, checked once the loop ends. The loop stops when the view or model is gone, when a
// reload replaced the listing, or when a page added no commits (the last page, or a failed load).
// Example: with pages arriving every 5 ms, about ten are appended before each 48 ms pause lets the
// screen draw and input arrive.
QCoro::Task<> HistoryView::loadMoreAtTheEnd()
{
    QPointer<HistoryView> self(this);
    // The loop under way may already have seen its last page, stopped by the load that asks.
    if (m_paging) {
        m_moreWanted = true;
        co_return;
    }
    // The end of the load under way asks again.
    if (!m_history || m_history->isLoading())
        co_return;
    m_paging = true;
    QElapsedTimer sinceShown;
    sinceShown.start();
    while (m_history && wantsNextPage()) {
        const qsizetype listed = m_history->commits().size();
        const std::uint64_t listing = m_history->commits().listing();
        QCoro::Task<> loading = m_history->loadMore();
        co_await loading;
        if (!self)
            co_return;
        if (!m_history || m_history->commits().listing() != listing
            || m_history->commits().size() <= listed)
            break;
        // Pages the listing's run has read already come one after another without a wait: the
        // screen shows where they got to, and a key or click can end the way, every few frames.
        if (sinceShown.elapsed() >= showPeriod.count()) {
            // A zero wait returns to the event loop, which paints and delivers keys and clicks
            // before paging goes on.
            QCoro::Task<> showing = QCoro::sleepFor(std::chrono::milliseconds(0));
            co_await showing;
            if (!self)
                co_return;
            sinceShown.restart();
        }
    }
    m_paging = false;
    if (std::exchange(m_moreWanted, false) && wantsMoreAtTheEnd())
        QCoro::Task<> paging = loadMoreAtTheEnd();
}

// The commit is taken by value, so the coroutine keeps its own copy across the wait. The name
// field starts with the last typed name, and the pending request is cleared whatever the answer.
QCoro::Task<> HistoryView::askBranchName(Commit commit)
{
    QPointer<HistoryView> self(this);
    m_askingBranch = true;
    const std::shared_ptr<DialogPresenter> dialogs = m_model->platform().dialogs;
    DialogPresenter::TextQuestion question {
        tr("Create Branch"),
        tr("Created at %1 and switched to. Your changes come along.").arg(commit.shortOID()),
        { { tr("Name"), m_newName, {} } },
        tr("Create"),
    };
    auto asking = dialogs->askText(std::move(question));
    const std::optional<QStringList> answer = co_await asking;
    if (!self)
        co_return;
    m_askingBranch = false;
    if (m_history)
        m_history->setPendingBranch(std::nullopt);
    if (!answer || !m_branches)
        co_return;
    // The model trims the name and ignores an empty one.
    QCoro::Task<bool> creating = m_branches->create(answer->value(0), commit);
}

// Like askBranchName, with a second field for the message; both start with the last typed texts,
// and the answer's second value is passed as the message.
QCoro::Task<> HistoryView::askTagName(Commit commit)
{
    QPointer<HistoryView> self(this);
    m_askingTag = true;
    const std::shared_ptr<DialogPresenter> dialogs = m_model->platform().dialogs;
    DialogPresenter::TextQuestion question {
        tr("Create Tag"),
        tr("Tags %1. With a message, the tag is annotated.").arg(commit.shortOID()),
        { { tr("Name"), m_newName, {} }, { tr("Message (optional)"), m_tagMessage, {} } },
        tr("Create"),
    };
    auto asking = dialogs->askText(std::move(question));
    const std::optional<QStringList> answer = co_await asking;
    if (!self)
        co_return;
    m_askingTag = false;
    if (m_history)
        m_history->setPendingTag(std::nullopt);
    if (!answer || !m_branches)
        co_return;
    QCoro::Task<> creating = m_branches->createTag(answer->value(0), answer->value(1), commit);
}

// Answer 0 is the first button, "Stash and Check Out"; any other answer, Cancel included, only
// clears the pending checkout.
QCoro::Task<> HistoryView::askCheckout(Commit commit)
{
    QPointer<HistoryView> self(this);
    m_askingCheckout = true;
    const std::shared_ptr<DialogPresenter> dialogs = m_model->platform().dialogs;
    DialogPresenter::Alert alert {
        tr("You have uncommitted changes"),
        tr("Stash them before checking out %1, or commit them first.").arg(commit.shortOID()),
        { tr("Stash and Check Out"), tr("Cancel") },
    };
    auto asking = dialogs->alert(std::move(alert));
    const int answer = co_await asking;
    if (!self)
        co_return;
    m_askingCheckout = false;
    if (!m_history)
        co_return;
    m_history->setPendingCheckout(std::nullopt);
    if (answer == 0)
        QCoro::Task<> checkingOut = m_history->checkout(commit, true);
}

// The dialog opens at the repository's canonical root; a file outside it, or the root itself,
// beeps instead of showing a history.
QCoro::Task<> HistoryView::chooseFile()
{
    if (!m_model)
        co_return;
    QPointer<HistoryView> self(this);
    const QString root = QFileInfo(m_model->record().path).canonicalFilePath();
    const std::shared_ptr<DialogPresenter> dialogs = m_model->platform().dialogs;
    auto choosing
        = dialogs->chooseFile(tr("Choose a file to see every commit that changed it"), root);
    const std::optional<QUrl> chosen = co_await choosing;
    if (!self || !m_history || !chosen)
        co_return;
    if (const std::optional<QString> path = relativePath(root, chosen->toLocalFile()))
        m_history->showHistory(*path);
    else
        QApplication::beep();
}

} // namespace rsc
