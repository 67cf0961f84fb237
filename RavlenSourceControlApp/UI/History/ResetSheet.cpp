/*
 * Builds the reset sheet's widgets once, then keeps their text in step with the commit, the
 * repository status and a background count. The constructor lays out the title, the count, a
 * warning row and one radio button with a caption per reset mode. It checks Mixed and starts
 * count(), whose result reaches showCounts() only if the sheet still exists and no stop was
 * requested. Reset goes through pressReset(): a hard reset first awaits a destructive
 * confirmation, and runReset() then accepts the sheet and hands the reset to the history model.
 * done() stops the count and clears the model's pending reset for this commit.
 */
#include "RavlenSourceControlApp/UI/History/ResetSheet.h"

#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"
#include "RavlenSourceControlCore/Text/VisibleControls.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace rsc {

namespace {

// Plain text format shows commit titles literally, with no rich-text interpretation; word wrap
// lets long text grow in height at the sheet's fixed width.
QLabel *wrappingLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Only the WindowText role of a copy of the label's palette changes. retranslate() calls this
// again on every palette change so the colour follows the new palette.
void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

// Every child is parented to the sheet, or to m_warning for the symbol and its text, so hiding
// m_warning hides the whole warning row.
ResetSheet::ResetSheet(HistoryModel &history, Commit commit, QWidget *parent)
    : SheetDialog(parent), m_history(&history), m_commit(std::move(commit)),
      m_commitTitle(wrappingLabel(this)), m_count(wrappingLabel(this)),
      m_warning(new QWidget(this)), m_warningSymbol(new QLabel(m_warning)),
      m_warningText(wrappingLabel(m_warning))
{
    // The width is fixed because showCounts() derives the height from sheetWidth.
    setFixedWidth(sheetWidth);
    contentLayout()->setSpacing(14);

    m_commitTitle->setText(withVisibleControls(m_commit.title()));
    // At most two lines of a long commit title show; the rest is cut off.
    m_commitTitle->setMaximumHeight(2 * m_commitTitle->fontMetrics().lineSpacing());
    contentLayout()->addWidget(m_commitTitle);

    contentLayout()->addWidget(m_count);
    auto *warningRow = new QHBoxLayout(m_warning);
    warningRow->setContentsMargins(0, 0, 0, 0);
    warningRow->setSpacing(6);
    warningRow->addWidget(m_warningSymbol, 0, Qt::AlignTop);
    warningRow->addWidget(m_warningText, 1);
    contentLayout()->addWidget(m_warning);

    auto *modes = new QVBoxLayout;
    modes->setSpacing(0);
    auto *group = new QButtonGroup(this);
    // The caption indent is the radio indicator's width plus its label spacing, so each caption
    // lines up under its button's text rather than under the circle.
    const int indent = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth)
        + style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    // One button and one caption per mode, in allCases() order; setMode, modeButton and
    // retranslate rely on m_modeButtons and m_modeDescriptions sharing that index.
    for (const ResetMode mode : ResetMode::allCases()) {
        auto *button = new QRadioButton(this);
        group->addButton(button);
        auto *description = wrappingLabel(this);
        description->setContentsMargins(indent, 0, 0, 4);
        QFont caption = description->font();
        // Captions are 90 % of the label's point size, so 13 pt becomes 11.7 pt.
        caption.setPointSizeF(caption.pointSizeF() * 0.9);
        description->setFont(caption);
        modes->addWidget(button);
        modes->addSpacing(2);
        modes->addWidget(description);
        m_modeButtons.append(button);
        m_modeDescriptions.append(description);
        // toggled fires both for the button turned off and for the one turned on; only the one
        // turned on writes m_mode, so m_mode follows the checked button.
        connect(button, &QRadioButton::toggled, this, [this, mode](bool on) {
            if (on)
                m_mode = mode;
        });
    }
    contentLayout()->addLayout(modes);

    // The button texts start empty; retranslate() fills them, together with every other string.
    m_cancel = addCancelButton(QString());
    m_reset = addConfirmButton(QString());
    connect(this, &SheetDialog::confirmed, this, &ResetSheet::pressReset);
    // The title names the current branch from the status, so it is rebuilt on each status change,
    // such as a checkout or a detached HEAD.
    connect(&history.model(), &RepositoryModel::statusChanged, this, &ResetSheet::updateTitle);

