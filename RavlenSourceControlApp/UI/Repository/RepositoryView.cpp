/*
 * Shows one repository: the toolbar, an optional banner for the last operation's error, and a page
 * stack holding a missing-folder notice, the tab screens, a refresh-failure page and skeleton
 * placeholders. setModel tears down everything tied to the previous model (filesystem watch,
 * signal connections, open sheets, built screens) and connects the new model's signals, after
 * which updateContent picks the page through contentFor whenever status, errors, refresh count or
 * tab change. Tab screens come from per-tab factories, built on first use and kept until the model
 * or a factory changes. The publish, sign-in and inspection sheets and the skip confirmation open
 * and close to follow the model's pending requests.
 */
#include "RavlenSourceControlApp/UI/Repository/RepositoryView.h"

#include "RavlenSourceControlApp/Services/DialogPresenter.h"
#include "RavlenSourceControlApp/Services/PlatformServices.h"
#include "RavlenSourceControlApp/UI/Repository/RepositorySkeleton.h"
#include "RavlenSourceControlApp/UI/Repository/RepositoryToolbar.h"
#include "RavlenSourceControlApp/UI/Shared/ConfirmedRequest.h"
#include "RavlenSourceControlApp/UI/Shared/EmptyStateWidget.h"
#include "RavlenSourceControlApp/UI/Shared/GitErrorBanner.h"
#include "RavlenSourceControlApp/UI/Shared/SheetDialog.h"
#include "RavlenSourceControlApp/UI/Shared/SignInSheet.h"
#include "RavlenSourceControlCore/Text/VisibleControls.h"

#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace rsc {

namespace {

// Margin on every side of a banner slot; a slot's top margin becomes this only while its banner
// shows.
constexpr int inset = 12;

QVBoxLayout *bannerSlot(QVBoxLayout *parent, int bottom)
{
    // The slot starts with a top inset; the update methods set the top to 0 while no banner shows,
    // so an empty slot takes no height.
    auto *slot = new QVBoxLayout;
    slot->setContentsMargins(inset, inset, inset, bottom);
    parent->addLayout(slot);
    return slot;
}

} // namespace

RepositoryView::RepositoryView(QWidget *parent)
    : QWidget(parent), m_toolbar(new RepositoryToolbar(this)), m_pages(new QStackedWidget(this)),
      m_missing(new EmptyStateWidget(m_pages)), m_screenPage(new QWidget(m_pages)),
      m_screens(new QStackedWidget(m_screenPage)), m_refreshPage(new QWidget(m_pages)),
      m_placeholders(new QStackedWidget(m_pages))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(m_toolbar);
    // This slot sits between the toolbar and the pages, so an operation error shows above every
    // page.
    m_operationSlot = bannerSlot(stack, 0);

    m_missing->setSymbol(QStringLiteral("folder.badge.questionmark"));
    m_pages->addWidget(m_missing);

    auto *screenStack = new QVBoxLayout(m_screenPage);
    screenStack->setContentsMargins(0, 0, 0, 0);
    screenStack->setSpacing(0);
    m_inProgressSlot = bannerSlot(screenStack, 0);
    screenStack->addWidget(m_screens, 1);
    m_pages->addWidget(m_screenPage);

    auto *refreshStack = new QVBoxLayout(m_refreshPage);
    refreshStack->setContentsMargins(0, 0, 0, 0);
    m_refreshSlot = bannerSlot(refreshStack, inset);
    refreshStack->addStretch(1);
    m_pages->addWidget(m_refreshPage);

    // Placeholders are added in allTabs order, so updateContent selects one with
    // setCurrentIndex(int(tab)).
    for (RepositoryModel::Tab tab : RepositoryModel::allTabs())
        m_placeholders->addWidget(new RepositorySkeleton(tab, m_placeholders));
    m_pages->addWidget(m_placeholders);
    stack->addWidget(m_pages, 1);

    m_missing->setTitle(tr("The folder was moved or deleted"));
    // With no model, setModel still runs every update, leaving the placeholder page up and the
    // toolbar disabled.
    setModel(nullptr);
}

RepositoryView::~RepositoryView()
{
    // Stops the watch of the shown model, so it does not keep running after the view is gone.
    stopWatching();
}

void RepositoryView::stopWatching()
{
    // Requests a stop through the token handed to watchFileSystem, then drops the stop source; the
    // next model gets a fresh one.
    if (m_watch)
        m_watch->request_stop();
    m_watch.reset();
}

