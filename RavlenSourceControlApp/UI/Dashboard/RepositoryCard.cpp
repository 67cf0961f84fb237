/*
 * Shows one repository as a rounded, clickable card on the dashboard: a header with avatar, name
 * and activity spinner; a status row; change counts; a skeleton placeholder; the last commit; and
 * one attention line. updateContents reads the model and sets each row's text and visibility. It
 * runs on each listed model signal, on each minute tick and on a language change. updateSymbols
 * recolours icons and labels from the palette. A left click selects the repository in the list,
 * and a right click opens a menu of open-in and avatar items.
 */
#include "RavlenSourceControlApp/UI/Dashboard/RepositoryCard.h"

#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/Services/GitErrorText.h"
#include "RavlenSourceControlApp/UI/Dashboard/RelativeDate.h"
#include "RavlenSourceControlApp/UI/Dashboard/RepositoryCardSkeleton.h"
#include "RavlenSourceControlApp/UI/Shared/AvatarMenuItems.h"
#include "RavlenSourceControlApp/UI/Shared/BranchLabel.h"
#include "RavlenSourceControlApp/UI/Shared/ChangeCounts.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/LabelRow.h"
#include "RavlenSourceControlApp/UI/Shared/LineLimitedLabel.h"
#include "RavlenSourceControlApp/UI/Shared/MinuteTicker.h"
#include "RavlenSourceControlApp/UI/Shared/OpenInMenuItems.h"
#include "RavlenSourceControlApp/UI/Shared/RepositoryAvatar.h"
#include "RavlenSourceControlApp/UI/Shared/Spinner.h"
#include "RavlenSourceControlApp/UI/Shared/StateBadge.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"
#include "RavlenSourceControlApp/UI/Shared/SyncCounts.h"
#include "RavlenSourceControlCore/Text/VisibleControls.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace rsc {

namespace {

// Mouse-transparent, so clicks on the texts reach the card's own press and release handlers.
QLabel *plainLabel()
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Cut to the card's width rather than widening it: names, branches and titles may be long.
void clip(QLabel *label)
{
    label->setMinimumWidth(1);
}

QFont resized(QFont font, qreal delta)
{
    font.setPointSizeF(font.pointSizeF() + delta);
    return font;
}

// Wraps a layout in its own widget so the whole row hides with one setVisible and lets clicks pass
// through.
QWidget *row(QHBoxLayout *layout)
{
    auto *widget = new QWidget;
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->setContentsMargins(0, 0, 0, 0);
    widget->setLayout(layout);
    return widget;
}

} // namespace

