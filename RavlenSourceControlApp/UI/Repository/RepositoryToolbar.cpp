/*
 * Builds the repository toolbar and keeps its controls in step with whichever RepositoryModel it
 * is given. Clicks, shortcuts and the Open In menu are forwarded to the model behind a QPointer
 * check, and setModel rewires the model's tab, status and running-operation signals to updateTab
 * and updateOperations, which recompute every control from the model alone. Fetch, Pull and Push
 * each share a stacked layout with a spinner, and operationButtonState decides per operation
 * whether it is enabled, what its tooltip says and whether the spinner shows. Language and palette
 * changes redo the texts and the icons.
 */
#include "RavlenSourceControlApp/UI/Repository/RepositoryToolbar.h"

#include "RavlenSourceControlApp/UI/Shared/SegmentedControl.h"
#include "RavlenSourceControlApp/UI/Shared/Spinner.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QStackedLayout>
#include <QToolButton>

namespace rsc {

namespace {

using Operation = RepositoryModel::RemoteOperation;
using Tab = RepositoryModel::Tab;

QString keys(const QKeySequence &sequence)
{
    // NativeText writes the shortcut as the platform shows it in menus, so tooltips match what the
    // user sees there.
    return sequence.toString(QKeySequence::NativeText);
}

QKeySequence operationKeys(Operation operation)
{
    switch (operation) {
    case Operation::fetch:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F);
    case Operation::pull:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L);
    case Operation::push:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
    }
    // A value outside the three cases gets an empty sequence, which sets no shortcut.
    return {};
}

QString tabTitle(Tab tab)
{
    switch (tab) {
    case Tab::workingCopy:
        return RepositoryToolbar::tr("Working Copy");
    case Tab::history:
        return RepositoryToolbar::tr("History");
    case Tab::branches:
        return RepositoryToolbar::tr("Branches");
    }
    // A value outside the enum's cases gets an empty title.
    return {};
}

