/*
 * Shows a repository's local and remote branches, stashes and tags in one sectioned list under a
 * toolbar, and turns double-clicks, context-menu choices and toolbar buttons into BranchesModel
 * calls. Each change signal from the model rebuilds the list through populate, which keeps the
 * scroll position and the selection; a stash is kept by its commit id. The minute ticker replaces
 * only the stash and tag looks, in place. A stacked widget shows skeleton rows until the model has
 * loaded. Questions run as coroutines through the DialogPresenter and hold QPointers to the view
 * and the model, since either may be gone when the answer comes.
 */
#include "RavlenSourceControlApp/UI/Branches/BranchesView.h"

#include "RavlenSourceControlApp/Models/BranchesModel.h"
#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/Services/DialogPresenter.h"
#include "RavlenSourceControlApp/UI/Branches/BranchRow.h"
#include "RavlenSourceControlApp/UI/Branches/BranchesListDelegate.h"
#include "RavlenSourceControlApp/UI/Branches/StashRow.h"
#include "RavlenSourceControlApp/UI/Branches/TagRow.h"
#include "RavlenSourceControlApp/UI/Shared/BranchLabel.h"
#include "RavlenSourceControlApp/UI/Shared/MinuteTicker.h"
#include "RavlenSourceControlApp/UI/Shared/SkeletonRows.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"
#include "RavlenSourceControlCore/Text/VisibleControls.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace rsc {

namespace {

using Role = BranchesListDelegate::Role;

QPushButton *toolbarButton(const QString &symbol, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    // The symbol is kept as a property so that changeEvent can redraw the icon in a new palette's
    // colours.
    button->setProperty("symbol", symbol);
    button->setIcon(Symbols::icon(symbol, button->palette()));
    return button;
}

QStandardItem *sectionHeader(const QString &title)
{
    auto *item = new QStandardItem(title);
    // Enabled but not selectable: headers can never be chosen, and they carry no id.
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(true, Role::headerRole);
    item->setData(title, Qt::AccessibleTextRole);
    return item;
}

QStandardItem *note(const QString &text)
{
    // The same as a header but without headerRole, so the delegate paints it in plain secondary
    // text.
    auto *item = new QStandardItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(text, Qt::AccessibleTextRole);
    return item;
}

// `name`: what the row shows first, which type-ahead matches.
QStandardItem *row(const QString &id, const QString &name, const BranchListRowLook &look)
{
    // The display text is only for type-ahead; the delegate paints the look instead.
    auto *item = new QStandardItem(name);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setData(id, Role::idRole);
    item->setData(QVariant::fromValue(look), Role::lookRole);
    item->setData(look.accessibleText(), Qt::AccessibleTextRole);
    return item;
}

// The first row whose `role` holds `value`, in any section.
QModelIndex rowWith(const QStandardItemModel *items, int role, const QString &value)
{
    // match needs a starting index, which an empty model does not have.
    if (items->rowCount() == 0)
        return {};
    // MatchRecursive searches the rows under each section header; at most one hit is asked for.
    const QModelIndexList found
        = items->match(items->index(0, 0), role, value, 1,
                       Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchCaseSensitive);
    // value(0) on an empty list gives an invalid index, so callers test isValid.
    return found.value(0);
}

} // namespace