    // The buttons must already exist here, because setMode checks one of them.
    setMode(ResetMode::mixed);
    retranslate();
    // Until the count arrives, showCounts() hides both the count line and the warning.
    showCounts();
    // The returned task is not awaited: count() itself stores and shows its result when the
    // background reading ends.
    QCoro::Task<> counting = count();
}

ResetSheet::~ResetSheet()
{
    // The stop is requested on the token given to commitsAfter, so a reading still in progress can
    // end early.
    m_counting.request_stop();
}

QString ResetSheet::titleText(const std::optional<RepositoryStatus> &status, const Commit &commit)
{
    // A branch name appears only once a status has been read and HEAD is on a branch; on main at
    // a1b2c3d the title is "Reset “main” to a1b2c3d?".
    if (status && status->head.branch)
        return tr("Reset “%1” to %2?").arg(*status->head.branch, commit.shortOID());
    return tr("Reset HEAD to %1?").arg(commit.shortOID());
}

QString ResetSheet::countText(std::int64_t total)
{
    // The total is formatted with the default locale's digit grouping, so 1234 can read as
    // "1,234".
    return tr("Commits that leave the branch: %1").arg(QLocale().toString(qlonglong(total)));
}

std::optional<QString> ResetSheet::pushedWarning(const GitRepository::CommitCounts &counts)
{
    // Pushed commits are those that leave the branch but are already on a remote: a total of 5
    // with notOnRemote 3 gives 2 pushed, and 0 or less gives no warning.
    const std::int64_t pushed = counts.total - counts.notOnRemote;
    if (pushed <= 0)
        return std::nullopt;
    return tr("Already pushed: %1. The branch will be behind the remote: Push will be refused, "
              "and Pull brings them back.")
        .arg(QLocale().toString(qlonglong(pushed)));
}

QString ResetSheet::modeTitle(ResetMode mode)
{
    switch (mode) {
    case ResetMode::soft:
        return tr("Soft");
    case ResetMode::mixed:
        return tr("Mixed");
    case ResetMode::hard:
        return tr("Hard");
    }
    // The fallback for a value that matches none of the cases is an empty string.
    return QString();
}

QString ResetSheet::modeDescription(ResetMode mode)
{
    switch (mode) {
    case ResetMode::soft:
        return tr("Keep their changes, staged.");
    case ResetMode::mixed:
        return tr("Keep their changes, not staged.");
    case ResetMode::hard:
        return tr("Discard their changes and every uncommitted change. Uncommitted changes and "
                  "untracked files are stashed first.");
    }
    return QString();
}

DialogPresenter::Confirmation ResetSheet::hardConfirmation()
{
    DialogPresenter::Confirmation confirmation;
    confirmation.message = tr("Discard the commits and every uncommitted change?");
    // The two sentences are translated separately and joined with a single space.
    confirmation.informativeText
        = tr("Uncommitted changes go to a stash first (Branches › Stashes). The commits can still "
             "be found with git reflog.")
        + QLatin1Char(' ')
        + tr("Ignored files are not stashed: an ignored file that this commit tracks is "
             "overwritten.");
    confirmation.confirmTitle = tr("Reset");
    return confirmation;
}

void ResetSheet::setMode(ResetMode mode)
{
    m_mode = mode;
    // m_mode is set directly because setChecked does not fire toggled when that button is already
    // checked.
    m_modeButtons.at(qsizetype(ResetMode::allCases().indexOf(mode)))->setChecked(true);
}

QRadioButton *ResetSheet::modeButton(ResetMode mode) const
{
    return m_modeButtons.at(qsizetype(ResetMode::allCases().indexOf(mode)));
}

QCoro::Task<> ResetSheet::count()
{
    // self is taken before any co_await because the sheet can be destroyed while the background
    // reading runs; after the await, only self is used.
    const QPointer<ResetSheet> self = this;
    if (!m_history)
        co_return;
    // The repository pointer, the target oid and the token are copied into the lambda, so the
    // background job touches none of the sheet's members.
    const std::shared_ptr<GitRepository> repository = m_history->model().repository();
    const QString target = m_commit.oid;
    const std::stop_token token = m_counting.get_token();
    const auto reading
        = [repository, target, token] { return repository->commitsAfter(target, token); };
    std::optional<GitRepository::CommitCounts> counts;
    try {
        counts = co_await background(reading);
    } catch (...) {
        // A failed count is left out: the sheet works without it.
        counts.reset();
    }
    // A stop is requested by the destructor or by done(), so a sheet closed during the count drops
    // the result.
    if (!self || token.stop_requested())
        co_return;
    self->m_counts = counts;
    self->showCounts();
    Q_EMIT self->countsChanged();
}

