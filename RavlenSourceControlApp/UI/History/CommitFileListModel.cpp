#include "RavlenSourceControlApp/UI/History/CommitFileListModel.h"

#include "RavlenSourceControlApp/UI/History/CommitFileRow.h"

namespace rsc {

QString CommitFileListModel::Item::id() const
{
    return kind == Kind::folder ? QStringLiteral("folder:") + folder.path : file.path;
}

void CommitFileListModel::setItems(QList<Item> items)
{
    beginResetModel();
    m_items = std::move(items);
    m_fileRows.clear();
    m_fileRows.reserve(m_items.size());
    // The first file with a path wins, as the history model looks files up: going from the last
    // row up, an earlier row replaces a later one, with one lookup a row.
    for (qsizetype row = m_items.size() - 1; row >= 0; --row) {
        const Item &item = m_items.at(row);
        if (item.kind == Item::Kind::file)
            m_fileRows.insert(item.file.path, int(row));
    }
    endResetModel();
}

int CommitFileListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant CommitFileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const Item &item = m_items.at(index.row());
    if (item.kind == Item::Kind::folder) {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return item.folder.accessibleText();
        if (role == Qt::AccessibleDescriptionRole)
            return item.folder.accessibleValue();
        return {};
    }
    const CommitFileRow row { item.file, !item.depth };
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
    if (!index.isValid() || index.row() >= m_items.size())
        return Qt::NoItemFlags;
    if (m_items.at(index.row()).kind == Item::Kind::file)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

} // namespace rsc