RepositoryCard::RepositoryCard(RepositoryList *list, RepositoryModel *model,
                               std::function<QDateTime()> now, QWidget *parent)
    : QWidget(parent), m_list(list), m_model(model), m_now(std::move(now)), m_name(plainLabel()),
      m_spinner(new Spinner), m_branchIcon(plainLabel()), m_branch(plainLabel()),
      m_syncCounts(new LabelRow), m_state(new StateBadge), m_changeCounts(new LabelRow),
      m_placeholder(new RepositoryCardSkeleton), m_commitTitle(plainLabel()),
      m_commitDate(plainLabel()), m_attentionIcon(plainLabel()),
      m_attention(new LineLimitedLabel(2))
{
    setMinimumHeight(minimumHeight);
    setCursor(Qt::PointingHandCursor);
    // Hover events repaint the card on entering and leaving, which lets paintEvent change the fill
    // under the pointer.
    setAttribute(Qt::WA_Hover);

    auto *header = new QHBoxLayout;
    header->addWidget(new RepositoryAvatar(model, 32));
    QFont headline = m_name->font();
    headline.setWeight(QFont::DemiBold);
    headline.setPointSizeF(headline.pointSizeF() + 1);
    m_name->setFont(headline);
    clip(m_name);
    header->addWidget(m_name, 1);
    header->addWidget(m_spinner);

    auto *status = new QHBoxLayout;
    status->setSpacing(8);
    // Callout text is half a point smaller than the card's font, and caption text is 1.5 points
    // smaller.
    const QFont callout = resized(font(), -0.5);
    m_branch->setFont(callout);
    clip(m_branch);
    auto *branch = new QHBoxLayout;
    branch->setSpacing(4);
    branch->addWidget(m_branchIcon);
    branch->addWidget(m_branch);
    status->addLayout(branch);
    status->addWidget(m_syncCounts);
    status->addStretch(1);
    status->addWidget(m_state);
    m_statusRow = row(status);

    auto *commit = new QHBoxLayout;
    m_commitTitle->setFont(callout);
    clip(m_commitTitle);
    m_commitDate->setFont(callout);
    commit->addWidget(m_commitTitle, 1);
    commit->addWidget(m_commitDate);
    m_commitRow = row(commit);

    auto *attention = new QHBoxLayout;
    attention->setSpacing(4);
    const QFont caption = resized(font(), -1.5);
    m_attention->setFont(caption);
    m_attention->setAttribute(Qt::WA_TransparentForMouseEvents);
    attention->addWidget(m_attentionIcon, 0, Qt::AlignTop);
    attention->addWidget(m_attention, 1);
    m_attentionRow = row(attention);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(8);
    layout->addLayout(header);
    layout->addWidget(m_statusRow);
    layout->addWidget(m_changeCounts, 0, Qt::AlignLeft);
    layout->addWidget(m_placeholder);
    layout->addWidget(m_commitRow);
    layout->addWidget(m_attentionRow);
    layout->addStretch();

    // Any of these model changes rebuilds the whole card contents.
    for (auto signal :
         { &RepositoryModel::recordChanged, &RepositoryModel::statusChanged,
           &RepositoryModel::lastCommitChanged, &RepositoryModel::isRefreshingChanged,
           &RepositoryModel::runningOperationChanged, &RepositoryModel::refreshErrorChanged,
           &RepositoryModel::operationErrorChanged })
        connect(model, signal, this, &RepositoryCard::updateContents);
    // "3 minutes ago" goes stale as time passes.
    MinuteTicker::shared().follow(this, &RepositoryCard::updateContents);
    // Sets the colours and branch icon first; updateContents calls updateSymbols again only if an
    // attention symbol is chosen.
    updateSymbols();
    updateContents();
}

void RepositoryCard::updateContents()
{
    // Without a model the card keeps whatever it already shows.
    if (!m_model)
        return;
    const RepositoryModel &model = *m_model;
    m_name->setText(model.record().name);
    m_spinner->setVisible(model.runningOperation() || model.isRefreshing());

    const std::optional<RepositoryStatus> &status = model.status();
    // The status row and change counts appear only with a status; while hidden they keep the texts
    // of the last status.
    m_statusRow->setVisible(status.has_value());
    m_changeCounts->setVisible(status.has_value());
    if (status) {
        m_branch->setText(BranchLabel::text(status->head));
        m_syncCounts->setPieces(SyncCounts::pieces(status->head));
        m_state->setState(status->state);
        m_changeCounts->setPieces(ChangeCounts::pieces(*status));
    }
    // The skeleton stands in only while there is neither a status nor a refresh error, because an
    // error is explained by the attention line instead.
    m_placeholder->setVisible(!status && !model.refreshError());

    const std::optional<Commit> &commit = model.lastCommit();
    m_commitRow->setVisible(commit.has_value());
    if (commit) {
        m_commitTitle->setText(withVisibleControls(commit->title()));
        m_commitDate->setText(
            RelativeDate::text(commit->commitDate, m_now(), AppLocale::current()));
    }

    // One line at a time: a missing folder explains any error that followed from it.
    QString attention;
    QString symbol;
    if (!QFileInfo::exists(model.record().path)) {
        attention = tr("The folder was moved or deleted");
        symbol = QStringLiteral("folder.badge.questionmark");
    } else if (const std::exception_ptr error
               = model.refreshError() ? model.refreshError() : model.operationError()) {
        attention = GitErrorText::hint(error).localized();
        symbol = QStringLiteral("exclamationmark.triangle.fill");
    }
    m_attention->setFullText(attention);
    // An empty text, meaning a present folder and no error, hides the row.
    m_attentionRow->setVisible(!attention.isEmpty());
    // Pixmaps are rebuilt only when the symbol changes. An empty symbol leaves the old pixmap in
    // place, but the row is hidden then.
    if (symbol != m_attentionSymbol) {
        m_attentionSymbol = symbol;
        updateSymbols();
    }
}

