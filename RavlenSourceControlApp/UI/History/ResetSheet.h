#pragma once

#include "RavlenSourceControlApp/Services/DialogPresenter.h"
#include "RavlenSourceControlApp/UI/Shared/SheetDialog.h"
#include "RavlenSourceControlCore/Domain/GitRepository.h"
#include "RavlenSourceControlCore/Domain/ResetMode.h"
#include "RavlenSourceControlCore/Models/Commit.h"
#include "RavlenSourceControlCore/Models/RepositoryStatus.h"

#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stop_token>

class QLabel;
class QRadioButton;
class QWidget;

namespace rsc {

class HistoryModel;

// Asks how to reset the current branch (or a detached HEAD) to a commit of the history: it names
// the branch and the target, counts the commits that leave the branch and those of them already
// on a remote, offers the three modes starting on Mixed, asks once more before a hard reset and
// then starts the reset, which the history model carries out after the sheet has closed.
// Closing the sheet by any means clears the model's pending reset.
class ResetSheet final : public SheetDialog
{
    Q_OBJECT

public:
    static constexpr int sheetWidth = 480;

    ResetSheet(HistoryModel &history, Commit commit, QWidget *parent = nullptr);
    ~ResetSheet() override;

    // "Reset “main” to a1b2c3d?", or "Reset HEAD to a1b2c3d?" on a detached HEAD or before the
    // first status read.
    static QString titleText(const std::optional<RepositoryStatus> &status, const Commit &commit);
    static QString countText(std::int64_t total);
    // The warning about commits already pushed; none when none of the leaving commits is.
    static std::optional<QString> pushedWarning(const GitRepository::CommitCounts &counts);
    static QString modeTitle(ResetMode mode);
    static QString modeDescription(ResetMode mode);
    // The question before a hard reset: what it discards, where the changes go, and the ignored
    // files that git's stash leaves out.
    static DialogPresenter::Confirmation hardConfirmation();

    const Commit &commit() const { return m_commit; }
    ResetMode mode() const { return m_mode; }
    void setMode(ResetMode mode);
    const std::optional<GitRepository::CommitCounts> &counts() const { return m_counts; }
    bool isConfirmingHard() const { return m_confirmingHard; }

    QRadioButton *modeButton(ResetMode mode) const;
    QPushButton *resetButton() const { return m_reset; }
    QLabel *countLabel() const { return m_count; }
    QWidget *warning() const { return m_warning; }
    QLabel *warningLabel() const { return m_warningText; }

    void done(int result) override;

Q_SIGNALS:
    void countsChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> count();
    void showCounts();
    void updateTitle();
    void retranslate();
    void pressReset();
    QCoro::Task<> confirmHard();
    void runReset();

    QPointer<HistoryModel> m_history;
    const Commit m_commit;
    ResetMode m_mode = ResetMode::mixed;
    std::optional<GitRepository::CommitCounts> m_counts;
    bool m_confirmingHard = false;
    std::stop_source m_counting;

    QLabel *m_commitTitle;
    QLabel *m_count;
    QWidget *m_warning;
    QLabel *m_warningSymbol;
    QLabel *m_warningText;
    QList<QRadioButton *> m_modeButtons;
    QList<QLabel *> m_modeDescriptions;
    QPushButton *m_cancel;
    QPushButton *m_reset;
};

} // namespace rsc