BranchesView::BranchesView(BranchesModel &branches, QWidget *parent, std::function<QDateTime()> now)
    : QWidget(parent), m_branches(&branches), m_now(std::move(now)),
      m_newBranch(toolbarButton(QStringLiteral("plus"), this)),
      m_stash(toolbarButton(QStringLiteral("tray.and.arrow.down"), this)),
      m_newTag(toolbarButton(QStringLiteral("tag"), this)),
      m_pushTags(toolbarButton(QStringLiteral("arrow.up.circle"), this)),
      m_pages(new QStackedWidget(this)), m_placeholder(new SkeletonRows(6, 14, false, true)),
      m_list(new SelectableRowTreeView), m_items(new QStandardItemModel(this))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto *toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(10, 10, 10, 10);
    toolbar->setSpacing(8);
    toolbar->addWidget(m_newBranch);
    toolbar->addWidget(m_stash);
    toolbar->addWidget(m_newTag);
    toolbar->addStretch(1);
    toolbar->addWidget(m_pushTags);
    stack->addLayout(toolbar);
    stack->addWidget(m_pages, 1);

    m_list->setModel(m_items);
    // The delegate is parented to the list and is deleted with it.
    m_list->setItemDelegate(new BranchesListDelegate(m_list));
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    // Sections cannot be collapsed; populate expands them all after each rebuild.
    m_list->setItemsExpandable(false);
    m_list->setIndentation(0);
    m_list->setUniformRowHeights(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSkipsUnselectableRows(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setExpandsOnDoubleClick(false);
    // Adding the placeholder and the list to the stack gives them a parent, since they were
    // created without one.
    m_pages->addWidget(m_placeholder);
    m_pages->addWidget(m_list);

    connect(m_newBranch, &QPushButton::clicked, this, &BranchesView::newBranch);
    connect(m_stash, &QPushButton::clicked, this, &BranchesView::stashChanges);
    connect(m_newTag, &QPushButton::clicked, this, &BranchesView::newTag);
    connect(m_pushTags, &QPushButton::clicked, this, &BranchesView::pushTags);
    // The selection, not the cursor: taking the focus puts the cursor on the first branch
    // without choosing it.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList rows = m_list->selectionModel()->selectedRows();
        const QVariant id = rows.isEmpty() ? QVariant() : rows.first().data(Role::idRole);
        // Rows without an id leave no selection.
        m_selection = id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt;
    });
    connect(m_list, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        const QVariant id = index.data(Role::idRole);
        // A double-click on a header or note passes an empty list, which primaryAction ignores.
        primaryAction(id.isValid() ? QStringList { id.toString() } : QStringList());
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, &BranchesView::openContextMenu);

    RepositoryModel &model = branches.model();
    // Any of the three lists changing rebuilds the whole list and re-derives the toolbar, since
    // Push Tags depends on the tags.
    for (auto changed : { &BranchesModel::branchesChanged, &BranchesModel::stashesChanged,
                          &BranchesModel::tagsChanged })
        connect(&branches, changed, this, [this] {
            updateToolbar();
            populate();
        });
    connect(&branches, &BranchesModel::hasLoadedChanged, this, &BranchesView::updateContent);
    connect(&branches, &BranchesModel::pendingSwitchChanged, this,
            &BranchesView::showPendingSwitch);
    connect(&model, &RepositoryModel::statusChanged, this, [this] {
        updateToolbar();
        // The list shows only the label of a branch without commits from the status; a refresh
        // that changes nothing else must not rebuild the rows under the user's pointer.
        if (unbornLabel() != m_unbornLabel)
            populate();
    });
    connect(&model, &RepositoryModel::lastCommitChanged, this, &BranchesView::updateToolbar);
    // The shared ticker calls refreshDates once a minute while this view lives.
    MinuteTicker::shared().follow(this, &BranchesView::refreshDates);
    connect(&model, &RepositoryModel::refreshCountChanged, this, [this] {
        // Only a visible view reloads; a hidden one loads again in showEvent.
        if (isVisible())
            load();
    });

    // The model may already hold data or a pending switch when the view is made, so every part is
    // brought up to date at once.
    retranslate();
    updateToolbar();
    populate();
    updateContent();
    showPendingSwitch();
}

BranchesView::~BranchesView()
{
    // Stops any load this view started, when the model still exists.
    if (m_branches)
        m_branches->stopLoading();
}

BranchesView::ToolbarState BranchesView::toolbarState(const std::optional<RepositoryStatus> &status,
                                                      bool hasLastCommit, bool hasTags)
{
    ToolbarState state;
    // Without a status, or with an unborn HEAD, neither a branch nor a stash can be made; a stash
    // also needs a working copy with changes.
    const bool hasHead = status && !status->head.isUnborn();
    state.newBranch = hasHead;
    state.stashChanges = hasHead && !status->isClean();
    state.newTag = hasLastCommit;
    state.pushTags = hasTags;
    return state;
}