void RepositoryView::setModel(RepositoryModel *model)
{
    // The same repository again keeps its watch, screens and sheets.
    if (model && model == m_model)
        return;
    stopWatching();
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    // The sheets belong to the model they were opened for.
    for (QDialog *sheet : { static_cast<QDialog *>(m_publish.data()),
                            static_cast<QDialog *>(m_signIn.data()), m_inspection.data() })
        delete sheet;
    // Built screens and the in-progress banner were made for the old model, so they are deleted
    // and built again on demand.
    clearScreens();
    // Showing another repository is no choice of a tab: the focus stays where the user put it.
    m_listFocusPending = false;
    m_model = model;
    // The toolbar follows the same model, with its own connections.
    m_toolbar->setModel(model);

    if (model) {
        m_connections = {
            connect(model, &RepositoryModel::recordChanged, this,
                    [this] {
                        updateTitle();
                        updateContent();
                    }),
            connect(model, &RepositoryModel::operationErrorChanged, this,
                    &RepositoryView::updateOperationBanner),
            connect(model, &RepositoryModel::statusChanged, this, &RepositoryView::updateContent),
            connect(model, &RepositoryModel::refreshErrorChanged, this,
                    &RepositoryView::updateContent),
            connect(model, &RepositoryModel::refreshCountChanged, this,
                    &RepositoryView::updateContent),
            connect(model, &RepositoryModel::tabChanged, this, &RepositoryView::tabChosen),
            connect(model, &RepositoryModel::tabChosen, this, &RepositoryView::tabChosen),
            connect(model, &RepositoryModel::pendingPublishChanged, this,
                    &RepositoryView::updatePublish),
            connect(model, &RepositoryModel::pendingSignInChanged, this,
                    &RepositoryView::updateSignIn),
            connect(model, &RepositoryModel::inspectionChanged, this,
                    &RepositoryView::updateInspection),
            connect(model, &RepositoryModel::skipRequestChanged, this,
                    &RepositoryView::presentSkip),
        };
        // A new stop source per model: its token tells watchFileSystem when this view stops
        // watching.
        m_watch.emplace();
        model->watchFileSystem(m_watch->get_token());
    }
    // Every update runs once, whether or not there is a model, so nothing from the previous
    // repository stays shown.
    updateTitle();
    updateOperationBanner();
    updateContent();
    updatePublish();
    updateSignIn();
    updateInspection();
    presentSkip();
}

void RepositoryView::setTabScreenFactory(RepositoryModel::Tab tab, TabScreenFactory factory)
{
    // Screens built by an earlier factory are dropped, so the next updateContent builds the shown
    // tab with this one.
    m_screenFactories.insert(tab, std::move(factory));
    clearScreens();
    updateContent();
}

void RepositoryView::setInProgressBannerFactory(InProgressBannerFactory factory)
{
    m_inProgressFactory = std::move(factory);
    updateContent();
}

void RepositoryView::setInspectionSheetFactory(InspectionSheetFactory factory)
{
    m_inspectionFactory = std::move(factory);
}

QString RepositoryView::titleFor(const RepositoryRecord &record)
{
    // Example: name "app" and path "/src/app" give "app — /src/app".
    return record.name + QStringLiteral(" — ") + record.path;
}

RepositoryView::Content RepositoryView::contentFor(bool folderExists, bool hasStatus,
                                                   bool hasRefreshError)
{
    if (!folderExists)
        return Content::missingFolder;
    if (hasStatus)
        return Content::screen;
    if (hasRefreshError)
        return Content::refreshFailure;
    return Content::placeholder;
}

QWidget *RepositoryView::shownScreen() const
{
    // Null whenever another page, or none, is shown.
    return m_content == Content::screen ? m_screens->currentWidget() : nullptr;
}

RepositorySkeleton *RepositoryView::shownPlaceholder() const
{
    return m_content == Content::placeholder
        ? static_cast<RepositorySkeleton *>(m_placeholders->currentWidget())
        : nullptr;
}

void RepositoryView::clearScreens()
{
    for (const TabScreen &screen : std::as_const(m_screensByTab))
        delete screen.screen;
    m_screensByTab.clear();
    delete m_inProgressBanner;
    m_inProgressBanner = nullptr;
}

void RepositoryView::updateTitle()
{
    setWindowTitle(m_model ? titleFor(m_model->record()) : QString());
}

