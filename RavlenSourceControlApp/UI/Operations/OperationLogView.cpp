#include "RavlenSourceControlApp/UI/Operations/OperationLogView.h"

#include "RavlenSourceControlApp/Services/OperationLog.h"
#include "RavlenSourceControlApp/UI/Operations/OperationLogRow.h"
#include "RavlenSourceControlApp/UI/Shared/Divider.h"
#include "RavlenSourceControlApp/UI/Shared/EmptyStateWidget.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace rsc {

OperationLogView::OperationLogView(OperationLog &log, QWidget *parent)
    : QWidget(parent), m_log(&log), m_title(new QLabel(this)), m_clear(new QPushButton(this)),
      m_content(new QStackedWidget(this)), m_empty(new EmptyStateWidget(m_content)),
      m_scroll(new QScrollArea(m_content)), m_rows(new QVBoxLayout)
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
    auto *list = new QWidget(m_scroll);
    auto *listStack = new QVBoxLayout(list);
    listStack->setContentsMargins(0, 4, 0, 4);
    listStack->setSpacing(0);
    m_rows->setSpacing(2);
    listStack->addLayout(m_rows);
    listStack->addStretch(1);
    m_scroll->setWidget(list);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content->addWidget(m_scroll);
    stack->addWidget(m_content, 1);

    connect(m_clear, &QPushButton::clicked, this, [this] {
        if (m_log)
            m_log->clear();
    });
    connect(&log, &OperationLog::entriesChanged, this, &OperationLogView::update);
    retranslate();
    update();
}

QList<OperationLogRow *> OperationLogView::rows() const
{
    QList<OperationLogRow *> rows;
    for (int index = 0; index < m_rows->count(); ++index)
        rows.append(static_cast<OperationLogRow *>(m_rows->itemAt(index)->widget()));
    return rows;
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
    QHash<QUuid, OperationLogRow *> kept;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const OperationLog::Entry &entry = entries[index];
        OperationLogRow *row = m_rowsById.take(entry.id);
        if (row) {
            row->setEntry(entry);
            if (m_rows->indexOf(row) != index) {
                m_rows->removeWidget(row);
                m_rows->insertWidget(int(index), row);
            }
        } else {
            row = new OperationLogRow(entry, m_scroll->widget());
            m_rows->insertWidget(int(index), row);
        }
        kept.insert(entry.id, row);
    }
    for (OperationLogRow *gone : std::as_const(m_rowsById))
        delete gone;
    m_rowsById = kept;

    m_content->setCurrentWidget(entries.isEmpty() ? static_cast<QWidget *>(m_empty) : m_scroll);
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