BranchesView::ToolbarState BranchesView::shownToolbarState() const
{
    // Reads back the buttons' enabled states in toolbarState's field order, so the two can be
    // compared.
    return { m_newBranch->isEnabled(), m_stash->isEnabled(), m_newTag->isEnabled(),
             m_pushTags->isEnabled() };
}

QString BranchesView::localName(const Branch &branch)
{
    if (!branch.isRemote)
        return branch.name;
    // Only the first segment, the remote, is dropped: "origin/feature/x" gives "feature/x", and a
    // name without a slash stays whole.
    const qsizetype slash = branch.name.indexOf(u'/');
    return slash < 0 ? branch.name : branch.name.mid(slash + 1);
}

QString BranchesView::menuText(QString text)
{
    // Doubling "&" makes QMenu show it rather than take it as a mnemonic: "R&D" becomes "R&&D".
    return text.replace(u'&', QStringLiteral("&&"));
}

void BranchesView::setSelection(std::optional<QString> id)
{
    // populate restores the selection from m_selection and then clears it.
    m_selection = std::move(id);
    populate();
}

std::shared_ptr<DialogPresenter> BranchesView::dialogs() const
{
    return m_branches->model().platform().dialogs;
}

void BranchesView::retranslate()
{
    m_newBranch->setText(tr("New Branch…"));
    m_newBranch->setToolTip(tr("Create a branch from HEAD and switch to it"));
    m_stash->setText(tr("Stash Changes…"));
    m_stash->setToolTip(tr("Put every change, untracked files too, aside in a stash"));
    m_newTag->setText(tr("New Tag…"));
    m_newTag->setToolTip(tr("Tag the last commit"));
    m_pushTags->setText(tr("Push Tags"));
    m_pushTags->setToolTip(tr("Send every tag to origin"));
    m_placeholder->setAccessibleName(tr("Loading"));
}

void BranchesView::updateToolbar()
{
    if (!m_branches)
        return;
    const RepositoryModel &model = m_branches->model();
    const ToolbarState state = toolbarState(model.status(), model.lastCommit().has_value(),
                                            !m_branches->tags().isEmpty());
    m_newBranch->setEnabled(state.newBranch);
    m_stash->setEnabled(state.stashChanges);
    m_newTag->setEnabled(state.newTag);
    m_pushTags->setEnabled(state.pushTags);
}

bool BranchesView::showsList() const
{
    return m_pages->currentWidget() == m_list;
}

void BranchesView::updateContent()
{
    // The skeleton rows stay until the model reports it has loaded, and they also show when the
    // model is gone.
    m_pages->setCurrentWidget(m_branches && m_branches->hasLoaded() ? m_list : m_placeholder);
}

// Replaces only the date-bearing looks of existing rows, so the rows, selection and scroll
// position are untouched.
void BranchesView::refreshDates()
{
    if (!m_branches)
        return;
    const QDateTime now = m_now();
    const AppLocale language = AppLocale::current();
    // Keyed by the same ids the rows carry in idRole: a stash's ref and a tag's id.
    QHash<QString, BranchListRowLook> looks;
    for (const Stash &stash : m_branches->stashes())
        looks.insert(stash.ref, StashRow { stash }.look(now, language));
    for (const Tag &tag : m_branches->tags())
        looks.insert(tag.id(), TagRow { tag }.look(now, language));
    for (int section = 0; section < m_items->rowCount(); ++section) {
        QStandardItem *header = m_items->item(section);
        for (int i = 0; i < header->rowCount(); ++i) {
            QStandardItem *item = header->child(i);
            const auto look = looks.constFind(item->data(Role::idRole).toString());
            // Headers, notes and branch rows find no look and keep theirs.
            if (look == looks.cend())
                continue;
            item->setData(QVariant::fromValue(*look), Role::lookRole);
            item->setData(look->accessibleText(), Qt::AccessibleTextRole);
        }
    }
}