void ResetSheet::showCounts()
{
    // The count line shows only once counts exist, and the warning only when pushedWarning returns
    // text.
    m_count->setVisible(m_counts.has_value());
    const std::optional<QString> warning
        = m_counts ? pushedWarning(*m_counts) : std::optional<QString>();
    m_warning->setVisible(warning.has_value());
    if (m_counts)
        m_count->setText(countText(m_counts->total));
    // The warning text is cleared when there is no warning, so no stale text stays behind the
    // hidden row.
    m_warningText->setText(warning.value_or(QString()));
    // The height follows the content at the sheet's width: wrapped lines get no slack around
    // them when the count lines come and go.
    layout()->activate();
    // When the layout does not trade height for width, the height falls back to sizeHint.
    resize(sheetWidth,
           layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(sheetWidth)
                                         : sizeHint().height());
}

void ResetSheet::updateTitle()
{
    // m_history is a QPointer: once the history model is gone, the title stays as it was.
    if (m_history)
        setTitle(titleText(m_history->model().status(), m_commit));
}

void ResetSheet::retranslate()
{
    updateTitle();
    for (qsizetype i = 0; i < m_modeButtons.size(); ++i) {
        const ResetMode mode = ResetMode::allCases().at(i);
        m_modeButtons.at(i)->setText(modeTitle(mode));
        m_modeDescriptions.at(i)->setText(modeDescription(mode));
    }
    m_cancel->setText(tr("Cancel"));
    m_reset->setText(tr("Reset"));
    // The count and warning texts are translated too, and their wrapped height can change, so the
    // counts are redrawn and the sheet is resized.
    showCounts();
    setTextColor(m_commitTitle, Colors::secondaryText(palette()));
    for (QLabel *description : std::as_const(m_modeDescriptions))
        setTextColor(description, Colors::secondaryText(palette()));
    const QColor orange = Colors::orange(palette());
    setTextColor(m_warningText, orange);
    // The warning symbol is one text line high and is drawn at the device pixel ratio in the
    // palette's orange, so it is rebuilt on each palette change.
    const int side = m_warningText->fontMetrics().height();
    m_warningSymbol->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.triangle.fill"),
                                               orange, QSize(side, side), devicePixelRatioF()));
}

void ResetSheet::pressReset()
{
    if (m_mode == ResetMode::hard) {
        // While a confirmation is open, pressing Reset again opens no second one; the sheet stays
        // open until the user answers.
        if (!m_confirmingHard) {
            QCoro::Task<> confirming = confirmHard();
        }
        return;
    }
    runReset();
}

QCoro::Task<> ResetSheet::confirmHard()
{
    const QPointer<ResetSheet> self = this;
    if (!m_history)
        co_return;
    // The flag stays set for as long as the confirmation is open. If the user declines, the sheet
    // stays open on its current mode.
    m_confirmingHard = true;
    const std::shared_ptr<DialogPresenter> dialogs = m_history->model().platform().dialogs;
    auto asking = dialogs->confirmDestructive(hardConfirmation());
    const bool confirmed = co_await asking;
    // The sheet may have been closed while the confirmation was open.
    if (!self)
        co_return;
    self->m_confirmingHard = false;
    if (confirmed)
        self->runReset();
}

void ResetSheet::runReset()
{
    // The mode, the model pointer and the commit are copied before accept(), so nothing after it
    // reads the sheet's members; accept() also reaches done(), which clears the pending reset
    // first.
    const ResetMode mode = m_mode;
    const QPointer<HistoryModel> history = m_history;
    const Commit commit = m_commit;
    accept();
    // The reset is the model's: it runs to its end with the sheet gone, and reports where the
    // repository's other operations report.
    if (history) {
        QCoro::Task<> resetting = history->reset(commit, mode);
    }
}

void ResetSheet::done(int result)
{
    // done() is reached by accept, reject and any other close, so it is the single place where the
    // count stops. The pending reset is cleared only when it names this commit, so a pending reset
    // for another commit is left alone.
    m_counting.request_stop();
    if (m_history && m_history->pendingReset() && m_history->pendingReset()->oid == m_commit.oid)
        m_history->setPendingReset(std::nullopt);
    SheetDialog::done(result);
}

void ResetSheet::changeEvent(QEvent *event)
{
    // A language change or a palette change redoes every text, every colour and the warning
    // pixmap, before the base class handles the event.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        retranslate();
    SheetDialog::changeEvent(event);
}

} // namespace rsc
