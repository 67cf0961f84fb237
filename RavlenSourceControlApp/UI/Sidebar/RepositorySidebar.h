#pragma once

#include <QBasicTimer>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QListView;
class QMenu;

namespace rsc {

class AddMenuButton;
class RepositoryList;
class RepositoryModel;
class RepositoryRowDelegate;
class SidebarModel;

// The sidebar column: "Dashboard", then the "Repositories" section with one painted row per
// repository, and the "Add" button pinned below the list. The selection follows
// RepositoryList::selection both ways. Rows are reordered by dragging and folders added by
// dropping them; a row's context menu opens the folder elsewhere, renames, sets the picture and
// removes the repository from the list (its folder stays on disk).
class RepositorySidebar final : public QWidget
{
    Q_OBJECT

public:
    explicit RepositorySidebar(RepositoryList *list, QWidget *parent = nullptr);

    QListView *listView() const { return m_view; }
    SidebarModel *model() const { return m_model; }
    RepositoryRowDelegate *delegate() const { return m_delegate; }
    AddMenuButton *addButton() const { return m_addButton; }
    // Whether the repaint timer of spinners and loading bars runs.
    bool isAnimating() const { return m_animation.isActive(); }

    // The context menu of the repository `model`, built now; the caller owns it.
    QMenu *contextMenu(RepositoryModel *model);

    // "Rename…" and "Remove from List…": ask through the dialog presenter, then call the store.
    // Each ends when its dialog has closed and the store has answered.
    static QCoro::Task<> rename(QPointer<RepositoryList> list, QPointer<RepositoryModel> model);
    static QCoro::Task<> remove(QPointer<RepositoryList> list, QPointer<RepositoryModel> model);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showSelection();
    void takeSelection();
    void updateAnimation();
    void showContextMenu(const QPoint &position);

    QPointer<RepositoryList> m_list;
    SidebarModel *m_model;
    RepositoryRowDelegate *m_delegate;
    QListView *m_view;
    AddMenuButton *m_addButton;
    QBasicTimer m_animation;
    bool m_applyingSelection = false;
};

} // namespace rsc
