/*
 * Wires the sidebar model, the row delegate and a list view into one column with the add button
 * below it. The view's selection and RepositoryList's selection mirror each other: showSelection
 * writes the list's value into the view, takeSelection writes the user's pick back, and
 * m_applyingSelection keeps the first from echoing through the second. A repaint timer runs only
 * while the model reports animating rows and the widget is visible. Each right-click builds a
 * fresh menu whose rename and remove actions run as coroutines that recheck their guarded pointers
 * after every await.
 */
#include "RavlenSourceControlApp/UI/Sidebar/RepositorySidebar.h"

#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/UI/Shared/AvatarMenuItems.h"
#include "RavlenSourceControlApp/UI/Shared/OpenInMenuItems.h"
#include "RavlenSourceControlApp/UI/Shared/Spinner.h"
#include "RavlenSourceControlApp/UI/Shared/StoreFailureAlert.h"
#include "RavlenSourceControlApp/UI/Sidebar/AddMenuButton.h"
#include "RavlenSourceControlApp/UI/Sidebar/RepositoryRowDelegate.h"
#include "RavlenSourceControlApp/UI/Sidebar/SidebarModel.h"

#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace rsc {

namespace {

// Spinners step every 80 ms; the loading bar's shimmer is smooth enough at that rate too.
constexpr int frameMs = 40;

} // namespace

// The delegate gets the platform's clock, so its spinners and loading bars share one time base;
// the view is created without a parent and is reparented when the layout takes it.
RepositorySidebar::RepositorySidebar(RepositoryList *list, QWidget *parent)
    : QWidget(parent), m_list(list), m_model(new SidebarModel(list, this)),
      m_delegate(new RepositoryRowDelegate(list->platform().clock, this)), m_view(new QListView),
      m_addButton(new AddMenuButton(list))
{
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setUniformItemSizes(false);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setFrameShape(QFrame::NoFrame);
    // Drags default to moving, so dropping a row inside the list reorders it rather than copying
    // it; what a drop does is decided by the model.
    m_view->setDragDropMode(QAbstractItemView::DragDrop);
    m_view->setDefaultDropAction(Qt::MoveAction);
    m_view->setDragEnabled(true);
    m_view->setAcceptDrops(true);
    m_view->setDropIndicatorShown(true);
    // The view only emits customContextMenuRequested, which showContextMenu answers below.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setMouseTracking(true);
    // Lets eventFilter swallow right-button presses before the view turns them into a selection
    // change.
    m_view->viewport()->installEventFilter(this);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(10, 10, 10, 10);
    bar->addWidget(m_addButton);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addLayout(bar);

    connect(m_view, &QListView::customContextMenuRequested, this,
            &RepositorySidebar::showContextMenu);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RepositorySidebar::takeSelection);
    connect(list, &RepositoryList::selectionChanged, this, &RepositorySidebar::showSelection);
    connect(m_model, &QAbstractItemModel::modelReset, this, &RepositorySidebar::showSelection);
    connect(m_model, &SidebarModel::animatingChanged, this, &RepositorySidebar::updateAnimation);
    // Brings the view in line with whatever the list already has selected at construction.
    showSelection();
}

void RepositorySidebar::showSelection()
{
    if (!m_list)
        return;
    const std::optional<RepositoryList::Selection> &selection = m_list->selection();
    std::optional<int> row;
    // The dashboard always sits at row 0; a repository's row is looked up by id and may be absent.
    if (selection && selection->kind == RepositoryList::Selection::Kind::dashboard)
        row = 0;
    else if (selection)
        row = m_model->row(selection->id);
    // Setting the current index emits selectionChanged, which reaches takeSelection; this flag
    // makes that call return at once instead of writing the same value back to the list.
    m_applyingSelection = true;
    // A repository whose model is not made yet shows no selected row until it is.
    if (row)
        m_view->selectionModel()->setCurrentIndex(m_model->index(*row),
                                                  QItemSelectionModel::ClearAndSelect);
    else
        m_view->selectionModel()->clearSelection();
    m_applyingSelection = false;
}

void RepositorySidebar::takeSelection()
{
    if (m_applyingSelection || !m_list)
        return;
    const QModelIndexList selected = m_view->selectionModel()->selectedIndexes();
    // This is reached when showSelection cleared the view because the selected repository has no
    // row yet.
    if (selected.isEmpty()) {
        // The list keeps its selection while no row is selected (a model not made yet).
        showSelection();
        return;
    }
    const QModelIndex index = selected.first();
    if (SidebarModel::kind(index) == SidebarModel::Kind::dashboard)
        m_list->setSelection(RepositoryList::Selection::dashboard());
    else if (const RepositoryModel *model = m_model->repository(index))
        m_list->setSelection(RepositoryList::Selection::repository(model->id()));
}

