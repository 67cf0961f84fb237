/*
 * Builds the commit message editor. A toolbar holds the keyword menu, the indent buttons, the
 * Outline/Raw switch and a message menu; below it sit a stacked outline and plain-text editor, a
 * collapsible preview, the issue and save-failure lines, and a footer with Amend, Push after and
 * the commit button. Each edit hands the CommitComposer a whole new draft through setDraft, and
 * the composer's change signals call the show methods, which redraw the controls from its state.
 * The composer is held by a QPointer, and every show method returns early once it is gone. A
 * commit runs as a detached coroutine.
 */
#include "RavlenSourceControlApp/UI/WorkingCopy/CommitComposerView.h"

#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/SegmentedControl.h"
#include "RavlenSourceControlApp/UI/Shared/Spinner.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/CommitIssues.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/CommitOutlineEditor.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/CommitPreview.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/SensitiveWarningSheet.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace rsc {

namespace {

// The segments of the Outline/Raw switch.
constexpr int outlineSegment = 0;
// The indices follow the order in which makeToolbar adds the segments: the first one added is
// Outline.
constexpr int rawSegment = 1;

// Pixels left around the view's contents on all four sides.
constexpr int padding = 12;
// Keeps the commit button at least this wide, whatever its title.
constexpr int minimumCommitWidth = 60;

// Renders the keys the way the platform writes them, for use in tooltips.
QString nativeText(const QKeySequence &keys)
{
    return keys.toString(QKeySequence::NativeText);
}

// A function-local static builds each sequence once on first use. The shortcuts and the tooltips
// read the same object, so they always agree.
const QKeySequence &commitKeys()
{
    static const QKeySequence keys(Qt::CTRL | Qt::Key_Return);
    return keys;
}

const QKeySequence &commitAndPushKeys()
{
    static const QKeySequence keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Return);
    return keys;
}

const QKeySequence &indentKeys()
{
    static const QKeySequence keys(Qt::CTRL | Qt::Key_BracketRight);
    return keys;
}

const QKeySequence &outdentKeys()
{
    static const QKeySequence keys(Qt::CTRL | Qt::Key_BracketLeft);
    return keys;
}

QToolButton *toolButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    // Clicking a toolbar control must leave the keyboard focus on the outline line it acts on.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QFont calloutMonospaced(const QFont &like)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(like.pointSizeF() * 0.92);
    return font;
}

// Left to run on its own: the commit outlives a view that closes meanwhile.
QCoro::Task<> commitInBackground(QPointer<CommitComposer> composer, bool push)
{
    // Awaiting inside this coroutine keeps its frame, and so the commit task, alive until the
    // commit ends; callers never await it.
    auto commit = composer->commit(push, true);
    co_await commit;
}

// The arguments are taken by value, so the presenter and the texts live in the coroutine frame
// across the suspension. After the alert closes, the flag is reset to false, but only if the
// composer still exists.
QCoro::Task<> alertOutlineSwitchFailure(QPointer<CommitComposer> composer,
                                        std::shared_ptr<DialogPresenter> dialogs, QString title,
                                        QString message)
{
    auto alert = dialogs->alert({ title, message, {} });
    co_await alert;
    if (composer)
        composer->setOutlineSwitchFailed(false);
}

} // namespace

