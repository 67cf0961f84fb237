/*
 * Shows a StartupStatus on a two-page stack: page 0 holds the spinner and a plain-text label for
 * progress, page 1 the EmptyStateWidget for failures. setState stores its inputs and showStatus
 * rebuilds the status from them, so a language change can rebuild the texts from the same state.
 */
#include "RavlenSourceControlApp/UI/StartupStatusView.h"

#include "RavlenSourceControlApp/UI/Shared/EmptyStateWidget.h"
#include "RavlenSourceControlApp/UI/Shared/Spinner.h"

#include <QEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace rsc {

StartupStatusView::StartupStatusView(QWidget *parent)
    : QWidget(parent), m_pages(new QStackedWidget(this)), m_spinner(new Spinner),
      m_progressLabel(new QLabel), m_failure(new EmptyStateWidget)
{
    auto *progress = new QWidget;
    auto *column = new QVBoxLayout(progress);
    column->addStretch(1);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    // Plain text keeps the title from being read as markup.
    m_progressLabel->setTextFormat(Qt::PlainText);
    m_progressLabel->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_progressLabel, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // The order matters: showStatus selects these pages as index 0 and 1.
    m_pages->addWidget(progress);
    m_pages->addWidget(m_failure);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    // Before any setState, the default git state and no database error decide what shows.
    showStatus();
}

void StartupStatusView::setState(const AppServices::GitState &git,
                                 const std::optional<QString> &databaseError)
{
    m_git = git;
    m_databaseError = databaseError;
    showStatus();
}

void StartupStatusView::changeEvent(QEvent *event)
{
    // Rebuilt from the stored state, so the texts come out in the new language.
    if (event->type() == QEvent::LanguageChange)
        showStatus();
    QWidget::changeEvent(event);
}

void StartupStatusView::showStatus()
{
    m_status = StartupStatus::of(m_git, m_databaseError);
    if (m_status.kind == StartupStatus::Kind::progress) {
        m_progressLabel->setText(m_status.title);
        m_pages->setCurrentIndex(0);
        return;
    }
    m_failure->setSymbol(m_status.symbol);
    m_failure->setTitle(m_status.title);
    // Only the git failures are rich; the database reason goes in as plain text.
    if (m_status.isRichDescription)
        m_failure->setRichDescription(m_status.description);
    else
        m_failure->setDescription(m_status.description);
    m_pages->setCurrentIndex(1);
}

} // namespace rsc
