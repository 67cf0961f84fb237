/*
 * Reads and changes a repository's branches, stashes and tags. load() runs three git reads at once
 * on background threads through the repository model's shared GitRepository, and replaces each
 * list whose read succeeded unless a newer load or the model's destruction came first. Each
 * operation builds the command text the log shows and a body lambda that captures the repository
 * pointer and copies of its arguments, then hands both to RepositoryModel::write. The lists change
 * only through load(). A QPointer taken before an await guards every step after it, because the
 * model can be destroyed while git runs.
 */
#include "RavlenSourceControlApp/Models/BranchesModel.h"

#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Foundation/Observable.h"
#include "RavlenSourceControlApp/Models/CommitComposer.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlCore/Domain/GitRepositoryError.h"
#include "RavlenSourceControlCore/Text/Trimming.h"
#include "RavlenSourceControlCore/Text/UnicodeProperties.h"

#include <QPointer>
#include <exception>
#include <memory>
#include <utility>

namespace rsc {

namespace {

// Leading and trailing blanks and tabs go; line breaks stay.
QString trimmedOfBlanks(const QString &text)
{
    // Used for branch and tag names and the stash message, so "  topic " becomes "topic" and a
    // name of only blanks becomes empty and is refused.
    return trimmed(text, isHorizontalWhiteSpace).toString();
}

// Leading and trailing white space goes, line breaks included.
QString trimmedOfWhiteSpace(const QString &text)
{
    // Used for tag messages, so a message of only blank lines counts as empty and gives a
    // lightweight tag.
    return trimmed(text, [](QChar c) { return isWhiteSpace(c); }).toString();
}

// The local branch a switch lands on: a remote branch's name without its remote, which git's
// switch turns into a new branch that follows the remote one.
QString switchTarget(const Branch &branch)
{
    if (!branch.isRemote)
        return branch.name;
    // Only the first slash splits: "origin/feature/x" gives "feature/x", and a remote name with no
    // slash is returned whole.
    const qsizetype slash = branch.name.indexOf(u'/');
    return slash < 0 ? branch.name : branch.name.sliced(slash + 1);
}

// A read of a load: its result, or nothing when it failed or was stopped.
template<typename T> QCoro::Task<std::optional<T>> resultOf(QCoro::Task<T> reading)
{
    // Any exception, a stop included, becomes nullopt, so one failed read does not keep load()
    // from applying the other two.
    try {
        co_return co_await reading;
    } catch (...) {
        co_return std::nullopt;
    }
}

// The command text logged for every stash push; the user's message is not part of it.
const QString stashCommand = QStringLiteral("git stash push --include-untracked");

} // namespace

BranchesModel::BranchesModel(RepositoryModel &model, QObject *parent)
    : QObject(parent), m_model(model)
{
}

BranchesModel::~BranchesModel() = default;

void BranchesModel::setPendingSwitch(std::optional<Branch> branch)
{
    setObserved(this, m_pendingSwitch, std::move(branch), &BranchesModel::pendingSwitchChanged);
}

QList<Branch> BranchesModel::local() const
{
    QList<Branch> found;
    for (const Branch &branch : m_branches) {
        if (!branch.isRemote)
            found.append(branch);
    }
    return found;
}

QList<Branch> BranchesModel::remote() const
{
    QList<Branch> found;
    for (const Branch &branch : m_branches) {
        if (branch.isRemote)
            found.append(branch);
    }
    return found;
}

QCoro::Task<> BranchesModel::load()
{
    // Taking a new token makes any earlier load's token report a stop, so that load's results are
    // thrown away at the check after its awaits.
    const std::stop_token stop = m_loads.start();
    QPointer<BranchesModel> self(this);
    // The lambdas hold their own copy of the shared pointer, so the repository stays alive on the
    // background threads even if this model goes away.
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const auto readBranches = [repository, stop] { return repository->branches(stop); };
    const auto readStashes = [repository, stop] { return repository->stashes(stop); };
    const auto readTags = [repository, stop] { return repository->tags(stop); };
    // The three reads start here, at once; they are awaited in turn.
    QCoro::Task<std::optional<QList<Branch>>> branches = resultOf(background(readBranches));
    QCoro::Task<std::optional<QList<Stash>>> stashes = resultOf(background(readStashes));
    QCoro::Task<std::optional<QList<Tag>>> tags = resultOf(background(readTags));
    const std::optional<QList<Branch>> readBranchList = co_await branches;
    const std::optional<QList<Stash>> readStashList = co_await stashes;
    const std::optional<QList<Tag>> readTagList = co_await tags;
    // A newer load took over, or the screen went away, while git ran: this one changes nothing.
    if (!self || stop.stop_requested())
        co_return;
    // Each list stands alone: when only the tag read fails, branches and stashes are replaced and
    // the old tags stay.
    if (readBranchList)
        setBranches(*readBranchList);
    if (readStashList)
        setStashes(*readStashList);
    if (readTagList)
        setTags(*readTagList);
    // Set even when all three reads failed, so the views stop waiting for a first result.
    setHasLoaded(true);
}

void BranchesModel::stopLoading()
{
    m_loads.stop();
}

QCoro::Task<> BranchesModel::requestSwitch(Branch branch)
{
    // Switching to the branch that is already checked out would change nothing.
    if (branch.isHead)
        co_return;
    // New files and conflicts are neither staged nor unstaged: they do not hold a switch back.
    const std::optional<RepositoryStatus> &status = m_model.status();
    // For example, two staged files and no unstaged ones give 2 and leave the branch pending. With
    // no status read yet the count is 0, so the switch runs at once.
    const qint64 changes = status ? status->stagedCount() + status->unstagedCount() : 0;
    if (changes < 1) {
        QCoro::Task<> switching = switchTo(std::move(branch), false);
        co_await switching;
        co_return;
    }
    setPendingSwitch(std::move(branch));
}

QCoro::Task<> BranchesModel::switchTo(Branch branch, bool stashingFirst)
{
    const QString target = switchTarget(branch);
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    // Takes the HEAD record from before the switch. writeAfterStashing supplies one, and the plain
    // write below passes nullptr.
    const RepositoryModel::SwitchBody switching
        = [repository, target](GitRepository::HeadRecord before) {
              return repository->switchBranch(target, std::move(before));
          };
    const QString display = QStringLiteral("git switch ") + target;
    if (stashingFirst) {
        // For target "feature" the stash message is "Before switching to feature".
        QCoro::Task<bool> writing = m_model.writeAfterStashing(
            QStringLiteral("Before switching to ") + target, display, switching);
        co_await writing;
        co_return;
    }
    QCoro::Task<bool> writing
        = m_model.write(display, true, [switching] { return switching(nullptr); });
    co_await writing;
}

QCoro::Task<bool> BranchesModel::create(QString name, std::optional<Commit> commit)
{
    const QString trimmedName = trimmedOfBlanks(name);
    if (trimmedName.isEmpty())
        co_return false;
    // A name of " topic " at a commit with short OID abc1234 shows as "git switch -c topic
    // abc1234". Git gets the full OID, and no commit means the branch starts at HEAD.
    QString display = QStringLiteral("git switch -c ") + trimmedName;
    std::optional<QString> start;
    if (commit) {
        display += u' ' + commit->shortOID();
        start = commit->oid;
    }
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const RepositoryModel::WriteBody creating
        = [repository, trimmedName, start] { return repository->createBranch(trimmedName, start); };
    QCoro::Task<bool> writing = m_model.write(display, true, creating);
    // The only operation here that hands the write's success back to its caller.
    co_return co_await writing;
}

QCoro::Task<> BranchesModel::createTag(QString name, QString message, Commit commit)
{
    const QString trimmedName = trimmedOfBlanks(name);
    const QString trimmedMessage = trimmedOfWhiteSpace(message);
    if (trimmedName.isEmpty())
        co_return;
    // Name "v1" with message "Release" shows as "git tag -a v1 <short OID>". An empty message
    // drops the " -a".
    const QString display = QStringLiteral("git tag")
        + (trimmedMessage.isEmpty() ? QString() : QStringLiteral(" -a")) + u' ' + trimmedName + u' '
        + commit.shortOID();
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    // Git gets the full OID; the short one is only for display.
    const QString revision = commit.oid;
    const RepositoryModel::WriteBody tagging = [repository, trimmedName, revision, trimmedMessage] {
        return repository->createTag(trimmedName, revision, trimmedMessage);
    };
    QCoro::Task<bool> writing = m_model.write(display, true, tagging);
    co_await writing;
}

QCoro::Task<> BranchesModel::merge(Branch branch)
{
    QPointer<BranchesModel> self(this);
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const QString name = branch.name;
    // Asked on a background thread before anything is written; the answer picks the merge's flags.
    bool fastForward = false;
    try {
        const auto asking = [repository, name] { return repository->canFastForward(name); };
        QCoro::Task<bool> reading = background(asking);
        fastForward = co_await reading;
    } catch (...) {
        // Not knowing, the merge waits to be committed: it never moves the branch unasked.
        fastForward = false;
    }
    // When the model is gone by the time git answers, no merge starts.
    if (!self)
        co_return;

    // This gives "git merge --ff-only feature" when a fast-forward is possible, else "git merge
    // --no-commit --no-ff feature".
    const QString display = QStringLiteral("git merge ")
        + (fastForward ? QStringLiteral("--ff-only") : QStringLiteral("--no-commit --no-ff")) + u' '
        + name;
    const RepositoryModel::WriteBody merging
        = [repository, name, fastForward] { return repository->merge(name, fastForward); };
    QCoro::Task<bool> writing = m_model.write(display, true, merging);
    // A failed merge may still have stopped on conflicts: the state tells.
    co_await writing;
    if (!self)
        co_return;

    // The status must be one read after the merge, not an older one a running refresh had.
    QCoro::Task<> waiting = m_model.loadAfterWrites();
    co_await waiting;
    if (!self)
        co_return;
    const std::optional<RepositoryStatus> &status = m_model.status();
    // Only a merge still in progress goes on. A fast-forward, or a failure that left no merge
    // state, ends here.
    if (!status || status->state != RepositoryState::merging)
        co_return;
    // A detached HEAD has no branch name, so it reads "HEAD". Merging "feature" into "main" gives
    // "+ Update +\n - Merge feature into main".
    const QString into = status->head.branch.value_or(QStringLiteral("HEAD"));
    // useOperationMessage keeps the user's own draft aside until the merge ends.
    m_model.composer().useOperationMessage(QStringLiteral("+ Update +\n - Merge ") + name
                                           + QStringLiteral(" into ") + into);
    // Shows the tab where the composer's merge message waits to be committed.
    m_model.setTab(RepositoryModel::Tab::workingCopy);
}

QCoro::Task<> BranchesModel::rename(Branch branch, QString newName)
{
    const QString trimmedName = trimmedOfBlanks(newName);
    // Renaming "main" to " main " trims to the same name, so nothing runs.
    if (trimmedName.isEmpty() || trimmedName == branch.name)
        co_return;
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const QString oldName = branch.name;
    const RepositoryModel::WriteBody renaming = [repository, oldName, trimmedName] {
        return repository->renameBranch(oldName, trimmedName);
    };
    QCoro::Task<bool> writing = m_model.write(
        QStringLiteral("git branch -m ") + oldName + u' ' + trimmedName, true, renaming);
    co_await writing;
}

QCoro::Task<> BranchesModel::deleteBranch(Branch branch)
{
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const QString name = branch.name;
    const RepositoryModel::WriteBody deleting
        = [repository, name] { return repository->deleteBranch(name); };
    QCoro::Task<bool> writing
        = m_model.write(QStringLiteral("git branch -d ") + name, true, deleting);
    co_await writing;
}

QCoro::Task<> BranchesModel::deleteTag(Tag tag)
{
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const QString name = tag.name;
    const RepositoryModel::WriteBody deleting
        = [repository, name] { return repository->deleteTag(name); };
    QCoro::Task<bool> writing = m_model.write(QStringLiteral("git tag -d ") + name, true, deleting);
    co_await writing;
}

QCoro::Task<> BranchesModel::pushTag(std::optional<Tag> tag)
{
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    // With no tag the command text is "git push origin --tags"; with tag "v1" it is "git push
    // origin refs/tags/v1".
    const std::optional<QString> name = tag ? std::optional<QString>(tag->name) : std::nullopt;
    const QString display = QStringLiteral("git push origin ")
        + (name ? QStringLiteral("refs/tags/") + *name : QStringLiteral("--tags"));
    const RepositoryModel::WriteBody pushing
        = [repository, name] { return repository->pushTag(name); };
    QCoro::Task<bool> writing = m_model.write(display, true, pushing);
    co_await writing;
}

QCoro::Task<> BranchesModel::stash(QString message)
{
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    // A message of only blanks trims to empty.
    const QString trimmedMessage = trimmedOfBlanks(message);
    const RepositoryModel::WriteBody stashing
        = [repository, trimmedMessage] { return repository->stashPush(trimmedMessage); };
    QCoro::Task<bool> writing = m_model.write(stashCommand, true, stashing);
    co_await writing;
}

QCoro::Task<> BranchesModel::apply(Stash stash)
{
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const RepositoryModel::WriteBody applying
        = [repository, stash] { return repository->stashApply(stash); };
    // The stash is captured whole, so the body can check its commit as well as its ref when it
    // runs.
    QCoro::Task<> writing = stashWrite(QStringLiteral("git stash apply ") + stash.ref, applying);
    co_await writing;
}

QCoro::Task<> BranchesModel::pop(Stash stash)
{
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const RepositoryModel::WriteBody popping
        = [repository, stash] { return repository->stashPop(stash); };
    QCoro::Task<> writing = stashWrite(QStringLiteral("git stash pop ") + stash.ref, popping);
    co_await writing;
}

QCoro::Task<> BranchesModel::drop(Stash stash)
{
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    const RepositoryModel::WriteBody dropping
        = [repository, stash] { return repository->stashDrop(stash); };
    QCoro::Task<> writing = stashWrite(QStringLiteral("git stash drop ") + stash.ref, dropping);
    co_await writing;
}

QCoro::Task<> BranchesModel::stashWrite(QString displayCommand, RepositoryModel::WriteBody body)
{
    QPointer<BranchesModel> self(this);
    QCoro::Task<bool> writing = m_model.write(displayCommand, true, body);
    // Returns when the write succeeded, when the model is gone, or on any failure other than the
    // refusal for a changed stash list. operationError() is read right after this write, so it
    // holds this write's error.
    if (co_await writing || !self
        || !GitRepositoryError::isRefusal(m_model.operationError(),
                                          GitRepositoryError::Kind::stashListChanged))
        co_return;
    // The stash the user chose is not where the list said: show the list as it is now.
    QCoro::Task<> loading = load();
    co_await loading;
}

void BranchesModel::setBranches(QList<Branch> branches)
{
    // Private, and called only from load(), so no operation here edits the lists directly.
    setObserved(this, m_branches, std::move(branches), &BranchesModel::branchesChanged);
}

void BranchesModel::setStashes(QList<Stash> stashes)
{
    setObserved(this, m_stashes, std::move(stashes), &BranchesModel::stashesChanged);
}

void BranchesModel::setTags(QList<Tag> tags)
{
    setObserved(this, m_tags, std::move(tags), &BranchesModel::tagsChanged);
}

void BranchesModel::setHasLoaded(bool loaded)
{
    setObserved(this, m_hasLoaded, loaded, &BranchesModel::hasLoadedChanged);
}

} // namespace rsc
