#include "RavlenSourceControlApp/Models/CommitComposer.h"

#include "RavlenSourceControlApp/Foundation/ApprovalVerdict.h"
#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Foundation/Observable.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"
#include "RavlenSourceControlApp/Services/GitErrorText.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlCore/Domain/CommitMessage.h"
#include "RavlenSourceControlCore/Domain/SensitiveChangeScanner.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <utility>

namespace rsc {

namespace {

CommitDraft storedDraft(const RepositoryModel &model)
{
    try {
        if (std::optional<CommitDraft> stored = model.drafts().draft(model.id()))
            return std::move(*stored);
    } catch (...) {
        // An unreadable stored draft is replaced by the next save; until then the user starts
        // from the fresh one.
    }
    return CommitDraft(CommitKeyword::update, { CommitDraft::Line::fresh(false, QString()) },
                       std::nullopt, false);
}

std::optional<CommitDraft> storedDraftKeptAside(const RepositoryModel &model)
{
    try {
        return model.drafts().keptAsideDraft(model.id());
    } catch (...) {
        // As an unreadable draft: the next save replaces it.
        return std::nullopt;
    }
}

// "<oid>|<upstream>|<ahead>": what decides whether the last commit may be amended.
QString amendKey(const std::optional<RepositoryStatus> &status)
{
    if (!status)
        return QStringLiteral("||0");
    return status->head.oid.value_or(QString()) + u'|' + status->head.upstream.value_or(QString())
        + u'|' + QString::number(status->head.ahead);
}

// The scan's verdict, handed from the commit's place in the write chain to the composer.
using ScanVerdict = QPromise<QList<SensitiveFinding>>;

// Reads what is staged inside the commit's place, after every write queued before it, so what
// is scanned is what is committed, and scans it there, off the main thread: a diff of hundreds
// of thousands of lines must not stop the window. Approves the commit when nothing is found.
GitRepository::CommitApproval scanningApproval(std::shared_ptr<ScanVerdict> verdict)
{
    return [verdict](const GitRepository &repository) {
        return approveWhenNothingFound(*verdict, [&repository] {
            const QList<DiffFile> staged = repository.stagedDiff();
            QStringList paths;
            for (const DiffFile &file : staged)
                paths.append(file.path());
            return SensitiveChangeScanner::scan(paths, staged);
        });
    };
}

} // namespace

CommitComposer::CommitComposer(RepositoryModel &model, QObject *parent)
    : QObject(parent), m_model(model), m_draft(storedDraft(model)), m_storedDraft(m_draft),
      m_draftKeptAside(storedDraftKeptAside(model)), m_storedDraftKeptAside(m_draftKeptAside)
{
    connect(&m_model, &RepositoryModel::statusChanged, this,
            &CommitComposer::bringBackWhenTheOperationEnded);
    // The operation may have ended while the application was closed, or before anything needed
    // the composer.
    bringBackWhenTheOperationEnded();
}

CommitComposer::~CommitComposer()
{
    if (m_saveTask)
        m_saveTask->request_stop();
}

CommitDraft CommitComposer::freshDraft(bool pushAfterCommit)
{
    return CommitDraft(CommitKeyword::update, { CommitDraft::Line::fresh(false, QString()) },
                       std::nullopt, pushAfterCommit);
}

void CommitComposer::setDraft(CommitDraft draft)
{
    if (m_isMessageLocked)
        return;
    replaceDraft(std::move(draft));
}

void CommitComposer::replaceDraft(CommitDraft draft)
{
    setObserved(this, m_draft, std::move(draft), &CommitComposer::draftChanged);
    scheduleSave();
}

void CommitComposer::setRaw(bool raw)
{
    if (m_isMessageLocked)
        return;
    if (raw) {
        if (m_draft.rawText)
            return;
        CommitDraft draft = m_draft;
        draft.rawText = draft.message();
        setDraft(std::move(draft));
        return;
    }
    if (std::optional<CommitDraft> outline = m_draft.outline())
        setDraft(std::move(*outline));
    else
        setOutlineSwitchFailed(true);
}

void CommitComposer::setAmend(bool amend)
{
    const bool switchedOn = amend && !m_amend;
    setObserved(this, m_amend, amend, &CommitComposer::amendChanged);
    if (switchedOn && m_draft.isEmpty() && m_model.lastCommit())
        use(m_model.lastCommit()->message);
}

void CommitComposer::setFindings(QList<SensitiveFinding> findings)
{
    setObserved(this, m_findings, std::move(findings), &CommitComposer::findingsChanged);
}

void CommitComposer::setOutlineSwitchFailed(bool failed)
{
    setObserved(this, m_outlineSwitchFailed, failed, &CommitComposer::outlineSwitchFailedChanged);
}

QList<CommitComposer::Blocker> CommitComposer::blockers() const
{
    QList<Blocker> blockers;
    if (const std::optional<RepositoryStatus> &status = m_model.status()) {
        const auto conflicts = std::count_if(status->entries.cbegin(), status->entries.cend(),
                                             [](const StatusEntry &e) { return e.isConflict; });
        if (conflicts > 0)
            blockers.append({ Blocker::Conflicts { conflicts } });
        if (status->applyingMailbox)
            blockers.append({ Blocker::ApplyingMailbox() });
        else if (status->state == RepositoryState::rebasing)
            blockers.append({ Blocker::Rebasing() });
        if (status->stagedCount() == 0 && !m_amend)
            blockers.append({ Blocker::NothingStaged() });
    }
    if (m_draft.isEmpty()) {
        blockers.append({ Blocker::EmptyMessage() });
        return blockers;
    }
    for (const CommitMessageIssue &issue : CommitMessage::validate(m_draft.message())) {
        if (issue.isBlocking())
            blockers.append({ Blocker::Message { issue } });
    }
    return blockers;
}

QList<CommitMessageIssue> CommitComposer::warnings() const
{
    QList<CommitMessageIssue> warnings;
    if (m_draft.isEmpty())
        return warnings;
    for (const CommitMessageIssue &issue : CommitMessage::validate(m_draft.message())) {
        if (!issue.isBlocking())
            warnings.append(issue);
    }
    return warnings;
}

QCoro::Task<> CommitComposer::checkAmend()
{
    const std::optional<RepositoryStatus> &status = m_model.status();
    const QString key = amendKey(status);
    if (m_amendCheckedFor == key)
        co_return;
    // Stored before the read, so that a failed read is not repeated until HEAD moves.
    m_amendCheckedFor = key;

    bool canAmend = false;
    if (status && status->head.oid) {
        QPointer<CommitComposer> self(this);
        const std::shared_ptr<GitRepository> repository = m_model.repository();
        const auto readOnRemote = [repository] { return repository->isHeadOnRemote(); };
        try {
            QCoro::Task<bool> reading = background(readOnRemote);
            // A commit that a remote already has must not be replaced under it.
            canAmend = !co_await reading;
        } catch (...) {
            canAmend = false;
        }
        if (!self)
            co_return;
    }
    setCanAmend(canAmend);
    if (!canAmend)
        setAmend(false);
}

QCoro::Task<> CommitComposer::commit(bool push, bool checkingSensitive)
{
    if (!blockers().isEmpty() || m_isCommitting)
        co_return;
    QPointer<CommitComposer> self(this);
    setIsCommitting(true);
    const std::shared_ptr<GitRepository> repository = m_model.repository();

    const QString message = m_draft.message();
    const bool amending = m_amend;
    // The draft holds an operation's message; what the user had is kept aside.
    const bool operationCommit = m_isMessageLocked;
    QFuture<OperationOutput> committing;
    if (checkingSensitive) {
        // The commit takes its place now and waits there for the scan; the window does not.
        auto verdict = std::make_shared<ScanVerdict>();
        verdict->start();
        QFuture<QList<SensitiveFinding>> scanned = verdict->future();
        committing = repository->commit(message, amending, scanningApproval(verdict));
        QList<SensitiveFinding> findings;
        std::exception_ptr failure;
        try {
            findings = co_await scanned;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (failure) {
            // Reported as a quiet write, so that the failure is logged, kept for the banner
            // and followed by a refresh like every failed write.
            const RepositoryModel::WriteBody rethrow
                = [failure]() -> QFuture<OperationOutput> { std::rethrow_exception(failure); };
            QCoro::Task<bool> reporting
                = m_model.write(QStringLiteral("git diff --cached"), false, rethrow);
            co_await reporting;
            if (self)
                setIsCommitting(false);
            co_return;
        }
        if (!findings.isEmpty()) {
            m_pushAfterFindings = push;
            setFindings(std::move(findings));
            setIsCommitting(false);
            co_return;
        }
    } else {
        committing = repository->commit(message, amending);
    }

    const RepositoryModel::WriteBody body = [committing] { return committing; };
    QCoro::Task<bool> writing = m_model.write(
        amending ? QStringLiteral("git commit --amend") : QStringLiteral("git commit"), true, body);
    const bool committed = co_await writing;
    if (!self)
        co_return;
    if (m_isMessageLocked) {
        // The commit ended the operation whose message it carried, though its refresh may not
        // have shown that yet; a failed one leaves that message to be committed again, or
        // edited. (A refresh that showed the end has brought the draft kept aside back already.)
        if (committed)
            bringBackDraftKeptAside();
        else
            setMessageLocked(false);
    } else if (committed && !operationCommit && m_draft.message() == message) {
        // What the user typed while git made the commit is not part of it: it stays.
        setDraft(freshDraft(m_draft.pushAfterCommit));
    }
    if (committed) {
        setAmend(false);
        if (push) {
            // The write's refresh may have folded into one that began before the commit: push
            // only on a status that knows the new commit, or a first commit of a new branch
            // would be pushed without an upstream instead of asking to publish it.
            QCoro::Task<> settling = m_model.loadAfterWrites();
            co_await settling;
            if (!self)
                co_return;
            // A fetch, pull or push of the repository that runs now (the automatic fetch, a
            // fetch of all, a retry after a sign-in) would make this push do nothing at all:
            // the push waits for it to end instead of being dropped without a word.
            while (m_model.runningOperation()) {
                QCoro::Task<> waiting = m_model.remoteOperationEnded();
                co_await waiting;
                if (!self)
                    co_return;
            }
            QCoro::Task<> pushing = m_model.push();
            co_await pushing;
            if (!self)
                co_return;
        }
    }
    setIsCommitting(false);
}

QCoro::Task<> CommitComposer::unstageFindings()
{
    QSet<QString> paths;
    for (const SensitiveFinding &finding : m_findings)
        paths.insert(finding.path);
    setFindings({});
    QList<StatusEntry> entries;
    if (const std::optional<RepositoryStatus> &status = m_model.status()) {
        for (const StatusEntry &entry : status->entries) {
            if (paths.contains(entry.path))
                entries.append(entry);
        }
    }
    QCoro::Task<> unstaging = m_model.workingCopy().unstage(entries);
    co_await unstaging;
}

void CommitComposer::use(const QString &message)
{
    if (std::optional<CommitMessage> parsed = CommitMessage::parse(message)) {
        setDraft(CommitDraft(*parsed, m_draft.pushAfterCommit));
        return;
    }
    CommitDraft draft = m_draft;
    draft.rawText = message;
    setDraft(std::move(draft));
}

void CommitComposer::useOperationMessage(const QString &message)
{
    // While a draft is kept aside, the draft holds an earlier operation's message, not the
    // user's own text.
    if (!m_draftKeptAside)
        m_draftKeptAside = m_draft;
    use(message);
}

void CommitComposer::bringBackDraftKeptAside()
{
    if (!m_draftKeptAside)
        return;
    CommitDraft kept = std::move(*m_draftKeptAside);
    m_draftKeptAside.reset();
    // Saved with it: the row kept aside goes once its draft is back.
    replaceDraft(std::move(kept));
    setMessageLocked(false);
}

void CommitComposer::bringBackWhenTheOperationEnded()
{
    // A status without the operation in progress means it has ended, whichever way: the commit
    // made here or in a terminal, the banner's abort, or git's own abort run elsewhere. The
    // operation's message was handed over on a status read after its write, which showed it in
    // progress, so no older status can come after it. The message is locked while its own
    // commit runs, so nothing typed is replaced here.
    const std::optional<RepositoryStatus> &status = m_model.status();
    if (status && status->state == RepositoryState::normal)
        bringBackDraftKeptAside();
}

void CommitComposer::saveNow()
{
    if (m_saveTask) {
        m_saveTask->request_stop();
        m_saveTask.reset();
    }
    try {
        m_model.drafts().save(m_draft, m_draftKeptAside, m_model.id());
    } catch (...) {
        // The drafts stay in memory and the next change schedules another save; the user learns
        // that what they typed is not on disk yet.
        const std::exception_ptr failure = std::current_exception();
        const QString text = GitErrorText::output(failure);
        if (m_saveFailure.isEmpty()) {
            OperationLog &log = m_model.log();
            const QUuid entry
                = log.start(m_model.record().name, tr("Save the commit message draft"),
                            QDateTime::currentDateTimeUtc());
            log.update(entry, false, { text });
        }
        setSaveFailure(text.isEmpty() ? tr("The draft couldn't be saved.") : text);
        return;
    }
    m_storedDraft = m_draft;
    m_storedDraftKeptAside = m_draftKeptAside;
    setSaveFailure(QString());
}

void CommitComposer::saveChanges()
{
    if (hasUnsavedChanges()) {
        saveNow();
        return;
    }
    if (m_saveTask) {
        m_saveTask->request_stop();
        m_saveTask.reset();
    }
}

void CommitComposer::scheduleSave()
{
    if (m_saveTask)
        m_saveTask->request_stop();
    m_saveTask.emplace();
    // Neither awaited nor kept: the stop source is the task's handle.
    saveLater(QPointer<CommitComposer>(this), m_model.platform().clock, m_saveTask->get_token());
}

QCoro::Task<> CommitComposer::saveLater(QPointer<CommitComposer> composer,
                                        std::shared_ptr<ContinuousClock> clock,
                                        std::stop_token stop)
{
    QCoro::Task<bool> sleeping = clock->sleep(saveDelay, stop);
    co_await sleeping;
    if (!composer || stop.stop_requested())
        co_return;
    composer->saveNow();
}

void CommitComposer::setCanAmend(bool canAmend)
{
    setObserved(this, m_canAmend, canAmend, &CommitComposer::canAmendChanged);
}

void CommitComposer::setSaveFailure(QString failure)
{
    setObserved(this, m_saveFailure, std::move(failure), &CommitComposer::saveFailureChanged);
}

void CommitComposer::setIsCommitting(bool committing)
{
    setObserved(this, m_isCommitting, committing, &CommitComposer::isCommittingChanged);
    setMessageLocked(committing && m_draftKeptAside.has_value());
}

void CommitComposer::setMessageLocked(bool locked)
{
    setObserved(this, m_isMessageLocked, locked, &CommitComposer::isMessageLockedChanged);
}

} // namespace rsc
