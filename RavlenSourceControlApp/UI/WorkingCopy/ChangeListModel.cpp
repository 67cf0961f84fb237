#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeListModel.h"

#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeRow.h"
#include "RavlenSourceControlCore/Domain/FileTree.h"

#include <QCoreApplication>

namespace rsc {

using Area = WorkingCopyModel::Area;

namespace {

void appendSection(QList<ChangeListModel::Item> &items, Area area,
                   const QList<StatusEntry> &entries, FileListLayout layout,
                   const QSet<QString> &collapsed)
{
    using Item = ChangeListModel::Item;
    Item header;
    header.kind = Item::Kind::header;
    header.area = area;
    header.count = entries.size();
    items.append(std::move(header));
    if (layout == FileListLayout::list) {
        for (const StatusEntry &entry : entries) {
            Item file;
            file.area = area;
            file.entry = entry;
            items.append(std::move(file));
        }
        return;
    }
    const auto rows = FileTree::rows(
        entries, [](const StatusEntry &entry) { return entry.path; }, collapsed);
    for (const FileTree::Row<StatusEntry> &row : rows) {
        Item item;
        item.area = area;
        if (row.isFolder()) {
            item.kind = Item::Kind::folder;
            const FileTree::Folder<StatusEntry> &folder = row.folder();
            item.folder = FolderRow::of(folder, row.depth, !collapsed.contains(folder.path));
            item.folderItems = folder.items;
        } else {
            item.entry = row.file();
            item.depth = row.depth;
        }
        items.append(std::move(item));
    }
}

} // namespace

ChangeListModel::ChangeListModel(WorkingCopyModel &workingCopy, QObject *parent)
    : QAbstractListModel(parent), m_workingCopy(workingCopy), m_layout(FileListLayout::list)
{
}

void ChangeListModel::setLayout(FileListLayout layout)
{
    if (layout == m_layout)
        return;
    m_layout = layout;
    rebuild();
}

QList<ChangeListModel::Item> ChangeListModel::items(const QList<StatusEntry> &conflicts,
                                                    const QList<StatusEntry> &staged,
                                                    const QList<StatusEntry> &unstaged,
                                                    FileListLayout layout,
                                                    const QMap<Area, QSet<QString>> &collapsed)
{
    QList<Item> items;
    items.reserve(conflicts.size() + staged.size() + unstaged.size() + 3);
    if (!conflicts.isEmpty())
        appendSection(items, Area::conflicted, conflicts, layout,
                      collapsed.value(Area::conflicted));
    appendSection(items, Area::staged, staged, layout, collapsed.value(Area::staged));
    appendSection(items, Area::unstaged, unstaged, layout, collapsed.value(Area::unstaged));
    return items;
}

void ChangeListModel::rebuild()
{
    Inputs inputs { m_workingCopy.entries(Area::conflicted), m_workingCopy.entries(Area::staged),
                    m_workingCopy.entries(Area::unstaged), m_layout,
                    m_workingCopy.collapsedFolders() };
    // A status read that moved only the branch, or a filter keystroke that keeps the same rows,
    // leaves the rows, the selection and the scroll position alone.
    if (m_built == inputs)
        return;
    beginResetModel();
    m_items
        = items(inputs.conflicts, inputs.staged, inputs.unstaged, inputs.layout, inputs.collapsed);
    m_built = std::move(inputs);
    m_rowOf.clear();
    m_rowOf.reserve(m_items.size());
    for (int row = 0; row < m_items.size(); ++row) {
        const Item &item = m_items.at(row);
        if (item.kind == Item::Kind::file)
            m_rowOf.insert({ item.area, item.entry.path }, row);
    }
    endResetModel();
}

int ChangeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ChangeListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const Item &item = m_items.at(index.row());
    switch (item.kind) {
    case Item::Kind::header:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return sectionTitle(item.area);
        return {};
    case Item::Kind::folder:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return item.folder.accessibleText();
        if (role == Qt::AccessibleDescriptionRole)
            return item.folder.accessibleValue();
        return {};
    case Item::Kind::file: {
        const ChangeRow row { item.entry, item.area, !item.depth };
        if (role == Qt::DisplayRole)
            return row.pathText().joined();
        if (role == Qt::AccessibleTextRole)
            return row.accessibleName();
        if (role == Qt::ToolTipRole)
            return row.looksSecret() ? ChangeRow::secretToolTip() : row.letter().description();
        return {};
    }
    }
    return {};
}

Qt::ItemFlags ChangeListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return Qt::NoItemFlags;
    if (m_items.at(index.row()).kind == Item::Kind::file)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

QString ChangeListModel::sectionTitle(Area area)
{
    switch (area) {
    case Area::conflicted:
        return tr("Conflicts");
    case Area::staged:
        return tr("Staged");
    case Area::unstaged:
        return tr("Changes");
    }
    return QString();
}

QString ChangeListModel::sectionAction(Area area)
{
    switch (area) {
    case Area::conflicted:
        return QString();
    case Area::staged:
        return tr("Unstage All");
    case Area::unstaged:
        return tr("Stage All");
    }
    return QString();
}

} // namespace rsc