// The toolbar and footer must exist before retranslate runs, since it sets their texts and ends in
// showDraft. The composer's signals are connected before the first show calls.
CommitComposerView::CommitComposerView(CommitComposer &composer, QWidget *parent)
    : QWidget(parent), m_composer(&composer)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(8);
    stack->addWidget(makeToolbar());

    // Both editors share one stack; showDraft chooses the current one from the composer's raw
    // flag.
    m_editors = new QStackedWidget(this);
    m_outline = new CommitOutlineEditor(m_editors);
    m_raw = new QPlainTextEdit(m_editors);
    m_raw->setFont(calloutMonospaced(font()));
    m_editors->addWidget(m_outline);
    m_editors->addWidget(m_raw);
    stack->addWidget(m_editors, 1);

    m_previewToggle = new QToolButton(this);
    m_previewToggle->setCheckable(true);
    // Starts from m_showsPreview. The toggled handler keeps that field, the arrow and the
    // preview's visibility in step.
    m_previewToggle->setChecked(m_showsPreview);
    m_previewToggle->setAutoRaise(true);
    m_previewToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_previewToggle->setArrowType(Qt::DownArrow);
    m_preview = new CommitPreview(this);
    stack->addWidget(m_previewToggle);
    stack->addWidget(m_preview);

    m_issues = new CommitIssues(this);
    stack->addWidget(m_issues);
    m_saveFailure = new QLabel(this);
    m_saveFailure->setTextFormat(Qt::PlainText);
    m_saveFailure->setWordWrap(true);
    stack->addWidget(m_saveFailure);
    stack->addWidget(makeFooter());

    // With the default window context, these fire whenever this view's window is active. showDraft
    // and showFooter enable or disable them.
    m_commitShortcut = new QShortcut(commitKeys(), this);
    m_commitAndPushShortcut = new QShortcut(commitAndPushKeys(), this);
    m_indentShortcut = new QShortcut(indentKeys(), this);
    m_outdentShortcut = new QShortcut(outdentKeys(), this);

    // Outline edits arrive as whole drafts and replace the composer's draft as they are.
    connect(m_outline, &CommitOutlineEditor::edited, this, [this](const CommitDraft &draft) {
        if (m_composer)
            m_composer->setDraft(draft);
    });
    connect(m_raw, &QPlainTextEdit::textChanged, this, &CommitComposerView::writeRawText);
    connect(m_previewToggle, &QToolButton::toggled, this, [this](bool expanded) {
        m_showsPreview = expanded;
        m_previewToggle->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        m_preview->setVisible(expanded);
    });
    // nullopt lets startCommit use the draft's Push after choice; the Shift variant forces a push.
    connect(m_commitShortcut, &QShortcut::activated, this, [this] { startCommit(std::nullopt); });
    connect(m_commitAndPushShortcut, &QShortcut::activated, this, [this] { startCommit(true); });
    connect(m_indentShortcut, &QShortcut::activated, this, [this] { indentFocusedLine(true); });
    connect(m_outdentShortcut, &QShortcut::activated, this, [this] { indentFocusedLine(false); });

    // amendChanged and statusChanged redraw the issues, and showIssues then redraws the footer.
    connect(&composer, &CommitComposer::draftChanged, this, &CommitComposerView::showDraft);
    connect(&composer, &CommitComposer::amendChanged, this, &CommitComposerView::showIssues);
    connect(&composer, &CommitComposer::canAmendChanged, this, &CommitComposerView::showFooter);
    connect(&composer, &CommitComposer::isCommittingChanged, this, &CommitComposerView::showFooter);
    connect(&composer, &CommitComposer::isMessageLockedChanged, this,
            &CommitComposerView::showDraft);
    connect(&composer, &CommitComposer::findingsChanged, this, &CommitComposerView::showFindings);
    connect(&composer, &CommitComposer::outlineSwitchFailedChanged, this,
            &CommitComposerView::showOutlineSwitchFailure);
    connect(&composer, &CommitComposer::saveFailureChanged, this,
            &CommitComposerView::showSaveFailure);
    connect(&composer.model(), &RepositoryModel::statusChanged, this,
            &CommitComposerView::showIssues);
    connect(&composer.model(), &RepositoryModel::lastCommitChanged, this,
            &CommitComposerView::showLastCommit);

    // Shows the draft as well.
    retranslate();
    // These three states are not refreshed through retranslate, so they are drawn here from what
    // the composer already holds.
    showLastCommit();
    showFindings();
    showOutlineSwitchFailure();
}

