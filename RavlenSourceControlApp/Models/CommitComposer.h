#pragma once

#include "RavlenSourceControlApp/Services/ContinuousClock.h"
#include "RavlenSourceControlCore/Domain/CommitDraft.h"
#include "RavlenSourceControlCore/Domain/CommitMessageIssue.h"
#include "RavlenSourceControlCore/Domain/SensitiveFinding.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stop_token>
#include <variant>

namespace rsc {

class RepositoryModel;

// The commit pane of one repository: the draft of the next commit message, saved half a second
// after the last change so that it survives a restart; whether the last commit may be amended;
// what stops a commit and what only deserves a warning; the sensitive-change check; and the
// commit itself, through the repository model's write, with a push after it when asked. Main
// thread only; the repository model makes it on first use and keeps it.
class CommitComposer final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(rsc::CommitDraft draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(bool isRaw READ isRaw WRITE setRaw NOTIFY draftChanged)
    Q_PROPERTY(bool canAmend READ canAmend NOTIFY canAmendChanged)
    Q_PROPERTY(bool amend READ amend WRITE setAmend NOTIFY amendChanged)
    Q_PROPERTY(bool isCommitting READ isCommitting NOTIFY isCommittingChanged)
    Q_PROPERTY(bool isMessageLocked READ isMessageLocked NOTIFY isMessageLockedChanged)
    Q_PROPERTY(QList<rsc::SensitiveFinding> findings READ findings WRITE setFindings NOTIFY
                   findingsChanged)
    Q_PROPERTY(bool outlineSwitchFailed READ outlineSwitchFailed WRITE setOutlineSwitchFailed NOTIFY
                   outlineSwitchFailedChanged)
    Q_PROPERTY(QString saveFailure READ saveFailure NOTIFY saveFailureChanged)

public:
    // What stops a commit now.
    struct Blocker
    {
        // That many entries of the status are conflicted.
        struct Conflicts
        {
            std::int64_t count = 0;
            friend bool operator==(const Conflicts &, const Conflicts &) = default;
        };
        // A rebase is in progress: a commit now would land on its detached HEAD, and the banner
        // goes on with the rebase instead.
        struct Rebasing
        {
            friend bool operator==(const Rebasing &, const Rebasing &) = default;
        };
        // "git am" is applying mail: a commit now would land between its patches, and no banner
        // button goes on with it.
        struct ApplyingMailbox
        {
            friend bool operator==(const ApplyingMailbox &, const ApplyingMailbox &) = default;
        };
        // A blocking finding of the message check.
        struct Message
        {
            CommitMessageIssue issue;
            friend bool operator==(const Message &, const Message &) = default;
        };
        // Nothing is staged and the commit does not amend.
        struct NothingStaged
        {
            friend bool operator==(const NothingStaged &, const NothingStaged &) = default;
        };
        // The draft holds no text.
        struct EmptyMessage
        {
            friend bool operator==(const EmptyMessage &, const EmptyMessage &) = default;
        };

        std::variant<Conflicts, Rebasing, ApplyingMailbox, Message, NothingStaged, EmptyMessage>
            value;

        friend bool operator==(const Blocker &, const Blocker &) = default;
    };

    // How long the draft waits after a change before it is written.
    static constexpr std::chrono::milliseconds saveDelay { 500 };

    // Loads the stored draft, or starts from the fresh one, and the draft kept aside beside it.
    // When the status already shows the repository back to normal, the draft kept aside comes
    // back at once: its operation ended while the composer was not there.
    explicit CommitComposer(RepositoryModel &model, QObject *parent = nullptr);
    // A pending save is dropped: the repository list saves open drafts at exit itself.
    ~CommitComposer() override;

    RepositoryModel &model() const { return m_model; }
    const CommitDraft &draft() const { return m_draft; }
    bool isRaw() const { return m_draft.rawText.has_value(); }
    bool canAmend() const { return m_canAmend; }
    bool amend() const { return m_amend; }
    bool isCommitting() const { return m_isCommitting; }
    // True while the commit of an operation's message runs: that message is the commit's, and
    // the draft kept aside comes back in its place as soon as the commit has ended it. Meanwhile
    // nothing changes the draft, so that nothing typed then is lost to it.
    bool isMessageLocked() const { return m_isMessageLocked; }
    // The user's draft while an operation's message stands in for it; nothing otherwise.
    const std::optional<CommitDraft> &draftKeptAside() const { return m_draftKeptAside; }
    const QList<SensitiveFinding> &findings() const { return m_findings; }
    bool outlineSwitchFailed() const { return m_outlineSwitchFailed; }
    // The push flag of the commit that the findings stopped, for the warning's commit-anyway.
    bool pushAfterFindings() const { return m_pushAfterFindings; }
    // Why the last save of the draft failed; empty once a save went through. The draft stays in
    // memory meanwhile, and every later change tries again.
    const QString &saveFailure() const { return m_saveFailure; }
    // Whether the draft or the draft kept aside differs from the one last read from or written
    // to the store: what this instance of the application changed and has not saved.
    bool hasUnsavedChanges() const
    {
        return m_draft != m_storedDraft || m_draftKeptAside != m_storedDraftKeptAside;
    }

    // Every call, also with an equal draft, schedules the delayed save. Ignored while the
    // message is locked.
    void setDraft(CommitDraft draft);
    // On: the outline becomes raw text. Off: the raw text becomes the outline again, or
    // outlineSwitchFailed is raised when it does not follow the format.
    void setRaw(bool raw);
    // Switching it on over an empty draft fills the draft with the last commit's message.
    void setAmend(bool amend);
    void setFindings(QList<SensitiveFinding> findings);
    void setOutlineSwitchFailed(bool failed);

    // Built afresh on every read: conflicts, a rebase in progress, nothing staged, then the empty
    // message or the blocking findings of the message check.
    QList<Blocker> blockers() const;
    // The findings of the message check that do not block.
    QList<CommitMessageIssue> warnings() const;

    // Works out canAmend, running git only when HEAD, its upstream or its lead changed.
    QCoro::Task<> checkAmend();
    // Commits the draft unless something blocks it or a commit runs; with `checkingSensitive`
    // the staged changes are scanned first and findings stop the commit. Throws nothing.
    QCoro::Task<> commit(bool push, bool checkingSensitive);
    // Unstages the files of the findings and forgets the findings; no commit follows.
    QCoro::Task<> unstageFindings();
    // Puts a message into the draft: as an outline when it follows the format, else as raw text.
    void use(const QString &message);
    // Puts the message of a merge, revert or cherry-pick that waits for its commit into the
    // draft, as use() does. That commit is the operation's, so what the composer held is kept
    // aside first, exactly as it was (an empty draft too), and comes back once the operation has
    // ended: committed here, or no longer in progress by the status (aborted from the banner, or
    // ended by git elsewhere, also while the application was closed). So no operation's message
    // outlives its operation. The draft kept aside is saved with the draft.
    void useOperationMessage(const QString &message);
    // Writes the draft and the draft kept aside at once, in one transaction, and drops the
    // pending delayed save. A failure keeps both in memory and sets saveFailure; the first of a
    // run of failures is also logged, so that it is reported once and not on every keystroke.
    void saveNow();
    // At exit: saves only when this instance changed the draft or the draft kept aside, so that
    // what another instance wrote meanwhile is not replaced by an untouched copy. Drops the
    // pending save.
    void saveChanges();

Q_SIGNALS:
    void draftChanged();
    void canAmendChanged();
    void amendChanged();
    void isCommittingChanged();
    void isMessageLockedChanged();
    void findingsChanged();
    void outlineSwitchFailedChanged();
    void saveFailureChanged();

private:
    static CommitDraft freshDraft(bool pushAfterCommit);
    // Every write of the draft ends here; unlike setDraft(), it also writes a locked draft.
    void replaceDraft(CommitDraft draft);
    // Restarts the delayed save: only the last of a burst of edits is written.
    void scheduleSave();
    static QCoro::Task<> saveLater(QPointer<CommitComposer> composer,
                                   std::shared_ptr<ContinuousClock> clock, std::stop_token stop);
    void setCanAmend(bool canAmend);
    // Locks the message for a commit that carries an operation's message.
    void setIsCommitting(bool committing);
    void setMessageLocked(bool locked);
    void setSaveFailure(QString failure);
    // Hands back the draft kept aside by useOperationMessage(), once its operation has ended,
    // and opens the message again.
    void bringBackDraftKeptAside();
    // Brings the draft kept aside back when the status shows the repository back to normal.
    void bringBackWhenTheOperationEnded();

    RepositoryModel &m_model;
    CommitDraft m_draft;
    // The draft as the store last gave or took it.
    CommitDraft m_storedDraft;
    QString m_saveFailure;
    bool m_canAmend = false;
    bool m_amend = false;
    bool m_isCommitting = false;
    bool m_isMessageLocked = false;
    QList<SensitiveFinding> m_findings;
    bool m_outlineSwitchFailed = false;
    bool m_pushAfterFindings = false;
    // The pending delayed save; a stop request cancels it.
    std::optional<std::stop_source> m_saveTask;
    std::optional<QString> m_amendCheckedFor;
    // The user's draft while an operation's message stands in for it.
    std::optional<CommitDraft> m_draftKeptAside;
    // The draft kept aside as the store last gave or took it.
    std::optional<CommitDraft> m_storedDraftKeptAside;
};

} // namespace rsc