void RepositoryView::updateOperationBanner()
{
    // The banner is built again on each call rather than updated, and deleted first so at most one
    // is in the slot.
    delete m_operationBanner;
    m_operationBanner = nullptr;
    const bool shown = m_model && m_model->operationError();
    m_operationSlot->setContentsMargins(inset, shown ? inset : 0, inset, 0);
    if (!shown)
        return;
    // The banner's buttons keep a QPointer to the model, so a click after the model is gone does
    // nothing.
    const QPointer<RepositoryModel> model = m_model;
    m_operationBanner = new GitErrorBanner(
        m_model->operationError(),
        [model] {
            if (model)
                model->askToSignIn();
        },
        [this] { Q_EMIT showLogRequested(); },
        [model] {
            if (model)
                model->clearOperationError();
        },
        this);
    m_operationSlot->addWidget(m_operationBanner);
}

// Picks the page; runs on every relevant model signal, on each tab choice and on showEvent.
void RepositoryView::updateContent()
{
    if (!m_model) {
        m_content = Content::none;
        // With no model the placeholder page shows, with m_content none, so shownScreen and
        // shownPlaceholder both return null.
        m_pages->setCurrentWidget(m_placeholders);
        return;
    }
    // Asked each time the content is built: a folder moved away shows at the next change.
    const bool exists = QFileInfo::exists(m_model->record().path);
    // Example: the folder exists, there is no status yet and the refresh failed, so the
    // refresh-failure page shows.
    m_content = contentFor(exists, m_model->status().has_value(), bool(m_model->refreshError()));
    const RepositoryModel::Tab tab = m_model->tab();
    switch (m_content) {
    case Content::none:
        break;
    case Content::missingFolder:
        m_missing->setDescription(m_model->record().path);
        m_pages->setCurrentWidget(m_missing);
        break;
    case Content::screen: {
        // The in-progress banner is built again each time the screen page is chosen, from the
        // current status.
        updateInProgressBanner();
        const TabScreen screen = screenFor(tab);
        // Taken before the stacks switch pages: a page that loses the focus hands it to the
        // next page's first control.
        QWidget *focusBefore = window()->focusWidget();
        showScreen(screen.screen, focusBefore);
        m_pages->setCurrentWidget(m_screenPage);
        focusChosenList(screen, focusBefore);
        break;
    }
    case Content::refreshFailure:
        // The previous failure's banner is deleted first, so only the newest error shows.
        delete m_refreshBanner;
        // A refresh failure's banner gets no callbacks.
        m_refreshBanner = new GitErrorBanner(m_model->refreshError(), {}, {}, {}, m_refreshPage);
        m_refreshSlot->addWidget(m_refreshBanner);
        m_pages->setCurrentWidget(m_refreshPage);
        break;
    case Content::placeholder:
        // Index and tab agree because placeholders were added in allTabs order.
        m_placeholders->setCurrentIndex(int(tab));
        m_pages->setCurrentWidget(m_placeholders);
        break;
    }
}

RepositoryView::TabScreen RepositoryView::screenFor(RepositoryModel::Tab tab)
{
    // A screen already built for the tab is reused, which keeps its state and selection.
    if (const auto built = m_screensByTab.constFind(tab); built != m_screensByTab.cend())
        return *built;
    const TabScreenFactory factory = m_screenFactories.value(tab);
    // Without a factory an empty QWidget is built, so the tab still shows a page.
    const TabScreen screen = factory ? factory(*m_model, m_screens) : new QWidget(m_screens);
    m_screensByTab.insert(tab, screen);
    m_screens->addWidget(screen.screen);
    return screen;
}

void RepositoryView::tabChosen()
{
    // The focus at the moment of the choice is stored, so focusChosenList can tell later whether
    // the user moved it meanwhile.
    m_listFocusPending = true;
    QWidget *focus = window()->focusWidget();
    m_focusAtChoice = focus;
    // Kept apart from m_focusAtChoice, so the case of a focused widget that later went away can be
    // told from no focus at all.
    m_hadFocusAtChoice = focus != nullptr;
    updateContent();
}

bool RepositoryView::focusMovedSinceChoice(QWidget *focus) const
{
    // A widget that held the focus and went away handed it on by itself: Qt moved it, not the
    // user.
    if (m_hadFocusAtChoice)
        return m_focusAtChoice && focus != m_focusAtChoice;
    // When nothing had the focus at the choice, any focus now counts as a move by the user.
    return focus != nullptr;
}