QWidget *CommitComposerView::makeToolbar()
{
    auto *toolbar = new QWidget(this);
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    m_keywordButton = toolButton(toolbar);
    m_keywordButton->setPopupMode(QToolButton::InstantPopup);
    m_keywordButton->setAutoRaise(false);
    m_keywordMenu = new QMenu(m_keywordButton);
    m_keywordGroup = new QActionGroup(m_keywordMenu);
    // Adds one checkable action per keyword, with the keyword's value stored as int data;
    // retranslate and showDraft find the keyword again through that data. The action group makes
    // the choices exclusive.
    for (const CommitKeyword keyword : CommitKeyword::allCases()) {
        QAction *action = m_keywordMenu->addAction(QString());
        action->setCheckable(true);
        action->setData(int(keyword));
        m_keywordGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, keyword] { chooseKeyword(keyword); });
    }
    m_keywordButton->setMenu(m_keywordMenu);
    row->addWidget(m_keywordButton);
    row->addStretch(1);

    m_indent = toolButton(toolbar);
    m_outdent = toolButton(toolbar);
    connect(m_indent, &QToolButton::clicked, this, [this] { indentFocusedLine(true); });
    connect(m_outdent, &QToolButton::clicked, this, [this] { indentFocusedLine(false); });
    row->addWidget(m_indent);
    row->addWidget(m_outdent);

    m_modes = new SegmentedControl(toolbar);
    // Like the other toolbar controls, the switch leaves the keyboard focus where it is.
    m_modes->addSegment()->setFocusPolicy(Qt::NoFocus);
    m_modes->addSegment()->setFocusPolicy(Qt::NoFocus);
    // The mode goes straight to the composer; showDraft then swaps the stacked editor and the
    // controls.
    connect(m_modes, &SegmentedControl::segmentClicked, this, [this](int segment) {
        m_composer->setRaw(segment == rawSegment);
        showDraft();
    });
    row->addWidget(m_modes);

    m_messageMenuButton = toolButton(toolbar);
    m_messageMenuButton->setPopupMode(QToolButton::InstantPopup);
    // The ellipsis says it is a menu; no arrow beside it.
    m_messageMenuButton->setStyleSheet(
        QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    auto *messageMenu = new QMenu(m_messageMenuButton);
    m_useLastMessage = messageMenu->addAction(QString());
    m_clearMessage = messageMenu->addAction(QString());
    connect(m_useLastMessage, &QAction::triggered, this, [this] {
        // Does nothing when the repository has no last commit; showLastCommit also disables this
        // action then.
        if (const std::optional<Commit> &last = m_composer->model().lastCommit())
            m_composer->use(last->message);
    });
    connect(m_clearMessage, &QAction::triggered, this, &CommitComposerView::clearMessage);
    m_messageMenuButton->setMenu(messageMenu);
    row->addWidget(m_messageMenuButton);
    return toolbar;
}

QWidget *CommitComposerView::makeFooter()
{
    auto *footer = new QWidget(this);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_amend = new QCheckBox(footer);
    m_pushAfter = new QCheckBox(footer);
    m_spinner = new Spinner(footer);
    m_commit = new QPushButton(footer);
    m_commit->setMinimumWidth(minimumCommitWidth);
    row->addWidget(m_amend);
    row->addWidget(m_pushAfter);
    row->addStretch(1);
    row->addWidget(m_spinner);
    row->addWidget(m_commit);

    // clicked fires only on user clicks, not on setChecked. The setChecked calls in showFooter and
    // showDraft therefore don't write back to the composer.
    connect(m_amend, &QCheckBox::clicked, this, [this](bool on) { m_composer->setAmend(on); });
    connect(m_pushAfter, &QCheckBox::clicked, this, [this](bool on) {
        // The draft is copied, changed and handed back whole, as every edit in this view does.
        CommitDraft draft = m_composer->draft();
        draft.pushAfterCommit = on;
        m_composer->setDraft(std::move(draft));
    });
    connect(m_commit, &QPushButton::clicked, this, [this] { startCommit(std::nullopt); });
    return footer;
}