void BranchesView::populate()
{
    if (!m_branches)
        return;
    const BranchesModel &branches = *m_branches;
    const QDateTime now = m_now();
    const AppLocale language = AppLocale::current();
    // Copied first, because m_selection is reset below and then set again by the selection
    // handler.
    const std::optional<QString> selection = m_selection;
    // A stash stays selected by its commit, read from the row before the rows go: its
    // "stash@{n}" is a position, which a new stash or one popped above it hands to another stash.
    // A selected stash that is gone leaves nothing selected.
    const QString selectedStash = selection
        ? rowWith(m_items, Role::idRole, *selection).data(Role::stashOidRole).toString()
        : QString();

    // Saved before clear() empties the list and restored after expandAll, so a rebuild does not
    // jump the list back to the top.
    const int scrolled = m_list->verticalScrollBar()->value();
    m_items->clear();
    QStandardItem *local = sectionHeader(tr("Local"));
    m_items->appendRow(local);
    // Remembered so that a status refresh rebuilds the list only when this label changes.
    m_unbornLabel = unbornLabel();
    if (m_unbornLabel)
        local->appendRow(note(*m_unbornLabel));
    const QList<Branch> localBranches = branches.local();
    // The Local section is always there, even when empty; the Remote section appears only when
    // there are remote branches.
    for (const Branch &branch : localBranches)
        local->appendRow(row(branch.id(), branch.name, BranchRow { branch }.look()));
    const QList<Branch> remoteBranches = branches.remote();
    if (!remoteBranches.isEmpty()) {
        QStandardItem *remote = sectionHeader(tr("Remote"));
        m_items->appendRow(remote);
        for (const Branch &branch : remoteBranches)
            remote->appendRow(row(branch.id(), branch.name, BranchRow { branch }.look()));
    }
    QStandardItem *stashes = sectionHeader(tr("Stashes"));
    m_items->appendRow(stashes);
    if (branches.stashes().isEmpty())
        stashes->appendRow(note(tr("No stashes")));
    for (const Stash &stash : branches.stashes()) {
        QStandardItem *item = row(stash.ref, withVisibleControls(stash.message),
                                  StashRow { stash }.look(now, language));
        // The stash's commit id is what the selection follows across rebuilds.
        item->setData(stash.oid, Role::stashOidRole);
        stashes->appendRow(item);
    }
    QStandardItem *tags = sectionHeader(tr("Tags"));
    m_items->appendRow(tags);
    if (branches.tags().isEmpty())
        tags->appendRow(note(tr("No tags")));
    for (const Tag &tag : branches.tags())
        tags->appendRow(row(tag.id(), tag.name, TagRow { tag }.look(now, language)));
    m_list->expandAll();
    m_list->verticalScrollBar()->setValue(scrolled);

    m_selection.reset();
    if (!selection)
        return;
    // A stash is found by its commit and anything else by its id. If "stash@{1}" was selected and
    // a new stash is pushed, the same commit is now at "stash@{2}", and that row is chosen.
    const QModelIndex chosen = selectedStash.isEmpty()
        ? rowWith(m_items, Role::idRole, *selection)
        : rowWith(m_items, Role::stashOidRole, selectedStash);
    // A selected item that is gone leaves nothing selected.
    if (chosen.isValid())
        m_list->setCurrentIndex(chosen);
}

std::optional<QString> BranchesView::unbornLabel() const
{
    const std::optional<RepositoryStatus> &status = m_branches->model().status();
    // A label is produced only when HEAD has no commits yet.
    if (status && status->head.isUnborn())
        return BranchLabel::text(status->head);
    return std::nullopt;
}

void BranchesView::load()
{
    if (!m_branches)
        return;
    QCoro::Task<> loading = m_branches->load();
}

void BranchesView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing the view starts a load, and hiding it stops the load.
    load();
}

void BranchesView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_branches)
        m_branches->stopLoading();
}

void BranchesView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // Section titles and notes are translated texts, so the rows are rebuilt too.
        populate();
    }
    if (event->type() == QEvent::PaletteChange)
        for (QPushButton *button : { m_newBranch, m_stash, m_newTag, m_pushTags })
            button->setIcon(Symbols::icon(button->property("symbol").toString(), palette()));
    QWidget::changeEvent(event);
}

