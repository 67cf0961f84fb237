// Going on with a rebase that git stopped, and skipping a commit that the resolution of its
// conflict left empty once the user said so.

#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Foundation/Observable.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/ContinueRefusedError.h"
#include "RavlenSourceControlApp/Services/EmptyRebaseCommitError.h"

#include <QPointer>
#include <memory>

namespace rsc {

QCoro::Task<bool> RepositoryModel::continueRebase()
{
    if (m_isContinuing)
        co_return false;
    QPointer<RepositoryModel> self(this);
    setIsContinuing(true);
    QCoro::Task<ContinueOutcome> running = continuing();
    ContinueOutcome outcome = co_await running;
    if (!self)
        co_return outcome.continued;
    setIsContinuing(false);
    if (outcome.skip)
        setSkipRequest(std::move(outcome.skip));
    co_return outcome.continued;
}

QCoro::Task<bool> RepositoryModel::skipEmptyRebaseCommit(SkipRequest request)
{
    if (m_isContinuing)
        co_return false;
    QPointer<RepositoryModel> self(this);
    setIsContinuing(true);
    QCoro::Task<bool> running = skipping(std::move(request));
    const bool skipped = co_await running;
    if (self)
        setIsContinuing(false);
    co_return skipped;
}

QCoro::Task<RepositoryModel::ContinueOutcome> RepositoryModel::continuing()
{
    QPointer<RepositoryModel> self(this);
    const std::shared_ptr<GitRepository> repository = m_repository;
    const auto before = std::make_shared<std::optional<RebaseStop>>();
    const WriteBody continuing
        = [repository, before] { return repository->continueRebase(before); };
    QCoro::Task<bool> writing = write(QStringLiteral("git rebase --continue"), true, continuing);
    if (co_await writing)
        co_return ContinueOutcome { true, std::nullopt };
    if (!self || !*before)
        co_return ContinueOutcome {};
    // Only a status read after the refusal tells why git refused: never git's text.
    QCoro::Task<std::optional<SkipRequest>> explaining = explainRefusedContinue(**before);
    std::optional<SkipRequest> skip = co_await explaining;
    co_return ContinueOutcome { false, std::move(skip) };
}

QCoro::Task<std::optional<RepositoryModel::SkipRequest>>
RepositoryModel::explainRefusedContinue(RebaseStop stop)
{
    QPointer<RepositoryModel> self(this);
    const std::exception_ptr refusal = m_operationError;
    QCoro::Task<> loading = loadAfterWrites();
    co_await loading;
    if (!self || !m_status || !m_status->rebaseInProgress || m_status->hasConflicts())
        co_return std::nullopt;
    const RepositoryStatus status = *m_status;
    const RebaseStop now = RebaseStop::of(status);
    // Between commits (a failed exec step) git's output says what stopped it.
    if (!now.commit)
        co_return std::nullopt;
    const bool stayed = now == stop;
    const bool sawConflicted = m_conflictedStop == now;
    const bool leftEmpty = sawConflicted && stop.isLeftEmptyIn(status);
    // Nothing of the commit is staged, and it never stood conflicted: git stopped before
    // applying it, as over an untracked file in its way.
    const bool neverApplied = !sawConflicted && status.stagedCount() == 0;
    // The apply backend never applies a refused patch again, wherever the refusal left the
    // rebase: Continue then only says "No changes". Staging and going on would commit the
    // changes under the message of a commit that git never applied.
    const bool notApplied = neverApplied && status.rebaseByApplyBackend;
    // The merge backend applies a refused commit again at the next Continue, once git's own
    // words (move the file away) are followed: they are left alone. Staging an edit there would
    // make a commit of the edit alone under that commit's message, the commit itself after it;
    // only where Continue amends the commit (an edit step) does the edit belong in it.
    const bool unstaged
        = stayed && status.unstagedCount() > 0 && (!neverApplied || status.rebaseAmendsHead);
    if (!leftEmpty && !notApplied && !unstaged)
        co_return std::nullopt;
    QCoro::Task<std::optional<Commit>> reading = commitAt(*now.commit);
    const std::optional<Commit> commit = co_await reading;
    // The error banner shows git's refusal until the explanation takes its place; a newer
    // failure is left as it is.
    if (!self || m_operationError != refusal)
        co_return std::nullopt;
    if (leftEmpty) {
        if (!commit)
            co_return std::nullopt;
        // git's words ("No changes", read as conflicts left to resolve) would stand beside a
        // question that says what really happened.
        clearOperationError();
        co_return SkipRequest { QUuid::createUuid(), stop, *commit };
    }
    const auto reason = notApplied ? ContinueRefusedError::Reason::notApplied
                                   : ContinueRefusedError::Reason::unstagedChanges;
    reportOperationError(std::make_exception_ptr(ContinueRefusedError(reason, commit, refusal)));
    co_return std::nullopt;
}

QCoro::Task<std::optional<Commit>> RepositoryModel::commitAt(QString oid)
{
    const std::shared_ptr<GitRepository> repository = m_repository;
    const auto read = [repository, oid]() -> std::optional<Commit> {
        const QList<Commit> commits = repository->log({ .revision = oid, .limit = 1 });
        if (commits.isEmpty())
            return std::nullopt;
        return commits.first();
    };
    try {
        QCoro::Task<std::optional<Commit>> reading = background(read);
        co_return co_await reading;
    } catch (const std::exception &) {
        // The advice then names no commit, and no question is asked.
        co_return std::nullopt;
    }
}

QCoro::Task<bool> RepositoryModel::skipping(SkipRequest request)
{
    QPointer<RepositoryModel> self(this);
    const std::shared_ptr<GitRepository> repository = m_repository;
    const RebaseStop stop = request.stop;
    const auto skipped = std::make_shared<std::optional<Commit>>();
    const WriteBody skipping
        = [repository, stop, skipped] { return repository->skipEmptyRebaseCommit(stop, skipped); };
    QCoro::Task<bool> writing = write(QStringLiteral("git rebase --skip"), true, skipping);
    const bool succeeded = co_await writing;
    // No commit: nothing ran, as the rebase had ended meanwhile or the skip was refused.
    if (!self || !*skipped)
        co_return succeeded;
    if (!succeeded) {
        // git goes on with the commits after the skipped one and fails when one of them stops
        // at a conflict: the banner shows that conflict, and the commit is skipped all the same
        // once the rebase no longer stands at it.
        QCoro::Task<> loading = loadAfterWrites();
        co_await loading;
        if (!self || (m_status && m_status->rebaseInProgress && RebaseStop::of(*m_status) == stop))
            co_return false;
    }
    reportOperationError(std::make_exception_ptr(EmptyRebaseCommitError(**skipped)));
    co_return true;
}

void RepositoryModel::followConflictedStop(const std::optional<RepositoryStatus> &status)
{
    // A failed read tells nothing about the rebase.
    if (!status)
        return;
    if (!status->rebaseInProgress) {
        m_conflictedStop.reset();
        return;
    }
    const RebaseStop stop = RebaseStop::of(*status);
    if (status->hasConflicts() && stop.commit)
        m_conflictedStop = stop;
    else if (m_conflictedStop != stop)
        m_conflictedStop.reset();
}

void RepositoryModel::setIsContinuing(bool continuing)
{
    setObserved(this, m_isContinuing, continuing, &RepositoryModel::isContinuingChanged);
}

void RepositoryModel::setSkipRequest(std::optional<SkipRequest> request)
{
    setObserved(this, m_skipRequest, std::move(request), &RepositoryModel::skipRequestChanged);
}

} // namespace rsc