QString CommitComposerView::description(CommitKeyword keyword)
{
    return keyword.description();
}

QString CommitComposerView::keywordRowText(CommitKeyword keyword)
{
    // For example, the keyword's raw text, an em dash, then its description.
    return keyword.raw() + QStringLiteral(" — ") + description(keyword);
}

// Four titles: Commit, Commit & Push, Amend, and Amend & Push.
QString CommitComposerView::commitTitle(bool amend, bool pushAfterCommit)
{
    if (amend)
        return pushAfterCommit ? tr("Amend & Push") : tr("Amend");
    return pushAfterCommit ? tr("Commit & Push") : tr("Commit");
}

QString CommitComposerView::amendToolTip(bool canAmend)
{
    return canAmend ? tr("Replace the last commit instead of adding one")
                    : tr("The last commit is already on a remote, so it can't be amended");
}

QString CommitComposerView::commitHint(const QList<CommitComposer::Blocker> &blockers)
{
    // Names only the first blocker; with no blockers it gives the plain hint.
    return blockers.isEmpty() ? tr("Commit the staged changes")
                              : CommitIssues::text(blockers.first());
}

QToolButton *CommitComposerView::outlineModeButton() const
{
    return m_modes->segment(outlineSegment);
}

QToolButton *CommitComposerView::rawModeButton() const
{
    return m_modes->segment(rawSegment);
}

std::optional<QUuid> CommitComposerView::focusedLine() const
{
    return m_outline->focusedLine();
}

bool CommitComposerView::commitDisabled() const
{
    // Disabled while any blocker remains or a commit is running. The button, both commit shortcuts
    // and startCommit all use this same test.
    return !m_composer->blockers().isEmpty() || m_composer->isCommitting();
}

// Rebuilds every text, icon and tooltip, and the raw editor's style, from the current language and
// palette; changeEvent calls it on either change. It ends with showSaveFailure and showDraft,
// which refill the parts that depend on state.
void CommitComposerView::retranslate()
{
    m_indent->setIcon(Symbols::icon(QStringLiteral("increase.indent"), palette()));
    m_outdent->setIcon(Symbols::icon(QStringLiteral("decrease.indent"), palette()));
    m_messageMenuButton->setIcon(Symbols::icon(QStringLiteral("ellipsis.circle"), palette()));
    m_indent->setToolTip(tr("Make the detail a sub-detail (%1 or %2)")
                             .arg(nativeText(QKeySequence(Qt::Key_Tab)), nativeText(indentKeys())));
    m_outdent->setToolTip(
        tr("Make the sub-detail a detail (%1 or %2)")
            .arg(nativeText(QKeySequence(Qt::SHIFT | Qt::Key_Tab)), nativeText(outdentKeys())));
    m_keywordButton->setAccessibleName(tr("Keyword"));
    outlineModeButton()->setText(tr("Outline"));
    rawModeButton()->setText(tr("Raw"));
    outlineModeButton()->setAccessibleDescription(tr("Mode"));
    rawModeButton()->setAccessibleDescription(tr("Mode"));
    m_useLastMessage->setText(tr("Use the Last Commit's Message"));
    m_clearMessage->setText(tr("Clear Message"));
    m_previewToggle->setText(tr("Preview"));
    m_amend->setText(tr("Amend"));
    m_pushAfter->setText(tr("Push after"));
    m_pushAfter->setToolTip(tr("Push once the commit is made"));
    m_commit->setToolTip(tr("Commit the staged changes (%1), or commit and push (%2)")
                             .arg(nativeText(commitKeys()), nativeText(commitAndPushKeys())));
    for (QAction *action : m_keywordGroup->actions()) {
        const CommitKeyword keyword(CommitKeyword::Value(action->data().toInt()));
        // Ampersands are doubled so the menu shows them literally instead of as mnemonic markers.
        action->setText(keywordRowText(keyword).replace(u'&', QStringLiteral("&&")));
    }
    // The border takes the separator colour from the current palette, so a palette change restyles
    // it.
    const QString rawStyle
        = QStringLiteral("QPlainTextEdit { background: palette(base); border: 1px solid %1;"
                         " border-radius: 6px; padding: 4px; }")
              .arg(Colors::separator(palette()).name());
    m_raw->setStyleSheet(rawStyle);
    showSaveFailure();
    showDraft();
}