// Toolbar.

void BranchesView::newBranch()
{
    // Each new-branch question starts with an empty name field; m_creating is set until the
    // question is answered.
    m_newName.clear();
    m_creating = true;
    // The question runs as a coroutine, and newBranch returns before it is answered.
    QCoro::Task<> asking = askNewBranch();
}

void BranchesView::stashChanges()
{
    m_stashMessage.clear();
    m_stashing = true;
    QCoro::Task<> asking = askStash();
}

void BranchesView::newTag()
{
    m_newName.clear();
    m_tagMessage.clear();
    m_tagging = true;
    QCoro::Task<> asking = askNewTag();
}

void BranchesView::pushTags()
{
    if (!m_branches)
        return;
    // Every tag at once, without a question.
    QCoro::Task<> pushing = m_branches->pushTag(std::nullopt);
}

// Dialogs.

QCoro::Task<> BranchesView::askNewBranch()
{
    // Guards for after the await: the view or the model may be destroyed while the dialog is open.
    const QPointer<BranchesView> self = this;
    const QPointer<BranchesModel> branches = m_branches;
    DialogPresenter::TextQuestion question;
    question.title = tr("New Branch");
    question.message = tr("Created from HEAD and switched to. Your changes come along.");
    // The field starts with m_newName, which newBranch has just cleared.
    question.fields = { { QString(), m_newName, tr("Name") } };
    question.confirmTitle = tr("Create");
    const std::shared_ptr<DialogPresenter> presenter = dialogs();
    auto answering = presenter->askText(question);
    const std::optional<QStringList> answer = co_await answering;
    if (!self)
        co_return;
    self->m_creating = false;
    // A cancelled dialog (nullopt) or an answer with no fields does nothing.
    if (!answer || answer->isEmpty() || !branches)
        co_return;
    self->m_newName = answer->first();
    // A new branch starts at HEAD, since no starting point is given.
    QCoro::Task<bool> creating = branches->create(self->m_newName, std::nullopt);
}

QCoro::Task<> BranchesView::askStash()
{
    const QPointer<BranchesView> self = this;
    const QPointer<BranchesModel> branches = m_branches;
    DialogPresenter::TextQuestion question;
    question.title = tr("Stash Changes");
    question.message = tr("Every change, untracked files too, is put aside and the working copy "
                          "goes back to the last commit.");
    question.fields = { { QString(), m_stashMessage, tr("Message (optional)") } };
    question.confirmTitle = tr("Stash");
    const std::shared_ptr<DialogPresenter> presenter = dialogs();
    auto answering = presenter->askText(question);
    const std::optional<QStringList> answer = co_await answering;
    if (!self)
        co_return;
    self->m_stashing = false;
    if (!answer || answer->isEmpty() || !branches)
        co_return;
    // The message is kept in m_stashMessage; it may be empty, since it is optional.
    self->m_stashMessage = answer->first();
    QCoro::Task<> stashing = branches->stash(self->m_stashMessage);
}

QCoro::Task<> BranchesView::askNewTag()
{
    const QPointer<BranchesView> self = this;
    const QPointer<BranchesModel> branches = m_branches;
    DialogPresenter::TextQuestion question;
    question.title = tr("New Tag");
    question.message = tr("Tags the last commit. With a message, the tag is annotated.");
    question.fields = { { QString(), m_newName, tr("Name") },
                        { QString(), m_tagMessage, tr("Message (optional)") } };
    question.confirmTitle = tr("Create");
    const std::shared_ptr<DialogPresenter> presenter = dialogs();
    auto answering = presenter->askText(question);
    const std::optional<QStringList> answer = co_await answering;
    if (!self)
        co_return;
    self->m_tagging = false;
    // Both fields, the name and the message, are needed; a shorter answer is ignored.
    if (!answer || answer->size() < 2 || !branches)
        co_return;
    self->m_newName = answer->at(0);
    self->m_tagMessage = answer->at(1);
    // The commit is the one at HEAD when the user confirms; without one nothing is tagged.
    const std::optional<Commit> commit = branches->model().lastCommit();
    if (!commit)
        co_return;
    QCoro::Task<> tagging = branches->createTag(self->m_newName, self->m_tagMessage, *commit);
}

