/*
 * Shows the operation log as a header with a bold title and a Clear button above a stacked area
 * that switches between an empty-state notice and the row list. The log's entriesChanged signal
 * drives update, which hands every entry to the list, chooses the page by whether any entry
 * exists, and enables Clear only when an entry has finished. The log is held through a QPointer,
 * so Clear and update do nothing once it is gone. retranslate sets every visible string and runs
 * again on each language change.
 */
#include "RavlenSourceControlApp/UI/Operations/OperationLogView.h"

#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/UI/Operations/OperationLogList.h"
#include "RavlenSourceControlApp/UI/Operations/OperationLogRow.h"
#include "RavlenSourceControlApp/UI/Shared/Divider.h"
#include "RavlenSourceControlApp/UI/Shared/EmptyStateWidget.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace rsc {

OperationLogView::OperationLogView(OperationLog &log, QWidget *parent)
    : QWidget(parent), m_log(&log), m_title(new QLabel(this)), m_clear(new QPushButton(this)),
      m_content(new QStackedWidget(this)), m_empty(new EmptyStateWidget(m_content)),
      m_list(new OperationLogList(m_content))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 8, 12, 8);
    QFont headline = m_title->font();
    headline.setBold(true);
    m_title->setFont(headline);
    header->addWidget(m_title);
    header->addStretch(1);
    header->addWidget(m_clear);
    stack->addLayout(header);

    stack->addWidget(divider(QFrame::HLine, this));

    m_empty->setSymbol(QStringLiteral("list.bullet.rectangle"));
    m_content->addWidget(m_empty);
    m_content->addWidget(m_list);
    stack->addWidget(m_content, 1);

    // The log may be destroyed before this view; the QPointer then reads null and the click does
    // nothing.
    connect(m_clear, &QPushButton::clicked, this, [this] {
        if (m_log)
            m_log->clear();
    });
    connect(&log, &OperationLog::entriesChanged, this, &OperationLogView::update);
    // Both run once here, so the texts, the chosen page and Clear's state are right before the
    // first entriesChanged arrives.
    retranslate();
    update();
}

qsizetype OperationLogView::rowCount() const
{
    return m_list->count();
}

OperationLogRow *OperationLogView::row(qsizetype index) const
{
    return m_list->row(index);
}

bool OperationLogView::showsEmptyState() const
{
    return m_content->currentWidget() == m_empty;
}

void OperationLogView::update()
{
    if (!m_log)
        return;
    const QList<OperationLog::Entry> &entries = m_log->entries();
    m_list->setEntries(entries);
    // The cast gives both branches of the conditional one pointer type, since EmptyStateWidget and
    // OperationLogList differ.
    m_content->setCurrentWidget(entries.isEmpty() ? static_cast<QWidget *>(m_empty) : m_list);
    // Clear needs at least one finished entry: two running and one finished enables it, only
    // running entries disable it, and an empty log disables it because any_of over an empty range
    // is false.
    m_clear->setEnabled(std::any_of(entries.begin(), entries.end(),
                                    [](const OperationLog::Entry &e) { return !e.isRunning(); }));
}

void OperationLogView::retranslate()
{
    m_title->setText(tr("git output"));
    m_clear->setText(tr("Clear"));
    m_empty->setTitle(tr("No git output yet"));
    m_empty->setDescription(tr("Fetch, pull, push and commit show what git said here."));
}

void OperationLogView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace rsc
