#pragma once

#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"
#include "RavlenSourceControlApp/UI/Shared/RowListView.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeListMenu.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QShortcut;

namespace rsc {

class BranchLine;
class ChangeListDelegate;
class ChangeListModel;
class EmptyStateWidget;
class FileListLayoutPicker;
class NativeSearchField;

// The Working Copy tab's list of uncommitted changes: the branch line, then a filter field and the
// layout picker above the sections "Conflicts", "Staged" and "Changes", in a flat list or a folder
// tree. Every change goes through the working-copy model; the view keeps its selection and the
// model's in step both ways.
class ChangeListView final : public QWidget
{
    Q_OBJECT

public:
    explicit ChangeListView(WorkingCopyModel &workingCopy, QWidget *parent = nullptr);

    BranchLine *branchLine() const { return m_branchLine; }
    RowListView *list() const { return m_list; }
    NativeSearchField *filterField() const { return m_filter; }
    ChangeListModel *listModel() const { return m_model; }
    EmptyStateWidget *placeholder() const { return m_placeholder; }

    // The title of the confirmation of a discard.
    static QString discardTitle(const WorkingCopyModel::DiscardRequest &request);
    static QString discardMessage(const WorkingCopyModel::DiscardRequest &request);
    // The question before files that still hold conflict markers are marked resolved.
    static QString resolveTitle(const WorkingCopyModel::ResolveRequest &request);
    static QString resolveMessage();

    // The selected rows the list draws as selected: the model keeps rows that a filter, a
    // collapsed folder or a move to another section hides, and no command acts on those.
    QSet<WorkingCopyModel::Row> shownSelection() const;
    // The rows a context click at `position` concerns, in display order: the selected rows when
    // it lands on one of them, else the clicked row; none off the file rows.
    QList<WorkingCopyModel::Row> menuRows(const QPoint &position) const;
    // The context menu's content for `rows`, in display order.
    ChangeListMenu menu(const QList<WorkingCopyModel::Row> &rows) const;
    void perform(ChangeListMenu::Item item, const ChangeListMenu &content);

    // The staging of the boxes and the section buttons: unstages in the staged section, marks
    // resolved in the conflicts, else stages.
    static QCoro::Task<> toggleStage(QPointer<WorkingCopyModel> workingCopy,
                                     QList<StatusEntry> entries, WorkingCopyModel::Area area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void applySelectionToView();
    void takeSelectionFromView();
    void updatePlaceholder();
    void retranslate();
    void toggleFolder(int row);
    // A row's box: stages or unstages the file, or every file below the folder.
    void toggleRowStage(int row);
    // A row's named actions for assistive technology: a folder's "Expand" or "Collapse", and
    // what its box does.
    QList<AccessibleRows::Action> rowActions(int row);
    void showMenu(const QPoint &position);
    // Asks the question of the model's pending discard or marking once, then runs it if
    // confirmed.
    void presentDiscard();
    void presentResolve();
    static QCoro::Task<> stageSelection(QPointer<WorkingCopyModel> workingCopy,
                                        QSet<WorkingCopyModel::Row> rows);

    QPointer<WorkingCopyModel> m_workingCopy;
    BranchLine *m_branchLine;
    NativeSearchField *m_filter;
    FileListLayoutPicker *m_picker;
    RowListView *m_list;
    ChangeListModel *m_model;
    ChangeListDelegate *m_delegate;
    EmptyStateWidget *m_placeholder;
    QShortcut *m_find;
    QShortcut *m_discard;
    bool m_syncingSelection = false;
    // The request on screen, so that a second notification of it opens no second dialog.
    std::optional<QUuid> m_presentedDiscard;
    std::optional<QUuid> m_presentedResolve;
};

} // namespace rsc