void BranchesView::rename(const Branch &branch)
{
    // The dialog starts with the branch's current name.
    m_newName = branch.name;
    m_renaming = branch;
    QCoro::Task<> asking = askRename();
}

QCoro::Task<> BranchesView::askRename()
{
    const QPointer<BranchesView> self = this;
    const QPointer<BranchesModel> branches = m_branches;
    // The branch is copied before the await, because m_renaming is reset once the answer comes.
    const Branch branch = *m_renaming;
    DialogPresenter::TextQuestion question;
    question.title = tr("Rename Branch");
    question.message = tr("A new name for “%1”. Its upstream stays the same.").arg(branch.name);
    question.fields = { { QString(), m_newName, tr("Name") } };
    question.confirmTitle = tr("Rename");
    const std::shared_ptr<DialogPresenter> presenter = dialogs();
    auto answering = presenter->askText(question);
    const std::optional<QStringList> answer = co_await answering;
    if (!self)
        co_return;
    self->m_renaming.reset();
    if (!answer || answer->isEmpty() || !branches)
        co_return;
    self->m_newName = answer->first();
    QCoro::Task<> renaming = branches->rename(branch, self->m_newName);
}

void BranchesView::showPendingSwitch()
{
    // Only one switch question at a time: m_askingSwitch stops another pendingSwitchChanged from
    // opening a second one.
    if (!m_branches || !m_branches->pendingSwitch() || m_askingSwitch)
        return;
    m_askingSwitch = true;
    QCoro::Task<> asking = askPendingSwitch(*m_branches->pendingSwitch());
}

QCoro::Task<> BranchesView::askPendingSwitch(Branch branch)
{
    const QPointer<BranchesView> self = this;
    const QPointer<BranchesModel> branches = m_branches;
    DialogPresenter::Alert alert;
    alert.message = tr("You have uncommitted changes");
    alert.informativeText
        = tr("Stash them before switching to “%1”, or commit them first.").arg(localName(branch));
    alert.buttons = { tr("Stash and Switch"), tr("Cancel") };
    const std::shared_ptr<DialogPresenter> presenter = dialogs();
    auto answering = presenter->alert(alert);
    const int answer = co_await answering;
    // Cleared whenever the view still exists, even when the model is gone.
    if (self)
        self->m_askingSwitch = false;
    if (!branches)
        co_return;
    // Closed by any means: the question is answered.
    branches->setPendingSwitch(std::nullopt);
    // Button 0 is "Stash and Switch"; Cancel, or any other way of closing, switches nothing.
    if (answer != 0)
        co_return;
    QCoro::Task<> switching = branches->switchTo(branch, true);
}

// Shared by the three destructive confirmations. `pending` points to the member that holds the
// item in question, and it is reset once the answer comes, whether the user confirmed or not.
template<typename Item>
QCoro::Task<bool> BranchesView::confirmClearing(QString message, QString informativeText,
                                                QString confirmTitle,
                                                std::optional<Item> BranchesView::*pending)
{
    const QPointer<BranchesView> self = this;
    DialogPresenter::Confirmation confirmation;
    confirmation.message = message;
    confirmation.informativeText = informativeText;
    confirmation.confirmTitle = confirmTitle;
    const std::shared_ptr<DialogPresenter> presenter = dialogs();
    auto answering = presenter->confirmDestructive(confirmation);
    const bool confirmed = co_await answering;
    if (self)
        (self.data()->*pending).reset();
    co_return confirmed;
}