void RepositoryCard::updateSymbols()
{
    const QColor secondary = Colors::secondaryText(palette());
    const QColor red = Colors::red(palette());
    m_branchIcon->setPixmap(Symbols::pixmap(QStringLiteral("arrow.triangle.branch"), secondary,
                                            QSize(13, 13), devicePixelRatioF()));
    // Copies of the palette with only WindowText changed, so these labels draw in secondary grey
    // or red.
    QPalette secondaryPalette = palette();
    secondaryPalette.setColor(QPalette::WindowText, secondary);
    m_branch->setPalette(secondaryPalette);
    m_commitDate->setPalette(secondaryPalette);
    QPalette redPalette = palette();
    redPalette.setColor(QPalette::WindowText, red);
    m_attention->setPalette(redPalette);
    if (!m_attentionSymbol.isEmpty())
        m_attentionIcon->setPixmap(
            Symbols::pixmap(m_attentionSymbol, red, QSize(12, 12), devicePixelRatioF()));
}

QString RepositoryCard::branchText() const
{
    // The accessors report text only while their row is visible relative to the card, so a hidden
    // row's stale text is never returned.
    return m_statusRow->isVisibleTo(this) ? m_branch->text() : QString();
}

QString RepositoryCard::attentionText() const
{
    return m_attentionRow->isVisibleTo(this) ? m_attention->fullText() : QString();
}

QString RepositoryCard::dateText() const
{
    return m_commitRow->isVisibleTo(this) ? m_commitDate->text() : QString();
}

bool RepositoryCard::showsPlaceholder() const
{
    return m_placeholder->isVisibleTo(this);
}

bool RepositoryCard::showsSpinner() const
{
    return m_spinner->isVisibleTo(this);
}

bool RepositoryCard::showsStatus() const
{
    return m_statusRow->isVisibleTo(this);
}

void RepositoryCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so that the one-pixel outline falls on whole pixels inside the rect.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(outline, 10, 10);
    // The faintest fill of the text colour, a little stronger under the pointer.
    QColor fill = palette().color(QPalette::WindowText);
    // Alpha of 0.07 under the pointer and 0.04 otherwise.
    fill.setAlphaF(underMouse() ? 0.07 : 0.04);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(Colors::separator(palette()), 1));
    painter.drawPath(shape);
}

void RepositoryCard::mousePressEvent(QMouseEvent *event)
{
    // Accepted, so that the release comes here too.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void RepositoryCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The release selects only if it happens inside the card, so pressing and dragging out of it
    // does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_list
        && m_model) {
        m_list->setSelection(RepositoryList::Selection::repository(m_model->id()));
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void RepositoryCard::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_list || !m_model)
        return;
    auto *menu = new QMenu(this);
    // The menu deletes itself once closed, since popup returns at once rather than waiting.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    OpenInMenuItems::add(menu, m_model);
    menu->addSeparator();
    AvatarMenuItems::add(menu, m_list, m_model);
    menu->popup(event->globalPos());
}

void RepositoryCard::changeEvent(QEvent *event)
{
    // A palette change recolours the icons and labels. A language change reruns updateContents for
    // the translated texts and the wording of the relative date.
    if (event->type() == QEvent::PaletteChange)
        updateSymbols();
    if (event->type() == QEvent::LanguageChange)
        updateContents();
    QWidget::changeEvent(event);
}

} // namespace rsc