void CommitComposerView::showDraft()
{
    if (!m_composer)
        return;
    const CommitDraft &draft = m_composer->draft();
    const bool raw = m_composer->isRaw();
    // An operation's message being committed: nothing typed now could stay, since the draft kept
    // aside comes back as soon as the commit ends.
    const bool editable = !m_composer->isMessageLocked();

    m_keywordButton->setText(draft.keyword.raw());
    m_keywordButton->setToolTip(description(draft.keyword));
    // The keyword belongs to the outline form, so it is disabled in raw mode as well as when the
    // message is locked.
    m_keywordButton->setEnabled(!raw && editable);
    for (QAction *action : m_keywordGroup->actions())
        action->setChecked(action->data().toInt() == int(draft.keyword));
    m_indent->setVisible(!raw);
    m_outdent->setVisible(!raw);
    m_indent->setEnabled(editable);
    m_outdent->setEnabled(editable);
    // In raw mode the buttons are hidden and their shortcuts are switched off too, so the keys
    // can't act on a hidden outline.
    m_indentShortcut->setEnabled(!raw && editable);
    m_outdentShortcut->setEnabled(!raw && editable);
    m_modes->setChosen(raw ? rawSegment : outlineSegment);
    m_modes->setEnabled(editable);
    m_messageMenuButton->setEnabled(editable);
    m_editors->setEnabled(editable);
    m_pushAfter->setEnabled(editable);

    if (raw) {
        const QString text = draft.rawText.value_or(QString());
        // Setting the text only when it differs leaves the editor's cursor and undo history alone
        // when it already shows the draft. Any setPlainText here also re-enters writeRawText,
        // which then finds the text equal and returns.
        if (m_raw->toPlainText() != text)
            m_raw->setPlainText(text);
        m_editors->setCurrentWidget(m_raw);
    } else {
        m_outline->setDraft(draft);
        m_editors->setCurrentWidget(m_outline);
    }
    m_preview->setMessage(draft.message());
    m_pushAfter->setChecked(draft.pushAfterCommit);
    // This also refreshes the footer, since showIssues ends with showFooter.
    showIssues();
}

void CommitComposerView::showSaveFailure()
{
    if (!m_composer)
        return;
    const QString failure = m_composer->saveFailure();
    m_saveFailure->setVisible(!failure.isEmpty());
    QPalette palette = m_saveFailure->palette();
    // Red is read from the view's palette on each call, so retranslate re-tints the label after a
    // palette change.
    palette.setColor(QPalette::WindowText, Colors::red(this->palette()));
    m_saveFailure->setPalette(palette);
    m_saveFailure->setText(
        failure.isEmpty()
            ? QString()
            : tr("The draft couldn't be saved; it is kept here until a save works. %1")
                  .arg(failure));
}

void CommitComposerView::showIssues()
{
    if (!m_composer)
        return;
    m_issues->setIssues(m_composer->blockers(), m_composer->warnings());
    showFooter();
}

void CommitComposerView::showFooter()
{
    if (!m_composer)
        return;
    const bool amend = m_composer->amend();
    const bool push = m_composer->draft().pushAfterCommit;
    const bool disabled = commitDisabled();
    m_amend->setChecked(amend);
    m_amend->setEnabled(m_composer->canAmend());
    m_amend->setToolTip(amendToolTip(m_composer->canAmend()));
    m_spinner->setVisible(m_composer->isCommitting());
    // "&" would mark a mnemonic in a button's text.
    m_commit->setText(commitTitle(amend, push).replace(u'&', QStringLiteral("&&")));
    m_commit->setEnabled(!disabled);
    m_commit->setAccessibleDescription(commitHint(m_composer->blockers()));
    // Tinted with the accent colour while it can commit, plain grey while it cannot.
    QPalette tint = palette();
    // When disabled, the plain palette is used unchanged.
    if (!disabled) {
        tint.setColor(QPalette::Button, palette().color(QPalette::Highlight));
        tint.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
    }
    m_commit->setPalette(tint);
    m_commitShortcut->setEnabled(!disabled);
    m_commitAndPushShortcut->setEnabled(!disabled);
}