QCoro::Task<> BranchesView::confirmDelete()
{
    const QPointer<BranchesModel> branches = m_branches;
    // The branch is copied before the await, because confirmClearing resets m_deleting.
    const Branch branch = *m_deleting;
    auto confirming = confirmClearing(
        tr("Delete the branch “%1”?").arg(branch.name),
        tr("Only a branch whose commits are merged elsewhere is deleted; git keeps any other."),
        tr("Delete"), &BranchesView::m_deleting);
    // The branch is deleted only when the user confirmed and the model still exists.
    if (co_await confirming && branches)
        QCoro::Task<> deleting = branches->deleteBranch(branch);
}

QCoro::Task<> BranchesView::confirmDeleteTag()
{
    const QPointer<BranchesModel> branches = m_branches;
    const Tag tag = *m_deletingTag;
    auto confirming = confirmClearing(tr("Delete the tag “%1”?").arg(tag.name),
                                      tr("Only here: a tag already pushed stays on the remote."),
                                      tr("Delete"), &BranchesView::m_deletingTag);
    if (co_await confirming && branches)
        QCoro::Task<> deleting = branches->deleteTag(tag);
}

QCoro::Task<> BranchesView::confirmDrop()
{
    const QPointer<BranchesModel> branches = m_branches;
    const Stash stash = *m_dropping;
    auto confirming
        = confirmClearing(tr("Drop “%1”?").arg(withVisibleControls(stash.message)),
                          tr("The stashed changes are thrown away. This can't be undone."),
                          tr("Drop"), &BranchesView::m_dropping);
    if (co_await confirming && branches)
        QCoro::Task<> dropping = branches->drop(stash);
}

// The list's actions.

void BranchesView::primaryAction(const QStringList &ids)
{
    // Only the first id is used. It is looked for among branches, then stashes; a tag does nothing
    // on a double-click.
    if (ids.isEmpty() || !m_branches)
        return;
    const QString &id = ids.first();
    for (const Branch &branch : m_branches->branches())
        if (branch.id() == id) {
            QCoro::Task<> switching = m_branches->requestSwitch(branch);
            return;
        }
    for (const Stash &stash : m_branches->stashes())
        if (stash.ref == id) {
            // Double-clicking a stash shows its changes for inspection.
            m_branches->model().setInspection(
                RepositoryModel::Inspection { RepositoryModel::Inspection::Stash { stash } });
            return;
        }
}

void BranchesView::openContextMenu(const QPoint &position)
{
    // Headers, notes and empty space have no id, so they get no menu.
    const QVariant id = m_list->indexAt(position).data(Role::idRole);
    if (!id.isValid())
        return;
    auto *popup = new QMenu(this);
    // The menu deletes itself once closed; one that ends up with no actions is deleted at once.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setToolTipsVisible(true);
    menu(id.toString(), popup);
    if (popup->isEmpty()) {
        delete popup;
        return;
    }
    popup->popup(m_list->viewport()->mapToGlobal(position));
}

void BranchesView::menu(const QString &id, QMenu *into)
{
    if (!m_branches)
        return;
    for (const Branch &branch : m_branches->branches())
        if (branch.id() == id)
            return branchMenu(branch, into);
    for (const Stash &stash : m_branches->stashes())
        if (stash.ref == id)
            return stashMenu(stash, into);
    for (const Tag &tag : m_branches->tags())
        if (tag.id() == id)
            return tagMenu(tag, into);
}

