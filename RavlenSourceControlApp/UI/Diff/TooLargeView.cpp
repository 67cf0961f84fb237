/*
 * Shows a notice that a file is too large to diff, with an Open button that hands the stored path
 * to the workspace. The texts are set by retranslate, once at construction and again on each
 * language change.
 */
#include "RavlenSourceControlApp/UI/Diff/TooLargeView.h"

#include "RavlenSourceControlApp/Services/Workspace.h"
#include "RavlenSourceControlApp/UI/Shared/EmptyStateWidget.h"

#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace rsc {

TooLargeView::TooLargeView(QString path, std::shared_ptr<Workspace> workspace, QWidget *parent)
    : QWidget(parent), m_path(std::move(path)), m_workspace(std::move(workspace)),
      m_notice(new EmptyStateWidget(this)), m_open(new QPushButton(this))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    m_notice->setSymbol(QStringLiteral("doc.text"));
    // The button is handed to the notice to place, rather than added to this widget's own column.
    m_notice->addCentredWidget(m_open);
    stack->addWidget(m_notice);
    // Whether the file still exists or has an application is the desktop's concern.
    connect(m_open, &QPushButton::clicked, this, [this] { m_workspace->open(m_path); });
    retranslate();
}

void TooLargeView::retranslate()
{
    m_notice->setTitle(tr("Too large to show"));
    m_notice->setDescription(
        tr("Over 2 MB or 20,000 changed lines. Open it in an editor to read it."));
    m_open->setText(tr("Open"));
}

void TooLargeView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace rsc