void CommitComposerView::showLastCommit()
{
    if (m_composer)
        m_useLastMessage->setEnabled(m_composer->model().lastCommit().has_value());
}

void CommitComposerView::showFindings()
{
    // Returns while m_sheet still holds a sheet, so repeated findings signals don't stack sheets.
    if (!m_composer || m_composer->findings().isEmpty() || m_sheet)
        return;
    m_sheet = new SensitiveWarningSheet(*m_composer, this);
    // open() shows the sheet window-modal and returns at once; the sheet deletes itself when it
    // closes.
    connect(m_sheet, &QDialog::finished, m_sheet, &QObject::deleteLater);
    m_sheet->open();
}

void CommitComposerView::showOutlineSwitchFailure()
{
    if (!m_composer || !m_composer->outlineSwitchFailed())
        return;
    // The alert runs on its own; this method doesn't wait for it to be dismissed.
    alertOutlineSwitchFailure(
        m_composer, m_composer->model().platform().dialogs,
        tr("The message doesn't follow the format yet"),
        tr("Fix what is listed under the message, or keep writing it as raw text."));
}

// Finds the focused line by id. Indenting sets isSub except on the first line, which always stays
// a detail; outdenting clears it. For example, position 0 with indent true gives isSub false. If
// no line matches the id, the draft is left untouched.
void CommitComposerView::indentFocusedLine(bool indent)
{
    const std::optional<QUuid> focused = focusedLine();
    if (!focused || !m_composer)
        return;
    CommitDraft draft = m_composer->draft();
    for (qsizetype position = 0; position < draft.lines.size(); ++position) {
        if (draft.lines.at(position).id != *focused)
            continue;
        draft.lines[position].isSub = indent && position != 0;
        // Returns at once, because the draft has been moved from.
        m_composer->setDraft(std::move(draft));
        return;
    }
}

void CommitComposerView::writeRawText()
{
    // Ignored in outline mode. It also returns when the text already equals the draft's rawText,
    // as happens when showDraft fills the editor itself.
    if (!m_composer || !m_composer->isRaw())
        return;
    const QString text = m_raw->toPlainText();
    if (m_composer->draft().rawText == text)
        return;
    CommitDraft draft = m_composer->draft();
    draft.rawText = text;
    m_composer->setDraft(std::move(draft));
}

void CommitComposerView::chooseKeyword(CommitKeyword keyword)
{
    if (!m_composer)
        return;
    CommitDraft draft = m_composer->draft();
    draft.keyword = keyword;
    m_composer->setDraft(std::move(draft));
}

void CommitComposerView::clearMessage()
{
    if (!m_composer)
        return;
    // Resets to the update keyword with one fresh empty line, carrying over only the draft's push
    // choice.
    m_composer->setDraft(CommitDraft(CommitKeyword::update,
                                     { CommitDraft::Line::fresh(false, QString()) }, std::nullopt,
                                     m_composer->draft().pushAfterCommit));
}

void CommitComposerView::startCommit(std::optional<bool> push)
{
    // An explicit push choice overrides the draft's; nullopt falls back to the draft's Push after
    // choice.
    if (m_composer && !commitDisabled())
        commitInBackground(m_composer, push.value_or(m_composer->draft().pushAfterCommit));
}

void CommitComposerView::changeEvent(QEvent *event)
{
    // Language and palette changes both rerun retranslate, which reloads the texts, the icons, the
    // raw editor's border and the save-failure colour.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        retranslate();
}

} // namespace rsc
