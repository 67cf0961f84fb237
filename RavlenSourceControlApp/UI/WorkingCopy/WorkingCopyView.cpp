/*
 * Builds the Working Copy tab from two nested splits and keeps the diff pane and amend check in
 * step with the models. Both run only while the view is visible and only when their inputs differ
 * from the last run. The diff compares a DiffTrigger snapshot of refresh count, selection and diff
 * options; the amend check compares the refresh count alone. hideEvent forgets both and stops any
 * running load, so the next showEvent runs both again.
 */
#include "RavlenSourceControlApp/UI/WorkingCopy/WorkingCopyView.h"

#include "RavlenSourceControlApp/Models/CommitComposer.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/UI/Diff/DiffView.h"
#include "RavlenSourceControlApp/UI/Shared/PaneSplit.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeListView.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/CommitComposerView.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/SensitiveWarningSheet.h"

#include <QVBoxLayout>

namespace rsc {

WorkingCopyView::WorkingCopyView(RepositoryModel &model, QWidget *parent)
    : QWidget(parent), m_model(&model), m_workingCopy(&model.workingCopy()),
      m_changeList(new ChangeListView(model.workingCopy())),
      m_composer(new CommitComposerView(model.composer())),
      m_diff(new DiffView(model.workingCopy())),
      m_inner(new PaneSplit(Qt::Vertical, { PaneSplit::Pane::second, 250, 640, 320, 180 },
                            m_changeList, m_composer)),
      m_outer(new PaneSplit(Qt::Horizontal, { PaneSplit::Pane::first, 300, 680, 420, 340 }, m_inner,
                            m_diff))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_outer);

    // A refresh is the one signal that drives both the diff and the amend check.
    connect(&model, &RepositoryModel::refreshCountChanged, this, [this] {
        reloadDiff();
        checkAmend();
    });
    connect(m_workingCopy, &WorkingCopyModel::selectionChanged, this, &WorkingCopyView::reloadDiff);
    connect(m_workingCopy, &WorkingCopyModel::diffOptionsChanged, this,
            &WorkingCopyView::reloadDiff);
}

WorkingCopyView::~WorkingCopyView()
{
    // The QPointer test covers a working-copy model already destroyed before the view.
    if (m_workingCopy)
        m_workingCopy->stopLoadingDiff();
}

WorkingCopyView::DiffTrigger WorkingCopyView::trigger() const
{
    return { m_model->refreshCount(), m_workingCopy->selection(), m_workingCopy->diffOptions() };
}

void WorkingCopyView::reloadDiff()
{
    // A hidden view loads nothing; showEvent catches up when it reappears.
    if (!m_model || !m_workingCopy || !isVisible())
        return;
    DiffTrigger current = trigger();
    // An equal snapshot means nothing this view reads has changed, so no second load starts.
    if (m_lastTrigger == current)
        return;
    m_lastTrigger = std::move(current);
    // A newer load stops the running one, its git run included, and drops its result.
    QCoro::Task<> loading = m_workingCopy->loadDiff();
}

void WorkingCopyView::checkAmend()
{
    if (!m_model || !isVisible())
        return;
    const qint64 count = m_model->refreshCount();
    // Runs at most once per refresh count while visible.
    if (m_lastAmendCheck == count)
        return;
    m_lastAmendCheck = count;
    QCoro::Task<> checking = m_model->composer().checkAmend();
}

void WorkingCopyView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    reloadDiff();
    checkAmend();
}

void WorkingCopyView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Leaving the screen stops the running load; coming back reads the diff again.
    m_lastTrigger.reset();
    m_lastAmendCheck.reset();
    if (m_workingCopy)
        m_workingCopy->stopLoadingDiff();
}

} // namespace rsc
