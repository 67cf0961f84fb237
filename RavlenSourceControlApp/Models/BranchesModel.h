#pragma once

#include "RavlenSourceControlApp/Foundation/SupersedingLoad.h"
#include "RavlenSourceControlCore/Domain/OperationOutput.h"
#include "RavlenSourceControlCore/Models/Branch.h"
#include "RavlenSourceControlCore/Models/Commit.h"
#include "RavlenSourceControlCore/Models/Stash.h"
#include "RavlenSourceControlCore/Models/Tag.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace rsc {

class RepositoryModel;

// The Branches tab's state of one repository: its local and remote branches, its tags and its
// stashes, read together by load(), and every operation on them, each a logged write of the
// repository model. The operations never edit the lists: the write's refresh raises the
// repository's refresh count and the views load again. The History tab uses the same model for
// its branch list and to make a branch or a tag at a commit. Main thread only; the repository
// model owns it.
class BranchesModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<rsc::Branch> branches READ branches NOTIFY branchesChanged)
    Q_PROPERTY(QList<rsc::Stash> stashes READ stashes NOTIFY stashesChanged)
    Q_PROPERTY(QList<rsc::Tag> tags READ tags NOTIFY tagsChanged)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged)
    Q_PROPERTY(std::optional<rsc::Branch> pendingSwitch READ pendingSwitch WRITE setPendingSwitch
                   NOTIFY pendingSwitchChanged)

public:
    explicit BranchesModel(RepositoryModel &model, QObject *parent = nullptr);
    ~BranchesModel() override;

    RepositoryModel &model() const { return m_model; }
    // Local branches first, then remote ones, in git's order; from the last read that succeeded.
    const QList<Branch> &branches() const { return m_branches; }
    // Newest first.
    const QList<Stash> &stashes() const { return m_stashes; }
    // Newest creation date first.
    const QList<Tag> &tags() const { return m_tags; }
    // False until the first load that was not stopped has ended, also when all its reads failed.
    bool hasLoaded() const { return m_hasLoaded; }
    // The branch whose switch waits for the user's answer because the working copy has changes.
    const std::optional<Branch> &pendingSwitch() const { return m_pendingSwitch; }
    // The views clear it once the user has answered.
    void setPendingSwitch(std::optional<Branch> branch);

    // The branches that are not remote, and those that are, each in the order of branches();
    // observed through branchesChanged.
    QList<Branch> local() const;
    QList<Branch> remote() const;

    // Reads branches, stashes and tags at once and replaces each list whose read succeeded; a
    // failed read is dropped silently. A newer call, or stopLoading(), stops a load still
    // waiting for git, and the stopped load changes nothing.
    QCoro::Task<> load();
    void stopLoading();

    // Switches at once when nothing is staged or unstaged, else leaves the branch in
    // pendingSwitch. The current branch does nothing.
    QCoro::Task<> requestSwitch(Branch branch);
    // A remote branch is switched to by its name without the remote, which git's switch turns
    // into a local branch following it. A failed stash stops the switch; a switch that failed
    // after its own stash without moving HEAD brings the changes back
    // (RepositoryModel::writeAfterStashing).
    QCoro::Task<> switchTo(Branch branch, bool stashingFirst);
    // Creates a branch at the commit (HEAD when absent) and switches to it; the name is trimmed
    // of blanks. False when the name is blank (nothing runs) or the write failed.
    QCoro::Task<bool> create(QString name, std::optional<Commit> commit);
    // An annotated tag when the message, trimmed of white space, is not empty, else a
    // lightweight one. A blank name does nothing.
    QCoro::Task<> createTag(QString name, QString message, Commit commit);
    // Fast-forwards when possible; otherwise merges without committing, and a merge left in
    // progress hands its message to the commit composer and shows the Working Copy tab.
    QCoro::Task<> merge(Branch branch);
    // A blank new name, or the branch's own name, does nothing.
    QCoro::Task<> rename(Branch branch, QString newName);
    // `delete` is a keyword of the language: the branch counterpart of deleteTag().
    QCoro::Task<> deleteBranch(Branch branch);
    QCoro::Task<> deleteTag(Tag tag);
    // One tag, or every tag when absent, to "origin".
    QCoro::Task<> pushTag(std::optional<Tag> tag);
    // Stashes every local change, new files included; a blank message gives git none.
    QCoro::Task<> stash(QString message);
    // Each acts on the stash by its selector only while that still names the stash's commit;
    // otherwise nothing runs, the failure says the list changed, and the list is read again.
    QCoro::Task<> apply(Stash stash);
    QCoro::Task<> pop(Stash stash);
    QCoro::Task<> drop(Stash stash);

Q_SIGNALS:
    void branchesChanged();
    void stashesChanged();
    void tagsChanged();
    void hasLoadedChanged();
    void pendingSwitchChanged();

private:
    // A stash action's write; a stash list that changed under it is read again.
    QCoro::Task<> stashWrite(QString displayCommand,
                             std::function<QFuture<OperationOutput>()> body);
    void setBranches(QList<Branch> branches);
    void setStashes(QList<Stash> stashes);
    void setTags(QList<Tag> tags);
    void setHasLoaded(bool loaded);

    RepositoryModel &m_model;
    QList<Branch> m_branches;
    QList<Stash> m_stashes;
    QList<Tag> m_tags;
    bool m_hasLoaded = false;
    std::optional<Branch> m_pendingSwitch;
    SupersedingLoad m_loads;
};

} // namespace rsc