bool RepositorySidebar::eventFilter(QObject *watched, QEvent *event)
{
    // A right-click opens the clicked row's menu and leaves the selection alone: renaming or
    // removing another repository must not switch the window to it (and its watch with it).
    // The context menu event still follows the press.
    if (watched == m_view->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseButtonDblClick)
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
        return true;
    return QWidget::eventFilter(watched, event);
}

void RepositorySidebar::updateAnimation()
{
    // All three conditions must hold; otherwise the timer stops, so a hidden sidebar or frozen
    // animations cost no repaints.
    if (m_model->isAnimating() && isVisible() && !Spinner::animationsFrozen())
        m_animation.start(frameMs, this);
    else
        m_animation.stop();
    // One repaint either way, so rows drop their spinner or loading bar as soon as animation ends.
    m_view->viewport()->update();
}

void RepositorySidebar::timerEvent(QTimerEvent *event)
{
    // Only m_animation's ticks repaint; any other timer goes to the base class.
    if (event->timerId() != m_animation.timerId())
        return QWidget::timerEvent(event);
    m_view->viewport()->update();
}

void RepositorySidebar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateAnimation();
}

void RepositorySidebar::hideEvent(QHideEvent *event)
{
    // Stopped before the base handler so no tick arrives while hidden; showEvent restarts it
    // through updateAnimation.
    m_animation.stop();
    QWidget::hideEvent(event);
}

QMenu *RepositorySidebar::contextMenu(RepositoryModel *model)
{
    auto *menu = new QMenu(this);
    OpenInMenuItems::add(menu, model);
    menu->addSeparator();
    // The actions can fire after the list or the model is gone, so the lambdas hold guarded
    // pointers and the static coroutines check them before use.
    const QPointer<RepositoryList> list = m_list;
    const QPointer<RepositoryModel> guarded = model;
    connect(menu->addAction(tr("Rename…")), &QAction::triggered, this,
            [list, guarded] { rename(list, guarded); });
    AvatarMenuItems::add(menu, m_list, model);
    connect(menu->addAction(tr("Remove from List…")), &QAction::triggered, this,
            [list, guarded] { remove(list, guarded); });
    return menu;
}

void RepositorySidebar::showContextMenu(const QPoint &position)
{
    // No menu opens unless the point lies on a row that has a repository model.
    RepositoryModel *model = m_model->repository(m_view->indexAt(position));
    if (!model)
        return;
    QMenu *menu = contextMenu(model);
    // contextMenu leaves ownership with the caller; here the menu deletes itself once it closes,
    // so each right-click does not leave one behind.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_view->viewport()->mapToGlobal(position));
}

QCoro::Task<> RepositorySidebar::rename(QPointer<RepositoryList> list,
                                        QPointer<RepositoryModel> model)
{
    if (!list || !model)
        co_return;
    DialogPresenter::TextQuestion question { tr("Rename Repository"),
                                             tr("Leave it empty to use the folder name."),
                                             { { tr("Name"), model->record().name, QString() } },
                                             tr("Rename") };
    auto asked = list->platform().dialogs->askText(question);
    const std::optional<QStringList> texts = co_await asked;
    // The list or the model may have been destroyed while the dialog was open, so both are checked
    // again; a cancelled dialog or an empty answer ends here.
    if (!texts || texts->isEmpty() || !list || !model)
        co_return;
    const QString name = texts->first();
    // The exception is kept and handled after the try block because co_await is not allowed inside
    // a catch handler.
    std::exception_ptr failure;
    try {
        // The store trims the name and falls back to the folder's name when nothing is left.
        list->store().rename(model->id(), name);
    } catch (...) {
        // The old name stays; the table's observation shows whatever is stored.
        failure = std::current_exception();
    }
    if (failure) {
        QCoro::Task<> alerting = StoreFailureAlert::show(list->platform().dialogs, failure);
        co_await alerting;
    }
}

QCoro::Task<> RepositorySidebar::remove(QPointer<RepositoryList> list,
                                        QPointer<RepositoryModel> model)
{
    if (!list || !model)
        co_return;
    DialogPresenter::Confirmation confirmation {
        tr("Remove “%1” from the list?").arg(model->record().name),
        tr("The folder and its files stay on disk."), tr("Remove")
    };
    auto asked = list->platform().dialogs->confirmDestructive(confirmation);
    const bool confirmed = co_await asked;
    // Cancelling, or losing the list or model during the dialog, removes nothing.
    if (!confirmed || !list || !model)
        co_return;
    std::exception_ptr failure;
    try {
        list->store().remove(model->id());
    } catch (...) {
        // The row stays; the table's observation shows whatever is stored.
        failure = std::current_exception();
    }
    if (failure) {
        QCoro::Task<> alerting = StoreFailureAlert::show(list->platform().dialogs, failure);
        co_await alerting;
    }
}

} // namespace rsc
