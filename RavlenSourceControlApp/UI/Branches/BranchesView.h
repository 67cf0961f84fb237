#pragma once

#include "RavlenSourceControlApp/UI/Shared/SelectableRowTreeView.h"
#include "RavlenSourceControlCore/Models/Branch.h"
#include "RavlenSourceControlCore/Models/RepositoryStatus.h"
#include "RavlenSourceControlCore/Models/Stash.h"
#include "RavlenSourceControlCore/Models/Tag.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QMenu;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;

namespace rsc {

class BranchesModel;
class DialogPresenter;

// The Branches tab: a toolbar ("New Branch…", "Stash Changes…", "New Tag…", "Push Tags"), then
// the local and remote branches, stashes and tags in four sections, with a double-click action
// and a menu per kind of row. It loads the model whenever it comes on screen and after every
// refresh of the repository. Every change runs as a model operation in a task of its own that
// the view does not wait for; failures reach the repository view's error banner. Questions and
// confirmations go through the platform's DialogPresenter; the view state below says which is
// open and keeps the texts typed into them.
class BranchesView final : public QWidget
{
    Q_OBJECT

public:
    // `now` gives the present for the stashes' and tags' relative dates.
    explicit BranchesView(BranchesModel &branches, QWidget *parent = nullptr,
                          std::function<QDateTime()> now = &QDateTime::currentDateTimeUtc);
    ~BranchesView() override;

    // Which toolbar buttons are enabled.
    struct ToolbarState
    {
        bool newBranch = false;
        bool stashChanges = false;
        bool newTag = false;
        bool pushTags = false;
        friend bool operator==(const ToolbarState &, const ToolbarState &) = default;
    };
    // A branch needs a status whose HEAD has a commit; a stash also needs a change; a tag needs
    // the last commit; pushing needs a tag.
    static ToolbarState toolbarState(const std::optional<RepositoryStatus> &status,
                                     bool hasLastCommit, bool hasTags);
    ToolbarState shownToolbarState() const;

    // The name a branch is known by once switched to: a remote branch's name without its remote.
    static QString localName(const Branch &branch);
    // `text` for a menu item, its "&" doubled so that none becomes a mnemonic.
    static QString menuText(QString text);

    // View state.
    const std::optional<QString> &selection() const { return m_selection; }
    void setSelection(std::optional<QString> id);
    bool isCreating() const { return m_creating; }
    bool isStashing() const { return m_stashing; }
    bool isTagging() const { return m_tagging; }
    const QString &newName() const { return m_newName; }
    const QString &stashMessage() const { return m_stashMessage; }
    const QString &tagMessage() const { return m_tagMessage; }
    const std::optional<Branch> &deleting() const { return m_deleting; }
    const std::optional<Branch> &renaming() const { return m_renaming; }
    const std::optional<Stash> &dropping() const { return m_dropping; }
    const std::optional<Tag> &deletingTag() const { return m_deletingTag; }

    // The toolbar's actions.
    void newBranch();
    void stashChanges();
    void newTag();
    void pushTags();

    // The list: shown once the model has loaded, placeholders before.
    SelectableRowTreeView *list() const { return m_list; }
    bool showsList() const;
    // The row menu of `id` filled into `into`: a branch's, a stash's or a tag's, nothing for an
    // id that matches nothing.
    void menu(const QString &id, QMenu *into);
    // A double-click on the rows `ids`: the first one's branch is switched to, its stash opened.
    void primaryAction(const QStringList &ids);

    QPushButton *newBranchButton() const { return m_newBranch; }
    QPushButton *stashButton() const { return m_stash; }
    QPushButton *newTagButton() const { return m_newTag; }
    QPushButton *pushTagsButton() const { return m_pushTags; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void updateToolbar();
    void updateContent();
    void populate();
    // Words the stashes' and tags' dates again against the present, as time passes.
    void refreshDates();
    // "main (no commits yet)" while the current branch has no commit.
    std::optional<QString> unbornLabel() const;
    void load();
    void openContextMenu(const QPoint &position);
    void branchMenu(const Branch &branch, QMenu *into);
    void stashMenu(const Stash &stash, QMenu *into);
    void tagMenu(const Tag &tag, QMenu *into);
    void rename(const Branch &branch);
    void showPendingSwitch();
    std::shared_ptr<DialogPresenter> dialogs() const;

    // One per dialog: each asks, clears its view state when it closes, and starts the operation.
    QCoro::Task<> askNewBranch();
    QCoro::Task<> askStash();
    QCoro::Task<> askNewTag();
    QCoro::Task<> askRename();
    QCoro::Task<> askPendingSwitch(Branch branch);
    QCoro::Task<> confirmDelete();
    QCoro::Task<> confirmDeleteTag();
    QCoro::Task<> confirmDrop();
    // Asks the destructive confirmation, then clears `pending` whatever the answer; whether it
    // was confirmed.
    template<typename Item>
    QCoro::Task<bool> confirmClearing(QString message, QString informativeText,
                                      QString confirmTitle,
                                      std::optional<Item> BranchesView::*pending);

    QPointer<BranchesModel> m_branches;

    std::function<QDateTime()> m_now;
    std::optional<QString> m_selection;
    bool m_creating = false;
    QString m_newName;
    bool m_stashing = false;
    QString m_stashMessage;
    std::optional<Branch> m_deleting;
    std::optional<Stash> m_dropping;
    std::optional<Branch> m_renaming;
    bool m_tagging = false;
    QString m_tagMessage;
    std::optional<Tag> m_deletingTag;
    bool m_askingSwitch = false;
    std::optional<QString> m_unbornLabel;

    QPushButton *m_newBranch;
    QPushButton *m_stash;
    QPushButton *m_newTag;
    QPushButton *m_pushTags;
    QStackedWidget *m_pages;
    QWidget *m_placeholder;
    SelectableRowTreeView *m_list;
    QStandardItemModel *m_items;
};

} // namespace rsc
