#pragma once

#include "RavlenSourceControlApp/Services/DialogPresenter.h"
#include "RavlenSourceControlCore/Models/RepositoryState.h"
#include "RavlenSourceControlCore/Models/RepositoryStatus.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

namespace rsc {

class RepositoryModel;

// The strip above every tab while git is in the middle of a merge, rebase, cherry-pick, revert
// or bisect: which one, how many files are conflicted or what to do next, "Open in Sourcetree"
// where that client is installed, "Continue", which goes on with a rebase whose conflicts are
// resolved (disabled while one runs), and "Abort…", which ends the operation after a confirmation.
// The repository view builds it anew for every status that is not normal.
class InProgressBanner final : public QWidget
{
    Q_OBJECT

public:
    InProgressBanner(RepositoryModel &model, RepositoryStatus status, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QLabel *detailLabel() const { return m_detail; }
    QPushButton *abortButton() const { return m_abort; }
    // Shown only while the status offers it (offersContinue).
    QPushButton *continueButton() const { return m_continue; }
    // Only while Sourcetree is installed; none otherwise.
    QPushButton *openInSourcetreeButton() const { return m_openInSourcetree; }

    // `applyingMailbox`: the `rebasing` state is "git am" applying patches, which git marks as
    // it marks a rebase.
    static QString title(RepositoryState state, bool applyingMailbox);
    // Whether the banner offers "Continue": a rebase, not "git am" applying mail, with no file
    // conflicted. A merge, a cherry-pick and a revert are finished by a commit instead.
    static bool offersContinue(const RepositoryStatus &status);
    // The second line; empty when there is none. `continues`: the banner offers "Continue".
    static QString detail(RepositoryState state, qsizetype conflicts, bool continues);
    static QString confirmationTitle(RepositoryState state, bool applyingMailbox);
    static QString confirmationMessage(bool applyingMailbox);
    // The question "Abort…" asks before it ends the operation.
    static DialogPresenter::Confirmation abortConfirmation(RepositoryState state,
                                                           bool applyingMailbox);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void updateIcon();
    QCoro::Task<> confirmAbort();

    QPointer<RepositoryModel> m_model;
    RepositoryStatus m_status;
    qsizetype m_conflicts = 0;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_detail;
    QPushButton *m_openInSourcetree = nullptr;
    QPushButton *m_continue;
    QPushButton *m_abort;
};

} // namespace rsc