void RepositoryView::focusChosenList(const TabScreen &screen, QWidget *focusBefore)
{
    // A hidden list would take the keys without showing what they do: wait until the screen
    // shows.
    if (!m_listFocusPending || !screen.screen->isVisible())
        return;
    // Cleared once the screen is visible, so the list takes the focus at most once per choice.
    m_listFocusPending = false;
    // A control of the screen that has the focus already keeps it, and so does a field the user
    // went to while the screen was on its way.
    if (screen.list && !screen.screen->isAncestorOf(focusBefore)
        && !focusMovedSinceChoice(focusBefore))
        screen.list->setFocus(Qt::OtherFocusReason);
}

void RepositoryView::showScreen(QWidget *screen, QWidget *focus)
{
    // A screen hidden with the focus hands it along the focus chain, to the sidebar's list first,
    // which would take it and paint itself in the frame of the switch only to give it up again:
    // the stack holds the focus meanwhile and hands it to the new screen's control.
    QWidget *leaving = m_screens->currentWidget();
    // Only when the focus is inside the screen that is leaving; otherwise the switch leaves the
    // focus alone.
    const bool handsFocus = leaving && leaving != screen && focus && leaving->isAncestorOf(focus);
    if (handsFocus)
        m_screens->setFocus(Qt::OtherFocusReason);
    m_screens->setCurrentWidget(screen);
    // If the stack lost the focus during the switch, whatever took it keeps it.
    if (!handsFocus || !m_screens->hasFocus())
        return;
    // The control the screen had the focus in last, else its first one in the focus chain.
    const auto takes = [screen](QWidget *widget) {
        return widget && screen->isAncestorOf(widget) && widget->isVisible() && widget->isEnabled()
            && !widget->focusProxy() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
    };
    // Starts from the screen's last focused control and walks its focus chain until a control can
    // take the focus or the walk is back at the screen; if none can, the screen itself gets it.
    QWidget *control = screen->focusWidget();
    for (QWidget *next = screen->nextInFocusChain(); !takes(control) && next != screen;
         next = next->nextInFocusChain())
        control = next;
    (takes(control) ? control : screen)->setFocus(Qt::OtherFocusReason);
}

void RepositoryView::updateInProgressBanner()
{
    const RepositoryStatus &status = *m_model->status();
    delete m_inProgressBanner;
    m_inProgressBanner = nullptr;
    // A banner shows only in a state other than normal and only when a factory is set.
    const bool shown = status.state != RepositoryState::normal && m_inProgressFactory;
    m_inProgressSlot->setContentsMargins(inset, shown ? inset : 0, inset, 0);
    if (!shown)
        return;
    m_inProgressBanner = m_inProgressFactory(*m_model, status, m_screenPage);
    m_inProgressSlot->addWidget(m_inProgressBanner);
}

QString RepositoryView::skipTitle(const RepositoryModel::SkipRequest &request)
{
    // The commit title goes through withVisibleControls before it is put into the question.
    return tr("Nothing is left to commit of “%1” (%2): the resolution left it empty. Skip it?")
        .arg(withVisibleControls(request.commit.title()), request.commit.shortOID());
}

QString RepositoryView::skipMessage()
{
    return tr("The rebase goes on without it.");
}

void RepositoryView::presentSkip()
{
    // Only a request that differs from m_presentedSkip goes on to a confirmation, so repeated
    // signals do not ask twice.
    if (!isNewRequest(m_model ? m_model->skipRequest() : std::nullopt, m_presentedSkip))
        return;
    const RepositoryModel::SkipRequest request = *m_model->skipRequest();
    DialogPresenter::Confirmation confirmation;
    confirmation.message = skipTitle(request);
    confirmation.informativeText = skipMessage();
    // Never the default: Return and Escape both cancel, and the rebase stays at its stop.
    confirmation.confirmTitle = tr("Skip Commit");
    // confirmThenRun gets the model, its dialogs, the request, setSkipRequest and
    // skipEmptyRebaseCommit; the returned task is kept in a local.
    QCoro::Task<> confirming
        = confirmThenRun(m_model, m_model->platform().dialogs, request, std::move(confirmation),
                         &RepositoryModel::setSkipRequest, &RepositoryModel::skipEmptyRebaseCommit);
}

