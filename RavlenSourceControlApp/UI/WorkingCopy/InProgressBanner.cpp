/*
 * Shows the state git is in the middle of, with buttons to continue or abort it. The constructor
 * counts conflicted entries once from the status it is given and wires the buttons; the banner is
 * never updated with a new status. The static methods choose every piece of text from state,
 * conflict count and whether the state is "git am", so they can be used without a banner. Abort
 * goes through a confirmation dialog and then the model, and Continue calls the model directly;
 * the model's isContinuingChanged() keeps Continue disabled while one runs.
 */
#include "RavlenSourceControlApp/UI/WorkingCopy/InProgressBanner.h"

#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/DialogPresenter.h"
#include "RavlenSourceControlApp/Services/ExternalApp.h"
#include "RavlenSourceControlApp/Services/PlatformServices.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace rsc {

namespace {

constexpr int iconSize = 20;

// The text is only marked for translation here; detail() translates it in the banner's context
// with the plural count.
const char *conflictLine()
{
#ifdef Q_OS_MACOS
    return QT_TRANSLATE_N_NOOP("rsc::InProgressBanner",
                               "Conflicted files: %n. Resolve them in an editor or Sourcetree, "
                               "then mark them as resolved.");
#else
    // Sourcetree has no Linux build: the advice names no client.
    return QT_TRANSLATE_N_NOOP(
        "rsc::InProgressBanner",
        "Conflicted files: %n. Resolve them in an editor, then mark them as resolved.");
#endif
}

} // namespace

InProgressBanner::InProgressBanner(RepositoryModel &model, RepositoryStatus status, QWidget *parent)
    : QWidget(parent), m_model(&model), m_status(std::move(status)), m_icon(new QLabel),
      m_title(new QLabel), m_detail(new QLabel), m_continue(new QPushButton),
      m_abort(new QPushButton)
{
    // Counted once from the status the banner was built with; later changes come with a new
    // banner.
    m_conflicts = std::count_if(m_status.entries.cbegin(), m_status.entries.cend(),
                                [](const StatusEntry &entry) { return entry.isConflict; });
    QFont medium = m_title->font();
    medium.setWeight(QFont::Medium);
    m_title->setFont(medium);
    m_title->setTextFormat(Qt::PlainText);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setWordWrap(true);

    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(m_title);
    column->addWidget(m_detail);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    row->addWidget(m_icon);
    row->addLayout(column, 1);
    // The button exists only when the application is found; otherwise the pointer stays null and
    // retranslate() skips it.
    if (const std::optional<ExternalApp> sourcetree
        = ExternalApp::sourcetree(ExternalApp::installed())) {
        m_openInSourcetree = new QPushButton;
        m_openInSourcetree->setAutoDefault(false);
        row->addWidget(m_openInSourcetree);
        // The app is captured by value, and the click does nothing once the model is gone.
        connect(m_openInSourcetree, &QPushButton::clicked, this, [this, app = *sourcetree] {
            if (m_model)
                app.open(m_model->record().path);
        });
    }
    row->addWidget(m_continue);
    m_continue->setAutoDefault(false);
    m_continue->setVisible(offersContinue(m_status));
    // One Continue at a time: a banner built while one runs offers none until it has ended.
    m_continue->setEnabled(!model.isContinuing());
    // The QPointer check keeps the slot from touching a destroyed model.
    connect(&model, &RepositoryModel::isContinuingChanged, this,
            [this] { m_continue->setEnabled(m_model && !m_model->isContinuing()); });
    connect(m_continue, &QPushButton::clicked, this, [this] {
        if (!m_model)
            return;
        // The model's write: it runs to its end even when the banner goes away with the state.
        QCoro::Task<bool> continuing = m_model->continueRebase();
    });
    row->addWidget(m_abort);
    m_abort->setAutoDefault(false);
    // Abort is offered in every state but normal, bisecting included.
    m_abort->setVisible(m_status.state != RepositoryState::normal);
    connect(m_abort, &QPushButton::clicked, this,
            [this] { QCoro::Task<> confirming = confirmAbort(); });

    // Both need the labels built first, and retranslate() needs m_conflicts counted.
    updateIcon();
    retranslate();
}

// `applyingMailbox` only changes the text for `rebasing`.
QString InProgressBanner::title(RepositoryState state, bool applyingMailbox)
{
    switch (state) {
    case RepositoryState::normal:
        return QString();
    case RepositoryState::merging:
        return tr("A merge is in progress");
    case RepositoryState::rebasing:
        if (applyingMailbox)
            return tr("Patches are being applied (git am)");
        return tr("A rebase is in progress");
    case RepositoryState::cherryPicking:
        return tr("A cherry-pick is in progress");
    case RepositoryState::reverting:
        return tr("A revert is in progress");
    case RepositoryState::bisecting:
        return tr("A bisect is in progress");
    }
    // Reached only for a value outside the enumerators; it gives no title.
    return QString();
}

