#pragma once

#include "RavlenSourceControlApp/UI/Shared/FolderRow.h"
#include "RavlenSourceControlCore/Models/CommitFileChange.h"

#include <QAbstractListModel>
#include <QList>
#include <optional>

namespace rsc {

// The rows of the commit detail's file list, flat or as a folder tree, for a QTreeView with its
// painting delegate. Replaced as a whole when the files, the layout or the collapsed folders
// change; the selection is the history model's and is put back by the view. A commit can change
// tens of thousands of files, so the flat list shares the history model's list of them and keeps
// nothing per row. Main thread.
class CommitFileListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    // A row of the tree layout: a folder, or the file at `file` in the files, at `depth`.
    struct TreeRow
    {
        std::optional<FolderRow> folder;
        qsizetype file = -1;
        qsizetype depth = 0;
    };

    // One row as the view reads it; it points into the model until the rows are replaced.
    struct Item
    {
        // A file row's change; none for a folder row.
        const CommitFileChange *file = nullptr;
        // A folder row's folder; none for a file row.
        const FolderRow *folder = nullptr;
        // A file row's depth in the tree layout; none in the flat list.
        std::optional<qsizetype> depth;

        // "folder:" and the folder's path for a folder row, the file's path for a file row.
        QString id() const;
    };

    using QAbstractListModel::QAbstractListModel;

    // Replaces every row: one a file, in the order of `files`.
    void setList(QList<CommitFileChange> files);
    // Replaces every row with the tree layout's `rows` of `files`.
    void setTree(QList<CommitFileChange> files, QList<TreeRow> rows);
    Item item(int row) const;
    // The first row of the file with `path`, or -1.
    int rowOf(const QString &path) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<CommitFileChange> m_files;
    // The tree layout's rows; none in the flat list.
    std::optional<QList<TreeRow>> m_tree;
};

} // namespace rsc