void RepositoryView::updatePublish()
{
    const bool pending = m_model && m_model->pendingPublish();
    if (!pending) {
        // deleteLater, so a sheet whose own signal led here is not destroyed while that signal
        // runs.
        if (m_publish)
            m_publish->deleteLater();
        m_publish = nullptr;
        return;
    }
    // A sheet already open stays, so repeated signals do not stack sheets.
    if (m_publish)
        return;
    auto *dialog = new SheetDialog(this);
    // The sheet deletes itself on close; m_publish is a guarded pointer that is also cleared in
    // the finished handler.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTitle(tr("Publish “%1” to origin?").arg(*m_model->pendingPublish()));
    auto *message = new QLabel(
        tr("The branch has no upstream yet. It will be pushed to origin and tracked from now on."),
        dialog);
    message->setWordWrap(true);
    dialog->contentLayout()->addWidget(message);
    dialog->addCancelButton(tr("Cancel"));
    dialog->addConfirmButton(tr("Publish"));
    connect(dialog, &SheetDialog::confirmed, this, &RepositoryView::publish);
    const QPointer<RepositoryModel> model = m_model;
    // Closing by any road forgets the question; showing it never writes anything.
    connect(dialog, &QDialog::finished, this, [this, model] {
        m_publish = nullptr;
        if (model)
            model->setPendingPublish(std::nullopt);
    });
    m_publish = dialog;
    dialog->open();
}

void RepositoryView::publish()
{
    // The branch as it is when the button is pressed: nothing when the question was withdrawn.
    const std::optional<QString> branch = m_model ? m_model->pendingPublish() : std::nullopt;
    // The branch is read before accept, because accept emits finished and its handler sets the
    // pending publish to nullopt.
    if (m_publish)
        m_publish->accept();
    if (!branch || !m_model)
        return;
    // Pushes the branch that was asked about, with true as run's third argument.
    m_model->run(RepositoryModel::RemoteOperation::push, branch, true);
}

void RepositoryView::updateSignIn()
{
    // A sheet needs both a pending request and a sign-in object from the model, since both are
    // dereferenced below.
    const bool pending = m_model && m_model->pendingSignIn() && m_model->signIn();
    if (!pending) {
        // The request was withdrawn: a sheet that is not signing in goes with it.
        if (m_signIn && !m_signIn->isSigningIn())
            m_signIn->reject();
        return;
    }
    if (m_signIn)
        return;
    auto *sheet = new SignInSheet(*m_model->signIn(), *m_model->pendingSignIn(), this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<RepositoryModel> model = m_model;
    connect(sheet, &QDialog::finished, this, [this, model] {
        // Closed: clearing the request must not close it again.
        m_signIn = nullptr;
        if (model)
            model->setPendingSignIn(std::nullopt);
    });
    m_signIn = sheet;
    sheet->open();
}

void RepositoryView::updateInspection()
{
    // A sheet needs a pending inspection and a factory; without a factory any open sheet is
    // rejected.
    const bool pending = m_model && m_model->inspection() && m_inspectionFactory;
    if (!pending) {
        if (m_inspection)
            m_inspection->reject();
        return;
    }
    if (m_inspection)
        return;
    QDialog *sheet = m_inspectionFactory(*m_model, *m_model->inspection(), this);
    // The factory may return null: nothing opens and the model's inspection stays set.
    if (!sheet)
        return;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<RepositoryModel> model = m_model;
    connect(sheet, &QDialog::finished, this, [this, model] {
        m_inspection = nullptr;
        if (model)
            model->setInspection(std::nullopt);
    });
    m_inspection = sheet;
    sheet->open();
}

void RepositoryView::showEvent(QShowEvent *event)
{
    // Recomputed on show: focusChosenList waits for a visible screen, and the folder's existence
    // is checked again.
    updateContent();
    QWidget::showEvent(event);
}

void RepositoryView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_missing->setTitle(tr("The folder was moved or deleted"));
        // The publish title is built again with the current branch, because the open sheet shows a
        // translated string.
        if (m_publish && m_model && m_model->pendingPublish())
            m_publish->setTitle(tr("Publish “%1” to origin?").arg(*m_model->pendingPublish()));
    }
    QWidget::changeEvent(event);
}

SheetDialog *RepositoryView::publishConfirmation() const
{
    return m_publish;
}

SignInSheet *RepositoryView::signInSheet() const
{
    return m_signIn;
}

QDialog *RepositoryView::inspectionSheet() const
{
    return m_inspection;
}

} // namespace rsc