bool InProgressBanner::offersContinue(const RepositoryStatus &status)
{
    return status.state == RepositoryState::rebasing && status.rebaseInProgress
        && !status.hasConflicts();
}

// Conflicts come first whatever the state: three conflicted files give the conflict line with 3 in
// it. Then "Continue" advice, then commit advice for merge, cherry-pick and revert; a rebase that
// offers no Continue, and a bisect, get no second line.
QString InProgressBanner::detail(RepositoryState state, qsizetype conflicts, bool continues)
{
    if (conflicts > 0)
        return tr(conflictLine(), nullptr, int(conflicts));
    if (continues)
        return tr("Continue to go on, or abort to go back.");
    switch (state) {
    case RepositoryState::merging:
    case RepositoryState::cherryPicking:
    case RepositoryState::reverting:
        return tr("Commit to finish it, or abort to go back.");
    case RepositoryState::normal:
    case RepositoryState::rebasing:
    case RepositoryState::bisecting:
        return QString();
    }
    return QString();
}

QString InProgressBanner::confirmationTitle(RepositoryState state, bool applyingMailbox)
{
    switch (state) {
    case RepositoryState::normal:
        return QString();
    case RepositoryState::merging:
        return tr("Abort the merge?");
    case RepositoryState::rebasing:
        if (applyingMailbox)
            return tr("Abort applying the patches?");
        return tr("Abort the rebase?");
    case RepositoryState::cherryPicking:
        return tr("Abort the cherry-pick?");
    case RepositoryState::reverting:
        return tr("Abort the revert?");
    case RepositoryState::bisecting:
        return tr("End the bisect?");
    }
    return QString();
}

QString InProgressBanner::confirmationMessage(bool applyingMailbox)
{
    // "git am --abort" moves HEAD back to where it stood before the first patch.
    if (applyingMailbox)
        return tr("The repository goes back to the commit it was on before git am started. "
                  "Patches applied so far and conflict resolutions made so far are lost.");
    return tr("The repository goes back to how it was before it started. Conflict resolutions "
              "made so far are lost.");
}

DialogPresenter::Confirmation InProgressBanner::abortConfirmation(RepositoryState state,
                                                                  bool applyingMailbox)
{
    DialogPresenter::Confirmation confirmation;
    confirmation.message = confirmationTitle(state, applyingMailbox);
    confirmation.informativeText = confirmationMessage(applyingMailbox);
    confirmation.confirmTitle = tr("Abort");
    return confirmation;
}

QCoro::Task<> InProgressBanner::confirmAbort()
{
    // The model and the state are copied before the wait, so nothing after the dialog touches the
    // banner, which can be rebuilt and destroyed while the question is open.
    const QPointer<RepositoryModel> model = m_model;
    if (!model)
        co_return;
    const RepositoryState state = m_status.state;
    const std::shared_ptr<DialogPresenter> dialogs = model->platform().dialogs;
    auto answering
        = dialogs->confirmDestructive(abortConfirmation(state, m_status.applyingMailbox));
    const bool confirmed = co_await answering;
    // The model can have gone while the dialog was open; then nothing is aborted.
    if (!confirmed || !model)
        co_return;
    // The model's write: it runs to its end even when the banner goes away with the state.
    QCoro::Task<bool> aborting = model->abortInProgress(state);
    co_await aborting;
}

// The fill is drawn first; the child labels, icon and buttons paint over it.
void InProgressBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Colors::orange(palette());
    // The orange at 10% alpha tints the strip without covering the text drawn on it.
    fill.setAlphaF(0.1f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

void InProgressBanner::retranslate()
{
    m_title->setText(title(m_status.state, m_status.applyingMailbox));
    const QString second = detail(m_status.state, m_conflicts, offersContinue(m_status));
    m_detail->setText(second);
    // Hidden when empty, so the title stands alone without a blank line under it.
    m_detail->setVisible(!second.isEmpty());
    if (m_openInSourcetree)
        m_openInSourcetree->setText(tr("Open in Sourcetree"));
    m_continue->setText(tr("Continue"));
    m_abort->setText(tr("Abort…"));
}

// The icon and the detail colour come from the palette, so both are redone when it changes.
void InProgressBanner::updateIcon()
{
    // The pixmap is rendered for the widget's device pixel ratio, so it stays sharp on
    // high-density screens.
    m_icon->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.triangle.fill"),
                                      Colors::orange(palette()), QSize(iconSize, iconSize),
                                      devicePixelRatioF()));
    QPalette secondary = m_detail->palette();
    secondary.setColor(QPalette::WindowText, Colors::secondaryText(palette()));
    m_detail->setPalette(secondary);
}

void InProgressBanner::changeEvent(QEvent *event)
{
    // Each text is set again from m_status, so a new language needs no new banner.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    if (event->type() == QEvent::PaletteChange)
        updateIcon();
    QWidget::changeEvent(event);
}

} // namespace rsc
