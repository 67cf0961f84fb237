#pragma once

#include "RavlenSourceControlApp/Models/CommitComposer.h"
#include "RavlenSourceControlCore/Domain/CommitKeyword.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <optional>

class QAction;
class QActionGroup;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QShortcut;
class QStackedWidget;
class QToolButton;

namespace rsc {

class CommitIssues;
class CommitOutlineEditor;
class CommitPreview;
class SegmentedControl;
class SensitiveWarningSheet;
class Spinner;

// Where the commit message is written and the commit is made: the keyword menu, indent and
// outdent, the Outline/Raw switch and the message menu; the outline editor or the raw text; the
// preview; what blocks or warns; and the footer with Amend, Push after and the commit button.
// It keeps no message of its own: every edit goes into the composer's draft, which saves itself.
// Ctrl+Return commits, Ctrl+Shift+Return commits and pushes, Ctrl+] and Ctrl+[ indent and
// outdent the focused line; they are shortcuts of the window this view is shown in.
class CommitComposerView : public QWidget
{
    Q_OBJECT

public:
    explicit CommitComposerView(CommitComposer &composer, QWidget *parent = nullptr);

    static QString description(CommitKeyword keyword);
    // A row of the keyword menu: the display word, " — " and the description.
    static QString keywordRowText(CommitKeyword keyword);
    static QString commitTitle(bool amend, bool pushAfterCommit);
    static QString amendToolTip(bool canAmend);
    // What the commit button tells assistive technology: the first blocker, if any.
    static QString commitHint(const QList<CommitComposer::Blocker> &blockers);

    std::optional<QUuid> focusedLine() const;
    bool showsPreview() const { return m_showsPreview; }

    CommitOutlineEditor *outlineEditor() const { return m_outline; }
    QPlainTextEdit *rawEditor() const { return m_raw; }
    CommitPreview *preview() const { return m_preview; }
    CommitIssues *issues() const { return m_issues; }
    // Says that the draft is not saved, and why, while saving it fails.
    QLabel *saveFailureLabel() const { return m_saveFailure; }
    QToolButton *keywordButton() const { return m_keywordButton; }
    QToolButton *indentButton() const { return m_indent; }
    QToolButton *outdentButton() const { return m_outdent; }
    QToolButton *outlineModeButton() const;
    QToolButton *rawModeButton() const;
    QToolButton *messageMenuButton() const { return m_messageMenuButton; }
    QAction *useLastMessageAction() const { return m_useLastMessage; }
    QAction *clearMessageAction() const { return m_clearMessage; }
    QCheckBox *amendBox() const { return m_amend; }
    QCheckBox *pushAfterBox() const { return m_pushAfter; }
    QPushButton *commitButton() const { return m_commit; }
    SensitiveWarningSheet *sensitiveSheet() const { return m_sheet; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *makeToolbar();
    QWidget *makeFooter();
    void retranslate();
    void showDraft();
    void showFooter();
    void showIssues();
    void showLastCommit();
    void showFindings();
    void showOutlineSwitchFailure();
    void showSaveFailure();
    void indentFocusedLine(bool indent);
    void writeRawText();
    void chooseKeyword(CommitKeyword keyword);
    void clearMessage();
    // Pushes after the commit when `push` says so, or else when "Push after" is on.
    void startCommit(std::optional<bool> push);
    bool commitDisabled() const;

    QPointer<CommitComposer> m_composer;
    bool m_showsPreview = true;

    QToolButton *m_keywordButton = nullptr;
    QMenu *m_keywordMenu = nullptr;
    QActionGroup *m_keywordGroup = nullptr;
    QToolButton *m_indent = nullptr;
    QToolButton *m_outdent = nullptr;
    // Outline, then Raw.
    SegmentedControl *m_modes = nullptr;
    QToolButton *m_messageMenuButton = nullptr;
    QAction *m_useLastMessage = nullptr;
    QAction *m_clearMessage = nullptr;
    QStackedWidget *m_editors = nullptr;
    CommitOutlineEditor *m_outline = nullptr;
    QPlainTextEdit *m_raw = nullptr;
    QToolButton *m_previewToggle = nullptr;
    CommitPreview *m_preview = nullptr;
    CommitIssues *m_issues = nullptr;
    QLabel *m_saveFailure = nullptr;
    QCheckBox *m_amend = nullptr;
    QCheckBox *m_pushAfter = nullptr;
    Spinner *m_spinner = nullptr;
    QPushButton *m_commit = nullptr;
    QShortcut *m_commitShortcut = nullptr;
    QShortcut *m_commitAndPushShortcut = nullptr;
    QShortcut *m_indentShortcut = nullptr;
    QShortcut *m_outdentShortcut = nullptr;
    QPointer<SensitiveWarningSheet> m_sheet;
};

} // namespace rsc
