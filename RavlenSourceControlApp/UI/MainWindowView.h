#pragma once

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QAction;
class QSplitter;
class QStackedWidget;

namespace rsc {

class DashboardView;
class OperationLogView;
class RepositoryList;
class RepositoryView;
class SheetDialog;

// The main window once the repository list exists: the sidebar column, the detail column with
// the dashboard or the one repository page, and the git-output column on the trailing side,
// shown while "showsOperationLog" is on. It reports folders that could not be added, refreshes
// every repository when the application becomes active and keeps resized windows on screen.
// It presents the clone and scan sheets while the list asks for them.
class MainWindowView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString showsLogKey = QStringLiteral("showsOperationLog");

    // `logAction` flips the git-output column; it sits in the View menu and the detail toolbar.
    MainWindowView(RepositoryList &list, QAction *logAction, QWidget *parent = nullptr);

    bool showsLog() const;
    void setShowsLog(bool shows);

    QSplitter *columns() const { return m_columns; }
    QWidget *sidebarColumn() const { return m_sidebar; }
    QStackedWidget *detail() const { return m_detail; }
    QWidget *dashboardPage() const;
    RepositoryView *repositoryPage() const { return m_repository; }
    QWidget *logColumn() const { return m_log; }
    OperationLogView *logView() const { return m_logView; }
    SheetDialog *cloneSheet() const;
    SheetDialog *scanSheet() const;
    // The shown repository's name and folder, or the dashboard's title.
    void updateWindowTitle();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showSelection();
    void presentCloneSheet();
    void presentScanSheet();
    void reportRejectedFolders();
    QCoro::Task<> presentRejectedFolders();

    RepositoryList &m_list;
    QSplitter *m_columns;
    QWidget *m_sidebar;
    QStackedWidget *m_detail;
    DashboardView *m_dashboard;
    RepositoryView *m_repository;
    QWidget *m_log;
    OperationLogView *m_logView;
    QPointer<SheetDialog> m_cloneSheet;
    QPointer<SheetDialog> m_scanSheet;
    bool m_presentingRejected = false;
};

} // namespace rsc
