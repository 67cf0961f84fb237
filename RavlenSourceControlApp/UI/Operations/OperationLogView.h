#pragma once

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace rsc {

class EmptyStateWidget;
class OperationLog;
class OperationLogRow;

// The git output column: the operations the user started, newest first, each with its state,
// command and git's output, and "Clear" for the finished ones. At most 200 entries, so one row
// widget per entry; rows are kept by the entry's id and updated in place, so that text the user
// selected in one row's output stays selected while other operations come and go.
class OperationLogView final : public QWidget
{
    Q_OBJECT

public:
    explicit OperationLogView(OperationLog &log, QWidget *parent = nullptr);

    QPushButton *clearButton() const { return m_clear; }
    // The rows in the order shown, newest first.
    QList<OperationLogRow *> rows() const;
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
    QScrollArea *m_scroll;
    QVBoxLayout *m_rows;
    QHash<QUuid, OperationLogRow *> m_rowsById;
};

} // namespace rsc