QToolButton *toolButton(QWidget *parent)
{
    // Every button of the row is made here, so all show text beside the icon and stay flat until
    // hovered.
    auto *button = new QToolButton(parent);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

RepositoryToolbar::RepositoryToolbar(QWidget *parent)
    : QWidget(parent), m_tabs(new SegmentedControl(this)), m_refresh(toolButton(this)),
      m_openIn(toolButton(this)), m_openInMenu(new QMenu(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    row->addStretch(1);

    // Segments in the order of the tabs, so that a segment's number is its tab's.
    for (int i = 0; i < RepositoryModel::allTabs().size(); ++i)
        m_tabs->addSegment()->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Every click, on the shown tab's segment too.
    connect(m_tabs, &SegmentedControl::segmentClicked, this, [this](int id) {
        if (m_model)
            m_model->chooseTab(Tab(id));
    });
    row->addWidget(m_tabs);
    row->addStretch(1);

    // The shortcut sits on an action owned by the toolbar and set as the button's default action,
    // so the button takes its text, icon, tooltip and enabled state from it.
    auto *refresh = new QAction(this);
    refresh->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_refresh->setDefaultAction(refresh);
    connect(refresh, &QAction::triggered, this, [this] {
        if (m_model)
            m_model->refresh();
    });
    row->addWidget(m_refresh);

    // m_operations is indexed by int(operation) in operationButton, isSpinning and retranslate, so
    // these three appends must follow the enum's order.
    m_operations.append(makeOperationButton(Operation::fetch, QStringLiteral("arrow.down.circle")));
    m_operations.append(makeOperationButton(Operation::pull, QStringLiteral("arrow.down.to.line")));
    m_operations.append(makeOperationButton(Operation::push, QStringLiteral("arrow.up.circle")));
    for (const OperationControl &control : std::as_const(m_operations))
        row->addLayout(control.stack);

    m_openIn->setMenu(m_openInMenu);
    // Built as it opens, so that the GitHub item follows the model's address.
    connect(m_openInMenu, &QMenu::aboutToShow, this, [this] {
        // Cleared first, so items from the previous opening do not pile up; with no model or no
        // item builder the menu stays empty.
        m_openInMenu->clear();
        if (m_model && m_openInItems)
            m_openInItems(m_openInMenu, m_model);
    });
    // InstantPopup opens the menu on a plain click, as the button has no action of its own.
    m_openIn->setPopupMode(QToolButton::InstantPopup);
    row->addWidget(m_openIn);

    retranslate();
    updateIcons();
    // Starts with no model: no connections, Refresh and Open In disabled, the tab picker disabled
    // and every operation button disabled.
    setModel(nullptr);
}

RepositoryToolbar::OperationControl RepositoryToolbar::makeOperationButton(Operation operation,
                                                                           const QString &icon)
{
    // The stacked layout is made without a parent; the constructor's addLayout puts it into the
    // row, which then owns it.
    OperationControl control { operation, toolButton(this), new Spinner(this), new QStackedLayout };
    auto *action = new QAction(this);
    action->setShortcut(operationKeys(operation));
    // The icon's name is kept on the action, so updateIcons can draw it again in a new palette.
    action->setProperty("symbol", icon);
    control.button->setDefaultAction(action);
    connect(action, &QAction::triggered, this, [this, operation] { start(operation); });
    control.stack->addWidget(control.button);
    control.stack->addWidget(control.spinner);
    control.stack->setAlignment(control.spinner, Qt::AlignCenter);
    return control;
}

void RepositoryToolbar::setModel(RepositoryModel *model)
{
    // The previous model's signals are cut before m_model changes, so an old model can no longer
    // update these controls.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_model = model;
    if (model) {
        m_connections = {
            connect(model, &RepositoryModel::tabChanged, this, &RepositoryToolbar::updateTab),
            connect(model, &RepositoryModel::statusChanged, this,
                    &RepositoryToolbar::updateOperations),
            connect(model, &RepositoryModel::runningOperationChanged, this,
                    &RepositoryToolbar::updateOperations),
        };
    }
    // Refresh and Open In depend only on having a model, so they are set here rather than in
    // updateOperations.
    m_refresh->setEnabled(model != nullptr);
    m_openIn->setEnabled(model != nullptr);
    // Both updates run even for a null model, so the controls show nothing enabled at once.
    updateTab();
    updateOperations();
}

void RepositoryToolbar::setLogAction(QAction *action)
{
    // The log button is made once, on the first call, and appended after Open In; later calls only
    // swap its action.
    if (!m_log) {
        m_log = toolButton(this);
        layout()->addWidget(m_log);
    }
    m_log->setDefaultAction(action);
}

RepositoryToolbar::OperationButtonState
RepositoryToolbar::operationButtonState(Operation operation, std::optional<Operation> running,
                                        const std::optional<RepositoryStatus> &status)
{
    // Fetch works with HEAD on no branch; Pull and Push need a branch.
    const bool needsBranch = operation != Operation::fetch;
    const bool detached = status && status->head.isDetached();
    OperationButtonState state;
    state.spinning = running == operation;
    // With no status every button is disabled. Example: Fetch running and Pull asked gives
    // spinning false and enabled false; nothing running with a detached HEAD gives Pull disabled
    // with detachedText's advice, while Fetch stays enabled with its help text.
    state.enabled = !running && status && !(needsBranch && detached);
    // status is dereferenced only when detached is true, which already needs a status.
    state.toolTip = needsBranch && detached ? detachedText(status->state, status->applyingMailbox)
                                            : helpText(operation);
    return state;
}

QString RepositoryToolbar::detachedText(RepositoryState state, bool applyingMailbox)
{
    // git refuses to switch branches until these operations end, so advice to switch would
    // fail; during a bisect git switches.
    switch (state) {
    case RepositoryState::rebasing:
        // Only a terminal goes on with "git am": the app offers no Continue for it.
        if (applyingMailbox)
            return tr("Patches are being applied: finish or abort them first.");
        return tr("A rebase is in progress: continue or abort it first.");
    case RepositoryState::merging:
        return tr("A merge is in progress: finish or abort it first.");
    case RepositoryState::cherryPicking:
        return tr("A cherry-pick is in progress: finish or abort it first.");
    case RepositoryState::reverting:
        return tr("A revert is in progress: finish or abort it first.");
    case RepositoryState::normal:
    case RepositoryState::bisecting:
        break;
    }
    // normal and bisecting fall through to here: the advice to switch branches.
    return tr("HEAD isn't on a branch. Switch to a branch in Branches first.");
}

QString RepositoryToolbar::helpText(Operation operation)
{
    // The shortcut goes into each tooltip, so it follows the operation's key sequence.
    const QString shortcut = keys(operationKeys(operation));
    switch (operation) {
    case Operation::fetch:
        return tr("Download new commits from the remote without changing your files (%1)")
            .arg(shortcut);
    case Operation::pull:
        return tr("Bring the remote's new commits into this branch (%1)").arg(shortcut);
    case Operation::push:
        return tr("Send this branch's new commits to the remote (%1)").arg(shortcut);
    }
    return {};
}

QToolButton *RepositoryToolbar::tabButton(Tab tab) const
{
    // Segments were added in tab order, so a segment's number is int(tab).
    return m_tabs->segment(int(tab));
}

QToolButton *RepositoryToolbar::operationButton(Operation operation) const
{
    // Indexes by int(operation), which relies on the append order in the constructor.
    return m_operations[int(operation)].button;
}

bool RepositoryToolbar::isSpinning(Operation operation) const
{
    const OperationControl &control = m_operations[int(operation)];
    // Read from the page the stack shows, so it reflects what the user sees after the last
    // updateOperations.
    return control.stack->currentWidget() == control.spinner;
}

void RepositoryToolbar::start(Operation operation)
{
    if (!m_model)
        return;
    // Push goes through the model's push; Fetch and Pull go through run with no branch and true as
    // the third argument.
    if (operation == Operation::push)
        m_model->push();
    else
        m_model->run(operation, std::nullopt, true);
}

void RepositoryToolbar::updateTab()
{
    m_tabs->setEnabled(m_model != nullptr);
    // Without a model the picker is disabled and keeps whichever segment it last showed.
    if (m_model)
        m_tabs->setChosen(int(m_model->tab()));
}

void RepositoryToolbar::updateOperations()
{
    // Without a model both values are empty, so operationButtonState disables every button and
    // shows no spinner.
    const std::optional<Operation> running
        = m_model ? m_model->runningOperation() : std::optional<Operation>();
    const std::optional<RepositoryStatus> status
        = m_model ? m_model->status() : std::optional<RepositoryStatus>();
    for (const OperationControl &control : std::as_const(m_operations)) {
        const OperationButtonState state = operationButtonState(control.operation, running, status);
        QAction *action = control.button->defaultAction();
        // Enabled state and tooltip go on the action, so its shortcut follows the button; a
        // disabled QAction does not fire its shortcut.
        action->setEnabled(state.enabled);
        action->setToolTip(state.toolTip);
        // The spinner takes the button's place in the stack while its operation runs.
        control.stack->setCurrentWidget(state.spinning ? static_cast<QWidget *>(control.spinner)
                                                       : control.button);
    }
}

void RepositoryToolbar::retranslate()
{
    for (Tab tab : RepositoryModel::allTabs())
        tabButton(tab)->setText(tabTitle(tab));
    // One tooltip names all three tabs' shortcuts and is set on every segment.
    const QString tabsHelp = tr("Working Copy (%1), History (%2), Branches (%3)")
                                 .arg(keys(QKeySequence(Qt::CTRL | Qt::Key_1)),
                                      keys(QKeySequence(Qt::CTRL | Qt::Key_2)),
                                      keys(QKeySequence(Qt::CTRL | Qt::Key_3)));
    for (Tab tab : RepositoryModel::allTabs()) {
        tabButton(tab)->setToolTip(tabsHelp);
        tabButton(tab)->setAccessibleDescription(tr("View"));
    }
    QAction *refresh = m_refresh->defaultAction();
    refresh->setText(tr("Refresh"));
    refresh->setToolTip(tr("Read the repository's status again (%1)")
                            .arg(keys(QKeySequence(Qt::CTRL | Qt::Key_R))));
    // Indexed by int(control.operation), so the titles follow the enum's order: Fetch, Pull, Push.
    const QString titles[] = { tr("Fetch"), tr("Pull"), tr("Push") };
    for (const OperationControl &control : std::as_const(m_operations))
        control.button->defaultAction()->setText(titles[int(control.operation)]);
    m_openIn->setText(tr("Open In"));
    m_openIn->setToolTip(
        tr("Open the repository in the file manager, a terminal, an editor or on GitHub"));
    // Tooltips come from translated help and advice texts, so the operation buttons are recomputed
    // too.
    updateOperations();
}

void RepositoryToolbar::updateIcons()
{
    // Icons are drawn from the palette, so changeEvent calls this again on each PaletteChange.
    m_refresh->defaultAction()->setIcon(
        Symbols::icon(QStringLiteral("arrow.clockwise"), palette()));
    for (const OperationControl &control : std::as_const(m_operations)) {
        QAction *action = control.button->defaultAction();
        action->setIcon(Symbols::icon(action->property("symbol").toString(), palette()));
    }
    m_openIn->setIcon(Symbols::icon(QStringLiteral("arrow.up.forward.app"), palette()));
}

void RepositoryToolbar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    if (event->type() == QEvent::PaletteChange)
        updateIcons();
    QWidget::changeEvent(event);
}

} // namespace rsc
