#pragma once

#include "RavlenSourceControlApp/UI/Shared/SheetDialog.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <qcoro/qcorotask.h>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;

namespace rsc {

class EmptyStateWidget;
class RepositoryList;
class Spinner;

// Searches a folder, two levels down, for git working trees and adds the ones the user keeps
// ticked to the list, in path order, without changing the selection. Starts with the home folder
// and scans again whenever another folder is chosen; the walk runs off the main thread. Only the
// newest scan's result is shown, and none once the sheet has closed.
class ScanFolderSheet final : public SheetDialog
{
    Q_OBJECT

public:
    explicit ScanFolderSheet(RepositoryList &list, QWidget *parent = nullptr);

    QString folder() const { return m_folder; }
    // Scans `folder` unless it is the one shown.
    void setFolder(const QString &folder);

    bool isScanning() const { return m_isScanning; }
    const QList<QString> &found() const { return m_found; }
    const QSet<QString> &chosen() const { return m_chosen; }
    // The paths of the repositories already in the list, compared exactly.
    QSet<QString> listedPaths() const;
    // The found folders in found order that are chosen: what the add button adds.
    QList<QString> foldersToAdd() const;

    QListWidget *resultList() const { return m_list; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *chooseFolderButton() const { return m_choose; }
    bool showsEmptyState() const;

    void done(int result) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void updateRows();
    void updateAddButton();
    void rowChanged(QListWidgetItem *item);
    void addChosen();
    QCoro::Task<> scan();
    QCoro::Task<> chooseFolder();
    QCoro::Task<> adding(QList<QString> folders);

    QPointer<RepositoryList> m_repositories;
    QString m_folder;
    QList<QString> m_found;
    QSet<QString> m_chosen;
    bool m_isScanning = true;
    // Each scan's number: a scan applies its result only while it is the newest one.
    quint64 m_scans = 0;
    bool m_closed = false;

    QLabel *m_folderIcon;
    QLabel *m_folderPath;
    QPushButton *m_choose;
    QStackedWidget *m_result;
    Spinner *m_spinner;
    EmptyStateWidget *m_empty;
    QListWidget *m_list;
    QPushButton *m_cancel;
    QPushButton *m_add;
};

} // namespace rsc
