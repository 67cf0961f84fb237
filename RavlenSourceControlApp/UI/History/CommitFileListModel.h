#pragma once

#include "RavlenSourceControlApp/UI/Shared/FolderRow.h"
#include "RavlenSourceControlCore/Models/CommitFileChange.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <optional>

namespace rsc {

// The rows of the commit detail's file list, flat or as a folder tree, for a QTreeView with its
// painting delegate. Replaced as a whole when the files, the layout or the collapsed folders
// change; the selection is the history model's and is put back by the view. Main thread.
class CommitFileListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    struct Item
    {
        enum class Kind { file, folder };
        Kind kind = Kind::file;
        // A file row's change.
        CommitFileChange file;
        // A folder row.
        FolderRow folder;
        // A file row's depth in the tree layout; none in the flat list.
        std::optional<qsizetype> depth;

        // "folder:" and the folder's path for a folder row, the file's path for a file row.
        QString id() const;
    };

    using QAbstractListModel::QAbstractListModel;

    // Replaces every row.
    void setItems(QList<Item> items);
    const QList<Item> &items() const { return m_items; }
    const Item &item(int row) const { return m_items.at(row); }
    // The row of the file with `path`, or -1.
    int rowOf(const QString &path) const { return m_fileRows.value(path, -1); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<Item> m_items;
    QHash<QString, int> m_fileRows;
};

} // namespace rsc
