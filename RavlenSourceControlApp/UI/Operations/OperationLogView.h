#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace rsc {

class EmptyStateWidget;
class OperationLog;
class OperationLogList;
class OperationLogRow;

// The git output column: the operations the user started, newest first, each with its state,
// command and git's output, and "Clear" for the finished ones. Rows are built as they scroll into
// view, kept by the entry's id and updated in place, so that text the user selected in one row's
// output stays selected while other operations come and go.
class OperationLogView final : public QWidget
{
    Q_OBJECT

public:
    explicit OperationLogView(OperationLog &log, QWidget *parent = nullptr);

    QPushButton *clearButton() const { return m_clear; }
    // The rows in the order shown, newest first; `row` builds one not yet scrolled into view.
    qsizetype rowCount() const;
    OperationLogRow *row(qsizetype index) const;
    OperationLogList *list() const { return m_list; }
    bool showsEmptyState() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void update();

    QPointer<OperationLog> m_log;
    QLabel *m_title;
    QPushButton *m_clear;
    QStackedWidget *m_content;
    EmptyStateWidget *m_empty;
    OperationLogList *m_list;
};

} // namespace rsc
