/*
 * Shows a repository model's branch, upstream and sync counts on one line with a branch icon.
 * Content::of turns the status into texts, and updateContent shows or hides each label from them.
 * updateColors draws the icon and the upstream label in the palette's secondary colour. The line
 * refreshes on the model's statusChanged and on palette and language changes.
 */
#include "RavlenSourceControlApp/UI/WorkingCopy/BranchLine.h"

#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/UI/Shared/BranchLabel.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/LabelRow.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"
#include "RavlenSourceControlApp/UI/Shared/SyncCounts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace rsc {

namespace {

QLabel *plainLabel(const QFont &font)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    // Branch names may be long: cut them to the column rather than widen it.
    label->setMinimumWidth(1);
    return label;
}

QFont callout(QFont font)
{
    // Half a point below the given font, for the line's smaller texts.
    font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

} // namespace

BranchLine::Content BranchLine::Content::of(const std::optional<RepositoryStatus> &status)
{
    Content content;
    // No status leaves the defaults: isEmpty true and every text empty, so updateContent hides
    // every part.
    if (!status)
        return content;
    content.isEmpty = false;
    content.branch = BranchLabel::text(status->head);
    // Without an upstream the text stays empty, which hides its label.
    if (status->head.upstream)
        content.upstream = tr("→ %1").arg(*status->head.upstream);
    content.syncCounts = SyncCounts::pieces(status->head);
    return content;
}

BranchLine::BranchLine(RepositoryModel &model, QWidget *parent)
    : QWidget(parent), m_model(&model), m_icon(new QLabel), m_branch(plainLabel(callout(font()))),
      m_upstream(plainLabel(callout(font()))), m_syncCounts(new LabelRow)
{
    // Only the branch name gets medium weight, on top of the smaller callout size.
    QFont medium = m_branch->font();
    medium.setWeight(QFont::Medium);
    m_branch->setFont(medium);
    m_syncCounts->setFont(callout(font()));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_icon);
    layout->addWidget(m_branch);
    layout->addWidget(m_upstream);
    layout->addWidget(m_syncCounts);
    layout->addStretch(1);

    connect(&model, &RepositoryModel::statusChanged, this, &BranchLine::updateContent);
    updateColors();
    updateContent();
}

void BranchLine::updateContent()
{
    // m_model is a QPointer: once the model is gone the line looks as if no status had been read.
    m_content = Content::of(m_model ? m_model->status() : std::nullopt);
    m_icon->setVisible(!m_content.isEmpty);
    m_branch->setVisible(!m_content.isEmpty);
    m_branch->setText(m_content.branch);
    m_upstream->setVisible(!m_content.upstream.isEmpty());
    m_upstream->setText(m_content.upstream);
    m_syncCounts->setVisible(!m_content.syncCounts.isEmpty());
    m_syncCounts->setPieces(m_content.syncCounts);
}

void BranchLine::updateColors()
{
    const QColor secondary = Colors::secondaryText(palette());
    // The icon is two pixels shorter than a line of the branch font and drawn at the screen's
    // pixel ratio, so it stays sharp.
    const int side = QFontMetrics(m_branch->font()).height() - 2;
    m_icon->setPixmap(Symbols::pixmap(QStringLiteral("arrow.triangle.branch"), secondary,
                                      QSize(side, side), devicePixelRatioF()));
    QPalette secondaryPalette = palette();
    secondaryPalette.setColor(QPalette::WindowText, secondary);
    m_upstream->setPalette(secondaryPalette);
}

void BranchLine::changeEvent(QEvent *event)
{
    // The pixmap is drawn in a fixed colour, so it is drawn again from the new palette.
    if (event->type() == QEvent::PaletteChange)
        updateColors();
    // Content::of translates the upstream text, so the content is rebuilt in the new language.
    if (event->type() == QEvent::LanguageChange)
        updateContent();
    QWidget::changeEvent(event);
}

} // namespace rsc
