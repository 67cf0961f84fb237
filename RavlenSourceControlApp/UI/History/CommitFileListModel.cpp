/*
 * Holds one commit's file changes and, in the tree layout, the rows that point into them by index.
 * Without a tree, each file is one row in its list order. item turns a row into pointers to a file
 * or a folder; data, flags and the painting delegate all read rows through it. setList and setTree
 * reset the whole model, so every Item handed out before a reset points into replaced data.
 */
#include "RavlenSourceControlApp/UI/History/CommitFileListModel.h"

#include "RavlenSourceControlApp/UI/History/CommitFileRow.h"

#include <algorithm>

namespace rsc {

QString CommitFileListModel::Item::id() const
{
    // The prefix keeps a folder's id apart from a file that has the same path.
    return folder ? QStringLiteral("folder:") + folder->path : file->path;
}

void CommitFileListModel::setList(QList<CommitFileChange> files)
{
    beginResetModel();
    m_files = std::move(files);
    // Clearing the tree switches rowCount, item and rowOf back to the flat list.
    m_tree.reset();
    endResetModel();
}

void CommitFileListModel::setTree(QList<CommitFileChange> files, QList<TreeRow> rows)
{
    beginResetModel();
    m_files = std::move(files);
    m_tree = std::move(rows);
    endResetModel();
}

CommitFileListModel::Item CommitFileListModel::item(int row) const
{
    if (!m_tree)
        return { &m_files.at(row), nullptr, std::nullopt };
    const TreeRow &treeRow = m_tree->at(row);
    if (treeRow.folder)
        return { nullptr, &*treeRow.folder, std::nullopt };
    // Only a tree file row carries a depth; the delegate reads it to indent the row.
    return { &m_files.at(treeRow.file), nullptr, treeRow.depth };
}

int CommitFileListModel::rowOf(const QString &path) const
{
    // Asked once a selection, so a walk is cheaper than an index built for every commit shown.
    if (!m_tree) {
        const auto found
            = std::find_if(m_files.cbegin(), m_files.cend(),
                           [&path](const CommitFileChange &file) { return file.path == path; });
        // The flat row is the file's index: the third file with that path gives 2.
        return found == m_files.cend() ? -1 : int(found - m_files.cbegin());
    }
    // Folder rows are skipped, and a file that no row holds gives -1.
    for (qsizetype row = 0; row < m_tree->size(); ++row) {
        const TreeRow &treeRow = m_tree->at(row);
        if (!treeRow.folder && m_files.at(treeRow.file).path == path)
            return int(row);
    }
    return -1;
}

int CommitFileListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent has no children.
    if (parent.isValid())
        return 0;
    return int(m_tree ? m_tree->size() : m_files.size());
}

QVariant CommitFileListModel::data(const QModelIndex &index, int role) const
{
    // Indexes beyond the current rows, left over from before a reset, get no data.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Item shown = item(index.row());
    if (shown.folder) {
        // A folder row's display and accessible text are the same; it has no tool tip.
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return shown.folder->accessibleText();
        if (role == Qt::AccessibleDescriptionRole)
            return shown.folder->accessibleValue();
        return {};
    }
    const CommitFileRow row { *shown.file, !shown.depth };
    switch (role) {
    case Qt::DisplayRole:
        return row.pathText().joined();
    case Qt::AccessibleTextRole:
        return row.accessibleName();
    case Qt::ToolTipRole:
        return row.letter().description();
    default:
        return {};
    }
}

Qt::ItemFlags CommitFileListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return Qt::NoItemFlags;
    // Only file rows can be selected, so a click can never select a folder.
    if (item(index.row()).file)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

} // namespace rsc