void BranchesView::branchMenu(const Branch &branch, QMenu *into)
{
    // Each action captures the model as a QPointer and a copy of the item, so it acts on what was
    // clicked even if the list is rebuilt meanwhile. Its connection ends with the menu.
    const QPointer<BranchesModel> branches = m_branches;
    QAction *switching = into->addAction(menuText(tr("Switch to “%1”").arg(localName(branch))));
    // The current branch cannot be switched to.
    switching->setEnabled(!branch.isHead);
    connect(switching, &QAction::triggered, into, [branches, branch] {
        if (branches) {
            QCoro::Task<> requesting = branches->requestSwitch(branch);
        }
    });
    QAction *history = into->addAction(tr("Show History"));
    connect(history, &QAction::triggered, into, [branches, branch] {
        if (branches)
            branches->model().history().showHistory(branch);
    });
    const std::optional<RepositoryStatus> &status = m_branches->model().status();
    if (status && !branch.isHead) {
        // The status names the current branch; when it names none, the menu says "HEAD".
        const QString current = status->head.branch.value_or(QStringLiteral("HEAD"));
        QAction *merge = into->addAction(menuText(tr("Merge into “%1”").arg(current)));
        // Merging is disabled while another operation is in progress or anything is staged, each
        // case with its own tooltip. It is also disabled on an unborn HEAD, which keeps the normal
        // tooltip.
        if (status->state != RepositoryState::normal) {
            merge->setEnabled(false);
            merge->setToolTip(tr("Finish or abort what is in progress first."));
        } else if (status->stagedCount() > 0) {
            merge->setEnabled(false);
            merge->setToolTip(tr("Commit or unstage the staged changes first."));
        } else {
            merge->setEnabled(!status->head.isUnborn());
            merge->setToolTip(tr("A fast-forward when possible; otherwise the merge is staged, "
                                 "to commit from Working Copy"));
        }
        connect(merge, &QAction::triggered, into, [branches, branch] {
            if (branches)
                QCoro::Task<> merging = branches->merge(branch);
        });
    }
    // Remote branches cannot be renamed or deleted from here.
    if (branch.isRemote)
        return;
    into->addSeparator();
    QAction *renaming = into->addAction(tr("Rename…"));
    const QPointer<BranchesView> self = this;
    connect(renaming, &QAction::triggered, into, [self, branch] {
        if (self)
            self->rename(branch);
    });
    QAction *deleting = into->addAction(tr("Delete…"));
    // The current branch cannot be deleted.
    deleting->setEnabled(!branch.isHead);
    connect(deleting, &QAction::triggered, into, [self, branch] {
        if (!self)
            return;
        self->m_deleting = branch;
        QCoro::Task<> confirming = self->confirmDelete();
    });
}

void BranchesView::stashMenu(const Stash &stash, QMenu *into)
{
    const QPointer<BranchesModel> branches = m_branches;
    QAction *show = into->addAction(tr("Show Changes"));
    connect(show, &QAction::triggered, into, [branches, stash] {
        if (branches)
            branches->model().setInspection(
                RepositoryModel::Inspection { RepositoryModel::Inspection::Stash { stash } });
    });
    into->addSeparator();
    QAction *apply = into->addAction(tr("Apply"));
    apply->setToolTip(tr("Bring the changes back and keep the stash"));
    connect(apply, &QAction::triggered, into, [branches, stash] {
        if (branches) {
            QCoro::Task<> applying = branches->apply(stash);
        }
    });
    QAction *pop = into->addAction(tr("Pop"));
    pop->setToolTip(tr("Bring the changes back and drop the stash"));
    connect(pop, &QAction::triggered, into, [branches, stash] {
        if (branches) {
            QCoro::Task<> popping = branches->pop(stash);
        }
    });
    QAction *drop = into->addAction(tr("Drop…"));
    const QPointer<BranchesView> self = this;
    connect(drop, &QAction::triggered, into, [self, stash] {
        if (!self)
            return;
        self->m_dropping = stash;
        QCoro::Task<> confirming = self->confirmDrop();
    });
}

void BranchesView::tagMenu(const Tag &tag, QMenu *into)
{
    const QPointer<BranchesModel> branches = m_branches;
    QAction *push = into->addAction(tr("Push to origin"));
    connect(push, &QAction::triggered, into, [branches, tag] {
        if (branches) {
            QCoro::Task<> pushing = branches->pushTag(tag);
        }
    });
    QAction *copy = into->addAction(tr("Copy Name"));
    // Only the tag's name is captured.
    connect(copy, &QAction::triggered, into, [name = tag.name] {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(name);
    });
    into->addSeparator();
    QAction *deleting = into->addAction(tr("Delete…"));
    const QPointer<BranchesView> self = this;
    connect(deleting, &QAction::triggered, into, [self, tag] {
        if (!self)
            return;
        self->m_deletingTag = tag;
        QCoro::Task<> confirming = self->confirmDeleteTag();
    });
}

} // namespace rsc
